/*
 * Makes a skin package from drawn pictures and ini text, and writes it as a zip through libzip or
 * as a plain folder. Write() builds the full set of members first, then applies the omissions and
 * replacements, and puts the additions last. WriteFolder() goes through a temporary zip made by
 * Write(), so both forms follow the same rules.
 */
#include "support/skin_fixture.h"

#include "formats/zip_package.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <zip.h>

QByteArray SkinFixture::DefaultIni() {
    // Colours are 0x00BBGGRR: 0x005E0079 means red 79, green 00, blue 5E, which is kKey.
    return "[Main]\nwidth=60\nheight=40\ntransparantcolor=0x005E0079\n"
           "[player]\nleft=2\ntop=2\nwidth=30\nheight=20\n"
           "[list]\nleft=34\ntop=4\nwidth=20\nheight=30\ndirupleft=34\ndiruptop=2\ndirupwidth=6\ndirupheight=4\n"
           "scrollbarleft=55\nscrollbartop=4\nscrollbarwidth=3\nscrollbarheight=30\n"
           "normalcolor=0x003C3C3C\novercolor=0x00D4D4D4\nbacklabelcolor=0x004088BC\n"
           "[play]\nleft=2\ntop=24\nwidth=8\nheight=6\n[stop]\nleft=11\ntop=24\nwidth=8\nheight=6\n"
           "[progressbar]\nleft=2\ntop=32\nwidth=30\nheight=3\n[time]\nleft=20\ntop=24\nwidth=14\nheight=6\n"
           "labelcolor=0x00D4D4D4\n[exit]\nleft=50\ntop=0\nwidth=8\nheight=4\n[menu]\nleft=42\ntop=0\nwidth=8\nheight=4\n"
           "[foldlist]\noutleft=55\nouttop=20\ninleft=33\nintop=20\nwidth=3\nheight=6\n";
}

QImage SkinFixture::WindowPicture() {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(kKey);
    // Covers x 2 to 57 and y 2 to 37 of the 60 x 40 picture, which leaves the 2 px key frame.
    QPainter(&image).fillRect(2, 2, 56, 36, QColor(0x80, 0x80, 0x80));
    return image;
}

QByteArray SkinFixture::Bmp(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "BMP").write(image.convertToFormat(QImage::Format_RGB888));
    return buffer.data();
}

bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& members) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    // libzip only borrows these bytes and reads them in zip_close, so they must live until then.
    // The list may move its entries as it grows, but the heap data they point to stays put.
    QList<QByteArray> keep = {};
    for (const auto& [name, bytes] : members) {
        keep.append(bytes);
        zip_source_t* source = zip_source_buffer(archive, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // A successful add hands the source to the archive; only after a failed one is it still
        // ours to free.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

bool SkinFixture::Write(const QString& path) const {
    const QImage window = WindowPicture();
    QMap<QString, QImage> pictures;
    const auto solid = [](int w, int h, QRgb c) {
        QImage i(w, h, QImage::Format_RGB32);
        i.fill(c);
        return i;
    };
    pictures["skin.bmp"] = window;
    pictures["skin2.bmp"] = window;
    // Red tells the three states apart: play1.bmp has 40, play2.bmp 80 and play3.bmp 120.
    for (const char* b : {"play", "stop", "exit", "menu"})
        for (int s = 1; s <= 3; ++s) pictures[QString("%1%2.bmp").arg(b).arg(s)] = solid(8, 6, qRgb(40 * s, 20, 20));
    pictures["dirup.bmp"] = solid(6, 4, qRgb(1, 2, 3));
    // Normal and highlighted rows differ, so a test can tell them apart.
    for (const char* r : {"item0.bmp", "file0.bmp"}) pictures[r] = solid(20, 8, qRgb(9, 9, 9));
    for (const char* r : {"item.bmp", "file.bmp"}) pictures[r] = solid(20, 8, qRgb(200, 100, 0));
    pictures["scrollbar.bmp"] = solid(3, 30, qRgb(5, 5, 5));
    pictures["scrubber.bmp"] = solid(3, 3, qRgb(6, 6, 6));
    for (const char* p : {"progbar.bmp", "progbarloaded.bmp", "progbarfull.bmp"}) pictures[p] = solid(30, 3, qRgb(7, 7, 7));
    pictures["progbarscrub.bmp"] = solid(2, 3, qRgb(8, 8, 8));

    QList<QPair<QString, QByteArray>> members;
    members.append({folder + "skin.ini", ini});
    for (auto it = pictures.begin(); it != pictures.end(); ++it) members.append({folder + it.key(), Bmp(it.value())});
    QList<QPair<QString, QByteArray>> kept;
    for (const auto& [name, bytes] : members) {
        // The fixture's lists use names without the prefix: with folder "skin/", "skin/play1.bmp"
        // is looked up as "play1.bmp".
        const QString bare = name.mid(folder.size());
        if (omit.contains(bare)) continue;
        kept.append({name, replace.contains(bare) ? replace[bare] : bytes});
    }
    // Additions pass by omit and replace. One that repeats a kept name wins, because WriteZip adds
    // with ZIP_FL_OVERWRITE.
    for (auto it = add.begin(); it != add.end(); ++it) kept.append({folder + it.key(), it.value()});
    return WriteZip(path, kept);
}

bool SkinFixture::WriteFolder(const QString& path) const {
    const QString package = path + ".fixture.zip";
    QDir().mkpath(path);
    if (!Write(package)) return false;
    bool written = true;
    for (const ZipMember& m : ReadZipMembers(package)) {
        QFile file(path + '/' + m.name);
        // The old value comes last, so a failure sticks while the remaining files are still
        // written.
        written = file.open(QIODevice::WriteOnly) && file.write(m.data) == m.data.size() && written;
    }
    QFile::remove(package);
    return written;
}
