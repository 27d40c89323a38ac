#include "app/main_window.h"
#include "playback/player_panel.h"
#include "browser/link_hint.h"
#include "player/player.h"
#include "playback_control/silent_video.h"
#include "fixture_server.h"
#include "desktop/message_box.h"
#include "support/process_events_until.h"
#include "support/skin_fixture.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Lets the program run for a while (typed letters count as one word only when
// they come quickly).
void LetTimePass(int ms) { ProcessEventsUntil([] { return false; }, ms); }

// Five rows of pitch 6 in a list area at 34,4 (the fixture skin with a taller list).
QByteArray FiveRowSkin() {
    QByteArray ini = SkinFixture::DefaultIni();
    ini.replace("height=30\ndirupleft", "height=48\ndirupleft");
    return ini;
}

// The same with a list area wide enough for names.
QByteArray WideSkin() {
    QByteArray ini = FiveRowSkin();
    ini.replace("top=4\nwidth=20", "top=4\nwidth=160");
    return ini;
}

QByteArray Items(int count, int titleId = 0) {
    QByteArray text = "[main]\nname0=Music\n[Title0]\nname=Concerts\nmainid=0\n";
    for (int i = 0; i < count; ++i)
        text += "[URL" + QByteArray::number(i) + "]\nname=Clip " + QByteArray::number(i) + "\ntitelid=" +
                QByteArray::number(titleId) + "\nurl=http://clips/" + QByteArray::number(i) + "\n";
    return text;
}

