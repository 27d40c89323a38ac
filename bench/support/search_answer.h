#pragma once

#include <QByteArray>

// What the search script answers for a search with `results` videos, each with
// a title, an address and a description of ordinary length.
QByteArray SearchAnswer(int results);
