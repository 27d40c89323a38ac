#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

// The one part of `window` of type T with the object name `name`. A part that is
// missing, or a name two parts share, ends the test with that said: a check on
// the wrong part would prove nothing.
template <class T>
T& Part(const QObject& window, const char* name) {
    const QList<T*> found = window.findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1)
        throw std::logic_error((found.isEmpty() ? "no part named " : "more than one part named ") + std::string(name));
    return *found.first();
}
