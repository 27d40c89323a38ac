#include "formats/zip_package.h"

#include "platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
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

std::vector<ZipMember> ReadZipMembers(const QByteArray& bytes, const QString& shown, const ZipLimits& limits,
                                      const std::function<bool(const QString& name)>& wanted) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        if (source) zip_source_free(source);
        throw AppError(QStringLiteral("The package %1 cannot be opened.").arg(shown));
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count > limits.maxMembers)
        throw AppError(QStringLiteral("The package %1 holds more than %2 files.").arg(shown).arg(limits.maxMembers));

    std::vector<ZipMember> members;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw AppError(QStringLiteral("The package %1 is damaged.").arg(shown));
        const QString stored = QString::fromUtf8(st.name);
        const QString name = BareMemberName(stored);
        if (name.isEmpty() || stored.endsWith('/') || IsSymlink(archive.get(), zip_uint64_t(i))) continue;
        bool seen = false;
        for (const ZipMember& m : members) seen = seen || m.name.compare(name, Qt::CaseInsensitive) == 0;
        if (seen || (wanted && !wanted(name))) continue;

        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        total += size;
        if (size < 0 || total > limits.maxTotalBytes)
            throw AppError(QStringLiteral("The package %1 is too large to unpack.").arg(shown));
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        if (!file) throw AppError(QStringLiteral("\"%1\" in the package %2 is damaged.").arg(name, shown));
        // The archive's own size is trusted for nothing: read at most one byte more
        // than declared, and a member that is longer or shorter is damaged.
        QByteArray data(size + 1, Qt::Uninitialized);
        qint64 got = 0;
        while (got < size + 1) {
            const zip_int64_t n = zip_fread(file.get(), data.data() + got, zip_uint64_t(size + 1 - got));
            if (n < 0) throw AppError(QStringLiteral("\"%1\" in the package %2 is damaged.").arg(name, shown));
            if (n == 0) break;
            got += n;
        }
        if (got != size) throw AppError(QStringLiteral("\"%1\" in the package %2 is damaged.").arg(name, shown));
        data.truncate(size);
        members.push_back({name, std::move(data)});
    }
    return members;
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