class BrowserTest : public ::testing::Test {
protected:
    // `playing`: the window plays items itself instead of telling the test.
    void Start(const QByteArray& list, const QByteArray& skinIni = FiveRowSkin(), bool playing = false) {
        QDir().mkpath(home.File("skins"));
        SkinFixture skin;
        skin.ini = skinIni;
        ASSERT_TRUE(skin.Write(home.File("skins/metal.tsz")));
        home.Write("data/data.tvr", list);
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        if (!playing) ListenToPlays();
        form->show();
    }
    ListBrowser& Rows() const { return Part<ListBrowser>(*form, "listBrowser"); }
    // Every play started is recorded here; its address goes straight to an
    // engine that plays nothing, so no page is read.
    void ListenToPlays() {
        home.Write("services.ini", "[services]\nououMatch=http://\n");
        form->PlayerControl()->SetVideoFactory([] { return std::make_unique<SilentVideo>(); });
        QObject::connect(&form->State(), &PlaybackState::trackChanged, [this] {
            if (!form->State().TrackUrl().isEmpty()) played << form->State().TrackUrl();
        });
    }
    void Send(const char* control, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = form->findChild<QWidget*>(control);
        ASSERT_NE(w, nullptr) << control;
        Send(w, type, QPointF(2, 2), button);
    }
    static void Send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(type, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
    static void ClickAt(QWidget* w, QPointF at) {
        Send(w, QEvent::MouseButtonPress, at);
        Send(w, QEvent::MouseButtonRelease, at);
    }
    void Press(const char* control, Qt::MouseButton button = Qt::LeftButton) {
        Send(control, QEvent::MouseButtonPress, button);
        Send(control, QEvent::MouseButtonRelease, button);
    }
    void DoubleClick(const char* control) {
        Press(control);
        Send(control, QEvent::MouseButtonDblClick);
        Send(control, QEvent::MouseButtonRelease);
    }
    void Wheel(int delta, QWidget* over = nullptr) {
        QWheelEvent event(QPointF(1, 1), QPointF(1, 1), {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over ? over : &Part<QWidget>(*form, "Main"), &event);
    }
    // A key pressed as the user would: to the widget that has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(to, &release);
    }
    void Type(const QString& text) {
        for (QChar c : text) Key(QKeySequence(QString(c).toUpper())[0].key(), Qt::NoModifier, QString(c));
    }
    // The list takes the keyboard, as a click on it gives it.
    void FocusList() {
        form->activateWindow();
        Part<QWidget>(*form, "listimageback").setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // The movie says its video ended, as at the end of every file.
    void End() { form->PlayerFSCommand("end", "true"); }
    QStringList Shown() const {
        QStringList names;
        for (int r = 0; r < Rows().rowCount; ++r)
            if (Rows().rowPanels[r]->isVisible()) names << Rows().rowLabels[r]->text();
        return names;
    }
    bool Highlighted(int row) const {
        return Rows().rowImages[row]->Image() == Rows().HighlightedRowImage();
    }

    // Ends this run of the program and starts the next one in the same folder.
    void Restart() {
        form.reset();
        form = std::make_unique<MainWindow>(QStringList{}, home.Dir());
        ListenToPlays();
        form->show();
    }
    QList<bool> Marks() const {
        QList<bool> marks;
        for (int r = 0; r < Rows().filledRows; ++r) marks << Rows().rowLabels[r]->Marked();
        return marks;
    }
    QString HighlightedName() const {
        const ListBrowser& b = Rows();
        return Highlighted(b.highlightedRow) ? b.rowLabels[b.highlightedRow]->text() : QString();
    }

    TempHome home;
    std::unique_ptr<MainWindow> form;
    QStringList played;
};

// Two categories; the second holds the sub-categories "Old" (section 1) and
// "Series" (section 2), and "Series" holds 30 episodes.
QByteArray Series() {
    QByteArray text = "[main]\nname0=Music\nname1=Drama\n[Title0]\nname=Concerts\nmainid=0\n"
                      "[Title1]\nname=Old\nmainid=1\n[Title2]\nname=Series\nmainid=1\n";
    for (int i = 0; i < 30; ++i)
        text += "[URL" + QByteArray::number(i) + "]\nname=Episode " + QByteArray::number(i) + "\ntitelid=2\nurl=http://ep/" +
                QByteArray::number(i) + "\n";
    return text;
}

TEST_F(BrowserTest, ALevelWithFewerEntriesThanRowsHidesTheRest) {
    Start("[main]\nname0=Music\nname1=Comedy with a name far too long for its row\nname2=News\n");
    EXPECT_EQ(Rows().rowCount, 5);
    EXPECT_EQ(form->findChild<QWidget*>("pan04")->objectName(), "pan04");
    EXPECT_EQ(Shown(), (QStringList{"Music", "Comedy with a name far too long for its row", "News"}));
    EXPECT_EQ(Rows().rowLabels[1]->toolTip(), "Comedy with a name far too long for its row");
    EXPECT_FALSE(Rows().rowPanels[3]->isVisible());
    // Rows sit in the list area at the row pitch (item bitmap height less 2).
    EXPECT_EQ(Rows().rowPanels[2]->geometry(), QRect(35, 4 + 2 * 6, 17, 6));
}

TEST_F(BrowserTest, EnteringALevelHighlightsTheFirstRowButKeepsTheSelection) {
    Start("[main]\nname0=A\nname1=B\n[Title0]\nname=A1\nmainid=1\n[Title1]\nname=B1\nmainid=1\n"
          "[Title2]\nname=B2\nmainid=1\n");
    Press("plt01");
    EXPECT_EQ(form->Model().selectedMain, 1);
    form->Model().selectedTitle = 5;
    DoubleClick("lbl01");
    EXPECT_EQ(form->Model().currentLevel, ListLevel::SubCategories);
    EXPECT_EQ(Shown(), (QStringList{"A1", "B1", "B2"}));
    EXPECT_TRUE(Highlighted(0));
    EXPECT_EQ(form->Model().selectedTitle, 5);
    // The lower levels sit below the back button.
    EXPECT_EQ(Rows().rowPanels[0]->y(), 4 + 15);
    EXPECT_TRUE(Part<SkinPicture>(*form, "dirup").isVisible());
    Rows().GoUpOneLevel();
    EXPECT_EQ(form->Model().currentLevel, ListLevel::Categories);
    EXPECT_EQ(Rows().rowPanels[0]->y(), 4);
}

TEST_F(BrowserTest, ARightPressSelectsTheRowBeforeTheMenuOpens) {
    Start("[main]\nname0=A\nname1=B\nname2=C\nname3=D\n");
    Send("plt03", QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(form->Model().selectedMain, 3);
    EXPECT_TRUE(Highlighted(3));
    QMenu& listMenu = Part<QMenu>(*form, "listMenu");
    EXPECT_TRUE(listMenu.isVisible());
    listMenu.hide();
}

TEST_F(BrowserTest, OpeningASubCategoryFiltersOnItsSectionNumber) {
    QByteArray list = "[main]\nname0=A\nname1=B\n";
    for (int n = 0; n < 8; ++n)
        list += "[Title" + QByteArray::number(n) + "]\nname=T" + QByteArray::number(n) + "\nmainid=" +
                (n == 7 || n == 2 ? "1" : "0") + "\n";
    list += "[URL0]\nname=seven\ntitelid=7\nurl=http://u/7\n[URL1]\nname=two\ntitelid=2\nurl=http://u/2\n";
    Start(list);
    DoubleClick("plt01");
    EXPECT_EQ(Shown(), (QStringList{"T2", "T7"}));
    DoubleClick("plt01");
    EXPECT_EQ(form->Model().selectedTitle, 7);
    EXPECT_EQ(Shown(), QStringList{"seven"});
    EXPECT_TRUE(Part<QAction>(*form, "playFileAction").isVisible());
    DoubleClick("lbl00");
    EXPECT_EQ(played, QStringList{"http://u/7"});
    EXPECT_EQ(form->Model().playingItem, 0);
}

TEST_F(BrowserTest, ARowClickedWhileAPageLoadsNeitherTakesThePlayMarkNorLosesTheHighlight) {
    FixtureServer site;
    site.Route("/page0", FixtureServer::Response{.body = "<html>no video</html>", .held = true});
    QByteArray list = Items(3);
    list.replace("http://clips/0", site.Url("/page0").toUtf8());
    Start(list, FiveRowSkin(), true);
    DoubleClick("plt00");
    DoubleClick("plt00");
    MessageBox::SetSilent(true);
    DoubleClick("lbl00");
    ASSERT_TRUE(ProcessEventsUntil([&] { return site.HeldCount() == 1; }));
    // The window answers while the page is on its way: the user picks another row.
    Press("lbl02");
    EXPECT_EQ(HighlightedName(), "Clip 2");
    site.Release();
    ProcessEventsUntil([] { return false; }, 300);
    EXPECT_EQ(Marks(), (QList<bool>{true, false, false}));
    EXPECT_EQ(HighlightedName(), "Clip 2");
    EXPECT_EQ(form->Model().playingItem, 0);
}

TEST_F(BrowserTest, ANewSkinShowsTheSameLevelFromItsFirstEntry) {
    Start(Items(3));
    DoubleClick("plt00");
    SkinFixture other;
    other.ini = FiveRowSkin();
    other.ini.replace("left=34\ntop=4", "left=30\ntop=6");
    ASSERT_TRUE(other.Write(home.File("skins/other.tsz")));
    form->LoadSkin(home.File("skins/other.tsz"));
    EXPECT_EQ(form->Model().currentLevel, ListLevel::SubCategories);
    EXPECT_EQ(Shown(), QStringList{"Concerts"});
    EXPECT_EQ(Rows().rowCount, 48 / 8 + 1);
    EXPECT_EQ(Rows().rowPanels[0]->pos(), QPoint(31, 6 + 15));
}

TEST_F(BrowserTest, NoRowIsHighlightedAfterAListIsOpened) {
    Start("[main]\nname0=A\nname1=B\n");
    home.Write("data/other.tvr", "[main]\nname0=X\nname1=Y\n");
    form->Model().OpenList(home.File("data/other.tvr"));
    EXPECT_EQ(Shown(), (QStringList{"X", "Y"}));
    EXPECT_FALSE(Highlighted(0));
    EXPECT_FALSE(Highlighted(1));
    EXPECT_FALSE(Part<QAction>(*form, "playFileAction").isVisible());
}

TEST_F(BrowserTest, ButtonsWheelAndDragScrollALongLevel) {
    Start(Items(30));
    DoubleClick("plt00");
    DoubleClick("plt00");
    ListBrowser& b = Rows();
    EXPECT_EQ(b.entryCount, 30);
    EXPECT_EQ(b.filledRows, 5);
    // Down past the last row three times: entries 3 onwards, the last row selected.
    for (int i = 0; i < 4 + 3; ++i) b.HighlightNextRow();
    EXPECT_EQ(b.firstShown, 3);
    EXPECT_EQ(b.highlightedRow, 4);
    EXPECT_EQ(form->Model().selectedItem, 7);
    EXPECT_EQ(Shown().first(), "Clip 3");
    // The wheel moves the rows and keeps the highlight on its entry.
    Wheel(-120);
    EXPECT_EQ(b.firstShown, 4);
    EXPECT_EQ(b.highlightedRow, 3);
    EXPECT_EQ(form->Model().selectedItem, 7);
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(b.firstShown, 2);
    EXPECT_EQ(b.highlightedRow, 5 - 1);  // the row past the last filled row is the last one
    // Dragging the thumb to the bottom shows the last window of entries.
    b.BeginThumbDrag();
    b.DragThumb(1000);
    b.EndThumbDrag();
    EXPECT_EQ(b.firstShown, 25);
    EXPECT_EQ(Shown().last(), "Clip 29");
    // Down on the last entry does nothing; Up at entry 0 does nothing.
    b.SelectRow(4, false);
    b.HighlightNextRow();
    EXPECT_EQ(form->Model().selectedItem, 29);
    b.ShowLevel();
    b.HighlightPreviousRow();
    EXPECT_EQ(b.firstShown, 0);
    EXPECT_EQ(b.highlightedRow, 0);
}

TEST_F(BrowserTest, RowsFollowTheModelsChangesWhereTheyStand) {
    // Clips 0-6 in "Concerts" (section 0), and a second sub-category "Later".
    Start(Items(7) + "[Title1]\nname=Later\nmainid=0\n");
    DoubleClick("plt00");
    DoubleClick("plt00");
    ListBrowser& b = Rows();
    ListModel& model = form->Model();
    for (int i = 0; i < 4 + 2; ++i) b.HighlightNextRow();
    ASSERT_EQ(b.firstShown, 2);
    ASSERT_EQ(Shown(), (QStringList{"Clip 2", "Clip 3", "Clip 4", "Clip 5", "Clip 6"}));
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList shown;
        int entryCount, firstShown;
    } cases[] = {
        // An import into the sub-category not shown changes no row.
        {"items added elsewhere", [&] { model.AddItems({{"Elsewhere", "http://e/1"}}, 1); },
         {"Clip 2", "Clip 3", "Clip 4", "Clip 5", "Clip 6"}, 7, 2},
        {"an item added to the sub-category shown", [&] { model.AddItems({{"Clip 7", "http://clips/7"}}, 0); },
         {"Clip 2", "Clip 3", "Clip 4", "Clip 5", "Clip 6"}, 8, 2},
        {"an item renamed", [&] { model.ChangeItem(3, "Third", "http://clips/3"); },
         {"Clip 2", "Third", "Clip 4", "Clip 5", "Clip 6"}, 8, 2},
        // Fewer entries than the rows reach: the rows move up to stay full.
        {"items deleted", [&] {
             for (int i = 0; i < 3; ++i) {
                 model.selectedItem = 0;
                 model.DeleteSelected([](const QString&) { return true; });
             }
         },
         {"Third", "Clip 4", "Clip 5", "Clip 6", "Clip 7"}, 5, 0},
        // Another level's change leaves the rows alone.
        {"a category added", [&] { model.AddCategory("News"); }, {"Third", "Clip 4", "Clip 5", "Clip 6", "Clip 7"}, 5,
         0},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(model.currentLevel, ListLevel::Items) << c.what;
        EXPECT_EQ(Shown(), c.shown) << c.what;
        EXPECT_EQ(b.entryCount, c.entryCount) << c.what;
        EXPECT_EQ(b.firstShown, c.firstShown) << c.what;
    }
    // The highlight stays on its row, within the rows filled.
    EXPECT_EQ(b.highlightedRow, 4);
    EXPECT_TRUE(Highlighted(4));
}

TEST_F(BrowserTest, FreedRowsLeaveNothingToCrashOn) {
    Start(Items(3));
    Rows().FreeRows();
    Rows().ShowLevel();
    Rows().SelectRow(1, false);
    Rows().WheelStep(-1);
    Rows().HighlightNextRow();
    EXPECT_EQ(Rows().filledRows, 0);
}

TEST_F(BrowserTest, DeletingAskAndCancelLeavesTheFileByteForByte) {
    const QByteArray list = "[main]\nname0=A\nname1=B\n; a comment\n";
    Start(list);
    Press("plt01");
    MessageBox::SetSilentAnswer(false);
    form->DeleteSelected();
    MessageBox::SetSilentAnswer(true);
    EXPECT_EQ(home.Read("data/data.tvr"), list);
    form->DeleteSelected();
    EXPECT_EQ(home.Read("data/data.tvr"), "[main]\nname0=A\n");
    EXPECT_EQ(Shown(), QStringList{"A"});
}

TEST_F(BrowserTest, NewListReplacesTheFileAndOpensIt) {
    Start("[main]\nname0=A\n");
    home.Write("data/mine.tvr", "[main]\nname0=Old\n");
    form->findChild<QAction*>("newListAction")->trigger();
    auto* dialog = form->findChild<QFileDialog*>("newListDialog");
    ASSERT_NE(dialog, nullptr);
    emit dialog->fileSelected(home.File("data/mine"));
    EXPECT_EQ(home.Read("data/mine.tvr"), "[main]\nname0=New Folder\n");
    EXPECT_EQ(form->Model().listPath, home.File("data/mine.tvr"));
    EXPECT_EQ(Shown(), QStringList{"New Folder"});
}

// Without a test's answer "New List" asks with a save dialog that holds nothing
// up: the list is made when a file is chosen, and not at all when cancelled.
TEST_F(BrowserTest, NewListAsksWithASaveDialogAndGoesOnWhenAFileIsChosen) {
    Start("[main]\nname0=A\n");
    const QString before = form->Model().listPath;
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "a file chosen" : "cancelled");
        form->findChild<QAction*>("newListAction")->trigger();
        auto* dialog = form->findChild<QFileDialog*>("newListDialog");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(form->Model().listPath, before);
        if (choose) emit dialog->fileSelected(home.File("data/chosen"));
        dialog->reject();
        ProcessEventsUntil([&] { return form->findChild<QFileDialog*>("newListDialog") == nullptr; }, 2000);
    }
    EXPECT_EQ(home.Read("data/chosen.tvr"), "[main]\nname0=New Folder\n");
    EXPECT_EQ(form->Model().listPath, home.File("data/chosen.tvr"));
    EXPECT_EQ(Shown(), QStringList{"New Folder"});
}

