/*
 * Turns the error line of a failed yt-dlp run into one sentence for the user. The line is matched
 * against an ordered table of patterns, the kind of trouble found picks the sentence, and the
 * page's host is put into it. Two kinds, a page without a readable video and a site that changed,
 * go on to weigh the age of yt-dlp, since a newer one may help. Runs that timed out or never
 * started have no error line to read and get their sentence directly in YtDlpPageFailure. Nothing
 * is remembered from one call to the next.
 */
#include "sources/yt_dlp_words.h"


#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <utility>

namespace {

// yt-dlp's words for each trouble, the first that matches wins: the HTTP and
// connection failures first (an extractor names them in its own words around
// them), the age check before the sign-in ("Sign in to confirm your age").
const std::pair<YtDlpTrouble, const char*> kPatterns[] = {
    {YtDlpTrouble::NotFound, R"(HTTP Error 404\b)"},
    {YtDlpTrouble::Gone, R"(HTTP Error 410\b)"},
    {YtDlpTrouble::Forbidden, R"(HTTP Error 40[13]\b)"},
    {YtDlpTrouble::TooMany, R"(HTTP Error 429\b)"},
    {YtDlpTrouble::ServerError, R"(HTTP Error 5\d\d\b)"},
    {YtDlpTrouble::Refused, R"(Connection refused|Errno 111\b)"},
    {YtDlpTrouble::UnknownHost,
     R"(Name or service not known|name resolution|getaddrinfo failed|No address associated|nodename nor servname|Errno -[235]\b)"},
    {YtDlpTrouble::Insecure, R"(CERTIFICATE_VERIFY_FAILED|\bSSL\b|certificate)"},
    {YtDlpTrouble::NoAnswer, R"(timed out|Errno 110\b|No route to host|Network is unreachable|Connection reset)"},
    {YtDlpTrouble::AgeCheck, R"(age[- ]restricted|confirm your age|age verification|inappropriate for some users)"},
    {YtDlpTrouble::Private, R"(private video|video is private|is private\b)"},
    {YtDlpTrouble::Country,
     R"(not available in your country|geo[- ]?restrict|from your location|in your country|GeoRestricted)"},
    {YtDlpTrouble::SignIn,
     R"(sign in|log in|login|logged[- ]in|--cookies|--username|registered users|members[- ]only|requires authentication|subscribers only)"},
    {YtDlpTrouble::Removed,
     R"(video unavailable|has been removed|no longer available|been deleted|been terminated|does not exist|not available anymore)"},
    {YtDlpTrouble::NoVideo, R"(Unsupported URL|No video formats found|no video)"},
    {YtDlpTrouble::SiteChanged,
     R"(Unable to extract|Failed to parse|extraction failed|please report this issue|KeyError|TypeError|IndexError|AttributeError|Unable to decode)"},
};

// The page's host, short enough for one line.
QString HostName(const QString& pageAddress) {
    // Text without a host, such as a plain path, is shown itself. Anything over 60 characters
    // keeps its first 57 and gets three dots, so the result is at most 60 long.
    QString host = QUrl(pageAddress).host();
    if (host.isEmpty()) host = pageAddress;
    return host.size() > 60 ? host.left(57) + QStringLiteral("...") : host;
}

// The three digits after the words, "503" for "HTTP Error 503: Service Unavailable"; empty when
// the line has none.
QString StatusOf(const QString& errorLine) {
    static const QRegularExpression status(QStringLiteral("HTTP Error (\\d{3})"));
    return status.match(errorLine).captured(1);
}

}  // namespace

// Searches the whole line, in any case of letters, and stops at the first row that matches.
// "Unable to extract data: HTTP Error 404" is therefore NotFound and not SiteChanged. A new row
// has to stand before any broader one that would also match its lines.
YtDlpTrouble YtDlpTroubleOf(const QString& errorLine) {
    for (const auto& [trouble, pattern] : kPatterns) {
        const QRegularExpression words(QString::fromLatin1(pattern), QRegularExpression::CaseInsensitiveOption);
        if (words.match(errorLine).hasMatch()) return trouble;
    }
    // An empty line ends here too.
    return YtDlpTrouble::Other;
}

// Only the first three fields are read, so "2023.03.04.1" counts as "2023.03.04", and on 13 May
// 2023 it is 70 days old. A release dated after today gives a negative number, which the caller
// treats like an unknown version: not old.
int YtDlpAgeDays(const QString& version, QDate today) {
    const QDate released = QDate::fromString(version.section('.', 0, 2), QStringLiteral("yyyy.MM.dd"));
    if (!released.isValid()) return -1;
    return int(released.daysTo(today));
}

