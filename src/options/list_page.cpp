#include "options/list_page.h"

#include "desktop/guarded.h"
#include "options/options_host.h"
#include "wizard/page_heading.h"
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

    connect(addButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { AddEntry(); }); });
    connect(editButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditEntry(); }); });
}

void ListPage::ShowAddressRows(bool shown) {
    newAddressLabel->setVisible(shown);
    newAddress->setVisible(shown);
    editAddressLabel->setVisible(shown);
    editAddress->setVisible(shown);
}

void ListPage::LevelShown() {
    const QString& level = host_.Model().currentLevel;
    if (level != shownLevel_) titleRowSelected_ = false;
    shownLevel_ = level;
    if (level == ListModel::kItems) {
        addLabel->setText("ADD FILE - File Title:");
        ShowAddressRows(true);
        // At the item level an item can be added here, and its address corrected.
        newAddress->setEnabled(true);
        editAddress->setEnabled(true);
    } else {
        addLabel->setText(level == ListModel::kTitles ? "Add Sub Category:" : "Add Main Category:");
        ShowAddressRows(false);
    }
}

void ListPage::RowSelected(const QString& name) {
    editName->setText(name);
    if (host_.Model().currentLevel == ListModel::kTitles) titleRowSelected_ = true;
}

void ListPage::ItemSelected(const QString& name, const QString& url) {
    editName->setText(name);
    editAddress->setText(url);
}

void ListPage::ListOpened() {
    newAddress->setEnabled(false);
    editAddress->setEnabled(false);
}

void ListPage::AddEntry() {
    ListModel& model = host_.Model();
    IniFile& ini = model.Ini();
    const QString name = newName->text();
    if (model.currentLevel == ListModel::kMain) {
        if (IsBlank(name)) return;
        ini.WriteString("main", QStringLiteral("name%1").arg(model.mainCount), name);
        newName->clear();
    } else if (model.currentLevel == ListModel::kTitles) {
        if (IsBlank(name)) return;
        const QString section = QStringLiteral("Title%1").arg(model.titleCount);
        ini.WriteString(section, "name", name);
        ini.WriteInteger(section, "mainid", model.selectedMain);
        // The name stays in the field.
    } else if (model.currentLevel == ListModel::kItems) {
        if (name.isEmpty() || newAddress->text().isEmpty()) return;
        const QString section = QStringLiteral("URL%1").arg(model.itemCount);
        ini.WriteString(section, "name", name);
        ini.WriteInteger(section, "titelid", model.selectedTitle);
        ini.WriteString(section, "url", newAddress->text());
        newName->clear();
        newAddress->clear();
    } else {
        return;
    }
    host_.Browser().ShowLevel();
}

void ListPage::EditEntry() {
    ListModel& model = host_.Model();
    const QString name = editName->text();
    if (name.isEmpty()) return;
    // Category names that read back empty would end their level on the save.
    const bool levelOfNames = model.currentLevel == ListModel::kMain || model.currentLevel == ListModel::kTitles;
    if (levelOfNames && IsBlank(name)) return;
    if (model.currentLevel == ListModel::kMain) {
        if (model.mainNames.isEmpty()) return;
        // Fresh sub-category and item tables, so the save keeps what was written
        // into the file since they were last read.
        model.LoadTitleLevel(0);
        model.LoadItemLevel();
        if (model.selectedMain < 0 || model.selectedMain >= model.mainNames.size()) return;
        model.mainNames[model.selectedMain] = name;
    } else if (model.currentLevel == ListModel::kTitles) {
        if (model.shownTitleCount == 0 || !titleRowSelected_) return;
        const int row = model.selectedTitle;
        if (row < 0 || row >= model.shownTitleSections.size()) return;
        const int section = model.shownTitleSections[row].toInt();
        if (section < 0 || section >= model.titleNames.size() - 1) return;
        model.titleNames[section] = name;
    } else if (model.currentLevel == ListModel::kItems) {
        if (model.shownItemCount == 0) return;
        const int row = model.selectedItem;
        if (row < 0 || row >= model.shownItemSections.size()) return;
        const int section = model.shownItemSections[row].toInt();
        if (section < 0 || section >= model.itemNames.size() - 1) return;
        model.itemNames[section] = name;
        model.itemUrls[section] = editAddress->text();
    } else {
        return;
    }
    model.SaveList();
}
