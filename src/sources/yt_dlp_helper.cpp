/*
 * Keeps one Python process with yt-dlp's module loaded and passes requests to it one at a time.
 * WarmableYtDlp finds the interpreter; Submit queues a request, and SendNext writes it once the
 * process has reported ready and no answer is awaited. ReadAnswers matches the reply by id,
 * finishes the request and sends the next. Each end of the process, wanted or not, goes through
 * ProcessEnded, which settles the request in flight and restarts for those still queued. sentId_
 * says whether the process is busy, sent_ whether someone still wants the answer.
 */
#include "sources/yt_dlp_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// A zip archive ends with its directory's end record, within the last 64 KiB.
bool EndsAsZip(QFile& file) {
    const qint64 size = file.size();
    // The end record has 22 fixed bytes and a comment that may follow, so the search covers both.
    // A 10-byte file gives a tail of 10 and is no zip.
    const qint64 tail = std::min<qint64>(size, 65536 + 22);
    if (tail < 22 || !file.seek(size - tail)) return false;
    return file.read(tail).contains(QByteArrayLiteral("PK\x05\x06"));
}

QString ScriptText() {
    QFile script(QStringLiteral(":/sources/yt_dlp_helper.py"));
    // An empty script makes Python exit without reporting ready, and ProcessEnded then marks the
    // program as refused.
    if (!script.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(script.readAll());
}

}  // namespace

std::optional<WarmYtDlp> WarmableYtDlp(const QString& program) {
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The length limit matters for binaries, whose first "line" could run on for megabytes.
    const QByteArray firstLine = file.readLine(512).trimmed();
    if (!firstLine.startsWith("#!")) return std::nullopt;
    QStringList words = QString::fromLocal8Bit(firstLine.mid(2)).split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return std::nullopt;
    QString interpreter = words.takeFirst();
    // "#!/usr/bin/env python3": the Python the kernel would start is the first on PATH.
    if (QFileInfo(interpreter).fileName() == QLatin1String("env")) {
        // An option after env, such as -S, changes how the rest of the line is read, so such a
        // program runs cold.
        if (words.isEmpty() || words.first().startsWith('-')) return std::nullopt;
        interpreter = QStandardPaths::findExecutable(words.first());
    }
    // Names such as "python3.11" pass. A shell wrapper, or an env name not found on PATH, does
    // not.
    if (interpreter.isEmpty() || !QFileInfo(interpreter).fileName().startsWith(QLatin1String("python")))
        return std::nullopt;
    WarmYtDlp how{interpreter, {}};
    // The path must be absolute, because StartProcess runs the helper in the root folder, where a
    // relative one would point elsewhere.
    if (EndsAsZip(file)) how.modulePath = QFileInfo(program).absoluteFilePath();
    return how;
}

YtDlpHelper& YtDlpHelper::Instance() {
    // Made with the application and gone with it: the helper ends with the program.
    static QPointer<YtDlpHelper> helper;
    if (!helper) helper = new YtDlpHelper(QCoreApplication::instance());
    return *helper;
}

YtDlpHelper::YtDlpHelper(QObject* parent) : QObject(parent) {
    idle_.setSingleShot(true);
    idle_.setInterval(kIdleMs);
    connect(&idle_, &QTimer::timeout, this, [this] {
        if (queue_.empty() && !sentId_) EndProcess();
    });
    droppedAnswer_.setSingleShot(true);
    droppedAnswer_.setInterval(kDroppedAnswerGraceMs);
    connect(&droppedAnswer_, &QTimer::timeout, this, [this] {
        // sentId_ set with sent_ null means that the process still works on a request nobody waits
        // for; past the grace time it is ended.
        if (sentId_ && !sent_) EndProcess();
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // The queue is emptied first, else ProcessEnded would start a new process for the
            // requests left while the program quits.
            queue_.clear();
            EndProcess();
        });
}

void YtDlpHelper::Submit(YtDlpHelperRequest* request, const QString& program, const WarmYtDlp& how) {
    // Compared before program_ is overwritten. The new program must be in place before EndProcess,
    // since ProcessEnded may at once start a process for requests already queued.
    const bool otherProgram = program != program_;
    program_ = program;
    how_ = how;
    if (process_ && otherProgram) EndProcess();
    request->end = YtDlpHelperRequest::End::Waiting;
    queue_.emplace_back(request);
    if (!process_) StartProcess();
    SendNext();
}

void YtDlpHelper::WarmUp(const QString& program, const WarmYtDlp& how) {
    if (refused_.contains(program) || (process_ && program == program_)) return;
    if (process_) EndProcess();
    program_ = program;
    how_ = how;
    StartProcess();
    // Starts the idle time now, so a helper that is warmed up but never asked also ends.
    idle_.start();
}

