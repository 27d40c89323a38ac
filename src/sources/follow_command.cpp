/*
 * Finds a follow or refresh command among the program's arguments, carries it out and turns the
 * reports into text and an exit code. RunFollowingCommandLine first offers the command to a
 * running window. If none answers, it builds its own model, HTTP client and sources and runs an
 * event loop until the command is done. Both ways end in a FollowingOutcome or an answer of the
 * same shape, printed by this process.
 */
#include "sources/follow_command.h"

#include "desktop/guarded.h"
#include "desktop/mpris.h"
#include "desktop/single_window.h"
#include "net/http_client.h"
#include "platform/program_dir.h"
#include "playlist/ini_file.h"
#include "playlist/list_model.h"
#include "playlist/watch_marks.h"
#include "sources/service_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {

constexpr const char* kFollow = "--follow";
constexpr const char* kRefresh = "--refresh-followed";
// A refresh of many sources may take a while; the window answers once it is done.
constexpr int kHandOverTimeoutMs = 10 * 60 * 1000;

void Print(std::FILE* stream, const QString& text) {
    if (text.isEmpty()) return;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Each line gets its newline, the last one too: "a" and "b" become "a\nb\n". No lines give an
// empty text, which Print then skips.
QString Lines(const QStringList& lines) { return lines.isEmpty() ? QString() : lines.join('\n') + '\n'; }

// The list the window would open: the one settings.ini names, or the default.
QString CurrentList(const QString& programDir) {
    const IniFile settings(programDir + "settings.ini");
    return settings.ReadString("main", "list", programDir + "data/data.tvr");
}

// `sources` and `outcome` must outlive the event loop, since this coroutine uses them after its
// wait; `command` is its own copy.
QCoro::Task<> RunHere(FollowedSources& sources, QStringList command, FollowingOutcome* outcome) {
    QCoro::Task<FollowingOutcome> run = RunFollowingCommand(sources, command);
    *outcome = co_await run;
    QCoreApplication::quit();
}

}  // namespace

QStringList FollowingCommand(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String(kRefresh)) return {arguments[i]};
        // With no argument after --follow, value() gives an empty string, so the command still
        // counts as one and RunFollowingCommand can report the missing address.
        if (arguments[i] == QLatin1String(kFollow)) return {arguments[i], arguments.value(i + 1)};
    }
    return {};
}

QCoro::Task<FollowingOutcome> RunFollowingCommand(FollowedSources& sources, QStringList command) {
    FollowingOutcome outcome;
    QStringList out, err;
    try {
        if (command.value(0) == QLatin1String(kFollow)) {
            if (command.value(1).isEmpty()) throw AppError(QStringLiteral("--follow needs the address to follow."));
            QCoro::Task<SourceReport> follow = sources.Follow(command.value(1));
            const SourceReport report = co_await follow;
            out << ReportLine(report);
            // Follow throws when a new source cannot be read, but hands back a report with a
            // failure when the source was already followed; both end as exit code 1. A notice is
            // printed as well, yet leaves the code alone.
            if (!report.failure.isEmpty()) err << report.failure;
            if (!report.notice.isEmpty()) err << report.notice;
            outcome.exitCode = report.failure.isEmpty() ? 0 : 1;
        } else {
            QCoro::Task<QList<SourceReport>> refresh = sources.Refresh();
            const QList<SourceReport> reports = co_await refresh;
            if (reports.isEmpty()) out << QStringLiteral("The list follows no sources yet.");
            for (const SourceReport& report : reports) {
                out << ReportLine(report);
                if (!report.failure.isEmpty()) err << report.failure;
                if (!report.notice.isEmpty()) err << report.notice;
                // One failed source is enough for exit code 1; the loop still reports the sources
                // after it.
                if (!report.failure.isEmpty()) outcome.exitCode = 1;
            }
        }
    } catch (const AppError& e) {
        err << e.Message();
        outcome.exitCode = 1;
    }
    outcome.standardOutput = Lines(out);
    outcome.standardError = Lines(err);
    co_return outcome;
}

std::optional<int> RunFollowingCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QStringList command = FollowingCommand(arguments);
    // Left before an application object exists, so an ordinary start can create its own.
    if (command.isEmpty()) return std::nullopt;
    QCoreApplication app(argc, argv);
    const QString programDir = ResolveProgramDir(ExecutableDir());
    // One process writes the list: the window's, when one runs.
    if (const std::optional<CommandAnswer> answer = HandCommandToRunningCopy(
            DesktopBusConnection(), SingleWindowBusName(programDir), command, kHandOverTimeoutMs)) {
        Print(stdout, answer->standardOutput);
        Print(stderr, answer->standardError);
        return answer->exitCode;
    }
    const QString list = CurrentList(programDir);
    // The folder may not exist yet, and the list's state file is written beside the list.
    QDir().mkpath(QFileInfo(list).absolutePath());
    ListModel model;
    model.OpenList(list);
    // `sources` keeps references to the model and this client, so both are declared before it and
    // destroyed after it.
    HttpClient http;
    FollowedSources sources(model, http);
    sources.ytDlp = ServiceSettings::Load(programDir).ytdl;
    WatchMarks marks(programDir + "marks.ini");
    sources.marks = &marks;
    // Exit code 1 stands until RunHere stores a real outcome.
    FollowingOutcome outcome{1, {}, {}};
    // Started from the event loop, so that its end can end the loop.
    QTimer::singleShot(0, &app, [&] { RunGuarded(RunHere(sources, command, &outcome)); });
    QCoreApplication::exec();
    Print(stdout, outcome.standardOutput);
    Print(stderr, outcome.standardError);
    return outcome.exitCode;
}