TEST_F(BrowserTest, ANameLongerThanItsRowIsElidedAndItsTooltipStaysWhole) {
    const QString longName = "Episode 10 - The one where the name runs on well past the row";
    Start("[main]\nname0=" + longName.toUtf8() + "\nname1=Ok\n", WideSkin());
    const struct {
        int row;
        QString name;
        bool elided;
    } cases[] = {{0, longName, true}, {1, "Ok", false}};
    for (const auto& c : cases) {
        RowLabel* label = Rows().rowLabels[c.row];
        EXPECT_EQ(label->text(), c.name);
        EXPECT_EQ(label->toolTip(), c.name);
        EXPECT_EQ(label->ShownText().endsWith(QChar(0x2026)), c.elided) << label->ShownText().toStdString();
        EXPECT_EQ(label->ShownText() == c.name, !c.elided);
        // What is drawn fits the part of the row the label shows in.
        const int visible = Rows().rowPanels[c.row]->width() - label->x();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->ShownText()), visible);
    }
}

TEST_F(BrowserTest, ThePlayingRowStaysMarkedWhileItsSubCategoryIsShown) {
    Start(Series());
    DoubleClick("plt01");
    DoubleClick("plt01");
    ASSERT_EQ(Shown().first(), "Episode 0");
    // Play the third episode; the rows stay where they are.
    DoubleClick("lbl02");
    EXPECT_EQ(played, QStringList{"http://ep/2"});
    EXPECT_EQ(Marks(), (QList<bool>{false, false, true, false, false}));
    // The highlight moves away and the rows scroll: the mark stays with its entry.
    ListBrowser& b = Rows();
    b.HighlightNextRow();
    EXPECT_EQ(Marks(), (QList<bool>{false, false, true, false, false}));
    Wheel(-120);
    Wheel(-120);
    EXPECT_EQ(b.firstShown, 2);
    EXPECT_EQ(Marks(), (QList<bool>{true, false, false, false, false}));
    Wheel(-120);
    EXPECT_FALSE(Marks().contains(true));
    Wheel(120);
    EXPECT_EQ(Marks().first(), true);
    // The next item played moves the mark.
    b.SelectRow(1, true);
    EXPECT_EQ(played.last(), "http://ep/3");
    EXPECT_EQ(Marks(), (QList<bool>{false, true, false, false, false}));
    // Another sub-category shows no mark; back in this one, the mark is there.
    b.GoUpOneLevel();
    EXPECT_FALSE(Marks().contains(true));
    DoubleClick("plt00");
    EXPECT_EQ(Shown(), QStringList{});
    b.GoUpOneLevel();
    DoubleClick("plt01");
    EXPECT_EQ(Marks().value(3), true);
}

