#include "formats/zip_package.h"

#include "platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool IsSymlink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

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

// An archive in memory, opened, with no more members than the limits allow.
std::unique_ptr<zip_t, ArchiveCloser> OpenArchive(const QByteArray& bytes, const QString& shown,
                                                  const ZipLimits& limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        throw AppError(QStringLiteral("The package %1 cannot be opened.").arg(shown));
    }
    if (zip_get_num_entries(archive.get(), 0) > limits.maxMembers)
        throw AppError(QStringLiteral("The package %1 holds more than %2 files.").arg(shown).arg(limits.maxMembers));
    return archive;
}

// A member as the archive declares it: its bare name (empty for a folder, a
// link or an unusable name) and its size (-1 when not declared).
struct Declared {
    QString name;
    qint64 size = -1;
};

Declared Declare(zip_t* archive, zip_uint64_t index, const QString& shown) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        throw AppError(QStringLiteral("The package %1 is damaged.").arg(shown));
    const QString stored = QString::fromUtf8(st.name);
    Declared member{BareMemberName(stored), (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1};
    if (stored.endsWith('/') || IsSymlink(archive, index)) member.name.clear();
    return member;
}

AppError Damaged(const Declared& member, const QString& shown) {
    return AppError(QStringLiteral("\"%1\" in the package %2 is damaged.").arg(member.name, shown));
}

// Opens a member to unpack, adding its size to `total`, which stays within the limits.
std::unique_ptr<zip_file_t, FileCloser> OpenMember(zip_t* archive, zip_uint64_t index, const Declared& member,
                                                   const QString& shown, const ZipLimits& limits, qint64& total) {
    total += member.size;
    if (member.size < 0 || total > limits.maxTotalBytes)
        throw AppError(QStringLiteral("The package %1 is too large to unpack.").arg(shown));
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file) throw Damaged(member, shown);
    return file;
}

// Unpacks a member, adding its size to `total`, which stays within the limits.
QByteArray Unpack(zip_t* archive, zip_uint64_t index, const Declared& member, const QString& shown,
                  const ZipLimits& limits, qint64& total) {
    const std::unique_ptr<zip_file_t, FileCloser> file = OpenMember(archive, index, member, shown, limits, total);
    const qint64 size = member.size;
    const auto damaged = [&] { return Damaged(member, shown); };
    // The archive's own size is trusted for nothing: read at most one byte more
    // than declared, and a member that is longer or shorter is damaged.
    QByteArray data(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size + 1) {
        const zip_int64_t n = zip_fread(file.get(), data.data() + got, zip_uint64_t(size + 1 - got));
        if (n < 0) throw damaged();
        if (n == 0) break;
        got += n;
    }
    if (got != size) throw damaged();
    data.truncate(size);
    return data;
}

}  // namespace

std::vector<ZipMember> ReadZipMembers(const QByteArray& bytes, const QString& shown, const ZipLimits& limits,
                                      const std::function<bool(const QString& name)>& wanted) {
    const std::unique_ptr<zip_t, ArchiveCloser> archive = OpenArchive(bytes, shown, limits);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    std::vector<ZipMember> members;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Declared member = Declare(archive.get(), zip_uint64_t(i), shown);
        if (member.name.isEmpty()) continue;
        bool seen = false;
        for (const ZipMember& m : members) seen = seen || m.name.compare(member.name, Qt::CaseInsensitive) == 0;
        if (seen || (wanted && !wanted(member.name))) continue;
        members.push_back({member.name, Unpack(archive.get(), zip_uint64_t(i), member, shown, limits, total)});
    }
    return members;
}

struct ZipReader::Archive {
    QByteArray bytes;  // the archive reads from these
    QString shown;
    ZipLimits limits;
    std::unique_ptr<zip_t, ArchiveCloser> zip;
    std::vector<std::pair<Declared, zip_uint64_t>> members;  // the usable ones, in order
    qint64 total = 0;
};

ZipReader::ZipReader(const QByteArray& archive, const QString& shown, const ZipLimits& limits)
    : d_(new Archive{archive, shown, limits, nullptr, {}}) {
    d_->zip = OpenArchive(d_->bytes, shown, limits);
    const zip_int64_t count = zip_get_num_entries(d_->zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (Declared member = Declare(d_->zip.get(), zip_uint64_t(i), shown); !member.name.isEmpty())
            d_->members.emplace_back(std::move(member), zip_uint64_t(i));
}

ZipReader::~ZipReader() = default;

namespace {

// A member unpacked a buffer at a time, the pieces asked for served from the
// buffer. As Unpack, it trusts the declared size for nothing.
class MemberStream : public ByteStream {
public:
    MemberStream(std::unique_ptr<zip_file_t, FileCloser> file, qint64 size) : file_(std::move(file)), size_(size) {}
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
                const zip_int64_t more = zip_fread(file_.get(), buffer_.data() + end_, zip_uint64_t(wanted - end_));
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
        return zip_fread(file_.get(), &more, 1) == 0;
    }

private:
    static constexpr qint64 kBuffer = 64 * 1024;
    std::unique_ptr<zip_file_t, FileCloser> file_;
    qint64 size_;
    qint64 unpacked_ = 0, served_ = 0;
    QByteArray buffer_;
    qint64 at_ = 0, end_ = 0;  // the part of the buffer not served yet
};

}  // namespace

std::unique_ptr<ByteStream> ZipReader::Open(const QString& name) {
    for (const auto& [member, index] : d_->members)
        if (member.name.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<MemberStream>(
                OpenMember(d_->zip.get(), index, member, d_->shown, d_->limits, d_->total), member.size);
    return nullptr;
}

std::optional<QByteArray> ZipReader::Read(const QString& name) {
    for (const auto& [member, index] : d_->members)
        if (member.name.compare(name, Qt::CaseInsensitive) == 0)
            return Unpack(d_->zip.get(), index, member, d_->shown, d_->limits, d_->total);
    return std::nullopt;
}

QByteArray WriteZipArchive(const std::vector<ZipMember>& members, bool compress) {
    const auto failed = [] { return AppError(QStringLiteral("The package cannot be written.")); };
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) throw failed();
    // The buffer outlives the archive: the bytes are read from it after closing.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> keeper(buffer, zip_source_free);
    zip_error_init(&error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(buffer, ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) throw failed();
    // 1 January 2008, noon: inside the DOS date range, and never today.
    const time_t stamp = 1199188800;
    for (const ZipMember& member : members) {
        // libzip reads the data when the archive closes; `members` outlives that.
        zip_source_t* data =
            zip_source_buffer(archive.get(), member.data.constData(), zip_uint64_t(member.data.size()), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive.get(), member.name.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            throw failed();
        }
        zip_set_file_compression(archive.get(), zip_uint64_t(index), compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 compress ? 9 : 0);
        zip_file_set_mtime(archive.get(), zip_uint64_t(index), stamp, 0);
    }
    if (zip_close(archive.get()) != 0) throw failed();
    archive.release();  // closed: nothing left to discard
    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0)
        throw failed();
    bytes.resize(qsizetype(st.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    if (read != zip_int64_t(st.size)) throw failed();
    return bytes;
}
