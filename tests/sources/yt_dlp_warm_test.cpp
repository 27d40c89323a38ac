// The warm yt-dlp: the real yt-dlp of the system, loaded once, reading pages
// of a loopback server; how it is called off, timed out and started anew.
#include "fixture_server.h"
#include "net/http_client.h"
#include "sources/service_settings.h"
#include "sources/video_resolver.h"
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_helper.h"
#include "support/await_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

using Response = FixtureServer::Response;

constexpr const char* kSystemYtDlp = "/usr/bin/yt-dlp";

QByteArray VideoPage(const char* clip) {
    return QByteArray("<html><head><title>Clip</title></head><body><video src=\"/") + clip + "\"></video></body></html>";
}

bool Alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

// PATH holding the system's yt-dlp alone, for as long as it lives.
class SystemYtDlpOnPath {
public:
    SystemYtDlpOnPath() : previous_(qgetenv("PATH")) {
        QFile::link(kSystemYtDlp, folder_.filePath("yt-dlp"));
        qputenv("PATH", QFile::encodeName(folder_.path()));
    }
    ~SystemYtDlpOnPath() { qputenv("PATH", previous_); }

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

class WarmYtDlpTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WarmableYtDlp(kSystemYtDlp)) GTEST_SKIP() << "no yt-dlp with a Python module here";
        for (const char* clip : {"one.mp4", "two.mp4", "three.mp4"})
            server.Route(QByteArray("/") + clip + ".html", Response{.body = VideoPage(clip)});
        server.Route("/hang.html", Response{.hang = true});
    }
    void TearDown() override { YtDlpHelper::Instance().Restart(); }

    QString VideoOf(const QString& page, CancelToken token = std::make_shared<RequestCancel>()) {
        QCoro::Task<QByteArray> run = RunYtDlp(YtDlpVideoArguments(page, 0), std::move(token), 30000);
        return ReadWebVideo(Await(run)).address;
    }

    // Whether yt-dlp has asked the server for `target`.
    bool Asked(const QByteArray& target) const {
        for (const FixtureServer::Request& request : server.Requests())
            if (request.target == target) return true;
        return false;
    }

    SystemYtDlpOnPath path;
    FixtureServer server;
    YtDlpHelper& helper = YtDlpHelper::Instance();
};

TEST(WarmableYtDlp, OnlyAPythonYtDlpCanBeKeptWarm) {
    QTemporaryDir folder;
    const auto write = [&](const char* name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };
    const QString script = write("script", "#!/usr/bin/python3\nimport yt_dlp\n");
    // A zipapp: a Python first line and a zip archive behind it (an empty one will do).
    const QString zipapp = write("zipapp", QByteArray("#!/usr/bin/env python3\n") + "PK\x05\x06" + QByteArray(18, '\0'));
    const QString shell = write("shell", "#!/bin/sh\necho hi\n");
    const QString frozen = write("frozen", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(64, '\0'));

    const std::optional<WarmYtDlp> python = WarmableYtDlp(script);
    ASSERT_TRUE(python);
    EXPECT_EQ(python->interpreter, "/usr/bin/python3");
    EXPECT_EQ(python->modulePath, "");
    const std::optional<WarmYtDlp> packed = WarmableYtDlp(zipapp);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(packed->interpreter.endsWith("python3")) << qPrintable(packed->interpreter);
    EXPECT_EQ(packed->modulePath, zipapp);
    for (const QString& cold : {shell, frozen, folder.filePath("missing")}) EXPECT_FALSE(WarmableYtDlp(cold)) << qPrintable(cold);
}

TEST_F(WarmYtDlpTest, PagesAreReadByOneProcessThatStaysLoaded) {
    EXPECT_EQ(VideoOf(server.Url("/one.mp4.html")), server.Url("/one.mp4"));
    const qint64 pid = helper.ProcessId();
    ASSERT_TRUE(Alive(pid));
    EXPECT_EQ(helper.Version(), "2023.03.04");
    EXPECT_EQ(VideoOf(server.Url("/two.mp4.html")), server.Url("/two.mp4"));
    EXPECT_EQ(helper.ProcessId(), pid);

    // yt-dlp's failure is what its command line gives: its own ERROR: line.
    server.Route("/gone.html", Response{.status = 404, .body = "gone"});
    QCoro::Task<QByteArray> gone = RunYtDlp(YtDlpVideoArguments(server.Url("/gone.html"), 0),
                                            std::make_shared<RequestCancel>(), 30000);
    try {
        Await(gone);
        ADD_FAILURE() << "no failure";
    } catch (const YtDlpFailed& e) {
        EXPECT_EQ(e.Why(), YtDlpFailed::Cause::Failed);
        EXPECT_TRUE(e.ErrorLine().contains("HTTP Error 404")) << qPrintable(e.ErrorLine());
    }
    EXPECT_EQ(helper.ProcessId(), pid);
}

TEST_F(WarmYtDlpTest, ANewerRequestTakesOverAndTheOlderAnswerIsDropped) {
    WarmUpYtDlp();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !helper.Version().isEmpty(); }, 30000));
    RequestSlot slot;
    QCoro::Task<QByteArray> older =
        RunYtDlp(YtDlpVideoArguments(server.Url("/one.mp4.html"), 0), slot.Renew(), 30000);
    const CancelToken newer = slot.Renew();
    EXPECT_THROW(Await(older), RequestCanceled);
    EXPECT_EQ(VideoOf(server.Url("/two.mp4.html"), newer), server.Url("/two.mp4"));

    // One called off while the helper hangs on its page: the helper is
    // started anew, so the next request is answered all the same.
    const qint64 pid = helper.ProcessId();
    QCoro::Task<QByteArray> hanging = RunYtDlp(YtDlpVideoArguments(server.Url("/hang.html"), 0), slot.Renew(), 30000);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked("/hang.html"); }, 10000));
    const CancelToken next = slot.Renew();
    EXPECT_THROW(Await(hanging), RequestCanceled);
    EXPECT_EQ(VideoOf(server.Url("/three.mp4.html"), next), server.Url("/three.mp4"));
    EXPECT_FALSE(Alive(pid));
}

