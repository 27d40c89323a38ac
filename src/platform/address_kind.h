#pragma once

#include <QString>
#include <QStringList>

// The one rule for "a file on this machine, or an address?". A text that
// starts with a scheme of two letters or more ("http:", "rtsp:") is an
// address, except "file:", which names a local file; anything else (a path,
// relative or not, a Windows drive) is a path.

// The scheme in lower case, or empty when the text has none.
QString AddressScheme(const QString& text);
bool IsLocalAddress(const QString& text);
// The path a local address names ("file:" addresses decoded); the text
// itself for an address.
QString LocalPathOf(const QString& text);

// What the engine may open, one rule wherever an address comes from.
//
// Where an address came from: the user's own (a file the user opened, an
// entry of the user's own list or playlist) or anything read from outside (a
// page, a recipe's cut, yt-dlp's answer, an online list, a playlist from the
// web).
enum class AddressOrigin { User, Outside };

// The network schemes the engine plays, in lower case: http, https and the
// streaming ones (rtmp, rtsp, mms and their variants).
const QStringList& StreamSchemes();
// A network address of one of those schemes, with a host.
bool IsStreamAddress(const QString& text);
// Whether the engine may open `text`: a network address it plays, or, only
// when the user gave it, a regular local file (a path or a file: address; no
// device, folder or pipe; a missing one may be tried). Engine-internal schemes
// (edl:, lavfi:, av:, memory: and the like) never pass.
bool EngineMayOpen(const QString& text, AddressOrigin origin);
// The one sentence for an address that may not be opened.
QString RefusedAddressSentence(const QString& text, AddressOrigin origin);
