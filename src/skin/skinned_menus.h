#pragma once

#include "skin/menu_style.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QMenu;

// The popup menus drawn in the skin's colours. A style sheet gives its menu a
// style of its own, which costs memory and time on the way to the first
// picture: a closed menu takes the sheet when it is next shown, an open one at
// once. Submenus are children of their menus and take the sheet from them.
class SkinnedMenus : public QObject {
public:
    explicit SkinnedMenus(QObject* parent) : QObject(parent) {}
    void Add(QMenu* menu);
    void Apply(const MenuColours& colours);

private:
    QList<QPointer<QMenu>> menus_;
    QString sheet_;
};