TEST_F(BrowserTest, ADoubleClickKeepsTheRowsAndTheListPlaysOnInOrderToItsEnd) {
    Start(Items(50));
    DoubleClick("plt00");
    DoubleClick("plt00");
    ListBrowser& b = Rows();
    for (int i = 0; i < 42; ++i) Wheel(-120);
    ASSERT_EQ(b.firstShown, 42);
    // A double click on the fourth row shown: item 45 plays, the rows stay.
    DoubleClick("lbl03");
    EXPECT_EQ(played, QStringList{"http://clips/45"});
    EXPECT_EQ(b.firstShown, 42);
    EXPECT_EQ(HighlightedName(), "Clip 45");
    EXPECT_EQ(Marks(), (QList<bool>{false, false, false, true, false}));
    // The user looks elsewhere; the next item is still the one after 45, and
    // the rows follow it.
    b.ShowLevel();
    ASSERT_EQ(b.firstShown, 0);
    End();
    EXPECT_EQ(played.last(), "http://clips/46");
    EXPECT_EQ(HighlightedName(), "Clip 46");
    EXPECT_EQ(form->Model().playingItem, 46);
    EXPECT_EQ(b.firstShown + b.highlightedRow, 46);
    for (int item = 47; item < 50; ++item) {
        End();
        EXPECT_EQ(played.last(), QString("http://clips/%1").arg(item));
        EXPECT_EQ(HighlightedName(), QString("Clip %1").arg(item));
    }
    // After the last item nothing plays again; the mark stays on the last.
    End();
    EXPECT_EQ(played.size(), 5);
    EXPECT_EQ(Marks().last(), true);
    EXPECT_EQ(HighlightedName(), "Clip 49");

    // Next and previous go by the same order: "p" early in an item goes back.
    form->activateWindow();
    form->PlayerControl()->setFocus();
    Key(Qt::Key_P);
    EXPECT_EQ(played.last(), "http://clips/48");
    Key(Qt::Key_N);
    EXPECT_EQ(played.last(), "http://clips/49");
    // An item of another sub-category shown meanwhile does not change the order.
    b.GoUpOneLevel();
    Key(Qt::Key_P);
    EXPECT_EQ(played.last(), "http://clips/48");
}

