#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// The median of the runs; -1 when there were none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Milliseconds from `act` until `landed` holds, the event loop running; -1
// after 5 s.
inline double TimeTo(const std::function<void()>& act, const std::function<bool()>& landed) {
    QElapsedTimer clock;
    clock.start();
    act();
    while (!landed()) {
        if (clock.elapsed() > 5000) return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return clock.nsecsElapsed() / 1e6;
}
