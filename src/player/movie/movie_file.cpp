/*
 * Writes a movie to bytes and reads it back. Serialize puts out the magic line, the header lines,
 * an empty line and then the assets; Parse walks the same order with one position and gives up
 * with nothing at the first thing that does not fit. ReadMovieFile adds the size limit before
 * handing a file's bytes to Parse.
 */
#include "player/movie/movie_file.h"

#include <QFile>

namespace {
// The line break belongs to the magic, so a text starting "TVRMOVIE 10" does not match.
const QByteArray kMagic = "TVRMOVIE 1\n";
// Far above anything we write; keeps a stray large file from being read whole.
constexpr qint64 kMaxMovieBytes = 16 * 1024 * 1024;
}  // namespace

bool MovieFile::HasMagic(const QByteArray& head) { return head.startsWith(kMagic); }

QByteArray MovieFile::Serialize() const {
    QByteArray out = kMagic;
    out += "kind=" + kind.toUtf8() + "\n";
    out += "width=" + QByteArray::number(stage.width()) + "\n";
    out += "height=" + QByteArray::number(stage.height()) + "\n";
    out += "rate=" + QByteArray::number(frameRate) + "\n";
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        out += it.key().toUtf8() + "=" + it.value().toUtf8() + "\n";
    out += "\n";
    for (auto it = assets.cbegin(); it != assets.cend(); ++it) {
        out += "asset " + it.key().toUtf8() + " " + QByteArray::number(it.value().size()) + "\n";
        out += it.value();
    }
    return out;
}

std::optional<MovieFile> MovieFile::Parse(const QByteArray& bytes) {
    if (!HasMagic(bytes)) return std::nullopt;
    MovieFile movie;
    qsizetype pos = kMagic.size();
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0) return std::nullopt;
        const QByteArray line = bytes.mid(pos, end - pos);
        pos = end + 1;
        if (line.isEmpty()) break;
        const qsizetype eq = line.indexOf('=');
        // A line needs a key before its first "="; later ones belong to the value, so "a=b=c" sets
        // a to "b=c".
        if (eq <= 0) return std::nullopt;
        const QString key = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        bool ok = true;
        if (key == "kind") {
            movie.kind = value;
        } else if (key == "width") {
            movie.stage.setWidth(value.toDouble(&ok));
        } else if (key == "height") {
            movie.stage.setHeight(value.toDouble(&ok));
        } else if (key == "rate") {
            movie.frameRate = value.toInt(&ok);
        } else {
            movie.settings.insert(key, value);
        }
        if (!ok) return std::nullopt;
    }
    // Checked once the header is complete, as its lines may come in any order and a missing one
    // leaves the struct's default.
    if (movie.stage.width() <= 0 || movie.stage.height() <= 0 || movie.stage.width() > 16384 ||
        movie.stage.height() > 16384 || movie.frameRate <= 0 || movie.frameRate > 120)
        return std::nullopt;
    while (pos < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', pos);
        if (end < 0) return std::nullopt;
        const QList<QByteArray> parts = bytes.mid(pos, end - pos).split(' ');
        pos = end + 1;
        if (parts.size() != 3 || parts[0] != "asset" || parts[1].isEmpty()) return std::nullopt;
        bool ok = false;
        const qint64 size = parts[2].toLongLong(&ok);
        // Compared with the bytes left, since pos + size could overflow. Without this, mid() would
        // quietly return a shorter asset.
        if (!ok || size < 0 || size > bytes.size() - pos) return std::nullopt;
        movie.assets.insert(QString::fromUtf8(parts[1]), bytes.mid(pos, size));
        pos += size;
    }
    return movie;
}

std::optional<MovieFile> ReadMovieFile(const QString& path) {
    QFile file(path);
    // The size is tested before readAll(), so a file over the limit is never taken into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMovieBytes) return std::nullopt;
    return MovieFile::Parse(file.readAll());
}
