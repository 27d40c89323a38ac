// yt-dlp's error lines, as it prints them, in the player's words.
#include "sources/yt_dlp.h"
#include "sources/yt_dlp_words.h"

#include <gtest/gtest.h>

namespace {

// Checks how yt-dlp's error lines become the player's sentences, with no server or process
// involved. YtDlpTroubleOf sorts a line into a kind of trouble; YtDlpSentence joins that kind with
// the page's host and, where it matters, the age of yt-dlp; YtDlpPageFailure packs the result into
// the error the player shows. The day is handed to YtDlpSentence and YtDlpAgeDays, so the ages
// expected here do not shift with the calendar.
const QString kPage = "https://www.example.test/watch?v=1";
// Three years from 2023.03.04 to 2026.03.04 make 1,096 days, the leap day of 2024 included, and
// four more lead to the 8th.
const QDate kToday(2026, 3, 8);  // 1,100 days after 2023.03.04
// A tail that yt-dlp adds to some errors. It is put behind several lines below to show that
// neither its advice nor its link gets into a sentence.
const QString kReport = "; please report this issue on  https://github.com/yt-dlp/yt-dlp/issues?q= , filling out the "
                        "appropriate issue template. Confirm you are on the latest version using  yt-dlp -U";

TEST(YtDlpWords, EachTroubleIsOneSentenceNamingTheHost) {
    // Several lines share words, so the sorting cannot stop at the first familiar one. "Video
    // unavailable" opens both the removed and the country case, and "Sign in" stands in the
    // private and the age check case, though neither is the plain sign-in trouble.
    const struct {
        YtDlpTrouble trouble;
        QString line;  // recorded: yt-dlp's ERROR: line without that word
        QString sentence;
    } cases[] = {
        {YtDlpTrouble::NotFound,
         "[generic] None: Unable to download webpage: HTTP Error 404: Not Found (caused by <HTTPError 404: 'Not "
         "Found'>)" + kReport,
         "The page www.example.test was not found (404)."},
        {YtDlpTrouble::Gone, "[generic] None: Unable to download webpage: HTTP Error 410: Gone (caused by <HTTPError 410: 'Gone'>)",
         "The page www.example.test is gone (410)."},
        {YtDlpTrouble::Forbidden,
         "[generic] None: Unable to download webpage: HTTP Error 403: Forbidden (caused by <HTTPError 403: 'Forbidden'>)",
         "www.example.test refused to hand over the page (access denied)."},
        {YtDlpTrouble::TooMany,
         "[youtube] abc: Unable to download API page: HTTP Error 429: Too Many Requests (caused by <HTTPError 429: "
         "'Too Many Requests'>)",
         "www.example.test turns requests away for now (too many); try again later."},
        {YtDlpTrouble::ServerError,
         "[generic] None: Unable to download webpage: HTTP Error 503: Service Unavailable (caused by <HTTPError 503: "
         "'Service Unavailable'>)",
         "www.example.test has a fault of its own (server error 503); try again later."},
        {YtDlpTrouble::Refused,
         "[generic] None: Unable to download webpage: <urlopen error [Errno 111] Connection refused> (caused by "
         "URLError(ConnectionRefusedError(111, 'Connection refused')))",
         "www.example.test refused the connection."},
        {YtDlpTrouble::NoAnswer,
         "[generic] None: Unable to download webpage: The read operation timed out (caused by TimeoutError('The read "
         "operation timed out'))",
         "www.example.test did not answer."},
        {YtDlpTrouble::UnknownHost,
         "[generic] None: Unable to download webpage: <urlopen error [Errno -2] Name or service not known> (caused by "
         "URLError(gaierror(-2, 'Name or service not known')))",
         "The host www.example.test is not known (no such name)."},
        {YtDlpTrouble::Insecure,
         "[generic] None: Unable to download webpage: <urlopen error [SSL: CERTIFICATE_VERIFY_FAILED] certificate "
         "verify failed: self-signed certificate (_ssl.c:992)> (caused by URLError(SSLCertVerificationError(1, '[SSL: "
         "CERTIFICATE_VERIFY_FAILED] certificate verify failed: self-signed certificate (_ssl.c:992)')))",
         "The secure connection to www.example.test could not be verified."},
        {YtDlpTrouble::NoVideo, "[generic] Unsupported URL: https://www.example.test/watch?v=1",
         "The page www.example.test holds no video yt-dlp can read."},
        {YtDlpTrouble::Private, "[youtube] dQw4w9WgXcQ: Private video. Sign in if you've been granted access to this video",
         "The video on www.example.test is private."},
        {YtDlpTrouble::Removed, "[youtube] dQw4w9WgXcQ: Video unavailable. This video has been removed by the uploader",
         "The video on www.example.test was removed or is no longer there."},
        {YtDlpTrouble::Country,
         "[youtube] dQw4w9WgXcQ: Video unavailable. The uploader has not made this video available in your country",
         "The video on www.example.test is not available in your country."},
        {YtDlpTrouble::SignIn,
         "[instagram] C1: Requested content is not available, rate-limit reached or login required. Use --cookies, "
         "--cookies-from-browser, --username and --password, or --netrc (instagram) to provide account credentials",
         "The video on www.example.test needs a sign-in."},
        {YtDlpTrouble::AgeCheck,
         "[youtube] abc: Sign in to confirm your age. This video may be inappropriate for some users.",
         "The video on www.example.test is behind an age check the player cannot pass."},
        {YtDlpTrouble::SiteChanged, "[youtube] abc: Unable to extract uploader id" + kReport,
         "yt-dlp cannot read the site www.example.test any more."},
        {YtDlpTrouble::Other, "Something yt-dlp never said before", "yt-dlp could not read the page www.example.test."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(YtDlpTroubleOf(c.line), c.trouble);
        // A yt-dlp of the day it ran: no word of its age.
        const QString sentence = YtDlpSentence(kPage, c.line, "2026.03.01", kToday, true);
        // The version is 7 days older than kToday. The offer of an update is allowed by the last
        // argument, yet nothing of it may appear for so young a yt-dlp.
        EXPECT_EQ(sentence, c.sentence);
        // 160 characters is the longest a sentence may be; the test with the long host below holds
        // it to the same limit.
        EXPECT_LE(sentence.size(), 160);
        // Pieces of yt-dlp's raw output that must not leak through. The comparison minds case, so
        // "http" catches addresses but would not catch "HTTP Error".
        for (const char* raw : {"None:", "ERROR", "caused by", "Errno", "URLError", "Error(", "[generic]", "http"})
            EXPECT_FALSE(sentence.contains(QLatin1String(raw))) << raw;
    }
}

// Age is mentioned only if the trouble is one a newer yt-dlp might cure, the version can be read
// as a date and it is old enough. The 60 days of the third case are 24 left in January, 28 in
// February and 8 in March.
TEST(YtDlpWords, AnOldYtDlpOffersItsUpdateWhereANewerOneMayRead) {
    const QString changed = "[youtube] abc: Unable to extract uploader id" + kReport;
    // With the last argument true, the age is followed by the menu entry that starts the update;
    // the days are written with a comma between the thousands.
    EXPECT_EQ(YtDlpSentence(kPage, changed, "2023.03.04", kToday, true),
              "yt-dlp cannot read the site www.example.test any more: yt-dlp 2023.03.04 is 1,100 days old; "
              "Player \u2192 Update yt-dlp");
    // With the last argument false the sentence ends after the age, so no update is offered where
    // none can be had.
    EXPECT_EQ(YtDlpSentence(kPage, "[generic] Unsupported URL: " + kPage, "2023.03.04", kToday, false),
              "The page www.example.test holds no video yt-dlp can read: yt-dlp 2023.03.04 is 1,100 days old.");
    // 60 days is not old yet; a refused connection is no matter of age; an
    // unknown version says nothing of it.
    EXPECT_EQ(YtDlpSentence(kPage, changed, "2026.01.07", kToday, true),
              "yt-dlp cannot read the site www.example.test any more.");
    EXPECT_EQ(YtDlpSentence(kPage, "[generic] None: <urlopen error [Errno 111] Connection refused>", "2023.03.04",
                            kToday, true),
              "www.example.test refused the connection.");
    EXPECT_EQ(YtDlpSentence(kPage, changed, "", kToday, true), "yt-dlp cannot read the site www.example.test any more.");
    // The host alone has 205 characters, more than the whole sentence may have. It cannot be
    // carried in full, and the age and the offer must fit the limit as well.
    const QString longHost = "https://" + QString(200, 'a') + ".test/";
    EXPECT_LE(YtDlpSentence(longHost, changed, "2023.03.04", kToday, true).size(), 160);
}

TEST(YtDlpWords, TheFailureCarriesYtDlpsOwnLineForTheTooltip) {
    const QString line = "[generic] None: Unable to download webpage: HTTP Error 404: Not Found";
    // The version given is old, but a missing page is no matter of age, so the message expected
    // below is the same on whatever day the test runs.
    const AppError failure =
        YtDlpPageFailure(kPage, YtDlpFailed(YtDlpFailed::Cause::Failed, line, line, "2023.03.04"), true);
    EXPECT_EQ(failure.Message(), "The page www.example.test was not found (404).");
    // The raw line is kept unchanged as the detail, although the message itself leaves all of it
    // out but the 404.
    EXPECT_EQ(failure.Detail(), line);
    // A time-out brings no ERROR: line to sort, so the message follows from the cause alone and
    // still names the host.
    const AppError late =
        YtDlpPageFailure(kPage, YtDlpFailed(YtDlpFailed::Cause::TimedOut, "yt-dlp did not answer within 30 seconds"), true);
    EXPECT_EQ(late.Message(), "yt-dlp did not answer for www.example.test in time.");
}

TEST(YtDlpWords, VersionsAndTheirAge) {
    // Only the sign of the result counts: below zero means that the first version is the older
    // one.
    EXPECT_LT(YtDlpVersionOrder("2023.03.04", "2024.12.23"), 0);
    // A further part behind the date makes a version later than the same date without it.
    EXPECT_GT(YtDlpVersionOrder("2024.12.23.1", "2024.12.23"), 0);
    EXPECT_EQ(YtDlpVersionOrder("2024.12.23", "2024.12.23"), 0);
    // Text that is no version ranks below a real one, so a copy whose version cannot be read does
    // not win over one that has a date.
    EXPECT_LT(YtDlpVersionOrder("not a version", "2023.03.04"), 0);
    EXPECT_EQ(YtDlpAgeDays("2023.03.04", kToday), 1100);
    // Only the first three parts make the date; the fourth is left out of the count, which gives
    // one day from the 23rd to the 24th.
    EXPECT_EQ(YtDlpAgeDays("2024.12.23.232653", QDate(2024, 12, 24)), 1);
    // Unknown age is -1, not 0, because 0 is the true age of a version released the same day.
    EXPECT_EQ(YtDlpAgeDays("x", kToday), -1);
}

}  // namespace