QString YtDlpSentence(const QString& pageAddress, const QString& errorLine, const QString& version, QDate today,
                      bool updateOffered) {
    const QString host = HostName(pageAddress);
    const YtDlpTrouble trouble = YtDlpTroubleOf(errorLine);
    QString sentence;
    // Most kinds return a finished sentence; the two that break leave theirs without a full stop,
    // because the ending depends on the age below. A new kind needs a case here, or the sentence
    // stays empty.
    switch (trouble) {
    case YtDlpTrouble::NotFound: return QStringLiteral("The page %1 was not found (404).").arg(host);
    case YtDlpTrouble::Gone: return QStringLiteral("The page %1 is gone (410).").arg(host);
    case YtDlpTrouble::Forbidden: return QStringLiteral("%1 refused to hand over the page (access denied).").arg(host);
    case YtDlpTrouble::TooMany:
        return QStringLiteral("%1 turns requests away for now (too many); try again later.").arg(host);
    case YtDlpTrouble::ServerError:
        // Both values go in with one call: a second arg() would search the inserted host again,
        // and an address may hold percent signs of its own.
        return QStringLiteral("%1 has a fault of its own (server error %2); try again later.")
            .arg(host, StatusOf(errorLine));
    case YtDlpTrouble::Refused: return QStringLiteral("%1 refused the connection.").arg(host);
    case YtDlpTrouble::NoAnswer: return QStringLiteral("%1 did not answer.").arg(host);
    case YtDlpTrouble::UnknownHost: return QStringLiteral("The host %1 is not known (no such name).").arg(host);
    case YtDlpTrouble::Insecure: return QStringLiteral("The secure connection to %1 could not be verified.").arg(host);
    case YtDlpTrouble::Private: return QStringLiteral("The video on %1 is private.").arg(host);
    case YtDlpTrouble::Removed: return QStringLiteral("The video on %1 was removed or is no longer there.").arg(host);
    case YtDlpTrouble::Country: return QStringLiteral("The video on %1 is not available in your country.").arg(host);
    case YtDlpTrouble::SignIn: return QStringLiteral("The video on %1 needs a sign-in.").arg(host);
    case YtDlpTrouble::AgeCheck:
        return QStringLiteral("The video on %1 is behind an age check the player cannot pass.").arg(host);
    case YtDlpTrouble::NoVideo: sentence = QStringLiteral("The page %1 holds no video yt-dlp can read").arg(host); break;
    case YtDlpTrouble::SiteChanged: sentence = QStringLiteral("yt-dlp cannot read the site %1 any more").arg(host); break;
    case YtDlpTrouble::Other: return QStringLiteral("yt-dlp could not read the page %1.").arg(host);
    }
    // What a newer yt-dlp may mend: an old one says so.
    const int age = YtDlpAgeDays(version, today);
    // At exactly 60 days the sentence just ends; the age is mentioned from 61 on. An unknown
    // version has age -1 and ends here as well.
    if (age <= kYtDlpOldDays) return sentence + '.';
    // Always grouped the English way, like the sentence around it: 1234 becomes "1,234".
    const QString days = QLocale(QLocale::English).toString(age);
    // Here arg() fills only the added piece, not the sentence before it, so a percent sign in the
    // host does no harm. Without the update on offer the age is stated but no menu entry is named.
    if (!updateOffered) return sentence + QStringLiteral(": yt-dlp %1 is %2 days old.").arg(version, days);
    return sentence + QStringLiteral(": yt-dlp %1 is %2 days old; Player \u2192 Update yt-dlp").arg(version, days);
}

AppError YtDlpPageFailure(const QString& pageAddress, const YtDlpFailed& failure, bool updateOffered) {
    const QString host = HostName(pageAddress);
    // Only a run that ended with an error goes on to have its words read.
    switch (failure.Why()) {
    case YtDlpFailed::Cause::TimedOut:
        return AppError(QStringLiteral("yt-dlp did not answer for %1 in time.").arg(host), failure.Message());
    case YtDlpFailed::Cause::NotStarted:
        return AppError(QStringLiteral("yt-dlp could not be started for %1.").arg(host), failure.Message());
    case YtDlpFailed::Cause::Failed: break;
    }
    // The detail is yt-dlp's own line where there is one, else the failure's message. With no line
    // the sentence is the general one for YtDlpTrouble::Other.
    return AppError(YtDlpSentence(pageAddress, failure.ErrorLine(), failure.Version(), QDate::currentDate(),
                                  updateOffered),
                    failure.ErrorLine().isEmpty() ? failure.Message() : failure.ErrorLine());
}
