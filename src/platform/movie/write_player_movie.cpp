#include "platform/movie/write_player_movie.h"

#include <QFile>
#include <QSaveFile>

#include "platform/app_error.h"

QByteArray BuiltInPlayerMovie() {
    QFile resource(":/tvrplayer/player.swf");
    if (!resource.open(QIODevice::ReadOnly)) return {};
    return resource.readAll();
}

void WritePlayerMovie(const QString& programDir) {
    const QString path = programDir + "player.swf";
    // Written beside the old copy and renamed over it, so a failed write never
    // leaves half a movie behind.
    QSaveFile file(path);
    const QByteArray movie = BuiltInPlayerMovie();
    if (movie.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(movie) != movie.size() ||
        !file.commit())
        throw AppError(QString("Cannot create file %1").arg(path));
}
