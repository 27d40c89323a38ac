#pragma once

#include <QString>

// The list manager's fields that follow the browser: the level shown and the
// row selected.
class ListPageView {
public:
    virtual ~ListPageView() = default;
    // A level was shown (its caption and address rows follow it).
    virtual void LevelShown() = 0;
    // A row of the "Main" or "Titels" level was selected.
    virtual void RowSelected(const QString& name) = 0;
    // A row of the "Afleveringen" level was selected.
    virtual void ItemSelected(const QString& name, const QString& url) = 0;
    // A list was opened: the address fields are locked until the item level shows.
    virtual void ListOpened() = 0;
};
