#include "app/application_icon.h"

#include <QApplication>
#include <QIcon>

void SetApplicationIcon() {
    QIcon icon;
    // Each size is read only when the window system asks for it.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tvrplayer-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}
