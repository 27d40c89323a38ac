#pragma once

// Header only, as write_if_changed.h: the small files the program keeps for
// itself are read and written the same way.
#include <QFile>
#include <QString>
#include <functional>

// Reads a file of "<word> <rest>" lines (the resume places, the watch marks):
// `take` gets the word and the rest of each line that has both. A missing file
// has no lines.
inline void ReadWordLines(const QString& path, const std::function<void(const QString& word, const QString& rest)>& take) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return;
    while (!in.atEnd()) {
        QString line = QString::fromUtf8(in.readLine());
        if (line.endsWith('\n')) line.chop(1);
        const qsizetype space = line.indexOf(' ');
        if (space <= 0 || space + 1 >= line.size()) continue;
        take(line.left(space), line.mid(space + 1));
    }
}
