#include "formats/zip_package.h"

#include "platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <zlib.h>

// The zip format read and written here is the common one: members stored or
// deflated, sizes in the central directory (or its zip64 fields), one disk.
// Everything the archive says is checked against the bytes there are before it
// is used.

namespace {

quint16 U16(const char* p) { return quint16(uchar(p[0]) | uchar(p[1]) << 8); }
quint32 U32(const char* p) { return quint32(U16(p)) | quint32(U16(p + 2)) << 16; }
quint64 U64(const char* p) { return quint64(U32(p)) | quint64(U32(p + 4)) << 32; }

void Put16(QByteArray& out, quint32 v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8 & 0xFF));
}
void Put32(QByteArray& out, quint32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

constexpr quint32 kLocalHeader = 0x04034b50, kCentralHeader = 0x02014b50, kEndRecord = 0x06054b50,
                  kEnd64Record = 0x06064b50, kEnd64Locator = 0x07064b50;
constexpr qint64 kLocalSize = 30, kCentralSize = 46, kEndSize = 22, kEnd64LocatorSize = 20, kEnd64Size = 56;
constexpr quint16 kStored = 0, kDeflated = 8;
constexpr quint16 kEncrypted = 0x1, kUtf8Name = 0x800;
constexpr uchar kUnixSystem = 3;

// A member as the central directory lists it.
struct Entry {
    QString stored;  // its name as stored
    uchar system = 0;  // the system that made it, which says how to read `attributes`
    quint16 flags = 0, method = 0;
    quint32 crc = 0, attributes = 0;
    quint64 packedSize = 0, size = 0, localOffset = 0;
};

// A stored name: UTF-8 when flagged or when it reads as UTF-8, else the old
// DOS code page zip tools used.
QString DecodeName(const QByteArray& name, quint16 flags) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(name);
    if ((flags & kUtf8Name) || !utf8.hasError()) return text;
    QStringDecoder dos("IBM437");
    if (dos.isValid()) {
        text = dos(name);
        if (!dos.hasError()) return text;
    }
    return QString::fromLatin1(name);
}

// The zip64 fields of an entry's extra data: each of the sizes and the offset
// that did not fit in its own field, in that order. False when they are not there.
bool ReadZip64Fields(const char* extra, qint64 length, Entry& entry, bool sizeFull, bool packedFull,
                     bool offsetFull) {
    for (qint64 at = 0; at + 4 <= length;) {
        const quint16 id = U16(extra + at);
        const qint64 fieldLength = U16(extra + at + 2);
        if (at + 4 + fieldLength > length) return false;
        if (id == 0x0001) {
            const char* field = extra + at + 4;
            qint64 used = 0;
            for (auto [full, target] : {std::pair{sizeFull, &entry.size}, std::pair{packedFull, &entry.packedSize},
                                        std::pair{offsetFull, &entry.localOffset}}) {
                if (!full) continue;
                if (used + 8 > fieldLength) return false;
                *target = U64(field + used);
                used += 8;
            }
            return true;
        }
        at += 4 + fieldLength;
    }
    return false;
}

AppError CannotOpen(const QString& shown) {
    return AppError(QStringLiteral("The package %1 cannot be opened.").arg(shown));
}

