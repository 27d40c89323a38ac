/*
 * Serves a flat list whose titles and check marks sit in two containers of equal length, matched
 * by row number. SetTitles replaces both inside one model reset, so a view does not read them out
 * of step. A box checked from code or by a view changes in setData, which tells the views.
 */
#include "options/checkable_rows.h"

void CheckableRows::SetTitles(const QStringList& titles) {
    beginResetModel();
    titles_ = titles;
    checked_.assign(size_t(titles.size()), false);
    endResetModel();
}

bool CheckableRows::IsChecked(int row) const { return row >= 0 && row < int(checked_.size()) && checked_[size_t(row)]; }

// A row out of range gives an invalid index, which setData turns down.
void CheckableRows::SetChecked(int row, bool checked) {
    setData(index(row), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int CheckableRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

QVariant CheckableRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    if (role == Qt::DisplayRole) return titles_[index.row()];
    if (role == Qt::CheckStateRole) return checked_[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool CheckableRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Only Qt::Checked (2) counts as checked; Qt::PartiallyChecked (1) is stored as unchecked.
    const bool checked = value.toInt() == Qt::Checked;
    if (checked_[size_t(index.row())] == checked) return true;
    checked_[size_t(index.row())] = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags CheckableRows::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren;
}