TEST_F(BrowserTest, PlayWithNothingPlayedPlaysTheHighlightedItem) {
    Start(Items(8));
    form->activateWindow();
    form->PlayerControl()->setFocus();
    Key(Qt::Key_Space);  // the top level: no item to play
    EXPECT_TRUE(played.isEmpty());
    DoubleClick("plt00");
    DoubleClick("plt00");
    Key(Qt::Key_Space);  // nothing highlighted by the user: the first item
    EXPECT_EQ(played, QStringList{"http://clips/0"});

    // The next run opens the items again; the play button's entry plays the row pressed.
    Restart();
    played.clear();
    ASSERT_EQ(form->Model().currentLevel, ListLevel::Items);
    Press("lbl03");
    form->findChild<QAction*>("playMenuAction")->trigger();
    EXPECT_EQ(played, QStringList{"http://clips/3"});
    EXPECT_EQ(Marks().value(3), true);
}

TEST_F(BrowserTest, TheListsKeysWhileItHasTheFocus) {
    QByteArray list = "[main]\nname0=Fruit\nname1=Nuts\n[Title0]\nname=All\nmainid=0\n";
    const char* names[] = {"Apple", "Banana", "Blueberry", "Cherry", "Date", "Fig", "Grape", "Kiwi", "Lime"};
    for (int i = 0; i < 9; ++i)
        list += QByteArray("[URL") + QByteArray::number(i) + "]\nname=" + names[i] + "\ntitelid=0\nurl=http://u/" +
                QByteArray::number(i) + "\n";
    Start(list);
    FocusList();
    ASSERT_EQ(QApplication::focusWidget(), &Part<QWidget>(*form, "listimageback"));
    const int volume = form->Playback().volume.Level();
    Key(Qt::Key_Down);
    EXPECT_EQ(HighlightedName(), "Nuts");
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);  // opens the category
    EXPECT_EQ(Shown(), QStringList{"All"});
    Key(Qt::Key_Enter);
    EXPECT_EQ(Shown().first(), "Apple");
    ListBrowser& b = Rows();
    Key(Qt::Key_PageDown);
    EXPECT_EQ(HighlightedName(), "Date");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(HighlightedName(), "Lime");  // held at the last
    EXPECT_EQ(b.firstShown, 4);
    Key(Qt::Key_Home);
    EXPECT_EQ(HighlightedName(), "Apple");
    EXPECT_EQ(b.firstShown, 0);
    Key(Qt::Key_End);
    EXPECT_EQ(HighlightedName(), "Lime");
    Key(Qt::Key_PageUp);
    EXPECT_EQ(HighlightedName(), "Date");
    EXPECT_EQ(form->Playback().volume.Level(), volume);  // the arrows were the list's
    // Typing jumps to the next name that starts so.
    Type("b");
    EXPECT_EQ(HighlightedName(), "Banana");
    LetTimePass(1100);
    Type("b");
    EXPECT_EQ(HighlightedName(), "Blueberry");
    LetTimePass(1100);
    Type("ch");
    EXPECT_EQ(HighlightedName(), "Cherry");
    // Enter plays the item, Backspace climbs a level.
    Key(Qt::Key_Return);
    EXPECT_EQ(played, QStringList{"http://u/3"});
    FocusList();  // the play gave the video the keyboard
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Shown(), QStringList{"All"});
    // Delete asks first, then deletes the highlighted entry.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Down);
    MessageBox::SetSilent(true);
    MessageBox::SetSilentAnswer(false);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shown(), (QStringList{"Fruit", "Nuts"}));
    MessageBox::SetSilentAnswer(true);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringList{"Fruit"});
}

