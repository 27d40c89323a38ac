// Start-up of the real program against a minimal Qt window, in the same run:
// each is started `runs` times, alternately, and timed from exec to its first
// painted window (reported by first_paint_probe, preloaded into both). After a
// second of idling, each one's resident memory, peak resident memory and
// mapped shared libraries are read.
// With a display and xdotool, each start is also timed to the window a user
// sees: mapped and painted, as `xdotool search --onlyvisible` finds it, polled
// every few milliseconds.
// Both run in one warm program folder and a home of their own; without a
// display they run on the offscreen platform.
//   startup_bench [runs] [--program path]...   (the program defaults to the build's TVRPlayer)
// Given several programs (builds with and without a start-up piece), each is
// started in turn with the others, so that load on the machine hits them alike.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const char* kMark = "first paint (probe)\n";

struct Run {
    double ms = -1;
    double visibleMs = -1;  // to the window xdotool finds visible; -1 without a display
    double rssMiB = 0;
    double peakMiB = 0;
    int libraries = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double StatusMiB(const QByteArray& status, const char* key) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ')[0].toLong() / 1024.0;
    return 0;
}

int MappedLibraries(pid_t pid) {
    QFile maps(QString("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return 0;
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so")) files.insert(line.mid(slash));
    }
    return int(files.size());
}

// Whether `pid` has a window that xdotool finds visible (mapped).
bool VisibleWindow(pid_t pid) {
    const std::string pidText = std::to_string(pid);
    char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("search"), const_cast<char*>("--onlyvisible"),
                    const_cast<char*>("--pid"), const_cast<char*>(pidText.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, "xdotool", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int wstatus = 0;
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

bool CanSeeWindows() {
    static const bool can = std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0;
    return can;
}

// An X server resets when its last client leaves, and turns away whoever
// connects meanwhile: between two starts that is every program measured. One
// idle client keeps the display as it is for the whole run.
class DisplayHeldOpen {
public:
    DisplayHeldOpen() {
        if (!CanSeeWindows()) return;
        char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("sleep"), const_cast<char*>("100000"),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&pid_, "xdotool", &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DisplayHeldOpen() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    DisplayHeldOpen(const DisplayHeldOpen&) = delete;
    DisplayHeldOpen& operator=(const DisplayHeldOpen&) = delete;

private:
    pid_t pid_ = 0;
};

// Reads the child's stderr and looks for its visible window, polled every few
// milliseconds, until both are known or `until`; the times they came are noted.
void WatchStart(int fd, pid_t pid, Clock::time_point until, QByteArray& seen, Clock::time_point& paintedAt,
                Clock::time_point& visibleAt) {
    const bool look = CanSeeWindows();
    while (Clock::now() < until) {
        const bool painted = paintedAt != Clock::time_point{};
        const bool visible = !look || visibleAt != Clock::time_point{};
        if (painted && visible) return;
        if (!visible && VisibleWindow(pid)) visibleAt = Clock::now();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;  // the program ended
        seen.append(buffer, int(n));
        if (!painted && seen.contains(kMark)) paintedAt = Clock::now();
    }
}

// Reads the child's stderr until `until` or its end, so that it never blocks on a full pipe.
void Drain(int fd, Clock::time_point until, QByteArray& seen) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        seen.append(buffer, int(n));
    }
}

Run Launch(const std::string& program, const std::vector<std::string>& env) {
    Run run;
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    pid_t pid = 0;
    const auto start = Clock::now();
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(err[0]);
        return run;
    }
    QByteArray seen;
    Clock::time_point paintedAt{}, visibleAt{};
    WatchStart(err[0], pid, start + std::chrono::seconds(30), seen, paintedAt, visibleAt);
    if (paintedAt != Clock::time_point{}) {
        run.ms = std::chrono::duration<double, std::milli>(paintedAt - start).count();
        if (visibleAt != Clock::time_point{})
            run.visibleMs = std::chrono::duration<double, std::milli>(visibleAt - start).count();
        Drain(err[0], Clock::now() + std::chrono::seconds(1), seen);
        QFile status(QString("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            run.rssMiB = StatusMiB(text, "VmRSS:");
            run.peakMiB = StatusMiB(text, "VmHWM:");
        }
        run.libraries = MappedLibraries(pid);
    } else {
        std::fprintf(stderr, "%s did not show its window:\n%s\n", program.c_str(), seen.constData());
    }
    ::kill(pid, SIGTERM);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    ::close(err[0]);
    return run;
}

struct Series {
    std::string name;
    std::string program;
    std::vector<Run> runs;

    double Ms() const { return Median(Pick(&Run::ms)); }
    double VisibleMs() const { return Median(Pick(&Run::visibleMs)); }
    double RssMiB() const { return Median(Pick(&Run::rssMiB)); }
    double PeakMiB() const { return Median(Pick(&Run::peakMiB)); }
    int Libraries() const { return runs.empty() ? 0 : runs.back().libraries; }

    std::vector<double> Pick(double Run::*field) const {
        std::vector<double> v;
        for (const Run& r : runs) v.push_back(r.*field);
        return v;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 9;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--program" && i + 1 < argc) programs.push_back(argv[++i]);
        else runs = std::max(1, std::atoi(argv[i]));
    }
    if (programs.empty()) programs.push_back(TVRPLAYER_EXE);

    QTemporaryDir home;
    const std::string dir = home.path().toStdString();
    std::vector<std::string> env;
    const char* replaced[] = {"TVRPLAYER_HOME=", "HOME=", "XDG_DATA_HOME=", "XDG_CONFIG_HOME=",
                              "XDG_CACHE_HOME=", "LD_PRELOAD="};
    for (char** e = environ; *e; ++e)
        if (std::none_of(std::begin(replaced), std::end(replaced),
                         [&](const char* name) { return std::string(*e).rfind(name, 0) == 0; }))
            env.emplace_back(*e);
    env.push_back("TVRPLAYER_HOME=" + dir + "/program");
    env.push_back("HOME=" + dir);
    env.push_back("XDG_DATA_HOME=" + dir + "/data");
    env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
    env.push_back("XDG_CACHE_HOME=" + dir + "/cache");
    env.push_back(std::string("LD_PRELOAD=") + FIRST_PAINT_PROBE);
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!display && !std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
    const char* platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM")
                           : display                      ? "display"
                                                          : "offscreen";

    const DisplayHeldOpen heldOpen;
    std::vector<Series> series{{"bare Qt window", BARE_WINDOW_EXE, {}}};
    for (const std::string& program : programs)
        series.push_back({programs.size() == 1 ? "TVRPlayer" : program, program, {}});
    // One start each first, untimed: the program folder gets its files and
    // the page cache holds every program, as for a user who has run them before.
    for (Series& s : series)
        if (Launch(s.program, env).ms < 0) return 1;
    for (int i = 0; i < runs; ++i)
        for (Series& s : series) {
            const Run run = Launch(s.program, env);
            if (run.ms < 0) return 1;
            s.runs.push_back(run);
        }

    const Series& bare = series.front();
    std::printf("start-up to first paint, median of %d (%s):\n", runs, platform);
    for (const Series& s : series) {
        std::printf("  %s\n  %-15s %7.1f ms   idle RSS %6.1f MiB   peak RSS %6.1f MiB   %d shared libraries\n",
                    s.name.c_str(), "", s.Ms(), s.RssMiB(), s.PeakMiB(), s.Libraries());
        if (&s != &bare)
            std::printf("  %-15s %7.2fx        RSS %6.2fx         peak %6.2fx   (goal 1.50)\n", "ratio",
                        s.Ms() / bare.Ms(), s.RssMiB() / bare.RssMiB(), s.PeakMiB() / bare.PeakMiB());
    }
    if (bare.VisibleMs() > 0) {
        std::printf("start-up to the visible window (xdotool --onlyvisible), median of %d:\n", runs);
        for (const Series& s : series) {
            std::printf("  %-30s %7.1f ms", s.name.c_str(), s.VisibleMs());
            if (&s != &bare) std::printf("   ratio %5.2fx (goal 1.50)", s.VisibleMs() / bare.VisibleMs());
            std::printf("\n");
        }
    }
    return 0;
}
