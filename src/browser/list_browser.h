#pragma once

#include "playlist/list_model.h"

// Shows one level of the list model at a time and moves between the levels.
class ListBrowser : public ListView {
public:
    static constexpr int kMaxRows = 20;

    explicit ListBrowser(ListModel& model) : model_(model) { model_.SetView(this); }

    // Rows that fit a list area: its height over the row bitmap's height, less one
    // row, never negative and never more than the pool holds.
    static int RowCountFor(int listAreaHeight, int rowBitmapHeight);

    // First showing: reads every level of the list and shows the top one.
    void BuildRows();
    // A new skin: the rows are made again for its list area and row height.
    void RebuildRows(int listAreaHeight, int rowBitmapHeight);
    void ShowLevel() override;
    void ResetToMain() override;

    bool rowsBuilt = false;
    int rowCount = 0;
    int highlightedRow = 0;
    int firstShown = 0;

private:
    ListModel& model_;
};
