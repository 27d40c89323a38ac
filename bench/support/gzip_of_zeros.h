#pragma once

#include <QByteArray>

// Gzip of `size` zeros, packed hard: a gzip bomb for the fetches to meet.
QByteArray GzipOfZeros(qint64 size);
