#include "skin/file_menu.h"

#include "desktop/guarded.h"

#include <QAction>
#include <QDir>
#include <QMenu>

QStringList MenuFiles(const QString& folder, const QString& extension, int limit) {
    // The ending is checked here rather than by a name filter: a filter is a
    // regular expression, and the menus are built on the way to the first paint.
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (name.endsWith(extension, Qt::CaseInsensitive)) names << name;
    if (names.size() > limit) names.resize(limit);
    return names;
}

QString MenuCaption(const QString& fileName) {
    QString caption = fileName.left(fileName.size() - 4);
    caption.replace('&', QStringLiteral("&&"));
    return caption;
}

void InsertFileEntries(QMenu& menu, const QString& folder, const QString& extension,
                       const std::function<void(const QString& path)>& open) {
    const QStringList names = MenuFiles(folder, extension);
    for (int i = 0; i < names.size(); ++i) {
        auto* entry = new QAction(MenuCaption(names[i]), &menu);
        // The entry remembers its file, so it reopens exactly that one.
        entry->setData(folder + names[i]);
        QObject::connect(entry, &QAction::triggered, &menu,
                         [entry, open] { RunGuarded([&] { open(entry->data().toString()); }); });
        const QList<QAction*> present = menu.actions();
        menu.insertAction(i < present.size() ? present[i] : nullptr, entry);
    }
}