TEST_F(BrowserTest, TheWheelScrollsOnlyTheListAndChangesTheVolumeOverTheVideo) {
    Start(Items(30));
    DoubleClick("plt00");
    DoubleClick("plt00");
    ListBrowser& b = Rows();
    VolumeControl& volume = form->Playback().volume;
    volume.SetLevel(50);
    Wheel(-120, Rows().rowLabels[2]);
    EXPECT_EQ(b.firstShown, 1);
    Wheel(-120, form->PlayerControl());
    Wheel(-120, form->PlayerControl());
    EXPECT_EQ(volume.Level(), 40);
    Wheel(120, form->PlayerControl());
    EXPECT_EQ(volume.Level(), 45);
    EXPECT_EQ(b.firstShown, 1);
    // Elsewhere on the window, nothing; a dialog's combo box gets its own wheel.
    Wheel(-120, &Part<QWidget>(*form, "windowPicture"));
    QComboBox combo;
    combo.addItems({"one", "two", "three"});
    combo.show();
    Wheel(-120, &combo);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(b.firstShown, 1);
    EXPECT_EQ(volume.Level(), 45);
}

TEST_F(BrowserTest, TheListAndItsRowsHaveRolesAndNames) {
    Start(Items(3));
    DoubleClick("plt00");
    DoubleClick("plt00");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&Part<QWidget>(*form, "listimageback"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "List");
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(1)->role(), QAccessible::ListItem);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "Clip 1");
    EXPECT_EQ(list->indexOfChild(list->child(2)), 2);
    const struct {
        const char* part;
        QAccessible::Role role;
        const char* name;
    } parts[] = {{"playPanel", QAccessible::Button, "Play"},
                 {"stopPanel", QAccessible::Button, "Stop"},
                 {"menu", QAccessible::Button, "Menu"},
                 {"exitPanel", QAccessible::Button, "Close"},
                 {"progressPanel", QAccessible::Slider, "Seek"}};
    for (const auto& p : parts) {
        QWidget& widget = Part<QWidget>(*form, p.part);
        QAccessibleInterface* part = QAccessible::queryAccessibleInterface(&widget);
        ASSERT_NE(part, nullptr) << p.part;
        EXPECT_EQ(part->role(), p.role) << p.part;
        EXPECT_EQ(part->text(QAccessible::Name), p.name) << p.part;
        EXPECT_EQ(widget.focusPolicy() & Qt::TabFocus, Qt::TabFocus) << p.part;
    }
}

