#pragma once

#include "formats/byte_stream.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Reading zip packages (skin packages). Members are taken by their bare file name
// only: folders stored in the archive are dropped, names that are empty, "." or
// ".." and symbolic links are skipped, so nothing in an archive can choose where
// a file lands. Sizes are checked against what the archive declares.
struct ZipMember {
    QString name;  // bare file name
    QByteArray data;
};

struct ZipLimits {
    int maxMembers = 64;
    qint64 maxTotalBytes = 64ll * 1024 * 1024;
};

// Every member, in archive order; a later member with the name of an earlier one
// (in any case) is left out, and so is one that `wanted` turns down (it is never
// unpacked). Raises an error for an archive that cannot be opened, a damaged
// member, or one past the limits.
std::vector<ZipMember> ReadZipMembers(const QString& path, const ZipLimits& limits = {},
                                      const std::function<bool(const QString& name)>& wanted = {});
// The same for a package already in memory; `shown` names it in messages.
std::vector<ZipMember> ReadZipMembers(const QByteArray& archive, const QString& shown, const ZipLimits& limits = {},
                                      const std::function<bool(const QString& name)>& wanted = {});
// A package in memory opened once, its members read one at a time when they
// are needed, with the same rules and limits as ReadZipMembers (the limits
// count what all reads unpacked). Not for use from two threads at once.
class ZipReader {
public:
    // Raises an error as ReadZipMembers does for an archive that cannot be
    // opened or holds too many members.
    ZipReader(const QByteArray& archive, const QString& shown, const ZipLimits& limits = {});
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The first member of the bare name `name` (in any case), unpacked;
    // nothing when there is none. Raises for a damaged member or one past the
    // limits.
    std::optional<QByteArray> Read(const QString& name);
    // The same member unpacked as it is read, piece by piece, with no copy of
    // the whole: null when there is none. Raises for a member past the limits
    // or one that cannot be opened; a damaged one fails as it is read
    // (ByteStream). The stream reads from this reader, which outlives it.
    std::unique_ptr<ByteStream> Open(const QString& name);

private:
    struct Archive;
    std::unique_ptr<Archive> d_;
};

// The bytes of a package file, refused (as too large to unpack) past the limits.
QByteArray ReadPackageFile(const QString& path, const ZipLimits& limits = {});

// A zip archive of the members, in order, at its root, as bytes: deflated, or
// stored when `compress` is false (quicker, for packages made to be read at
// once). Every member carries the same fixed time, so the same members give the
// same bytes. Raises an error when it cannot be made.
QByteArray WriteZipArchive(const std::vector<ZipMember>& members, bool compress = true);

// The last component of a stored name, or empty when it is not a usable name.
QString BareMemberName(const QString& storedName);