TEST_F(WarmYtDlpTest, ARequestNotAnsweredInTimeRestartsTheHelper) {
    EXPECT_EQ(VideoOf(server.Url("/one.mp4.html")), server.Url("/one.mp4"));
    const qint64 pid = helper.ProcessId();
    QCoro::Task<QByteArray> hanging =
        RunYtDlp(YtDlpVideoArguments(server.Url("/hang.html"), 0), std::make_shared<RequestCancel>(), 1500);
    try {
        Await(hanging);
        ADD_FAILURE() << "no time-out";
    } catch (const YtDlpFailed& e) {
        EXPECT_EQ(e.Why(), YtDlpFailed::Cause::TimedOut);
    }
    EXPECT_TRUE(ProcessEventsUntil([&] { return !Alive(pid); }, 5000));
    EXPECT_EQ(VideoOf(server.Url("/two.mp4.html")), server.Url("/two.mp4"));
    EXPECT_NE(helper.ProcessId(), pid);
}

// The owner goes while its request runs in the helper: the request unwinds
// later, from the event loop, touching nothing of the owner.
TEST_F(WarmYtDlpTest, AnOwnerGoneWhileItsRequestRunsLeavesNothingBehind) {
    struct Owner {
        RequestSlot slot;
        QString answer;
    };
    auto owner = std::make_unique<Owner>();
    bool ended = false;
    const auto ask = [](Owner* asker, CancelToken token, QString page, bool* done) -> QCoro::Task<> {
        try {
            QCoro::Task<QByteArray> run = RunYtDlp(YtDlpVideoArguments(page, 0), token, 30000);
            const QByteArray json = co_await run;
            if (!token->Canceled()) asker->answer = QString::fromUtf8(json);
        } catch (const RequestCanceled&) {
        }
        *done = true;
    };
    ask(owner.get(), owner->slot.Renew(), server.Url("/hang.html"), &ended);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Asked("/hang.html"); }, 30000));
    owner.reset();
    EXPECT_TRUE(ProcessEventsUntil([&] { return ended; }, 5000));
    // The helper is still of use.
    EXPECT_EQ(VideoOf(server.Url("/one.mp4.html")), server.Url("/one.mp4"));
}

// The same for a resolver that goes with its asker while yt-dlp reads the
// page. Its memory is spoilt once it is gone, so that anything that still
// touched it would fail at once.
TEST_F(WarmYtDlpTest, AResolverGoneWhileItsPageIsReadIsNotTouchedAgain) {
    HttpClient http;
    ServiceSettings settings;
    alignas(VideoResolver) std::byte place[sizeof(VideoResolver)];
    auto* resolver = new (place) VideoResolver(http, settings);
    auto slot = std::make_unique<RequestSlot>();
    bool ended = false;
    const auto play = [](VideoResolver* r, CancelToken token, QString page, bool* done) -> QCoro::Task<> {
        try {
            QCoro::Task<PlayableVideo> resolve = r->ResolvePlayable(page, token);
            co_await resolve;
        } catch (const RequestCanceled&) {
        }
        *done = true;
    };
    // The page answers the player's own fetch at once and keeps yt-dlp waiting.
    server.Route("/slow-for-yt-dlp.html", [](const FixtureServer::Request& request) {
        const bool ours = request.headers.value("user-agent") == HttpClient::kUserAgent;
        return Response{.body = VideoPage("one.mp4"), .hang = !ours};
    });
    play(resolver, slot->Renew(), server.Url("/slow-for-yt-dlp.html"), &ended);
    ASSERT_TRUE(ProcessEventsUntil([&] { return server.Requests().size() == 2; }, 30000));
    ProcessEventsUntil([] { return false; }, 100);  // the player's fetch is read
    slot.reset();
    resolver->~VideoResolver();
    std::memset(place, 0xA5, sizeof place);
    EXPECT_TRUE(ProcessEventsUntil([&] { return ended; }, 5000));
    EXPECT_EQ(VideoOf(server.Url("/one.mp4.html")), server.Url("/one.mp4"));
}

// A yt-dlp whose Python cannot load the module runs as a process per page.
TEST(WarmYtDlpFallback, WithoutAModuleEachPageStartsYtDlp) {
    QTemporaryDir folder;
    // The "Python" fails as the helper (-c) and answers as the program itself.
    QFile python(folder.filePath("python3"));
    python.open(QIODevice::WriteOnly);
    python.write("#!/bin/sh\ncase \"$1\" in -c) exit 1;; esac\necho '{\"url\":\"http://v/cold.mp4\"}'\n");
    python.close();
    python.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile program(folder.filePath("yt-dlp"));
    program.open(QIODevice::WriteOnly);
    program.write("#!" + QFile::encodeName(python.fileName()) + "\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray previous = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(folder.path()));
    QCoro::Task<QByteArray> run = RunYtDlp({"--no-config", "-J", "--", "http://page"}, std::make_shared<RequestCancel>(), 10000);
    EXPECT_EQ(ReadWebVideo(Await(run)).address, "http://v/cold.mp4");
    EXPECT_TRUE(YtDlpHelper::Instance().Refused(program.fileName()));
    qputenv("PATH", previous);
}

}  // namespace