// The names of the list items found anywhere below `node`.
void CollectListItems(QAccessibleInterface* node, QStringList& names, int depth = 0) {
    if (!node || depth > 12) return;
    if (node->role() == QAccessible::ListItem) names << node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i) CollectListItems(node->child(i), names, depth + 1);
}

TEST_F(BrowserTest, ScreenReadersMeetEachRowOnceWithItsSelectionAndCanPressTheButtons) {
    Start(Items(3));
    DoubleClick("plt00");
    DoubleClick("plt00");
    Press("lbl01");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&Part<QWidget>(*form, "listimageback"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->childCount(), 3);
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface* item = list->child(row);
        EXPECT_TRUE(item->state().selectable) << row;
        EXPECT_EQ(item->state().selected, row == 1) << row;
        EXPECT_EQ(item->parent()->object(), list->object()) << row;
        EXPECT_EQ(item->childCount(), 0) << row;
    }
    // The whole window, as a screen reader walks it: each row once.
    QStringList items;
    CollectListItems(QAccessible::queryAccessibleInterface(form.get()), items);
    EXPECT_EQ(items, (QStringList{"Clip 0", "Clip 1", "Clip 2"}));
    // The keyboard moves the selection; the rows say so.
    FocusList();
    Key(Qt::Key_Down);
    EXPECT_FALSE(list->child(1)->state().selected);
    EXPECT_TRUE(list->child(2)->state().selected);

    // Each skinned button offers its press; the menu button's opens the main menu.
    for (const char* button : {"playPanel", "stopPanel", "menu", "exitPanel"}) {
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(&Part<QWidget>(*form, button))->actionInterface();
        ASSERT_NE(actions, nullptr) << button;
        EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << button;
    }
    QAccessible::queryAccessibleInterface(&Part<QWidget>(*form, "menu"))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(Part<QMenu>(*form, "mainMenu").isVisible());
    Part<QMenu>(*form, "mainMenu").hide();
}

TEST_F(BrowserTest, TabWalksThePartsAndTheMarkShowsWhereItIs) {
    Start(Items(3));
    form->activateWindow();
    Part<QWidget>(*form, "playPanel").setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QWidget& mark = Part<QWidget>(*form, "focusMark");
    // The video is hidden until something plays, and Tab passes it by.
    const QStringList expected{"stopPanel", "progressPanel", "listimageback", "menu", "exitPanel"};
    for (const QString& name : expected) {
        Key(Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), name);
        EXPECT_TRUE(mark.isVisible()) << name.toStdString();
        EXPECT_EQ(mark.geometry(), QRect(focus->mapTo(form.get(), QPoint(0, 0)), focus->size()).adjusted(-2, -2, 2, 2))
            << name.toStdString();
    }
    // Enter on a focused button presses it.
    Part<QWidget>(*form, "menu").setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_TRUE(Part<QMenu>(*form, "mainMenu").isVisible());
    Part<QMenu>(*form, "mainMenu").hide();
    // A click takes the mark away.
    Press("lbl00");
    EXPECT_FALSE(mark.isVisible());
}

TEST_F(BrowserTest, TheLevelHeadSaysWhereTheUserIs) {
    Start(Series(), WideSkin());
    RowLabel* name = Rows().LevelName();
    SkinPicture* back = &Part<SkinPicture>(*form, "dirup");
    // At the top there is nowhere to go back to: the arrow is drawn disabled.
    EXPECT_FALSE(name->isVisible());
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(back->isEnabled());
    DoubleClick("plt01");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), "Drama");
    EXPECT_TRUE(back->isEnabled());
    DoubleClick("plt01");
    EXPECT_EQ(name->text(), QString("Drama \u203a Series"));
    EXPECT_EQ(name->toolTip(), name->text());
    // A long category gives way to the sub-category; the tooltip keeps both whole.
    form->Model().openCategoryName = "A category with a name that goes on and on";
    Rows().ShowLevel();
    EXPECT_TRUE(name->text().endsWith(QString("\u2026 \u203a Series"))) << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), QString("A category with a name that goes on and on \u203a Series"));
    EXPECT_EQ(name->palette().color(QPalette::WindowText), Part<QLabel>(*form, "catname").palette().color(QPalette::WindowText));
    Rows().GoUpOneLevel();
    Rows().GoUpOneLevel();
    EXPECT_FALSE(name->isVisible());
    EXPECT_FALSE(back->isEnabled());
}

