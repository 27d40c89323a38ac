#include "sources/update_check.h"

#include "desktop/message_box.h"
#include "net/http_client.h"
#include "platform/app_error.h"
#include "playlist/ini_file.h"

#include <QDesktopServices>
#include <cstdio>

namespace {

void Fail(const QString& why) { std::fprintf(stderr, "update check: %s\n", qPrintable(why)); }

// An https version file is never read from a plain http address.
QCoro::Task<> RefuseDowngrade(QString target) {
    if (!target.startsWith(QLatin1String("https:"), Qt::CaseInsensitive))
        throw AppError(QStringLiteral("The version file was redirected from https to %1.").arg(target));
    co_return;
}

}  // namespace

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
      http_(new HttpClient(this)) {
    http_->SetTimeout(kTimeoutMs);
    http_->SetMaxRedirects(kMaxRedirects);
}

// The request slot goes before the client (a child): the request unwinds first.
UpdateCheck::~UpdateCheck() = default;

void UpdateCheck::SetTimeout(int ms) { http_->SetTimeout(ms); }

void UpdateCheck::Start() {
    if (request_.Busy() || asked_) return;
    // Goes on by itself; it ends in finished(), or quietly with its owner.
    Check(request_.Renew());
}

QCoro::Task<> UpdateCheck::Check(CancelToken token) {
    const QString address = versionFile_.toString(QUrl::FullyEncoded);
    HttpRequest request;
    request.maxBodyBytes = kMaxBodyBytes;
    // Nobody waits for it: the cursor stays as it is.
    request.userWaits = false;
    if (versionFile_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        request.onRedirect = &RefuseDowngrade;
    std::optional<HttpAnswer> answer;
    try {
        QCoro::Task<HttpAnswer> get = http_->Get(address, token, request);
        answer = co_await get;
    } catch (const RequestCanceled&) {
        co_return;  // the check went with its owner: nothing of it is touched
    } catch (const AppError& e) {
        Fail(e.Message());
    }
    request_.Done(token);
    if (answer && answer->skipped) {
        Fail(QStringLiteral("the answer from %1 is not text").arg(versionFile_.toDisplayString()));
    } else if (answer) {
        const std::optional<int32_t> newest = BuildNumberOf(answer->body);
        if (!newest) {
            // One line, whatever the body holds.
            QString shown = QString::fromUtf8(answer->body.left(40));
            for (QChar& c : shown)
                if (c < u' ') c = u'?';
            Fail(QStringLiteral("'%1' from %2 is not a valid integer value").arg(shown, versionFile_.toDisplayString()));
        } else if (buildNumber_ < *newest && !asked_) {
            asked_ = true;
            if (ask(kCaption, kQuestion)) openPage(productPage_);
        }
    }
    emit finished();
}
