/*
 * Edits the open list through two groups of fields, one to add an entry and one to change the
 * selected one. The model's current level decides what both buttons act on: categories,
 * sub-categories or items. LevelShown fits captions and address rows to that level, while
 * RowSelected and ItemSelected copy the browser's selection into the edit fields. AddEntry and
 * EditEntry read the level and the selection from the model at the moment of the click, so the
 * page holds only the typed text and a note on whether the selected sub-category is a real row.
 */
#include "options/list_page.h"

#include "desktop/guarded.h"
#include "options/options_host.h"
#include "wizard/page_heading.h"
#include "platform/app_error.h"
#include "playlist/list_model.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QLabel* BoldLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The font is changed on a copy and set again, which keeps the label's family and size.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLineEdit* NewEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QPushButton* NewButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedWidth(75);
    return button;
}

// A blank name reads back as empty, which ends its level in the list file.
bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

ListPage::ListPage(OptionsHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName("listPage");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(NewPageHeading("Edit List", this), 0, 0, 1, 2);

    addLabel = BoldLabel("addLabel", "Add Main Category:", this);
    newName = NewEdit("newName", this);
    addButton = NewButton("addButton", "&Add", this);
    newAddressLabel = BoldLabel("newAddressLabel", "URL/File:", this);
    newAddress = NewEdit("newAddress", this);
    grid->addWidget(addLabel, 1, 0, 1, 2);
    grid->addWidget(newName, 2, 0);
    grid->addWidget(addButton, 2, 1);
    grid->addWidget(newAddressLabel, 3, 0, 1, 2);
    grid->addWidget(newAddress, 4, 0);
    // Row 5 is an empty gap between the add group and the edit group; row 10 below takes the spare
    // height and pushes the wizard link to the bottom.
    grid->setRowMinimumHeight(5, 14);

    editLabel = BoldLabel("editLabel", "Edit Name", this);
    editName = NewEdit("editName", this);
    editButton = NewButton("editButton", "&Edit", this);
    editAddressLabel = BoldLabel("editAddressLabel", "URL/File:", this);
    editAddress = NewEdit("editAddress", this);
    grid->addWidget(editLabel, 6, 0, 1, 2);
    grid->addWidget(editName, 7, 0);
    grid->addWidget(editButton, 7, 1);
    grid->addWidget(editAddressLabel, 8, 0, 1, 2);
    grid->addWidget(editAddress, 9, 0);
    grid->setRowStretch(10, 1);

    wizardLink = new QToolButton(this);
    wizardLink->setObjectName("wizardLink");
    wizardLink->setText("Use List Wizard...");
    wizardLink->setAutoRaise(true);
    // The link starts hidden, and nothing on this page shows it or connects it.
    wizardLink->hide();
    grid->addWidget(wizardLink, 11, 0, 1, 2, Qt::AlignLeft);

    // Hidden rows keep their place, so the page does not jump between levels.
    for (QWidget* w : {static_cast<QWidget*>(newAddressLabel), static_cast<QWidget*>(newAddress), static_cast<QWidget*>(editAddressLabel),
                       static_cast<QWidget*>(editAddress)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    newAddress->setEnabled(false);
    editAddress->setEnabled(false);
    ShowAddressRows(false);

    // Both actions go through RunGuarded because they can raise: AddEntry does so when the list is
    // full.
    connect(addButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddEntry(); }); });
    connect(editButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditEntry(); }); });
    ListModel& model = host_.Model();
    connect(&model, &ListModel::levelChanged, this, &ListPage::LevelShown);
    // The order matters: ListOpened locks the address fields, then LevelShown unlocks them if the
    // item level is on show. The other way round they would stay locked there.
    connect(&model, &ListModel::modelReset, this, [this] {
        ListOpened();
        LevelShown();
    });
    // Made after the list was first shown: the page catches up with its level.
    LevelShown();
}

// Changes visibility only. Whether the address fields take input is set apart, in LevelShown and
// ListOpened.
void ListPage::ShowAddressRows(bool shown) {
    newAddressLabel->setVisible(shown);
    newAddress->setVisible(shown);
    editAddressLabel->setVisible(shown);
    editAddress->setVisible(shown);
}

