/*
 * Follows web feeds and playlist pages: it fetches them, adds entries not seen before to the list
 * and remembers per source what the next fetch needs. Refresh puts the sources into a shared
 * batch, lets several workers fetch them, and changes the list only after all workers have ended;
 * Follow fetches one address and adds it as a new title. Both go through Fetch and save their
 * states with WriteStates. The coroutines can outlive the object they belong to, so they keep a
 * shared `alive` flag and test it after a wait before they touch members again.
 */
#include "sources/followed_sources.h"

#include "net/http_client.h"
#include "platform/write_if_changed.h"
#include "playlist/list_model.h"
#include "playlist/watch_marks.h"
#include "sources/run_aside.h"
#include "sources/web_playlist_import.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {

// Entries remembered per source: enough for any feed that fits into a list.
constexpr qsizetype kKnownLimit = 20000;
// Holds for every answer, 16,777,216 bytes at most, since Fetch asks before it knows whether a
// feed or a page comes back.
constexpr qint64 kMaxFeedBytes = 16 * 1024 * 1024;

// What a refresh of one source needs besides its address.
struct SourceState {
    // This and lastModified are the server's own values, sent back in the next request so that it
    // can answer "not modified".
    QByteArray etag;
    QByteArray lastModified;
    QStringList known;  // ids of the entries added, oldest first
    // Why the last fetch failed, in one sentence; empty after one that worked.
    QString failure;
};

using States = QHash<QString, SourceState>;

// A file that is absent or no valid JSON gives no states, and an absent key gives an empty value.
// Such a source is then treated like one never fetched: no conditional headers and no known ids.
States ReadStates(const QString& path) {
    States states;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return states;
    const QJsonObject sources = QJsonDocument::fromJson(in.readAll()).object().value("sources").toObject();
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        SourceState state;
        state.etag = object.value("etag").toString().toLatin1();
        state.lastModified = object.value("lastModified").toString().toLatin1();
        for (const QJsonValue& id : object.value("known").toArray()) state.known.append(id.toString());
        state.failure = object.value("failure").toString();
        states.insert(it.key(), state);
    }
    return states;
}

void WriteStatesNow(const QString& path, const States& states) {
    QJsonObject sources;
    for (auto it = states.begin(); it != states.end(); ++it) {
        QJsonObject object;
        // Empty values are left out; ReadStates gives them back as empty.
        if (!it->etag.isEmpty()) object.insert("etag", QString::fromLatin1(it->etag));
        if (!it->lastModified.isEmpty()) object.insert("lastModified", QString::fromLatin1(it->lastModified));
        object.insert("known", QJsonArray::fromStringList(it->known));
        if (!it->failure.isEmpty()) object.insert("failure", it->failure);
        sources.insert(it.key(), object);
    }
    const QByteArray text = QJsonDocument(QJsonObject{{"sources", sources}}).toJson(QJsonDocument::Indented);
    // Only what a refresh costs: without the file the next one reads every source whole.
    if (WriteIfChanged(path, text) == Written::Failed) qWarning("could not write %s", qPrintable(path));
}

// The saves of the state files: one thread, so one after the other in the
// order asked.
struct StateSaves : QThreadPool {
    // WriteStates reads, merges and writes as one job. With a second thread, two jobs could read
    // the same old file and the later write would lose the earlier one's sources.
    StateSaves() { setMaxThreadCount(1); }
    static StateSaves& Pool() {
        // Made at first use and destroyed at program exit, where QThreadPool's destructor waits
        // for saves still running.
        static StateSaves pool;
        return pool;
    }
};

// Puts what `touched` says of its sources into the state file, the other
// sources' states as the file holds them: a follow and a refresh that overlap
// keep each other's. The file is read, merged and saved (which waits for the
// disk) beside the window's loop, after every save asked for before.
QCoro::Task<> WriteStates(QString path, States touched) {
    RunAside save(StateSaves::Pool(), [path = std::move(path), touched = std::move(touched)] {
        // Read inside the job, not by the caller, so that it sees what the saves queued before it
        // wrote. If the file holds A and B and `touched` holds B, A stays as it is and B is
        // replaced whole.
        States states = ReadStates(path);
        for (auto it = touched.cbegin(); it != touched.cend(); ++it) states.insert(it.key(), it.value());
        WriteStatesNow(path, states);
    });
    co_await save;
}

