#pragma once

#include <QByteArray>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <optional>

// The program's own movie container: a short text header with the stage
// settings, followed by named binary assets (the logo artwork and the like).
//
//   TVRMOVIE 1
//   kind=player
//   width=579
//   ...
//   <empty line>
//   asset logo.png 1234
//   <1234 bytes>
struct MovieFile {
    QString kind;
    QSizeF stage{579, 322};
    int frameRate = 25;
    QMap<QString, QString> settings;    // further header lines, key=value
    QMap<QString, QByteArray> assets;

    QByteArray Serialize() const;
    // Nothing for text that is not a complete movie of ours.
    static std::optional<MovieFile> Parse(const QByteArray& bytes);
    static bool HasMagic(const QByteArray& head);
};

// Reads a movie file; nothing when the file is missing, too large or not a movie.
std::optional<MovieFile> ReadMovieFile(const QString& path);
