#pragma once

#include "playlist/list_model.h"

#include <QFile>
#include <QString>

// A large list in one of two versions that differ in every name: 400 categories,
// two sub-categories each, four items under each sub-category.
inline QByteArray BigListText(char version) {
    const QByteArray tag(1, version);
    QByteArray text = "[main]\n";
    for (int c = 0; c < 400; ++c) text += "name" + QByteArray::number(c) + "=Category " + QByteArray::number(c) + " " + tag + "\n";
    for (int t = 0; t < 800; ++t)
        text += "[Title" + QByteArray::number(t) + "]\nname=Programme " + QByteArray::number(t) + " " + tag +
                "\nmainid=" + QByteArray::number(t / 2) + "\n";
    for (int i = 0; i < 3200; ++i)
        text += "[URL" + QByteArray::number(i) + "]\nname=Episode " + QByteArray::number(i) + " " + tag +
                "\ntitelid=" + QByteArray::number(i / 4) + "\nurl=http://videos.example/" + tag + "/" +
                QByteArray::number(i) + ".flv\n";
    return text;
}

// A model holding that version, read from `scratch` (written first).
inline void LoadBigList(ListModel& model, const QString& scratch, char version) {
    QFile file(scratch);
    if (!file.open(QIODevice::WriteOnly) || file.write(BigListText(version)) < 0) qFatal("cannot write the scratch list");
    file.close();
    model.OpenList(scratch);
}