// Falls back to the address itself when no host can be read from it, so that a sentence or a title
// name is not left blank.
QString HostOf(const QString& address) {
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

// Calls a request off once its time is up, and says so in one sentence.
class Deadline {
public:
    // The clock starts here, so a Deadline is made right before its request. Destroying it stops
    // the timer, and a request that ended in time is not canceled afterwards.
    Deadline(const CancelToken& token, int ms) : ms_(ms) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this, token] {
            // Set before Cancel, so that a waiter resumed from within that call already finds
            // Passed() true and can tell a timeout from another cancellation.
            passed_ = true;
            token->Cancel();
        });
        timer_.start(ms);
    }
    // The timer's handler holds `this`, so a copy or a move would leave it pointing at the wrong
    // object.
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    bool Passed() const { return passed_; }
    QString Sentence(const QString& address) const {
        // Rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 30000 ms stays
        // 30.
        return QStringLiteral("%1 did not answer within %2 seconds.").arg(HostOf(address)).arg((ms_ + 999) / 1000);
    }

private:
    QTimer timer_;
    int ms_;
    bool passed_ = false;
};

// yt-dlp's own notes to itself in an address are no part of it.
QString WithoutSmuggledFragment(QString address) {
    const qsizetype at = address.indexOf(QLatin1String("#__youtubedl_smuggle"));
    if (at >= 0) address.truncate(at);
    return address;
}

}  // namespace

QString ReportLine(const SourceReport& report) {
    // A failure takes the place of the count, so a failed source never reads "0 new".
    const QString outcome = report.failure.isEmpty() ? QStringLiteral("%1 new").arg(report.added)
                                                     : QStringLiteral("failed");
    return QStringLiteral("%1/%2: %3").arg(QLatin1String(FollowedSources::kCategory), report.name, outcome);
}

// What one fetch brought. With `unchanged` set, title and entries stay empty, and that must not be
// read as an empty feed.
struct FollowedSources::Fetched {
    bool unchanged = false;
    QString title;
    QList<FeedEntry> entries;
    QByteArray etag;
    QByteArray lastModified;
};

// The work of one refresh, shared by its workers. They hold it through a shared_ptr, so it stays
// valid even when the FollowedSources object goes away during a wait.
struct FollowedSources::Batch {
    struct Job {
        QString source;
        QString name;
        SourceState state;
        Fetched fetched;
        QString failure;
    };
    QList<Job> jobs;
    // Index of the first job no worker has taken.
    qsizetype next = 0;
};

FollowedSources::FollowedSources(ListModel& model, HttpClient& http, QObject* parent)
    : QObject(parent), model_(model), http_(http) {}

// The flag goes down before the requests are canceled: a coroutine that Cancel wakes must already
// see that the members are off limits.
FollowedSources::~FollowedSources() {
    *alive_ = false;
    // Walks a copy, so that nothing a woken coroutine does can upset the loop.
    for (const CancelToken& token : std::vector<CancelToken>(active_)) token->Cancel();
}

QString FollowedSources::StatePath(const QString& listPath) { return listPath + QStringLiteral(".follow"); }

// Reads the state file anew at each call, so it tells what the last finished save wrote; a source
// without a state gives an empty text.
QString FollowedSources::FailureOf(const QString& source) const {
    return ReadStates(StatePath(model_.listPath)).value(source).failure;
}

// Listed in active_ so that the destructor can cancel the request that uses it.
CancelToken FollowedSources::NewToken() {
    active_.push_back(std::make_shared<RequestCancel>());
    return active_.back();
}

