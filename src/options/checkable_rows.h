#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <vector>

// Rows of titles with a check box each, for a list view. The titles are set in
// one step, so that an answer of thousands of rows shows as fast as a few.
class CheckableRows : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Replaces every row; the new rows are all unchecked.
    void SetTitles(const QStringList& titles);
    void Clear() { SetTitles({}); }

    QString Title(int row) const { return titles_.value(row); }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList titles_;
    std::vector<bool> checked_;
};
