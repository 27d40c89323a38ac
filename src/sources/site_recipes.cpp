#include "sources/site_recipes.h"

#include "sources/text_cut.h"
#include "sources/url_escaping.h"
#include "sources/web_address.h"

#include <array>

using TextCut::Copy;
using TextCut::From;
using TextCut::Pos;

namespace {

// The texts the recipes look for in pages and addresses.
namespace Marker {
constexpr QByteArrayView kVideoId = "&v=";                                                   // 1
constexpr QByteArrayView kQuote = "'";                                                       // 2
constexpr QByteArrayView kTicket = "&t=";                                                    // 3
constexpr QByteArrayView kGooglePlayer = "googleplayer.swf?&videoUrl";                       // 4
constexpr QByteArrayView kGoogleSignature = "%26sigh";                                       // 5
constexpr QByteArrayView kRejected = "so.addVariable(\"errorTitle\", \"Content rejected.\");";  // 6
constexpr QByteArrayView kFlashVarsUrl = "flashvars=\"url=";                                 // 7
constexpr QByteArrayView kDuration = "&duration=";                                           // 8
constexpr QByteArrayView kUrlVariable = "so.addVariable(\"url\"";                            // 9
constexpr QByteArrayView kPrevUrlVariable = "so.addVariable(\"prevURL\"";                    // 10
constexpr QByteArrayView kFlvPlayer = "flvplayer.swf";                                       // 11
constexpr QByteArrayView kPlayerUrl = "playerURL=";                                          // 12
constexpr QByteArrayView kAviQuery = "avi?";                                                 // 13
}  // namespace Marker

bool Has(const QByteArray& text, QByteArrayView what) {
    return !what.isEmpty() && text.contains(what);
}

// --- YouTube: the video id and ticket of the page give the video endpoint.

bool IsYoutube(const QByteArray& address, const ServiceSettings&) {
    return address.contains("youtube");
}

QCoro::Task<bool> CutYoutube(RecipeRun& run) {
    run.siteName = QStringLiteral("Youtube");
    run.siteNamed = true;
    const int v = Pos(Marker::kVideoId, run.page);
    const int t = Pos(Marker::kTicket, run.page);
    if (v == 0 || t == 0) co_return false;
    const QByteArray idRest = From(run.page, v + 3);
    const QByteArray ticketRest = From(run.page, t + 3);
    const int idEnd = Pos(Marker::kQuote, idRest);
    const int ticketEnd = Pos("&", ticketRest);
    if (idEnd == 0 || ticketEnd == 0) co_return false;
    run.address = "http://" + run.settings.youtubeVideoHost.toUtf8() + "/get_video.php?video_id=" +
                  Copy(idRest, 1, idEnd - 1) + "&t=" + Copy(ticketRest, 1, ticketEnd - 1) + "&.flv";
    co_return true;
}

// --- Google Video: the escaped video address handed to its player.

bool IsGoogleVideo(const QByteArray& address, const ServiceSettings& s) {
    return Has(address, s.googleVideoMatch.toUtf8());
}

QCoro::Task<bool> CutGoogleVideo(RecipeRun& run) {
    run.siteName = QStringLiteral("Google Video");
    run.siteNamed = true;
    const int p = Pos(Marker::kGooglePlayer, run.page);
    if (p == 0) co_return false;
    const QByteArray rest = From(run.page, p);
    const int q = Pos(Marker::kGoogleSignature, rest);
    if (q == 0) co_return false;
    // Skip the marker and the 6 characters after it; keep "%26s" of the signature.
    run.address = Copy(rest, 33, q - 29) + "&.flv";
    co_return true;
}

// --- DailyMotion.

// The value of the player's "url" variable: after the marker, its comma, a space
// and the opening quote, up to the fifth character before the "prevURL" variable.
bool CutUrlVariable(const QByteArray& page, QByteArray* address) {
    const int p = Pos(Marker::kUrlVariable, page);
    if (p == 0) return false;
    const QByteArray rest = From(page, p);
    const int q = Pos(Marker::kPrevUrlVariable, rest);
    if (q == 0) return false;
    *address = Copy(rest, 24, q - 28) + "&.flv";
    return true;
}

bool IsDailymotion(const QByteArray& address, const ServiceSettings&) {
    return address.contains("dailymotion");
}

QCoro::Task<bool> CutDailymotion(RecipeRun& run) {
    run.siteName = QStringLiteral("Dailymotion");
    run.siteNamed = true;
    const QByteArray given = run.address;
    QByteArray address = given;
    bool found = true;

    if (given.contains("/swf/")) {
        // The embedded player answers with a redirect; the redirect continuation
        // plays its target while this request is under way.
        if (Has(given, run.settings.dailymotionHost.toUtf8() + "/swf/")) {
            QCoro::Task<> post = run.post(given);
            co_await post;
        }
    } else if (run.page.contains(Marker::kRejected)) {
        // Embedding refused: the page still carries the address in its flashvars,
        // cut so that it runs on through "&duration=" and six characters more.
        const int p = Pos(Marker::kFlashVarsUrl, run.page);
        const QByteArray rest = From(run.page, p);
        const int q = Pos(Marker::kDuration, rest);
        found = p != 0 && q != 0;
        if (found) address = Copy(rest, 16, q) + "&.flv";
    } else {
        found = CutUrlVariable(run.page, &address);
    }

    if (given.contains(Marker::kFlvPlayer)) {
        // An flv player address names the real page behind "playerURL=".
        const int p = Pos(Marker::kPlayerUrl, given);
        found = p != 0;
        if (found) {
            QCoro::Task<QByteArray> get = run.get(DecodeAddress(From(given, p + 10)));
            const QByteArray page2 = co_await get;
            found = CutUrlVariable(page2, &address);
        }
    }
    if (!found) co_return false;
    run.address = DecodeForPlayer(address);
    co_return true;
}

// --- A Flash movie plays as it is.

bool IsFlashMovie(const QByteArray& address, const ServiceSettings&) {
    return address.contains(".swf");
}

QCoro::Task<bool> CutFlashMovie(RecipeRun& run) {
    run.leaveAsGiven = true;
    co_return true;
}

// --- Guba: the download address in the page, its flash rendition.

bool IsGuba(const QByteArray& address, const ServiceSettings& s) {
    return Has(address, s.gubaWatchMatch.toUtf8());
}

QCoro::Task<bool> CutGuba(RecipeRun& run) {
    run.siteName = run.settings.gubaSiteName;
    run.siteNamed = true;
    const QByteArray prefix = run.settings.gubaDownloadPrefix.toUtf8();
    const int p = prefix.isEmpty() ? 0 : Pos(prefix, run.page);
    const int q = Pos(Marker::kAviQuery, run.page);
    if (p == 0 || q == 0) co_return false;
    run.address = Copy(run.page, p, q - p) + "avi.flv";
    run.address.replace("/original/", "/flash/");
    co_return true;
}

constexpr std::array<SiteRecipe, 5> kRecipes{{
    {1, "YouTube", IsYoutube, CutYoutube},
    {2, "Google Video", IsGoogleVideo, CutGoogleVideo},
    {3, "DailyMotion", IsDailymotion, CutDailymotion},
    {3, "Flash movie", IsFlashMovie, CutFlashMovie},
    {3, "Guba", IsGuba, CutGuba},
}};

}  // namespace

std::span<const SiteRecipe> SiteRecipes() {
    return kRecipes;
}

bool RecipeClaims(const QByteArray& address, const ServiceSettings& settings) {
    // A fragment never reaches the site, so it never picks the recipe.
    const QByteArray matched = AddressWithoutFragment(address);
    for (const SiteRecipe& recipe : SiteRecipes())
        if (recipe.matches(matched, settings)) return true;
    return false;
}

QCoro::Task<> ApplySiteRecipes(RecipeRun& run) {
    int doneGroup = 0;
    for (const SiteRecipe& recipe : SiteRecipes()) {
        if (recipe.group == doneGroup || !recipe.matches(AddressWithoutFragment(run.address), run.settings)) continue;
        doneGroup = recipe.group;
        const QByteArray before = run.address;
        // A page the recipe no longer understands: rather than cut from the wrong
        // place, the address stays as it was and the resolver decides what to do.
        QCoro::Task<bool> cut = recipe.cut(run);
        if (!co_await cut) {
            run.address = before;
            run.markerMissing = true;
        }
    }
}