// Asks for the address and tries the answer as a feed first, then, if allowed, as a page for
// yt-dlp. Failures leave as exceptions, which Worker turns into a job's failure and Follow passes
// to its caller. A FeedRefused does so too: a feed that is refused is not tried again as a page.
QCoro::Task<FollowedSources::Fetched> FollowedSources::Fetch(QString address, QByteArray etag, QByteArray lastModified,
                                                             CancelToken token) {
    HttpRequest request;
    request.maxBodyBytes = kMaxFeedBytes;
    request.userWaits = false;
    // Without stored values the request is unconditional and the server sends the whole document.
    if (!etag.isEmpty()) request.headers.append({"If-None-Match", etag});
    if (!lastModified.isEmpty()) request.headers.append({"If-Modified-Since", lastModified});
    // Read before the first wait: `this` may be gone after it (the token says so).
    const bool pagesToYtDlp = ytDlp;
    const int timeout = timeoutMs;
    QCoro::Task<HttpAnswer> get = http_.Get(address, token, request);
    HttpAnswer answer = co_await get;
    Fetched fetched;
    fetched.etag = answer.etag;
    fetched.lastModified = answer.lastModified;
    if (answer.notModified) {
        fetched.unchanged = true;
        co_return fetched;
    }
    if (answer.skipped)
        throw AppError(QStringLiteral("%1 is a video, not a feed or a playlist page.").arg(HostOf(address)));
    // Scanned beside the window's loop, which goes on turning meanwhile.
    QCoro::Task<std::optional<Feed>> read = ReadFeedAside(std::move(answer.body), HostOf(address));
    std::optional<Feed> feed = co_await read;
    // The scan knows nothing of the token, so a cancellation during it shows only here. Without
    // this check a canceled fetch could still go on to start yt-dlp.
    token->ThrowIfCanceled();
    if (feed) {
        fetched.title = feed->title;
        fetched.entries = std::move(feed->entries);
        co_return fetched;
    }
    if (!pagesToYtDlp)
        throw AppError(QStringLiteral("%1 is no feed, and yt-dlp is turned off.").arg(HostOf(address)));
    // A page: yt-dlp lists its videos.
    QCoro::Task<WebPlaylist> list = FetchWebPlaylist(address, token, timeout);
    const WebPlaylist playlist = co_await list;
    fetched.title = playlist.title;
    for (const WebPlaylistEntry& entry : playlist.entries) {
        const QString clean = WithoutSmuggledFragment(entry.address);
        // The cleaned address serves as id and address alike. A title that merely repeats the raw
        // address is replaced by the cleaned one. There is no date, so the order stays the one
        // yt-dlp gave.
        fetched.entries.append({clean, entry.title == entry.address ? clean : entry.title, clean, {}});
    }
    co_return fetched;
}

// Takes jobs from the batch until none is left, and stores either a result or a failure in each.
// One source's failure does not stop the others.
QCoro::Task<> FollowedSources::Worker(std::shared_ptr<Batch> batch) {
    const std::shared_ptr<bool> alive = alive_;
    while (batch->next < batch->jobs.size()) {
        // Taken and advanced with no wait in between; the workers share one thread, so no two get
        // the same job and no lock is needed.
        const qsizetype index = batch->next++;
        const Batch::Job job = batch->jobs[index];
        const CancelToken token = NewToken();
        const Deadline deadline(token, timeoutMs);
        try {
            QCoro::Task<Fetched> fetch = Fetch(job.source, job.state.etag, job.state.lastModified, token);
            Fetched fetched = co_await fetch;
            // `alive` is a local copy of the pointer and can be read even when the object is gone.
            if (!*alive) co_return;
            batch->jobs[index].fetched = std::move(fetched);
        } catch (const RequestCanceled&) {
            // Only a timeout counts as the source's failure. Any other cancellation ends this
            // worker.
            if (!*alive || !deadline.Passed()) co_return;
            batch->jobs[index].failure = deadline.Sentence(job.source);
        } catch (const AppError& e) {
            if (!*alive) co_return;
            batch->jobs[index].failure = e.Message();
        }
        active_.erase(std::find(active_.begin(), active_.end(), token));
    }
}

