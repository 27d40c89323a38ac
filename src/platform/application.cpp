#include "platform/application.h"

#include "platform/app_error.h"

#include <QDialog>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
bool quitRequested = false;

void OnSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // One name for the desktop to match windows with the desktop entry: the X11
    // window class (class and instance) and the Wayland app id.
    setApplicationName(QStringLiteral("tvrplayer"));
    setDesktopFileName(QStringLiteral("tvrplayer"));
    if (!qEnvironmentVariableIsSet("RESOURCE_NAME")) qputenv("RESOURCE_NAME", "tvrplayer");
    InstallQuitOnSignals();
}

Application::~Application() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void Application::InstallQuitOnSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        quitRequested = true;
        // A modal box (a start-up message, say) runs a loop of its own, and before
        // the main loop runs quit() has nothing to end: close the boxes; the entry
        // point then does not enter the main loop.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
                dialog->reject();
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Application::QuitRequested() { return quitRequested; }

bool Application::notify(QObject* receiver, QEvent* event) {
    // Every handler that can fail reports at its own boundary (RunGuarded); what
    // still arrives here is a fault of ours, noted where a developer looks.
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        qWarning("an error left an event handler unreported: %s", e.what());
    } catch (const std::exception& e) {
        qWarning("an error left an event handler unreported: %s", e.what());
    } catch (...) {
        qWarning("an error left an event handler unreported");
    }
    return false;
}