// The central directory of the archive in `bytes`, with no more members than
// the limits allow.
std::vector<Entry> ReadDirectory(const QByteArray& bytes, const QString& shown, const ZipLimits& limits) {
    const char* data = bytes.constData();
    const qint64 size = bytes.size();
    // The end record closes the archive, followed only by its comment.
    qint64 end = -1;
    for (qint64 at = size - kEndSize; at >= 0 && at >= size - kEndSize - 0xFFFF && end < 0; --at)
        if (U32(data + at) == kEndRecord && at + kEndSize + U16(data + at + 20) <= size) end = at;
    if (end < 0 || U16(data + end + 4) != 0 || U16(data + end + 6) != 0) throw CannotOpen(shown);
    quint64 count = U16(data + end + 10);
    quint64 directorySize = U32(data + end + 12);
    quint64 directoryAt = U32(data + end + 16);
    // A large archive keeps these in a zip64 end record, which a locator just
    // before the end record points to.
    if (end >= kEnd64LocatorSize && U32(data + end - kEnd64LocatorSize) == kEnd64Locator) {
        const quint64 at = U64(data + end - kEnd64LocatorSize + 8);
        if (at > quint64(end - kEnd64LocatorSize) || quint64(end - kEnd64LocatorSize) - at < quint64(kEnd64Size) ||
            U32(data + at) != kEnd64Record)
            throw CannotOpen(shown);
        count = U64(data + at + 32);
        directorySize = U64(data + at + 40);
        directoryAt = U64(data + at + 48);
    }
    if (directoryAt > quint64(size) || directorySize > quint64(size) - directoryAt) throw CannotOpen(shown);
    if (count > quint64(limits.maxMembers))
        throw AppError(QStringLiteral("The package %1 holds more than %2 files.").arg(shown).arg(limits.maxMembers));

    std::vector<Entry> entries;
    const qint64 directoryEnd = qint64(directoryAt + directorySize);
    qint64 at = qint64(directoryAt);
    for (quint64 i = 0; i < count; ++i) {
        if (directoryEnd - at < kCentralSize || U32(data + at) != kCentralHeader) throw CannotOpen(shown);
        const char* header = data + at;
        const qint64 nameLength = U16(header + 28), extraLength = U16(header + 30);
        const qint64 next = at + kCentralSize + nameLength + extraLength + U16(header + 32);
        if (next > directoryEnd) throw CannotOpen(shown);
        Entry entry;
        entry.system = uchar(header[5]);
        entry.flags = U16(header + 8);
        entry.method = U16(header + 10);
        entry.crc = U32(header + 16);
        entry.packedSize = U32(header + 20);
        entry.size = U32(header + 24);
        entry.attributes = U32(header + 38);
        entry.localOffset = U32(header + 42);
        entry.stored = DecodeName(QByteArray(header + kCentralSize, nameLength), entry.flags);
        const bool sizeFull = entry.size == 0xFFFFFFFF, packedFull = entry.packedSize == 0xFFFFFFFF,
                   offsetFull = entry.localOffset == 0xFFFFFFFF;
        if ((sizeFull || packedFull || offsetFull) &&
            !ReadZip64Fields(header + kCentralSize + nameLength, extraLength, entry, sizeFull, packedFull,
                             offsetFull))
            throw CannotOpen(shown);
        entries.push_back(std::move(entry));
        at = next;
    }
    return entries;
}

// A member's bytes as they unpack, checked at their end against the size and
// checksum the archive declares.
class Unpacker {
public:
    // `packed` is the member's packed data, which outlives this.
    Unpacker(const char* packed, qint64 packedSize, const Entry& entry)
        : packed_(packed), packedSize_(packedSize), entry_(entry) {
        if (entry.method == kDeflated) {
            std::memset(&stream_, 0, sizeof stream_);
            failed_ = inflateInit2(&stream_, -MAX_WBITS) != Z_OK;
            inflating_ = !failed_;
        }
    }
    ~Unpacker() {
        if (inflating_) inflateEnd(&stream_);
    }
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    // Up to `max` (at least 1) bytes into `out`: how many, 0 at a sound end,
    // -1 for a damaged member.
    qint64 Read(char* out, qint64 max) {
        if (failed_) return -1;
        max = std::min<qint64>(max, INT_MAX);
        qint64 n = 0;
        if (entry_.method == kStored) {
            n = std::min(max, packedSize_ - at_);
            std::memcpy(out, packed_ + at_, size_t(n));
            at_ += n;
        } else {
            while (n == 0 && !ended_) {
                if (stream_.avail_in == 0) {
                    if (at_ == packedSize_) return Fail();  // cut short
                    const qint64 piece = std::min<qint64>(packedSize_ - at_, INT_MAX);
                    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed_ + at_));
                    stream_.avail_in = uInt(piece);
                    at_ += piece;
                }
                stream_.next_out = reinterpret_cast<Bytef*>(out);
                stream_.avail_out = uInt(max);
                const int result = inflate(&stream_, Z_NO_FLUSH);
                n = max - qint64(stream_.avail_out);
                if (result == Z_STREAM_END) ended_ = true;
                else if (result != Z_OK && result != Z_BUF_ERROR) return Fail();
            }
        }
        unpacked_ += quint64(n);
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out), uInt(n));
        if (n == 0 && (unpacked_ != entry_.size || crc_ != entry_.crc)) return Fail();
        return n;
    }

