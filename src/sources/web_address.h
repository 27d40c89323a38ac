#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Addresses as they come from yt-dlp's answers, cleaned before they enter a list.

// The address without yt-dlp's internal fragment ("#__youtubedl_smuggle=..."):
// a note yt-dlp leaves for itself, which names other sites inside it and is
// no part of the address a list keeps.
QString CleanWebAddress(const QString& address);

// An entry address of a web playlist or feed as a list may keep it: cleaned,
// or nothing when the engine would never open it (only web and streaming
// addresses come from outside).
std::optional<QString> ListableWebAddress(const QString& address);

// The part of an address a site recipe matches: without its fragment.
QByteArray AddressWithoutFragment(const QByteArray& address);
