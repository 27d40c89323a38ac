/*
 * Fetches a build number from the web and, when it is higher than the program's own, asks whether
 * to open the product page. Start sends the request, the body gathers in body_ as it arrives, and
 * Answered judges the result. Failures are only printed to stderr, and finished is emitted after
 * them as well.
 */
#include "app/update_check.h"

#include "net/http_client.h"
#include "desktop/message_box.h"
#include "playlist/ini_file.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

std::optional<int32_t> BuildNumberOf(const QByteArray& body) {
    // The same integer syntax as the INI files, which is also what the version
    // file has always been read with.
    int32_t value;
    if (!ParseIniInteger({body.constData(), size_t(body.size())}, &value)) return std::nullopt;
    return value;
}

UpdateCheck::UpdateCheck(int buildNumber, QUrl versionFile, QUrl productPage, QObject* parent)
    : QObject(parent),
      ask(&MessageBox::Confirm),
      openPage(&QDesktopServices::openUrl),
      buildNumber_(buildNumber),
      versionFile_(std::move(versionFile)),
      productPage_(std::move(productPage)),
      network_(new QNetworkAccessManager(this)) {
    network_->setProxy(QNetworkProxy::NoProxy);
}

UpdateCheck::~UpdateCheck() {
    if (reply_) {
        // abort() emits finished at once, which would run Answered on an object being destroyed;
        // disconnecting first prevents that.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void UpdateCheck::Start() {
    // A call does nothing while a request is under way or once the question has been put.
    if (reply_ || asked_) return;
    const QString scheme = versionFile_.scheme().toLower();
    if (!versionFile_.isValid() || (scheme != "http" && scheme != "https")) {
        Fail(QStringLiteral("\"%1\" is not a web address").arg(versionFile_.toString()));
        // This comes before Start returns, so a listener has to be connected before the call.
        emit finished();
        return;
    }
    QNetworkRequest request(versionFile_);
    request.setRawHeader("Accept", HttpClient::kAccept);
    request.setRawHeader("User-Agent", HttpClient::kUserAgent);
    // Redirects from https down to http are not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(timeoutMs_);
    body_.clear();
    tooLarge_ = false;
    reply_ = network_->get(request);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        body_ += reply_->readAll();
        if (body_.size() > kMaxBodyBytes) {
            // Set before abort(), because abort() runs Answered straight away and that reads the
            // flag. On return reply_ is already null, so nothing after the abort may use it.
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &UpdateCheck::Answered);
}

void UpdateCheck::Fail(const QString& why) {
    std::fprintf(stderr, "update check: %s\n", qPrintable(why));
}

void UpdateCheck::Answered() {
    QNetworkReply* reply = reply_;
    // Clearing this lets Start run again. The reply itself is freed later, as its own signal is
    // still being handled.
    reply_ = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto error = reply->error();
    // Tested first: the abort for size also reports OperationCanceledError and would otherwise be
    // told as a timeout.
    if (tooLarge_) {
        Fail(QStringLiteral("the answer from %1 is larger than %2 bytes")
                 .arg(versionFile_.toDisplayString())
                 .arg(kMaxBodyBytes));
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        Fail(QStringLiteral("%1 did not answer within %2 seconds")
                 .arg(versionFile_.toDisplayString(), QString::number(timeoutMs_ / 1000.0, 'g', 3)));
    } else if (error != QNetworkReply::NoError || status < 200 || status >= 300) {
        Fail(QStringLiteral("could not fetch %1: %2").arg(versionFile_.toDisplayString(), reply->errorString()));
    } else {
        // Takes whatever came in after the last readyRead.
        body_ += reply->readAll();
        const std::optional<int32_t> newest = BuildNumberOf(body_);
        if (!newest) {
            // One line, whatever the body holds.
            QString shown = QString::fromUtf8(body_.left(40));
            for (QChar& c : shown)
                if (c < u' ') c = u'?';
            Fail(QStringLiteral("'%1' from %2 is not a valid integer value").arg(shown, versionFile_.toDisplayString()));
        } else if (buildNumber_ < *newest && !asked_) {
            // Only a higher number asks: with build 120, an answer of 120 stays silent and 121
            // asks. The flag is set before the question, so a Start called while it is open
            // returns at once.
            asked_ = true;
            if (ask(kCaption, kQuestion)) openPage(productPage_);
        }
    }
    emit finished();
}