// Fetches first and changes the list afterwards in one go, then saves the states, marks the new
// entries and emits the reports.
QCoro::Task<QList<SourceReport>> FollowedSources::Refresh(QStringList sources) {
    ++running_;
    const std::shared_ptr<bool> alive = alive_;
    // Runs on every way out, exceptions included. It captures the shared flag because running_ may
    // no longer exist by then.
    const auto done = qScopeGuard([this, alive] {
        if (*alive) --running_;
    });
    // Fixed before the first wait, so the states are saved to the file they were read from even if
    // listPath changes meanwhile.
    const QString statePath = StatePath(model_.listPath);
    States states = ReadStates(statePath);
    auto batch = std::make_shared<Batch>();
    for (const ListModel::Followed& followed : model_.FollowedTitles()) {
        // An empty `sources` means all followed ones.
        if (!sources.isEmpty() && !sources.contains(followed.source)) continue;
        // A source followed twice is asked once.
        if (std::any_of(batch->jobs.cbegin(), batch->jobs.cend(),
                        [&](const Batch::Job& job) { return job.source == followed.source; }))
            continue;
        batch->jobs.append({followed.source, followed.name, states.value(followed.source), {}, {}});
    }
    std::vector<QCoro::Task<>> workers;
    // No more workers than jobs: with `parallel` at 4 and 2 jobs, 2 start. A QCoro task runs at
    // once up to its first wait, so all are under way before the loop below waits for the first.
    for (int i = 0; i < std::min<qsizetype>(parallel, batch->jobs.size()); ++i) workers.push_back(Worker(batch));
    for (QCoro::Task<>& worker : workers) co_await worker;
    if (!*alive) throw RequestCanceled();

    QList<SourceReport> reports;
    QList<ListModel::NewAtTop> additions;
    QList<QStringList> additionIds;
    for (const Batch::Job& job : batch->jobs) {
        SourceReport report;
        report.source = job.source;
        report.name = job.name;
        report.failure = job.failure;
        report.unchanged = job.fetched.unchanged;
        SourceState& state = states[job.source];
        // Set before the skip below, so an unchanged answer also clears an older failure.
        state.failure = job.failure;
        reports.append(report);
        // A failed or unchanged source keeps its stored etag, date and known ids, so the next
        // refresh asks with the same values.
        if (!job.failure.isEmpty() || job.fetched.unchanged) continue;
        state.etag = job.fetched.etag;
        state.lastModified = job.fetched.lastModified;
        QSet<QString> known(state.known.cbegin(), state.known.cend());
        ListModel::NewAtTop addition{job.source, {}};
        QStringList ids;
        for (const FeedEntry& entry : job.fetched.entries) {
            if (known.contains(entry.id)) continue;
            // Also catches an id that the feed itself repeats: with b known, the ids a, b, a yield
            // a single new item. `ids` grows in step with the items, so one index fits both.
            known.insert(entry.id);
            addition.items.append({entry.title, entry.address});
            ids.append(entry.id);
        }
        if (addition.items.isEmpty()) continue;
        additions.append(addition);
        additionIds.append(ids);
    }
    if (!additions.isEmpty()) {
        QList<int> counts;
        QString writeFailure;
        try {
            // One call for all sources; counts[a] belongs to additions[a]. If it throws, each
            // source that had something to add gets the failure in its report.
            counts = model_.AddAtTop(additions);
        } catch (const AppError& e) {
            writeFailure = e.Message();
        }
        for (qsizetype a = 0; a < additions.size(); ++a) {
            // Always finds one: each addition comes from a job whose report was appended above,
            // and sources are unique within the batch.
            SourceReport& report = *std::find_if(reports.begin(), reports.end(), [&](const SourceReport& r) {
                return r.source == additions[a].source;
            });
            if (!writeFailure.isEmpty()) {
                report.failure = writeFailure;
                continue;
            }
            const int added = counts.value(a);
            report.added = added;
            // Entries that found no room are not known yet: a later refresh tries them again.
            QStringList& known = states[report.source].known;
            known += additionIds[a].mid(0, added);
            if (known.size() > kKnownLimit) known.remove(0, known.size() - kKnownLimit);
            for (int k = 0; k < added; ++k) report.newAddresses.append(additions[a].items[k].url);
            // Not everything fitted, which is a notice and no failure: of 5 entries with 3 added,
            // the first 3 become known and are reported as new addresses.
            if (added < additions[a].items.size())
                report.notice = WebPlaylistLimitMessage(added, int(additions[a].items.size()));
        }
    }
    // The state's save starts first: the marks' save goes on meanwhile.
    States touched;
    // Only this refresh's sources, so that the merge in WriteStates leaves the others as the file
    // has them.
    for (const Batch::Job& job : batch->jobs) touched.insert(job.source, states.value(job.source));
    QCoro::Task<> save = WriteStates(statePath, std::move(touched));
    if (marks) {
        QStringList fresh;
        for (const SourceReport& report : reports) fresh += report.newAddresses;
        marks->MarkNew(fresh);
    }
    // Awaited before the signal, so that a receiver calling FailureOf reads this refresh's result
    // from the file.
    co_await save;
    // The object may have gone away during the save, and emitting needs it.
    if (!*alive) throw RequestCanceled();
    emit refreshed(reports);
    co_return reports;
}

