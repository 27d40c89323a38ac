#pragma once

#include "platform/app_error.h"

#include <QDate>
#include <QString>
#include <utility>

// Raised when yt-dlp failed: `Message()` is the reason in one line.
class YtDlpFailed : public AppError {
public:
    enum class Cause {
        Failed,      // it ran and ended with an error; the message is its ERROR: line
        TimedOut,    // it did not answer in time
        NotStarted,  // it could not be started
    };
    YtDlpFailed(Cause cause, QString message, QString errorLine = {}, QString version = {})
        : AppError(std::move(message)), cause_(cause), errorLine_(std::move(errorLine)), version_(std::move(version)) {}
    Cause Why() const { return cause_; }
    // yt-dlp's own last ERROR: line, without that word; empty when it gave none.
    const QString& ErrorLine() const { return errorLine_; }
    // The version of the yt-dlp that failed, where its age matters (a site it no
    // longer reads); else empty.
    const QString& Version() const { return version_; }

private:
    Cause cause_;
    QString errorLine_;
    QString version_;
};

// What went wrong, read from yt-dlp's ERROR: line.
enum class YtDlpTrouble {
    Other,
    NotFound,     // HTTP 404
    Gone,         // HTTP 410
    Forbidden,    // HTTP 401/403
    TooMany,      // HTTP 429
    ServerError,  // HTTP 5xx
    Refused,      // the connection was refused
    NoAnswer,     // timed out, unreachable
    UnknownHost,  // the name does not resolve
    Insecure,     // TLS: the certificate or the handshake
    NoVideo,      // the page holds no video yt-dlp can read
    Private,
    Removed,
    Country,      // not available in the user's country
    SignIn,
    AgeCheck,
    SiteChanged,  // yt-dlp's extractor no longer understands the site
};

YtDlpTrouble YtDlpTroubleOf(const QString& errorLine);

// Days since the release a yt-dlp version names ("2023.03.04"); -1 when the
// text is no version.
int YtDlpAgeDays(const QString& version, QDate today);
// A yt-dlp older than this is offered an update when a page fails in a way a
// newer one may mend.
inline constexpr int kYtDlpOldDays = 60;

// The one sentence for a page yt-dlp could not read, naming the page's host
// (at most about 160 characters; never yt-dlp's own words). `version` is the
// yt-dlp that failed (empty: unknown); `updateOffered`: the player may offer
// its update.
QString YtDlpSentence(const QString& pageAddress, const QString& errorLine, const QString& version, QDate today,
                      bool updateOffered);

// The failure to show for `pageAddress`: the sentence, with yt-dlp's own line
// as its detail (the tooltip).
AppError YtDlpPageFailure(const QString& pageAddress, const YtDlpFailed& failure, bool updateOffered);
