#pragma once

#include <QApplication>

// The application object. Handlers report their own failures; one that escapes
// an event handler is noted on stderr and the program goes on. SIGTERM and SIGINT end the program in order
// at any moment, start-up included: open modal boxes close, no new ones open, the
// event loop ends (or is never entered), so the windows are destroyed and their
// closing work runs.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // True once SIGTERM or SIGINT asked the program to end.
    static bool QuitRequested();

private:
    void InstallQuitOnSignals();
};