// Adds a new source as a title of its own. Unlike Refresh, it throws when the fetch fails or finds
// nothing, and the list is then left untouched.
QCoro::Task<SourceReport> FollowedSources::Follow(QString address) {
    address = address.trimmed();
    if (!IsWebAddress(address))
        throw AppError(QStringLiteral("Only http and https addresses can be followed: \"%1\".").arg(address));
    for (const ListModel::Followed& followed : model_.FollowedTitles()) {
        if (followed.source != address) continue;
        // Already followed, so it is only refreshed, and a failed fetch comes back inside the
        // report. Refresh does its own counting in running_, which is why the counting below
        // starts after this loop.
        QCoro::Task<QList<SourceReport>> refresh = Refresh({address});
        const QList<SourceReport> reports = co_await refresh;
        co_return reports.value(0);
    }
    ++running_;
    const std::shared_ptr<bool> alive = alive_;
    const auto done = qScopeGuard([this, alive] {
        if (*alive) --running_;
    });
    const CancelToken token = NewToken();
    // Takes the token out of active_ on every way out, thrown errors included, unless the object
    // and its list are gone.
    const auto letGo = qScopeGuard([this, alive, token] {
        if (*alive) active_.erase(std::find(active_.begin(), active_.end(), token));
    });
    const Deadline deadline(token, timeoutMs);
    Fetched fetched;
    try {
        QCoro::Task<Fetched> fetch = Fetch(address, {}, {}, token);
        fetched = co_await fetch;
    } catch (const RequestCanceled&) {
        // A cancellation that was not the deadline's goes on as it is; a timeout becomes a
        // sentence the user can read.
        if (!*alive || !deadline.Passed()) throw;
        throw AppError(deadline.Sentence(address));
    }
    if (!*alive) throw RequestCanceled();
    if (fetched.entries.isEmpty()) throw AppError(QStringLiteral("%1 lists no videos.").arg(HostOf(address)));

    SourceReport report;
    report.source = address;
    // simplified() trims and joins runs of white space, so a title of blanks alone counts as none
    // and the host is used.
    report.name = fetched.title.simplified().isEmpty() ? HostOf(address) : fetched.title.simplified();
    QList<NewItem> items;
    QStringList ids;
    QSet<QString> seen;
    for (const FeedEntry& entry : fetched.entries) {
        // `items` and `ids` skip repeats together and keep the same indexes, which the loop over
        // `ids` below relies on.
        if (seen.contains(entry.id)) continue;
        seen.insert(entry.id);
        items.append({entry.title, entry.address});
        ids.append(entry.id);
    }
    const ListModel::Added added = model_.AddFollowedTitle(kCategory, report.name, address, items);
    // newAddresses stays empty here: the entries of a newly followed source are not marked as new.
    report.added = added.items;
    if (added.items < items.size()) report.notice = WebPlaylistLimitMessage(added.items, int(items.size()));
    SourceState state{fetched.etag, fetched.lastModified, {}, {}};
    // Newest first in the feed; known oldest first.
    for (qsizetype k = added.items - 1; k >= 0 && state.known.size() < kKnownLimit; --k) state.known.append(ids[k]);
    QCoro::Task<> save = WriteStates(StatePath(model_.listPath), States{{address, state}});
    // No test of `alive` is needed after this wait: only the local report is used, and the guards
    // test the flag themselves.
    co_await save;
    co_return report;
}
