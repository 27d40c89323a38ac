#pragma once

#include <QByteArray>

// Percent-escape tables for video addresses. Each applies its rows in order, every
// row replacing all occurrences (case-sensitive) before the next one runs, so later
// rows see what earlier ones made. Only the escapes of the table are decoded.

// A fully decoded address, ready to fetch.
QByteArray DecodeAddress(QByteArray text);
// The same, but every "&" becomes "%26": the player's start-up text is split at "&",
// and the value is decoded once more on the other side.
QByteArray DecodeForPlayer(QByteArray text);