// Gone with the program: the helper is ended here, where waiting for its end
// holds nothing up any more, rather than left for the process object to find
// still running.
YtDlpHelper::~YtDlpHelper() {
    // Also the ones killed earlier that have not ended yet.
    for (QProcess* process : findChildren<QProcess*>()) {
        if (process->state() == QProcess::NotRunning) continue;
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

void YtDlpHelper::Withdraw(YtDlpHelperRequest* request, bool restart) {
    // A request already finished is left alone, so ended() is not sent a second time for it.
    if (request->end != YtDlpHelperRequest::End::Waiting) return;
    std::erase(queue_, QPointer<YtDlpHelperRequest>(request));
    if (sent_ == request) {
        // Its answer, when it comes, is dropped.
        sent_ = nullptr;
        if (restart)
            EndProcess();
        else
            droppedAnswer_.start();
    }
    Finish(request, YtDlpHelperRequest::End::Withdrawn);
}

void YtDlpHelper::Restart() { EndProcess(); }

void YtDlpHelper::StartProcess() {
    const QString script = ScriptText();
    process_ = new QProcess(this);
    ready_ = false;
    ending_ = false;
    version_.clear();
    pending_.clear();
    process_->setProgram(how_.interpreter);
    process_->setArguments({QStringLiteral("-c"), script, how_.modulePath});
    // Nothing in the working folder may pass for yt-dlp's module.
    process_->setWorkingDirectory(QDir::rootPath());
    // Each handler keeps the process it was made for, so a late signal from a replaced one is not
    // taken for the current one's.
    QProcess* process = process_;
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process == process_) ReadAnswers();
    });
    connect(process, &QProcess::finished, this, [this, process] { ProcessEnded(process); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) ProcessEnded(process);
    });
    process->start();
}

void YtDlpHelper::EndProcess() {
    if (!process_) return;
    ending_ = true;
    // Killed rather than asked: a request may be running in it.
    process_->kill();
    // Called directly rather than on the finished signal, so the state is reset at once and a new
    // process can start while the killed one is still ending.
    ProcessEnded(process_);
}

void YtDlpHelper::ProcessEnded(QProcess* ended) {
    // One end can be reported more than once, as by EndProcess and then by a signal; only the
    // first finds the process current.
    if (ended != process_) return;
    const bool wasReady = ready_;
    const bool onPurpose = ending_;
    process_ = nullptr;
    ready_ = false;
    version_.clear();
    idle_.stop();
    droppedAnswer_.stop();
    sentId_ = 0;
    // Must come before the connection below, and drops just the handlers on this object.
    ended->disconnect(this);
    // Never deleted inside its own signal, nor while still running: a killed
    // process is let go of once it has ended.
    if (ended->state() == QProcess::NotRunning) {
        ended->deleteLater();
    } else {
        connect(ended, &QProcess::finished, ended, &QObject::deleteLater);
    }
    // A crash after ready does not count against the program: the request in flight gets NoHelper
    // and the queue goes to a new process.
    if (!wasReady && !onPurpose) {
        // The module did not load: this yt-dlp runs one process per page.
        const QByteArray why = ended->readAllStandardError().trimmed();
        std::fprintf(stderr, "TVRPlayer: yt-dlp's module could not be kept loaded (%s); each page starts yt-dlp\n",
                     why.isEmpty() ? "the helper ended" : why.split('\n').last().constData());
        refused_.insert(program_);
    }
    if (YtDlpHelperRequest* request = sent_.data()) {
        sent_ = nullptr;
        Finish(request, YtDlpHelperRequest::End::NoHelper);
    }
    if (refused_.contains(program_)) {
        while (!queue_.empty()) {
            QPointer<YtDlpHelperRequest> request = queue_.front();
            // Taken off the queue before Finish, whose signal may run code that calls back into
            // this object.
            queue_.pop_front();
            if (request) Finish(request, YtDlpHelperRequest::End::NoHelper);
        }
        return;
    }
    // Requests whose owner destroyed them are null by now; without this a process could be started
    // for nobody.
    std::erase(queue_, QPointer<YtDlpHelperRequest>());
    if (!queue_.empty()) StartProcess();
}

void YtDlpHelper::ReadAnswers() {
    // Output arrives in pieces of any size: half a line waits in pending_ for its rest, and
    // several lines are taken one by one.
    pending_ += process_->readAllStandardOutput();
    qsizetype end;
    // process_ is tested on each round because finishing a request may lead to the helper being
    // ended.
    while (process_ && (end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        if (answer.contains(QLatin1String("ready"))) {
            ready_ = true;
            version_ = answer.value(QLatin1String("ready")).toString();
        } else if (sentId_ && answer.value(QLatin1String("id")).toInteger() == qint64(sentId_)) {
            // The process is free again even if the request was withdrawn; in that case sent_ is
            // null and the answer is dropped.
            sentId_ = 0;
            droppedAnswer_.stop();
            if (YtDlpHelperRequest* request = std::exchange(sent_, nullptr).data()) {
                // An answer without a status counts as failed, with 1, rather than as success.
                request->status = answer.value(QLatin1String("status")).toInt(1);
                request->out = answer.value(QLatin1String("out")).toString().toUtf8();
                request->err = answer.value(QLatin1String("err")).toString().toUtf8();
                Finish(request, YtDlpHelperRequest::End::Answered);
            }
        }
        SendNext();
    }
}

void YtDlpHelper::SendNext() {
    // Requests wait here while the module loads. The ready line and each answer lead back to this
    // call, which keeps the queue moving.
    if (!process_ || !ready_ || sentId_) return;
    while (!queue_.empty() && !queue_.front()) queue_.pop_front();
    if (queue_.empty()) {
        idle_.start();
        return;
    }
    idle_.stop();
    sent_ = queue_.front();
    queue_.pop_front();
    sentId_ = nextId_++;
    const QJsonObject request{{QStringLiteral("id"), qint64(sentId_)},
                              {QStringLiteral("args"), QJsonArray::fromStringList(sent_->arguments)}};
    // The newline ends the message; compact JSON has none of its own, since line breaks inside
    // strings are escaped.
    process_->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
}

void YtDlpHelper::Finish(YtDlpHelperRequest* request, YtDlpHelperRequest::End end) {
    // Set before the signal, so that whoever it wakes finds the outcome in place.
    request->end = end;
    emit request->ended();
}
