/*
 * Starts yt-dlp first when the settings allow it, fetches the page while that runs, and only then
 * waits for yt-dlp's answer. An AppError from either source just leaves its title empty, so the
 * other can still supply the name.
 */
#include "sources/page_title.h"

#include "net/http_client.h"
#include "sources/video_resolver.h"
#include "sources/yt_dlp.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextDocumentFragment>
#include <optional>

QString HtmlTitle(const QByteArray& page) {
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Only the first 1 MiB is searched, which bounds the lazy match on a huge page.
    const QRegularExpressionMatch match = title.match(QString::fromUtf8(page.left(1024 * 1024)));
    if (!match.hasMatch()) return {};
    return QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified();
}

QCoro::Task<QString> LookUpPageTitle(HttpClient& client, const ServiceSettings& settings, QString address,
                                     CancelToken token) {
    const CancelToken ytDlpToken = std::make_shared<RequestCancel>();
    // Stops yt-dlp on every way out, including a cancellation thrown while the page is still being
    // fetched.
    const auto stopYtDlp = qScopeGuard([ytDlpToken] { ytDlpToken->Cancel(); });
    std::optional<QCoro::Task<QByteArray>> ytDlp;
    if (VideoResolver::YtDlpReadsPages(settings))
        ytDlp.emplace(RunYtDlp(YtDlpVideoArguments(address, 0), ytDlpToken, 30000));
    QString pageTitle;
    try {
        QCoro::Task<HttpAnswer> get = client.Get(address, token);
        const HttpAnswer page = co_await get;
        pageTitle = HtmlTitle(page.body);
    } catch (const AppError&) {
        // yt-dlp may still know it.
    }
    token->ThrowIfCanceled();
    if (!ytDlp) co_return pageTitle;
    // From here a cancel of the caller's token must reach yt-dlp, which runs under its own token.
    token->SetAbort([ytDlpToken] { ytDlpToken->Cancel(); });
    QString title;
    try {
        const QByteArray json = co_await *ytDlp;
        title = ReadWebVideo(json).title.simplified();
    } catch (const AppError&) {
    } catch (const RequestCanceled&) {
    }
    token->SetAbort({});
    // Turns the RequestCanceled swallowed above back into one for the caller, if it was the caller
    // who cancelled.
    token->ThrowIfCanceled();
    co_return title.isEmpty() ? pageTitle : title;
}
