#pragma once

#include "platform/request_slot.h"
#include "sources/feed_reader.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class HttpClient;
class ListModel;
class WatchMarks;

// What one source's follow or refresh came to.
struct SourceReport {
    QString source;  // the address followed
    QString name;    // its sub-category's name
    int added = 0;
    bool unchanged = false;  // the server said 304: nothing was read
    QString failure;         // one sentence; empty when it went well
    QString notice;          // not a failure: the list's limit held, say
    QStringList newAddresses;
};

// The lines a follow or refresh prints: "Following/<name>: 2 new" per source.
QString ReportLine(const SourceReport& report);

// Feeds and playlist or channel pages a list follows. Each is a sub-category of
// the category "Following" whose section names the address it follows; what a
// refresh needs besides (the validators for conditional requests, the ids of
// the entries seen, the last failure) is kept in a file beside the list,
// "<list>.follow", so the list file reads as ever.
//
// A source is read by the player itself when it is an RSS 2.0 or Atom feed,
// and by yt-dlp (--flat-playlist) when it is a page. A refresh asks at most
// `parallel` sources at once, each within `timeoutMs`, with If-None-Match /
// If-Modified-Since; the new entries of all of them go in at the top of their
// sub-categories in one save of the list, and none when nothing is new. An
// entry seen once is never added again, so a deleted one stays deleted.
class FollowedSources : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCategory = "Following";

    FollowedSources(ListModel& model, HttpClient& http, QObject* parent = nullptr);
    ~FollowedSources() override;

    // Follows `address`: a new sub-category under "Following", filled at once,
    // newest first. An address followed already is refreshed instead. Raises
    // AppError with the reason when the source cannot be followed.
    QCoro::Task<SourceReport> Follow(QString address);
    // Refreshes the sources given, or every one the list follows.
    QCoro::Task<QList<SourceReport>> Refresh(QStringList sources = {});
    bool Busy() const { return running_ > 0; }

    // The last failure of a source, empty when its last refresh went well.
    QString FailureOf(const QString& source) const;
    // Where the list's following state is kept.
    static QString StatePath(const QString& listPath);

    int parallel = 4;
    int timeoutMs = 60000;
    bool ytDlp = true;  // pages go to yt-dlp; off, only feeds are followed
    // Marks what a refresh adds as new; none: nothing is marked.
    WatchMarks* marks = nullptr;

signals:
    // A refresh ended (also one the user did not start).
    void refreshed(const QList<SourceReport>& reports);

private:
    struct Fetched;
    struct Batch;
    QCoro::Task<Fetched> Fetch(QString address, QByteArray etag, QByteArray lastModified, CancelToken token);
    QCoro::Task<> Worker(std::shared_ptr<Batch> batch);
    CancelToken NewToken();

    ListModel& model_;
    HttpClient& http_;
    std::vector<CancelToken> active_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int running_ = 0;
};