void ListPage::LevelShown() {
    const ListLevel level = host_.Model().currentLevel;
    // A new level makes the old row selection meaningless. A repeated signal for the same level
    // keeps it. On the first call `shownLevel_` is empty, which counts as a change.
    if (level != shownLevel_) titleRowSelected_ = false;
    shownLevel_ = level;
    if (level == ListLevel::Items) {
        addLabel->setText("ADD FILE - File Title:");
        ShowAddressRows(true);
        // At the item level an item can be added here, and its address corrected.
        newAddress->setEnabled(true);
        editAddress->setEnabled(true);
    } else {
        addLabel->setText(level == ListLevel::SubCategories ? "Add Sub Category:" : "Add Main Category:");
        ShowAddressRows(false);
    }
}

void ListPage::RowSelected(const QString& name) {
    editName->setText(name);
    // Only this sets the flag that lets EditEntry rename a sub-category. At the category level it
    // stays as it is, since renaming there goes by `selectedMain`.
    if (host_.Model().currentLevel == ListLevel::SubCategories) titleRowSelected_ = true;
}

void ListPage::ItemSelected(const QString& name, const QString& url) {
    editName->setText(name);
    editAddress->setText(url);
}

void ListPage::ListOpened() {
    newAddress->setEnabled(false);
    editAddress->setEnabled(false);
}

// Adds at the level on show. Input that is not enough returns quietly, and the fields are cleared
// only after the model call, so a call that raises leaves the typed text in place.
void ListPage::AddEntry() {
    ListModel& model = host_.Model();
    const QString name = newName->text();
    if (model.currentLevel == ListLevel::Categories) {
        if (IsBlank(name)) return;
        model.AddCategory(name);
        newName->clear();
    } else if (model.currentLevel == ListLevel::SubCategories) {
        if (IsBlank(name)) return;
        model.AddTitle(name, model.selectedMain);
        // The name stays in the field.
    } else {
        // An item needs both a title and an address.
        if (name.isEmpty() || newAddress->text().isEmpty()) return;
        // At the item level `selectedTitle` is a section number and is passed on unchanged, unlike
        // in EditEntry, where it is a row. One item was offered, so a count of 0 means it did not
        // fit.
        if (model.AddItems({{name, newAddress->text()}}, model.selectedTitle) == 0)
            throw AppError(QStringLiteral("The list is full: it holds at most %1 items.").arg(ListModel::kMaxEntries));
        newName->clear();
        newAddress->clear();
    }
}

// Changes the selected entry at the level on show, and returns without a change when nothing
// usable is selected.
void ListPage::EditEntry() {
    ListModel& model = host_.Model();
    const QString name = editName->text();
    if (name.isEmpty()) return;
    // Category names that read back empty would end their level on the save.
    const bool levelOfNames = model.currentLevel != ListLevel::Items;
    if (levelOfNames && IsBlank(name)) return;
    if (model.currentLevel == ListLevel::Categories) {
        if (model.categories.isEmpty()) return;
        model.RenameCategory(model.selectedMain, name);
    } else if (model.currentLevel == ListLevel::SubCategories) {
        // Without the flag, a section number left in `selectedTitle` after a return from the items
        // could pass as a row and rename the wrong sub-category.
        if (model.ShownTitleCount() == 0 || !titleRowSelected_) return;
        const int row = model.selectedTitle;
        if (row < 0 || row >= model.shownTitleSections.size()) return;
        // Rows shown are not section numbers and go through this table: with sections {4, 7, 9} on
        // show, row 1 renames section 7.
        model.RenameTitle(model.shownTitleSections[row], name);
    } else {
        if (model.ShownItemCount() == 0) return;
        const int row = model.selectedItem;
        // The same step from row to section as for sub-categories, with the bounds checked first
        // because the selection may name no row.
        if (row < 0 || row >= model.shownItemSections.size()) return;
        model.ChangeItem(model.shownItemSections[row], name, editAddress->text());
    }
}
