/*
 * Hands the skin's style sheet to registered menus: Apply stores it and restyles visible ones, and
 * aboutToShow brings closed ones up to date.
 */
#include "skin/skinned_menus.h"

#include <QMenu>

void SkinnedMenus::Add(QMenu* menu) {
    if (!menu) return;
    menus_ << menu;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        if (menu->styleSheet() != sheet_) menu->setStyleSheet(sheet_);
    });
}

void SkinnedMenus::Apply(const MenuColours& colours) {
    sheet_ = colours.StyleSheet();
    for (QMenu* menu : menus_)
        if (menu && menu->isVisible()) menu->setStyleSheet(sheet_);
}
