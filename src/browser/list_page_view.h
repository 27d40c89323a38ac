#pragma once

#include <QString>

// The list manager's fields that follow the row selected in the browser (the
// level shown they learn from the list model).
class ListPageView {
public:
    virtual ~ListPageView() = default;
    // A row of the category or sub-category level was selected.
    virtual void RowSelected(const QString& name) = 0;
    // A row of the item level was selected.
    virtual void ItemSelected(const QString& name, const QString& url) = 0;
};
