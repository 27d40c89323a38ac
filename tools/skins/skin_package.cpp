/*
 * Encodes images as BMP bytes in memory and packs named byte arrays into a zip, reporting failure
 * as text instead of throwing.
 */
#include "skin_package.h"

#include <QBuffer>
#include <QFile>
#include <zip.h>

QByteArray EncodeBmp(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Converting first gives every picture the same BMP pixel layout, whatever format it came in.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    return bytes;
}

QString WriteZip(const QString& path, const PackageMembers& members) {
    // With the old package gone first, a failure further down does not leave it behind looking
    // like a new one.
    QFile::remove(path);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return path + ": " + text;
    }
    // 1 January 2008, noon: a fixed stamp, and safely inside the DOS date range.
    const time_t stamp = 1199188800;
    for (const auto& [name, data] : members) {
        // libzip reads the buffer at zip_close, so the data must outlive the loop;
        // the members vector does.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = source ? zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8)
                                         : -1;
        // A duplicate name ends up here too. The archive owns the source only after a successful
        // add, so a failed one is freed by hand.
        if (index < 0) {
            if (source) zip_source_free(source);
            const QString text = QString::fromUtf8(zip_strerror(archive));
            zip_discard(archive);
            return path + ": " + name + ": " + text;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, zip_uint64_t(index), stamp, 0);
    }
    // A failed close leaves the archive open, hence the discard; the error text is copied before
    // that because it belongs to the archive.
    if (zip_close(archive) != 0) {
        const QString text = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return path + ": " + text;
    }
    return {};
}
