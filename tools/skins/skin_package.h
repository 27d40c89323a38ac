// Writing a skin package: Windows bitmaps in a deflated zip.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <utility>
#include <vector>

using PackageMembers = std::vector<std::pair<QString, QByteArray>>;

// An uncompressed 24-bit Windows bitmap of the image.
QByteArray EncodeBmp(const QImage& image);

// Writes the members, in order, at the root of a new zip at path. Every
// member gets the same fixed time stamp so that a build gives the same bytes.
// Returns an error text, empty on success.
QString WriteZip(const QString& path, const PackageMembers& members);
