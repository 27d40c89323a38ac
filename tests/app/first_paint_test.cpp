// Start-up work that waits for the first picture runs after it, once.
#include "app/main_window.h"
#include "desktop/first_paint.h"
#include "support/temp_home.h"
#include "test_clips.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(FirstPaint, RunsOnceAfterTheWindowIsPainted) {
    CountingWidget window;
    window.resize(200, 100);
    // Holds one entry per run of the callback, with the paint count at that moment. Its size
    // therefore tells how often the callback ran, and its first value whether a paint came before.
    std::vector<int> paintsSeen;
    AfterFirstPaint(window, [&] { paintsSeen.push_back(window.paints); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(paintsSeen.empty());  // not before it is shown

    window.show();
    ASSERT_TRUE(WaitFor([&] { return !paintsSeen.empty(); }, 5000));
    EXPECT_GE(paintsSeen[0], 1);
    window.hide();
    window.show();
    window.repaint();
    // The condition stays false, so this just runs for the 50 ms and gives a second callback time
    // to show up.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(paintsSeen.size(), 1u);
}

TEST(FirstPaint, TheMainWindowRegistersTheFileTypesAfterItsFirstPicture) {
    TempHome home, share;
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // Points the data folder at a temporary one, so the desktop entry is not written among the
    // user's own. The window lives in an inner block and is gone before the variable is put back.
    qputenv("XDG_DATA_HOME", QFile::encodeName(share.Dir()));
    const QString desktopEntry = share.File("applications/tvrplayer.desktop");
    {
        MainWindow form({}, home.Dir());
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(desktopEntry));
        form.show();
        EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(desktopEntry); }, 5000));
    }
    qputenv("XDG_DATA_HOME", previous);
}

}  // namespace