TEST_F(BrowserTest, AnEmptyListShowsAHintWithTheDemoListOneClickAway) {
    Start("", WideSkin());
    LinkHint* hint = Rows().EmptyListHint();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->Text(), "No videos yet. Use the menu: Add URL Wizzard..., or open the demo list.");
    // A click on the plain words before the link does nothing.
    ASSERT_FALSE(hint->LinkArea().empty());
    const QRect link = hint->LinkArea().front().toAlignedRect();
    const QString listBefore = form->Model().listPath;
    ClickAt(hint, QPointF(1, link.height() / 2));
    EXPECT_EQ(form->Model().listPath, listBefore);
    EXPECT_TRUE(hint->isVisible());
    ClickAt(hint, link.center());
    EXPECT_EQ(form->Model().listPath, home.File("data/demo.tvr"));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(Shown().isEmpty());
}

TEST_F(BrowserTest, AListOpenedAgainReturnsToWhereTheUserWas) {
    const QByteArray list = Series();
    Start(list, WideSkin());
    home.Write("data/other.tvr", "[main]\nname0=Other\n");
    DoubleClick("plt01");
    DoubleClick("plt01");
    // Play episode 12, reached by scrolling.
    for (int i = 0; i < 12; ++i) Rows().HighlightNextRow();
    Rows().PlayHighlightedRow();
    EXPECT_EQ(played, QStringList{"http://ep/12"});
    const auto returned = [this] {
        EXPECT_EQ(form->Model().currentLevel, ListLevel::Items);
        EXPECT_EQ(form->Model().openTitleName, "Series");
        EXPECT_EQ(Rows().LevelName()->text(), QString("Drama \u203a Series"));
        EXPECT_EQ(HighlightedName(), "Episode 12");
        EXPECT_EQ(form->Model().selectedItem, 12);
    };
    // The next start.
    Restart();
    returned();
    // Another list from the menu, and this one again.
    for (QAction* entry : Part<QMenu>(*form, "listFilesMenu").actions())
        if (entry->data().toString().endsWith("other.tvr")) entry->trigger();
    EXPECT_EQ(Shown(), QStringList{"Other"});
    for (QAction* entry : Part<QMenu>(*form, "listFilesMenu").actions())
        if (entry->data().toString().endsWith("data.tvr")) entry->trigger();
    returned();
    // The place is kept beside the lists, never in them.
    EXPECT_EQ(home.Read("data/data.tvr"), list);
    EXPECT_TRUE(home.Read("recent.ini").contains("level=Afleveringen"));
    // Going back to the top is a place too.
    Rows().GoUpOneLevel();
    Rows().GoUpOneLevel();
    Restart();
    EXPECT_EQ(form->Model().currentLevel, ListLevel::Categories);
}

TEST_F(BrowserTest, AMissingOrDamagedPlaceMeansTheTopLevel) {
    // %1 is the list's path.
    const struct {
        QByteArray recent;
        ListLevel level;
        int firstShown;
    } cases[] = {
        {"", ListLevel::Categories, 0},
        {"\x01\xff\xfe garbage [[[ \n\x01\x02", ListLevel::Categories, 0},
        {"[%1]\nlevel=Afleveringen\ncategory=99\ntitle=2\nitem=3\n", ListLevel::Categories, 0},
        {"[%1]\nlevel=Somewhere\ncategory=1\n", ListLevel::Categories, 0},
        {"[%1]\nlevel=Afleveringen\ncategory=x\ntitle=2\n", ListLevel::Categories, 0},
        // A sub-category the list no longer has: its category.
        {"[%1]\nlevel=Afleveringen\ncategory=1\ntitle=77\nitem=3\n", ListLevel::SubCategories, 0},
        // An item past the end: the sub-category from its top.
        {"[%1]\nlevel=Afleveringen\ncategory=1\ntitle=2\nitem=300\n", ListLevel::Items, 0},
        {"[%1]\nlevel=Afleveringen\ncategory=1\ntitle=2\nitem=29\n", ListLevel::Items, 25},
    };
    for (const auto& c : cases) {
        if (c.recent.isEmpty()) QFile::remove(home.File("recent.ini"));
        else home.Write("recent.ini", QString::fromLatin1(c.recent).arg(home.File("data/data.tvr")).toLatin1());
        Start(Series());
        EXPECT_EQ(form->Model().currentLevel, c.level) << c.recent.toStdString();
        EXPECT_EQ(Rows().firstShown, c.firstShown) << c.recent.toStdString();
        form.reset();
    }
}

}  // namespace
