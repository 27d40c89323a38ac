#include "browser/list_browser.h"

#include <algorithm>

int ListBrowser::RowCountFor(int listAreaHeight, int rowBitmapHeight) {
    if (rowBitmapHeight <= 0) return 0;
    return std::clamp(listAreaHeight / rowBitmapHeight - 1, 0, kMaxRows);
}

void ListBrowser::RebuildRows(int listAreaHeight, int rowBitmapHeight) {
    rowCount = rowBitmapHeight > 0 ? std::clamp(listAreaHeight / rowBitmapHeight + 1, 0, kMaxRows) : 0;
    ShowLevel();
}

void ListBrowser::BuildRows() {
    rowsBuilt = true;
    model_.LoadMainLevel();
    model_.LoadTitleLevel(model_.selectedMain);
    model_.LoadItemLevel();
    ShowLevel();
}

void ListBrowser::ShowLevel() {
    if (model_.currentLevel == ListModel::kTitles) model_.LoadTitleLevel(model_.selectedMain);
    else if (model_.currentLevel == ListModel::kItems) model_.LoadItemLevel();
    else model_.LoadMainLevel();
}

void ListBrowser::ResetToMain() {
    model_.currentLevel = ListModel::kMain;
    highlightedRow = 0;
    firstShown = 0;
    ShowLevel();
}
