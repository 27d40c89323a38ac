// A small window hosting the player control, as the main window does: for
// looking at the player and for measuring it.
//   player_host <address> [--seconds N] [--silent] [--title T]
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QTemporaryDir>

#include "player/movie/write_player_movie.h"
#include "player/mpv/mpv_video_component.h"
#include "player/player.h"
#include "playback/player_movie.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication has already removed the options it handles itself, such as -platform; mid(1)
    // then drops the program name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        qWarning("usage: player_host <address> [--seconds N] [--silent] [--title T]");
        return 2;
    }
    const QString address = args.takeFirst();
    double seconds = 0;
    bool silent = false;
    QString title = "Big city lights at night";
    // Each pass consumes one option and its value, if it takes one. Unknown options are skipped,
    // as is --seconds or --title standing last without a value.
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == "--seconds" && !args.isEmpty()) seconds = args.takeFirst().toDouble();
        else if (option == "--silent") silent = true;
        else if (option == "--title" && !args.isEmpty()) title = args.takeFirst();
    }

    QTemporaryDir programDir;
    WritePlayerMovie(programDir.path() + "/");

    QWidget window;
    window.setWindowTitle("TVRPlayer");
    window.setStyleSheet("background: #1b2027;");
    window.resize(660, 392);
    QWidget panel(&window);
    panel.setGeometry(12, 12, 636, 354);
    // Declared after its parents, so it is destroyed before them and they never try to delete a
    // child that lives on the stack.
    Player player(&panel);
    player.SetBounds(0, 0, panel.width(), panel.height());
    InstallPlayerMovie(player);
    if (silent) player.SetVideoFactory([] { return CreateMpvVideoComponent({.audioOutput = "null"}); });
    window.show();

    // Percent-encoding keeps an "&" or "=" inside a value from being taken as a separator: "a&b"
    // becomes "a%26b".
    const auto escape = [](const QString& v) { return QString::fromUtf8(QUrl::toPercentEncoding(v)); };
    player.SetFlashVars("url=" + escape(address) + "&informatie=" + escape("Demo clips // Evening") +
                        "&titel=" + escape(title) + "&host=tvrplayer");
    player.SetMovie(programDir.path() + "/player.swf");
    player.SetVariable("cmdWidth", QString::number(panel.width()));
    player.SetVariable("cmdHeight", QString::number(panel.height()));
    if (seconds > 0) QTimer::singleShot(int(seconds * 1000), &app, &QApplication::quit);
    return app.exec();
}
