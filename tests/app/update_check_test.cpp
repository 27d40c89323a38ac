/*
 * Compares a build number fetched over HTTP with the running build, and asks the user only when
 * the fetched one is higher. The first tests drive UpdateCheck directly through RunCheck, with its
 * ask and openPage callbacks replaced so that questions and opened pages are recorded. The later
 * ones go through MainWindow, which gets its addresses from services.ini and starts the check from
 * CheckForUpdate. A FixtureServer on the loopback address plays the web server, and the replies
 * arrive while an event loop runs.
 */
#include "app/main_window.h"
#include "sources/update_check.h"
#include "../sources/fixture_server.h"
#include "support/process_events_until.h"
#include "support/temp_home.h"
#include "support/window_parts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Response = FixtureServer::Response;

// Leading blanks are skipped, but a trailing blank or newline makes the body invalid. Hex takes 0x
// or $: $3F1 is 3*256 + 15*16 + 1 = 1009. A sign before $ is refused, and so is 2147483648, one
// more than an int32_t can hold.
TEST(UpdateCheck, TheVersionFileIsReadAsOneWholeInteger) {
    const struct {
        QByteArray body;
        std::optional<int32_t> number;
    } cases[] = {
        {"1008", 1008},         {"1009", 1009},          {"  1009", 1009},           {"0x3F1", 1009},
        {"0X3f1", 1009},        {"$3F1", 1009},          {"-5", -5},                 {"+7", 7},
        {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"1009\n", std::nullopt}, {"", std::nullopt},
        {"12abc", std::nullopt}, {"2147483648", std::nullopt}, {"$", std::nullopt},   {"-$3F1", std::nullopt},
        {"10 09", std::nullopt}, {"1009 ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildNumberOf(c.body), c.number) << '"' << c.body.toStdString() << '"';
}

// One check against a loopback server, with the question answered by `answer`.
struct CheckRun {
    QStringList questions;  // "caption|text"
    QList<QUrl> opened;
    std::string stderrText;
};

// The running build is 1008, so a served 1009 is news and 1008 is not. The result is declared
// before the check and so outlives the callbacks that hold it by reference.
CheckRun RunCheck(const QString& versionFile, bool answer) {
    CheckRun run;
    UpdateCheck check(1008, QUrl(versionFile), QUrl("http://127.0.0.1:9/tavrimo"));
    // The short limit lets a silent server fail after half a second, well before the five-second
    // timer that keeps the loop from running forever.
    check.SetTimeout(500);
    check.ask = [&](const QString& caption, const QString& text) {
        run.questions << caption + '|' + text;
        return answer;
    };
    check.openPage = [&](const QUrl& url) {
        run.opened << url;
        return true;
    };
    QEventLoop loop;
    QObject::connect(&check, &UpdateCheck::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    testing::internal::CaptureStderr();
    check.Start();
    // A check that is over when Start returns will not signal again, and entering the loop would
    // only wait for the timer.
    if (check.Pending()) loop.exec();
    run.stderrText = testing::internal::GetCapturedStderr();
    // Tells a finished check from a loop that the timer ended.
    EXPECT_FALSE(check.Pending());
    return run;
}

const QString kQuestion = "New version available|There is a new version available! Click OK to visit the website!";

TEST(UpdateCheck, ANewerBuildAsksOnceAndOkOpensTheProductPage) {
    FixtureServer server;
    server.Route("/version.txt", Response{.contentType = "text/plain", .body = "1009"});
    server.Route("/hex.txt", Response{.contentType = "text/plain", .body = " 0x3F1"});
    for (const char* file : {"/version.txt", "/hex.txt"}) {
        SCOPED_TRACE(file);
        const CheckRun ok = RunCheck(server.Url(file), true);
        EXPECT_EQ(ok.questions, QStringList{kQuestion});
        // The page address is only recorded, since openPage is replaced; nothing has to listen
        // there.
        EXPECT_EQ(ok.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/tavrimo")});
        EXPECT_EQ(ok.stderrText, "");
    }
    const CheckRun cancel = RunCheck(server.Url("/version.txt"), false);
    EXPECT_EQ(cancel.questions, QStringList{kQuestion});
    EXPECT_TRUE(cancel.opened.isEmpty());
    // The first recorded request comes from the first RunCheck, for /version.txt.
    const auto& request = server.Requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.headers.value("user-agent"), "Mozilla/3.0Mozilla/4.0 (compatible; MSIE 6.0; MSN 2.5; Windows 98)");
}

TEST(UpdateCheck, TheSameOrAnOlderBuildShowsNothing) {
    FixtureServer server;
    for (const char* body : {"1008", "-5", "0"}) {
        SCOPED_TRACE(body);
        // The route is set again on each pass, so the same address serves the next number.
        server.Route("/version.txt", Response{.contentType = "text/plain", .body = body});
        const CheckRun run = RunCheck(server.Url("/version.txt"), true);
        EXPECT_TRUE(run.questions.isEmpty());
        EXPECT_TRUE(run.opened.isEmpty());
        EXPECT_EQ(run.stderrText, "");
    }
}

TEST(UpdateCheck, EveryFailureIsOneLineOnStderrAndNothingElse) {
    FixtureServer server;
    server.Route("/newline.txt", Response{.contentType = "text/plain", .body = "1009\n"});
    server.Route("/words.txt", Response{.contentType = "text/plain", .body = "12abc"});
    server.Route("/empty.txt", Response{.contentType = "text/plain", .body = ""});
    // The body alone would count as a newer build, so the 404 status has to be what stops it.
    server.Route("/gone.txt", Response{.status = 404, .body = "1009"});
    server.Route("/moved.txt", Response{.status = 302, .location = "/newline.txt"});
    server.Route("/silent.txt", Response{.hang = true});
    // One byte over the limit, so the size check is met at its edge.
    server.Route("/huge.txt", Response{.contentType = "text/plain", .body = QByteArray(UpdateCheck::kMaxBodyBytes + 1, '1')});
    const QString refused = QStringLiteral("http://127.0.0.1:%1/version.txt").arg(FixtureServer::ClosedPort());
    for (const QString& address : {server.Url("/newline.txt"), server.Url("/words.txt"), server.Url("/empty.txt"),
                                   server.Url("/gone.txt"), server.Url("/moved.txt"), server.Url("/silent.txt"),
                                   server.Url("/huge.txt"), refused,
                                   QString("file:///etc/hostname")}) {
        SCOPED_TRACE(address.toStdString());
        const CheckRun run = RunCheck(address, true);
        EXPECT_TRUE(run.questions.isEmpty());
        EXPECT_TRUE(run.opened.isEmpty());
        // Exactly one newline means one line of output. With position 0, rfind can match only at
        // the start, which makes the next test a prefix check.
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
        EXPECT_EQ(run.stderrText.rfind("update check: ", 0), 0u) << run.stderrText;
    }
}

// The main window's side: started after showing, once, and only when services.ini allows it.
struct WindowRun {
    // The settings must be on disk before the window is built from that folder. The extra text is
    // appended last and so falls under [services], where updateCheck=0 turns the check off.
    explicit WindowRun(const QByteArray& services) {
        home.Write("services.ini", "[services]\nversionFileUrl=" + server.Url("/version.txt").toUtf8() +
                                       "\nproductPageUrl=http://127.0.0.1:9/tavrimo\n" + services);
        form = std::make_unique<MainWindow>(QStringList(), home.Dir());
    }
    void Spin(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Members are destroyed in reverse order, so the window goes first, while its server and
    // folder still exist.
    FixtureServer server;
    TempHome home;
    std::unique_ptr<MainWindow> form;
};

TEST(UpdateCheck, TheWindowAsksAtMostOnceAndNotAtAllWhenTurnedOff) {
    for (const QByteArray& services : {QByteArray(), QByteArray("updateCheck=0\n")}) {
        SCOPED_TRACE(services.toStdString());
        WindowRun run(services);
        run.server.Route("/version.txt", Response{.contentType = "text/plain", .body = "1009"});
        int questions = 0;
        EXPECT_EQ(run.form->findChild<UpdateCheck*>(), nullptr);  // nothing asked while the window is built
        run.form->show();
        // The second pass repeats the call on the same window, and must add neither a question nor
        // a request.
        for (int i = 0; i < 2; ++i) {
            run.form->CheckForUpdate();
            // With the check turned off there is no such child, and the test skips the callback.
            // Otherwise ask is replaced before Spin runs the loop in which the reply is handled.
            if (auto* check = run.form->findChild<UpdateCheck*>("updateCheck"))
                check->ask = [&](const QString&, const QString&) {
                    ++questions;
                    return false;
                };
            run.Spin(300);
        }
        const bool on = services.isEmpty();
        EXPECT_EQ(questions, on ? 1 : 0);
        // Turned off means that no request goes out at all, not merely that the question is held
        // back.
        EXPECT_EQ(run.server.Requests().size(), on ? 1u : 0u);
    }
}

TEST(UpdateCheck, TheWindowIsBuild1008) {
    // The same build on the server is no news; the next one is.
    const struct {
        QByteArray served;
        int questions;
    } cases[] = {{"1008", 0}, {"1009", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.served.toStdString());
        WindowRun run("");
        run.server.Route("/version.txt", Response{.contentType = "text/plain", .body = c.served});
        run.form->show();
        run.form->CheckForUpdate();
        UpdateCheck& check = Part<UpdateCheck>(*run.form, "updateCheck");
        int questions = 0;
        check.ask = [&](const QString&, const QString&) {
            ++questions;
            return false;
        };
        bool over = false;
        QObject::connect(&check, &UpdateCheck::finished, [&] { over = true; });
        // The wait has to succeed before the count means anything, because an unfinished check
        // would also show zero questions.
        ASSERT_TRUE(ProcessEventsUntil([&] { return over; }, 5000));
        EXPECT_EQ(questions, c.questions);
    }
}

TEST(UpdateCheck, AServerThatNeverAnswersHoldsNothingUp) {
    WindowRun run("");
    run.server.Route("/version.txt", Response{.hang = true});
    run.form->show();
    run.form->CheckForUpdate();
    UpdateCheck& check = Part<UpdateCheck>(*run.form, "updateCheck");
    bool asked = false;
    // Records that a question came up and answers it with OK in one expression.
    check.ask = [&](const QString&, const QString&) { return asked = true; };
    // The loop goes on serving the window while the request waits.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    run.Spin(400);
    EXPECT_TRUE(run.form->isVisible());
    EXPECT_TRUE(check.Pending());
    // A free loop gives about 20 ticks in 400 ms at 20 ms each. Asking for only 5 leaves room for
    // a slow machine, while a blocked loop would give hardly any.
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(run.server.Requests().size(), 1u);
    // Ending while it waits: the loop ends, the window goes without a word.
    bool ended = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { ended = true; });
    // The call is queued so that it runs inside exec below; a quit requested before the loop
    // starts would have no effect.
    QMetaObject::invokeMethod(run.form.get(), [&] { run.form->ExitProgram(); }, Qt::QueuedConnection);
    // The capture spans both the loop and the destruction of the window, so a message from either
    // would be caught.
    testing::internal::CaptureStderr();
    QCoreApplication::exec();
    run.form.reset();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(asked);
    EXPECT_EQ(said.find("update check"), std::string::npos) << said;
}

}  // namespace
