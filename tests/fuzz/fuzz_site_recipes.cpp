// The site recipes on any address and pages: the input is the address, a NUL,
// the page, a NUL and the page a second fetch gets. Then the escaping tables on
// what came out and on the raw input.
#include "sources/site_recipes.h"
#include "sources/url_escaping.h"

#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\0');

    ServiceSettings settings;
    // Short match texts, so that mutated addresses reach every recipe.
    settings.googleVideoMatch = "gv";
    settings.dailymotionHost = "dm";
    settings.gubaWatchMatch = "gw";
    settings.gubaDownloadPrefix = "http://g/";
    RecipeRun run(settings, parts.value(0));
    run.page = parts.value(1);
    const QByteArray second = parts.value(2);
    run.get = [second](const QByteArray&) -> QCoro::Task<QByteArray> { co_return second; };
    run.post = [](const QByteArray&) -> QCoro::Task<> { co_return; };
    // Nothing here waits, so the recipes run to their end before the call returns.
    const QCoro::Task<> recipes = ApplySiteRecipes(run);
    if (!recipes.isReady()) __builtin_trap();
    DecodeForPlayer(run.address);
    DecodeAddress(input);
    DecodeForPlayer(input);
    return 0;
}