private:
    qint64 Fail() {
        failed_ = true;
        return -1;
    }

    const char* packed_;
    qint64 packedSize_;
    Entry entry_;
    z_stream stream_{};
    bool inflating_ = false, ended_ = false, failed_ = false;
    qint64 at_ = 0;
    quint64 unpacked_ = 0;
    uLong crc_ = crc32(0, nullptr, 0);
};

}  // namespace

QString BareMemberName(const QString& storedName) {
    QString name = storedName;
    name.replace('\\', '/');
    name = name.mid(name.lastIndexOf('/') + 1);
    if (name.isEmpty() || name == "." || name == "..") return QString();
    return name;
}

QByteArray ReadPackageFile(const QString& path, const ZipLimits& limits) {
    const QString shown = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.exists()) throw AppError(QStringLiteral("The package %1 was not found.").arg(shown));
    if (!file.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("The package %1 cannot be opened.").arg(shown));
    const qint64 size = file.size();
    if (size > limits.maxTotalBytes) throw AppError(QStringLiteral("The package %1 is too large to unpack.").arg(shown));
    // Read as much as the file holds: a read of the limit would set the whole
    // limit aside first.
    return file.read(size);
}

std::vector<ZipMember> ReadZipMembers(const QString& path, const ZipLimits& limits,
                                      const std::function<bool(const QString& name)>& wanted) {
    return ReadZipMembers(ReadPackageFile(path, limits), QFileInfo(path).fileName(), limits, wanted);
}

namespace {

// A member as the archive declares it: its bare name (empty for a folder, a
// link or an unusable name) and its entry.
struct Declared {
    QString name;
    Entry entry;
    qint64 Size() const { return qint64(std::min<quint64>(entry.size, LLONG_MAX)); }
};

Declared Declare(const Entry& entry) {
    Declared member{BareMemberName(entry.stored), entry};
    const bool link = entry.system == kUnixSystem && ((entry.attributes >> 16) & S_IFMT) == S_IFLNK;
    if (entry.stored.endsWith('/') || link) member.name.clear();
    return member;
}

std::vector<Declared> DeclaredMembers(const QByteArray& bytes, const QString& shown, const ZipLimits& limits) {
    std::vector<Declared> members;
    for (const Entry& entry : ReadDirectory(bytes, shown, limits)) members.push_back(Declare(entry));
    return members;
}

AppError Damaged(const Declared& member, const QString& shown) {
    return AppError(QStringLiteral("\"%1\" in the package %2 is damaged.").arg(member.name, shown));
}

// Opens a member to unpack, adding its size to `total`, which stays within the limits.
std::unique_ptr<Unpacker> OpenMember(const QByteArray& bytes, const Declared& member, const QString& shown,
                                     const ZipLimits& limits, qint64& total) {
    if (member.Size() > limits.maxTotalBytes - total)
        throw AppError(QStringLiteral("The package %1 is too large to unpack.").arg(shown));
    total += member.Size();
    const Entry& entry = member.entry;
    if ((entry.flags & kEncrypted) || (entry.method != kStored && entry.method != kDeflated))
        throw AppError(QStringLiteral("\"%1\" in the package %2 is packed in a way this player does not read.")
                           .arg(member.name, shown));
    // The member's own header, just before its data, says how long it is.
    const quint64 size = quint64(bytes.size());
    const quint64 at = entry.localOffset;
    if (at > size || size - at < quint64(kLocalSize) || U32(bytes.constData() + at) != kLocalHeader)
        throw Damaged(member, shown);
    const quint64 dataAt = at + kLocalSize + U16(bytes.constData() + at + 26) + U16(bytes.constData() + at + 28);
    if (dataAt > size || size - dataAt < entry.packedSize) throw Damaged(member, shown);
    return std::make_unique<Unpacker>(bytes.constData() + dataAt, qint64(entry.packedSize), entry);
}

// Unpacks a member, adding its size to `total`, which stays within the limits.
QByteArray Unpack(const QByteArray& bytes, const Declared& member, const QString& shown, const ZipLimits& limits,
                  qint64& total) {
    const std::unique_ptr<Unpacker> file = OpenMember(bytes, member, shown, limits, total);
    const qint64 size = member.Size();
    // The declared size is trusted for nothing: read at most one byte more
    // than declared, and a member that is longer or shorter is damaged.
    QByteArray data(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size + 1) {
        const qint64 n = file->Read(data.data() + got, size + 1 - got);
        if (n < 0) throw Damaged(member, shown);
        if (n == 0) break;
        got += n;
    }
    if (got != size) throw Damaged(member, shown);
    data.truncate(size);
    return data;
}

}  // namespace

