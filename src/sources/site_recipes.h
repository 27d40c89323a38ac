#pragma once

#include "sources/service_settings.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <span>
#include <utility>

// One resolve in progress, as the recipes see it.
struct RecipeRun {
    RecipeRun(const ServiceSettings& s, QByteArray givenAddress)
        : settings(s), given(givenAddress), address(std::move(givenAddress)) {}

    const ServiceSettings& settings;
    QByteArray given;    // the address as it was handed to the resolver
    QByteArray page;     // the fetched page of the given address
    QByteArray address;  // the address as rewritten so far
    QString siteName;    // set by a recipe that runs
    bool siteNamed = false;
    bool leaveAsGiven = false;
    bool markerMissing = false;  // a recipe that matched found no video address in its page
    std::function<QCoro::Task<QByteArray>(const QByteArray&)> get;  // a second page
    std::function<QCoro::Task<>(const QByteArray&)> post;           // an empty POST
};

// A site: which addresses it takes and how it cuts the video address out. Recipes
// of one group are alternatives, tried in order, each on the address as the
// previous groups left it. `Cut` returns false when a marker it needs is missing;
// the address then stays as it was.
struct SiteRecipe {
    int group;
    const char* name;
    bool (*matches)(const QByteArray& address, const ServiceSettings& settings);
    // A coroutine: a recipe may fetch a second page on the way.
    QCoro::Task<bool> (*cut)(RecipeRun& run);
};

std::span<const SiteRecipe> SiteRecipes();

// Whether any recipe takes the address.
bool RecipeClaims(const QByteArray& address, const ServiceSettings& settings);

// Runs every recipe that matches over run.address, in table order.
QCoro::Task<> ApplySiteRecipes(RecipeRun& run);
