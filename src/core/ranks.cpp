/*
 * Holds the rank table and the planet glow table, with the lookups that read them. Every lookup
 * clamps the rank first, so any integer yields a valid entry.
 */
#include "core/ranks.h"

#include <algorithm>
#include <array>

namespace {

// Each entry is title, insignia row y, star icon, star count and planet row. The rows step by 13
// pixels (kInsigniaHeight). The admiral star ranks share row 52 and the grandmaster star ranks
// share row 104: they reuse one insignia and differ only by their medals. Planet rows count down
// from 9 at rank 23 to 0 at rank 32.
constexpr std::array<RankInfo, kHighestRank + 1> kRanks = {{
    {"ENSIGN", 0, STAR_NONE, 0, -1},
    {"LIEUTENANT", 13, STAR_NONE, 0, -1},
    {"COMMANDER", 26, STAR_NONE, 0, -1},
    {"CAPTAIN", 39, STAR_NONE, 0, -1},
    {"ADMIRAL", 52, STAR_NONE, 0, -1},
    {"ADMIRAL 1 BRONZE STAR", 52, STAR_BRONZE, 1, -1},
    {"ADMIRAL 2 BRONZE STARS", 52, STAR_BRONZE, 2, -1},
    {"ADMIRAL 3 BRONZE STARS", 52, STAR_BRONZE, 3, -1},
    {"ADMIRAL 1 SILVER STAR", 52, STAR_SILVER, 1, -1},
    {"ADMIRAL 2 SILVER STARS", 52, STAR_SILVER, 2, -1},
    {"ADMIRAL 3 SILVER STARS", 52, STAR_SILVER, 3, -1},
    {"ADMIRAL 1 GOLD STAR", 52, STAR_GOLD, 1, -1},
    {"ADMIRAL 2 GOLD STARS", 52, STAR_GOLD, 2, -1},
    {"ADMIRAL 3 GOLD STARS", 52, STAR_GOLD, 3, -1},
    {"VALKOREN KNIGHT", 65, STAR_NONE, 0, -1},
    {"VALKOREN LORD", 78, STAR_NONE, 0, -1},
    {"VALKOREN OVERLORD", 91, STAR_NONE, 0, -1},
    {"VALKOREN GRANDMASTER", 104, STAR_NONE, 0, -1},
    {"VALKOREN GRANDMASTER 1 GOLD STAR", 104, STAR_GOLD, 1, -1},
    {"VALKOREN GRANDMASTER 2 GOLD STARS", 104, STAR_GOLD, 2, -1},
    {"VALKOREN GRANDMASTER 3 GOLD STARS", 104, STAR_GOLD, 3, -1},
    {"VALKOREN CHAMPION", 117, STAR_NONE, 0, -1},
    {"VALKOREN GOD", 130, STAR_NONE, 0, -1},
    {"VALKOREN GOD  PLUTO RANK", 143, STAR_NONE, 0, 9},
    {"VALKOREN GOD  NEPTUNE RANK", 156, STAR_NONE, 0, 8},
    {"VALKOREN GOD  URANUS RANK", 169, STAR_NONE, 0, 7},
    {"VALKOREN GOD  SATURN RANK", 182, STAR_NONE, 0, 6},
    {"VALKOREN GOD  JUPITER RANK", 195, STAR_NONE, 0, 5},
    {"VALKOREN GOD  MARS RANK", 208, STAR_NONE, 0, 4},
    {"VALKOREN GOD  TELLUS RANK", 221, STAR_NONE, 0, 3},
    {"VALKOREN GOD  VENUS RANK", 234, STAR_NONE, 0, 2},
    {"VALKOREN GOD  MERCURY RANK", 247, STAR_NONE, 0, 1},
    {"VALKOREN GOD  SOL RANK", 260, STAR_NONE, 0, 0},
}};

// By planet row: 0 SOL .. 9 PLUTO.
constexpr std::array<PlanetGlow, kPlanetCount> kPlanetGlows = {{
    {470, 255, 100, 0},
    {290, 200, 160, 0},
    {300, 80, 100, 140},
    {320, 50, 160, 210},
    {300, 200, 150, 0},
    {390, 200, 100, 0},
    {290, 200, 100, 0},
    {330, 120, 120, 150},
    {330, 120, 120, 220},
    {260, 130, 130, 130},
}};

}  // namespace

// std::clamp holds the rank to 0..32 before indexing, so rank -5 reads ENSIGN and rank 40 reads
// SOL RANK.
const RankInfo& RankEntry(int rank) { return kRanks[static_cast<size_t>(std::clamp(rank, kLowestRank, kHighestRank))]; }

const char* RankTitle(int rank) { return RankEntry(rank).title; }

const PlanetGlow* RankPlanetGlow(int rank)
{
    const int row = RankEntry(rank).planetRow;
    // A negative row marks a rank without a planet. Rank 25 has row 7, so it returns the eighth
    // glow, the one for URANUS.
    return row < 0 ? nullptr : &kPlanetGlows[static_cast<size_t>(row)];
}