std::vector<ZipMember> ReadZipMembers(const QByteArray& bytes, const QString& shown, const ZipLimits& limits,
                                      const std::function<bool(const QString& name)>& wanted) {
    std::vector<ZipMember> members;
    qint64 total = 0;
    for (const Declared& member : DeclaredMembers(bytes, shown, limits)) {
        if (member.name.isEmpty()) continue;
        bool seen = false;
        for (const ZipMember& m : members) seen = seen || m.name.compare(member.name, Qt::CaseInsensitive) == 0;
        if (seen || (wanted && !wanted(member.name))) continue;
        members.push_back({member.name, Unpack(bytes, member, shown, limits, total)});
    }
    return members;
}

struct ZipReader::Archive {
    QByteArray bytes;  // the members unpack from these
    QString shown;
    ZipLimits limits;
    std::vector<Declared> members;  // the usable ones, in order
    qint64 total = 0;
};

ZipReader::ZipReader(const QByteArray& archive, const QString& shown, const ZipLimits& limits)
    : d_(new Archive{archive, shown, limits, {}}) {
    for (Declared& member : DeclaredMembers(d_->bytes, shown, limits))
        if (!member.name.isEmpty()) d_->members.push_back(std::move(member));
}

ZipReader::~ZipReader() = default;

namespace {

// A member unpacked a buffer at a time, the pieces asked for served from the
// buffer. As Unpack, it trusts the declared size for nothing.
class MemberStream : public ByteStream {
public:
    MemberStream(std::unique_ptr<Unpacker> file, qint64 size) : file_(std::move(file)), size_(size) {}
    qint64 Size() const override { return size_; }
    const char* Next(qint64 n) override {
        if (n < 0 || n > size_ - served_) return nullptr;
        if (n > end_ - at_) {
            // What is left moves to the front; the rest is unpacked after it,
            // as much as the buffer holds.
            const qint64 left = end_ - at_;
            if (buffer_.size() < std::max(n, kBuffer)) buffer_.resize(std::max(n, kBuffer));
            std::memmove(buffer_.data(), buffer_.constData() + at_, size_t(left));
            at_ = 0;
            end_ = left;
            const qint64 wanted = std::min<qint64>(buffer_.size(), size_ - unpacked_ + left);
            while (end_ < wanted) {
                const qint64 more = file_->Read(buffer_.data() + end_, wanted - end_);
                if (more <= 0) return nullptr;
                end_ += more;
                unpacked_ += more;
            }
        }
        const char* piece = buffer_.constData() + at_;
        at_ += n;
        served_ += n;
        return piece;
    }
    bool ReadToEnd() override {
        while (served_ < size_)
            if (!Next(std::min(size_ - served_, kBuffer))) return false;
        // One byte more: a member longer than declared, or one whose checksum
        // fails at its end, is damaged.
        char more;
        return file_->Read(&more, 1) == 0;
    }

private:
    static constexpr qint64 kBuffer = 64 * 1024;
    std::unique_ptr<Unpacker> file_;
    qint64 size_;
    qint64 unpacked_ = 0, served_ = 0;
    QByteArray buffer_;
    qint64 at_ = 0, end_ = 0;  // the part of the buffer not served yet
};

}  // namespace

