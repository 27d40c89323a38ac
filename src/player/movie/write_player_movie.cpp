#include "player/movie/write_player_movie.h"

#include <QFile>

#include "platform/app_error.h"
#include "platform/write_if_changed.h"

QByteArray BuiltInPlayerMovie() {
    QFile resource(":/tvrplayer/player.swf");
    if (!resource.open(QIODevice::ReadOnly)) return {};
    return resource.readAll();
}

void WritePlayerMovie(const QString& programDir) {
    const QString path = programDir + "player.swf";
    // A movie already in place with the same bytes is left alone: start-up
    // then costs one size check and, when the sizes agree, one read.
    const QByteArray movie = BuiltInPlayerMovie();
    if (movie.isEmpty() || WriteIfChanged(path, movie) == Written::Failed)
        throw AppError(QString("Cannot create file %1").arg(path));
}
