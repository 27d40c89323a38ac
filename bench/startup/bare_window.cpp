// The baseline of the start-up benchmark: the least a Qt widget program does to
// show one window of the player's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("TRVPlayer");
    window.resize(615, 431);
    window.show();
    return app.exec();
}
