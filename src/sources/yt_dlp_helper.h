#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <optional>

// How a yt-dlp program can be kept warm: the Python that runs it, and where its
// module lives when that Python would not find it by itself (a zipapp).
struct WarmYtDlp {
    QString interpreter;
    QString modulePath;
};

// Reads the program's head: a Python script (a distribution's or pip's yt-dlp)
// names its interpreter in its first line; a zipapp is such a script with its
// module packed behind it. A frozen single-file program has no module to load.
std::optional<WarmYtDlp> WarmableYtDlp(const QString& program);

// One request to the warm helper; lives with whoever waits for it.
class YtDlpHelperRequest : public QObject {
    Q_OBJECT
public:
    enum class End {
        Waiting,
        Answered,   // status, out and err are what yt-dlp's command line would give
        Withdrawn,  // called off or timed out; no answer comes
        NoHelper,   // the helper could not answer (its module did not load, it crashed)
    };
    QStringList arguments;
    End end = End::Waiting;
    int status = 0;
    QByteArray out;
    QByteArray err;

signals:
    void ended();
};

// One long-lived Python process that has loaded yt-dlp's module and answers one
// request at a time over its pipes, a JSON line each way: a warm extraction
// takes a few hundredths of a second where a new process takes seconds.
//
// Requests queue in the order they come; one called off leaves the queue, or,
// already sent, has its answer dropped (and when that answer does not come
// soon the helper is started anew, so nothing waits behind a dead request).
// A request that times out while sent restarts the helper. The helper ends
// after kIdleMs without a request and when the application does.
class YtDlpHelper : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 10 * 60 * 1000;
    static constexpr int kDroppedAnswerGraceMs = 2000;

    // The program's one helper, owned by the application object.
    static YtDlpHelper& Instance();

    // Queues `request` for the yt-dlp `program`; its ended() tells the outcome.
    // A helper for another program (one just updated) is ended first.
    void Submit(YtDlpHelperRequest* request, const QString& program, const WarmYtDlp& how);
    // Calls off `request` (ended() with End::Withdrawn). `restart`: it did not
    // answer in time, so the helper is ended when the request was sent.
    void Withdraw(YtDlpHelperRequest* request, bool restart);
    // Loads the module ahead of the first request.
    void WarmUp(const QString& program, const WarmYtDlp& how);
    // Ends the helper; queued requests start a new one.
    void Restart();
    // Whether `program` failed to load its module before (it then runs cold).
    bool Refused(const QString& program) const { return refused_.contains(program); }

    bool Running() const { return process_ != nullptr; }
    qint64 ProcessId() const { return process_ ? process_->processId() : 0; }
    // The version the running helper's module gave; empty before it is ready.
    const QString& Version() const { return version_; }
    const QString& Program() const { return program_; }

private:
    explicit YtDlpHelper(QObject* parent);
    ~YtDlpHelper() override;
    void StartProcess();
    void EndProcess();
    void ProcessEnded(QProcess* ended);
    void ReadAnswers();
    void SendNext();
    void Finish(YtDlpHelperRequest* request, YtDlpHelperRequest::End end);

    QProcess* process_ = nullptr;
    QString program_;
    WarmYtDlp how_;
    bool ready_ = false;
    bool ending_ = false;  // the helper is being ended on purpose
    QString version_;
    QByteArray pending_;  // an answer line not yet complete
    std::deque<QPointer<YtDlpHelperRequest>> queue_;
    QPointer<YtDlpHelperRequest> sent_;
    quint64 sentId_ = 0;  // the request whose answer is awaited; 0: none
    quint64 nextId_ = 1;
    QTimer idle_;
    QTimer droppedAnswer_;
    QSet<QString> refused_;
};
