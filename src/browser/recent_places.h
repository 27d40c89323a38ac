#pragma once

#include "playlist/list_model.h"

#include <QString>

// Where the user was in one list: the level shown, the category and the
// sub-category (by its section number) open there, and the item played last
// (-1: none).
struct RecentPlace {
    ListLevel level = ListLevel::Categories;
    int category = -1;
    int title = -1;
    int item = -1;

    bool operator==(const RecentPlace&) const = default;
};

// The places of the lists, one section per list file, in a small file of their
// own ("recent.ini" in the program folder), never in the list file. A missing
// or damaged file, or a list it does not know, gives an empty place (the top
// level).
class RecentPlaces {
public:
    explicit RecentPlaces(QString file) : file_(std::move(file)) {}

    RecentPlace Read(const QString& listPath) const;
    // A path that cannot name a section (a line break or a bracket in it) is
    // not kept.
    void Write(const QString& listPath, const RecentPlace& place);

private:
    static bool Storable(const QString& listPath);
    QString file_;
};
