// A data folder holding a pack with every start-up picture (tiny ones, with
// the exact sizes the hit masks need) so tests can run the game's start-up.
#pragma once

#include "game/graphics.h"
#include "platform/system.h"

#include "pack_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace fixture {

struct PictureSize {
    int w, h;
};

// The sheets whose hit masks the collision code reads with a fixed size get
// exactly that size; every other picture is 2 x 2.
inline const std::map<std::string, PictureSize> kExactSizes = {
    {"fighter1.tga", {440, 27}}, {"fighter2.tga", {440, 27}}, {"weapons_big.tga", {672, 100}},
    {"bonuses.tga", {200, 740}}, {"diamant.tga", {64, 143}},  {"diamantbig.tga", {240, 561}},
    {"marks.tga", {200, 140}},   {"meteors.png", {624, 717}}, {"guard.tga", {3, 5}},
};

inline const std::map<std::string, std::string> kMaskPictures = {
    {"fighter1", "fighter1.tga"},
    {"fighter2", "fighter2.tga"},
    {"weapons_big", "weapons_big.tga"},
    {"bonuses", "bonuses.tga"},
    {"diamant", "diamant.tga"},
    {"diamantbig", "diamantbig.tga"},
    {"marks", "marks.tga"},
    {"guard", "guard.tga"},
    {"meteors", "meteors.png"},
    {"moneyship", "moneyship.tga"},
    {"moneysucker2", "moneysucker2.tga"},
    {"rocket", "rocket.tga"},
};

struct FixtureOptions {
    std::set<std::string> omit;                  // pictures or masks (".hma") left out
    std::map<std::string, PictureSize> resized;  // pictures made another size
    std::map<std::string, std::string> extra;    // further members, by name
};

// A data folder whose pack holds every start-up picture and most masks, and
// points the game at it.
inline void InstallStartupData(const std::string& folder, const FixtureOptions& options = {})
{
    PackBuilder pack;
    std::map<std::string, PictureSize> sizes;
    for (int i = 0; i < kStartupPictureCount; ++i) {
        const std::string name = StartupPictureName(i);
        PictureSize size{2, 2};
        if (auto it = kExactSizes.find(name); it != kExactSizes.end()) {
            size = it->second;
        }
        if (auto it = options.resized.find(name); it != options.resized.end()) {
            size = it->second;
        }
        sizes[name] = size;
        if (!options.omit.count(name)) {
            pack.Add(name, SolidPicture(name, size.w, size.h, {200, 100, 50, 255}));
        }
    }
    for (const auto& [stem, picture] : kMaskPictures) {
        const std::string name = stem + ".hma";
        if (!options.omit.count(name)) {
            const PictureSize size = sizes[picture];
            pack.Add(name, std::string(static_cast<size_t>(size.w * size.h), '\1'));
        }
    }
    for (const auto& [name, bytes] : options.extra) {
        pack.Add(name, bytes);
    }
    const std::filesystem::path dir = std::filesystem::path(std::getenv("HOME")) / folder;
    pack.End().WriteTo(dir / "data" / "valkoren.pac");
    SysSetDataFolderForTesting((dir.string() + "/").c_str());
}

}  // namespace fixture
