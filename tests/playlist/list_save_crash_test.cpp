// A program killed in the middle of a list save never leaves a damaged list: the
// file is always exactly one of the versions it saved.
#include "big_list.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(ListSaveCrash, AKilledSaveLeavesOneWholeVersion) {
    TempHome home;
    QDir().mkpath(home.File("scratch"));
    ListModel a, b;
    LoadBigList(a, home.File("scratch/a.tvr"), 'A');
    LoadBigList(b, home.File("scratch/b.tvr"), 'B');
    const QByteArray versions[] = {a.SaveImage(), b.SaveImage()};
    ASSERT_NE(versions[0], versions[1]);

    const QString list = home.File("data/list.tvr");
    QDir().mkpath(home.File("data"));
    QRandomGenerator random(17);
    int sawA = 0, sawB = 0;
    for (int kill = 0; kill < 100; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.start(SAVE_LOOP_EXE, {list, home.File("scratch")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // After one to four whole saves, at a random moment of the next one.
        const int saves = 1 + int(random.bounded(4));
        for (int done = 0; done < saves;) {
            ASSERT_TRUE(child.canReadLine() || child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
            while (child.canReadLine()) done += child.readLine() == "saved\n";
        }
        QThread::usleep(random.bounded(4000));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));

        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray onDisk = file.readAll();
        const bool isA = onDisk == versions[0], isB = onDisk == versions[1];
        ASSERT_TRUE(isA || isB) << "the list holds " << onDisk.size() << " bytes of neither version";
        sawA += isA;
        sawB += isB;
    }
    // The kills fell while each version was being written.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

}  // namespace
