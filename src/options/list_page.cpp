#include "options/list_page.h"

#include "options/options_host.h"
#include "options/page_heading.h"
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
    setObjectName("TabSheet2");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->addWidget(NewPageHeading("Edit List", this), 0, 0, 1, 2);

    Label3 = BoldLabel("Label3", "Add Main Category:", this);
    Edit1 = NewEdit("Edit1", this);
    Button5 = NewButton("Button5", "&Add", this);
    Label4 = BoldLabel("Label4", "URL/File:", this);
    Edit2 = NewEdit("Edit2", this);
    grid->addWidget(Label3, 1, 0, 1, 2);
    grid->addWidget(Edit1, 2, 0);
    grid->addWidget(Button5, 2, 1);
    grid->addWidget(Label4, 3, 0, 1, 2);
    grid->addWidget(Edit2, 4, 0);
    grid->setRowMinimumHeight(5, 14);

    Label5 = BoldLabel("Label5", "Edit Name", this);
    Edit3 = NewEdit("Edit3", this);
    Button6 = NewButton("Button6", "&Edit", this);
    Label1 = BoldLabel("Label1", "URL/File:", this);
    Edit6 = NewEdit("Edit6", this);
    grid->addWidget(Label5, 6, 0, 1, 2);
    grid->addWidget(Edit3, 7, 0);
    grid->addWidget(Button6, 7, 1);
    grid->addWidget(Label1, 8, 0, 1, 2);
    grid->addWidget(Edit6, 9, 0);
    grid->setRowStretch(10, 1);

    SpeedButton9 = new QToolButton(this);
    SpeedButton9->setObjectName("SpeedButton9");
    SpeedButton9->setText("Use List Wizard...");
    SpeedButton9->setAutoRaise(true);
    SpeedButton9->hide();
    grid->addWidget(SpeedButton9, 11, 0, 1, 2, Qt::AlignLeft);

    // Hidden rows keep their place, so the page does not jump between levels.
    for (QWidget* w : {static_cast<QWidget*>(Label4), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Edit6)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    Edit2->setEnabled(false);
    Edit6->setEnabled(false);
    ShowAddressRows(false);

    connect(Button5, &QPushButton::clicked, this, &ListPage::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &ListPage::Button6Click);
}

void ListPage::ShowAddressRows(bool shown) {
    Label4->setVisible(shown);
    Edit2->setVisible(shown);
    Label1->setVisible(shown);
    Edit6->setVisible(shown);
}

void ListPage::LevelShown() {
    const QString& level = host_.Model().currentLevel;
    if (level != shownLevel_) titleRowSelected_ = false;
    shownLevel_ = level;
    if (level == ListModel::kItems) {
        Label3->setText("ADD FILE - File Title:");
        ShowAddressRows(true);
        // At the item level an item can be added here, and its address corrected.
        Edit2->setEnabled(true);
        Edit6->setEnabled(true);
    } else {
        Label3->setText(level == ListModel::kTitles ? "Add Sub Category:" : "Add Main Category:");
        ShowAddressRows(false);
    }
}

void ListPage::RowSelected(const QString& name) {
    Edit3->setText(name);
    if (host_.Model().currentLevel == ListModel::kTitles) titleRowSelected_ = true;
}

void ListPage::ItemSelected(const QString& name, const QString& url) {
    Edit3->setText(name);
    Edit6->setText(url);
}

void ListPage::ListOpened() {
    Edit2->setEnabled(false);
    Edit6->setEnabled(false);
}

void ListPage::Button5Click() {
    ListModel& model = host_.Model();
    IniFile& ini = model.Ini();
    const QString name = Edit1->text();
    if (model.currentLevel == ListModel::kMain) {
        if (IsBlank(name)) return;
        ini.WriteString("main", QStringLiteral("name%1").arg(model.mainCount), name);
        Edit1->clear();
    } else if (model.currentLevel == ListModel::kTitles) {
        if (IsBlank(name)) return;
        const QString section = QStringLiteral("Title%1").arg(model.titleCount);
        ini.WriteString(section, "name", name);
        ini.WriteInteger(section, "mainid", model.selectedMain);
        // The name stays in the field.
    } else if (model.currentLevel == ListModel::kItems) {
        if (name.isEmpty() || Edit2->text().isEmpty()) return;
        const QString section = QStringLiteral("URL%1").arg(model.itemCount);
        ini.WriteString(section, "name", name);
        ini.WriteInteger(section, "titelid", model.selectedTitle);
        ini.WriteString(section, "url", Edit2->text());
        Edit1->clear();
        Edit2->clear();
    } else {
        return;
    }
    host_.Browser().ShowLevel();
}

void ListPage::Button6Click() {
    ListModel& model = host_.Model();
    const QString name = Edit3->text();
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
        model.itemUrls[section] = Edit6->text();
    } else {
        return;
    }
    model.Button3Click();
}
