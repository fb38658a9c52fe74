// The 33 ranks a player climbs (0 ENSIGN .. 32 SOL RANK): their titles, the
// row of their insignia in "ranks2.tga", the star medals beside the insignia
// and, for the planet ranks, the planet's glow. The shop, the side panel, the
// profile screens and the promotion screen all show them, and a rank read
// from a saved game or a profile may be anything, so every lookup goes
// through RankEntry, which holds the rank to 0..32.
#pragma once

#include <cstdint>

inline constexpr int kLowestRank = 0;
inline constexpr int kHighestRank = 32;
inline constexpr int kRankTitleSlot = 34;  // 33 characters and the end mark
inline constexpr int kInsigniaWidth = 64;
inline constexpr int kInsigniaHeight = 13;
// The first rank drawn over a picture instead of over the play field, and
// the first planet rank.
inline constexpr int kFirstPictureRank = 21;
inline constexpr int kFirstPlanetRank = 23;
inline constexpr int kPlanetCount = 10;  // row 0 SOL .. row 9 PLUTO

// Icons of the interface sheet's icon row used as star medals.
enum StarMedal : int8_t {
    STAR_NONE = -1,
    STAR_BRONZE = 0,
    STAR_SILVER = 1,
    STAR_GOLD = 2,
};

struct RankInfo {
    char title[kRankTitleSlot];
    int16_t insigniaY;  // x is 0
    int8_t starIcon;    // StarMedal
    int8_t starCount;   // 0..3
    int8_t planetRow;   // 32 - rank for the planet ranks, -1 otherwise
};

struct PlanetGlow {
    int16_t size;  // side of the square glow, pixels
    uint8_t red, green, blue;
};

// The rank's entry; a rank below 0 reads as 0, above 32 as 32.
const RankInfo& RankEntry(int rank);
const char* RankTitle(int rank);
// The planet's glow of a planet rank (23..32 after clamping), null for the
// others.
const PlanetGlow* RankPlanetGlow(int rank);
