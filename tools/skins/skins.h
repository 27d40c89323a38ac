// The two built-in skins.
#pragma once

#include <memory>

#include "skin_artist.h"

std::unique_ptr<SkinArtist> MakeDefaultSkin();
std::unique_ptr<SkinArtist> MakeMetalSkin();