std::unique_ptr<ByteStream> ZipReader::Open(const QString& name) {
    for (const Declared& member : d_->members)
        if (member.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<MemberStream>(OpenMember(d_->bytes, member, d_->shown, d_->limits, d_->total),
                                                  member.Size());
    return nullptr;
}

std::optional<QByteArray> ZipReader::Read(const QString& name) {
    for (const Declared& member : d_->members)
        if (member.name.compare(name, Qt::CaseInsensitive) == 0)
            return Unpack(d_->bytes, member, d_->shown, d_->limits, d_->total);
    return std::nullopt;
}

namespace {

// Raw deflate at the best compression, as the zip format holds it.
std::optional<QByteArray> Deflate(const QByteArray& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return packed;
}

}  // namespace

QByteArray WriteZipArchive(const std::vector<ZipMember>& members, bool compress) {
    const auto failed = [] { return AppError(QStringLiteral("The package cannot be written.")); };
    // 1 January 2008, noon, as DOS writes a time: inside its range, and never today.
    constexpr quint16 kTime = 12 << 11, kDate = (2008 - 1980) << 9 | 1 << 5 | 1;
    QByteArray archive, directory;
    for (const ZipMember& member : members) {
        const QByteArray name = member.name.toUtf8();
        if (member.data.size() >= 0xFFFFFFFFll || archive.size() >= 0xFFFFFFFFll || name.size() > 0xFFFF)
            throw failed();
        std::optional<QByteArray> packed = compress ? Deflate(member.data) : member.data;
        if (!packed) throw failed();
        // A member that deflating does not make smaller is stored.
        const bool deflated = compress && packed->size() < member.data.size();
        if (!deflated) packed = member.data;
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(member.data.constData()),
                                          uInt(member.data.size())));
        const bool wide = std::any_of(name.begin(), name.end(), [](char c) { return uchar(c) >= 0x80; });
        const auto common = [&](QByteArray& out) {
            Put16(out, deflated ? 20 : 10);  // the version needed to read it
            Put16(out, wide ? kUtf8Name : 0);
            Put16(out, deflated ? kDeflated : kStored);
            Put16(out, kTime);
            Put16(out, kDate);
            Put32(out, crc);
            Put32(out, quint32(packed->size()));
            Put32(out, quint32(member.data.size()));
            Put16(out, quint32(name.size()));
            Put16(out, 0);  // no extra fields
        };
        Put32(directory, kCentralHeader);
        Put16(directory, kUnixSystem << 8 | 20);
        common(directory);
        Put16(directory, 0);  // no comment
        Put16(directory, 0);  // on the first disk
        Put16(directory, 0);
        Put32(directory, quint32(S_IFREG | 0644) << 16);
        Put32(directory, quint32(archive.size()));
        directory.append(name);
        Put32(archive, kLocalHeader);
        common(archive);
        archive.append(name);
        archive.append(*packed);
    }
    if (archive.size() >= 0xFFFFFFFFll || members.size() >= 0xFFFF) throw failed();
    const quint32 directoryAt = quint32(archive.size());
    archive.append(directory);
    Put32(archive, kEndRecord);
    Put32(archive, 0);  // this disk, the directory's disk
    Put16(archive, quint32(members.size()));
    Put16(archive, quint32(members.size()));
    Put32(archive, quint32(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, 0);  // no comment
    return archive;
}
