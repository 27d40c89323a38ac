#pragma once

#include "platform/request_slot.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>

class HttpClient;

// The newest build number as the version file gives it: the whole body is one
// integer (leading blanks allowed, decimal with an optional sign, or hexadecimal
// behind "$", "0x" or "0X"; nothing may follow), within 32 bits signed.
std::optional<int32_t> BuildNumberOf(const QByteArray& body);

// Asks our web server for the newest published build and, when it is newer than
// ours, offers to open the product page. The request runs while the window goes on
// with its work; any failure is one line on stderr and nothing else. The question
// comes at most once per run.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr qint64 kMaxBodyBytes = 64 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr const char* kQuestion = "There is a new version available! Click OK to visit the website!";
    static constexpr const char* kCaption = "New version available";

    UpdateCheck(int buildNumber, QUrl versionFile, QUrl productPage, QObject* parent = nullptr);
    // A request still running is called off, without a word.
    ~UpdateCheck() override;

    // Sends the request and returns at once; finished() follows when it is over.
    void Start();
    bool Pending() const { return request_.Busy(); }
    // How long the server may stay silent before the check gives up.
    void SetTimeout(int ms);

    // The question box (true for OK) and the desktop's opener of web pages; tests
    // put their own in.
    std::function<bool(const QString& caption, const QString& text)> ask;
    std::function<bool(const QUrl&)> openPage;

signals:
    void finished();

private:
    QCoro::Task<> Check(CancelToken token);

    int buildNumber_;
    QUrl versionFile_;
    QUrl productPage_;
    HttpClient* http_;
    RequestSlot request_;
    bool asked_ = false;
};
