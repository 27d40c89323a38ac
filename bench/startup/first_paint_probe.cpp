// Preloaded into a Qt program by the start-up benchmark: writes
// "first paint (probe)" to stderr once the program's first window has been
// painted and handed to the window system. Nothing in the measured programs
// knows about it, so any build of the player can be measured.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>

namespace {

class Probe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            // The window is painted and flushed while its expose is handled;
            // what is queued here runs after that.
            QCoreApplication::instance()->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::fputs("first paint (probe)\n", stderr);
                    std::fflush(stderr);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

void InstallProbe() { QCoreApplication::instance()->installEventFilter(new Probe); }

}  // namespace

// Runs as the application object is made, before the program builds a window.
Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
