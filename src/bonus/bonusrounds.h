// What the three bonus rounds (meteor storm, gem drop, memory station) share:
// their banners' lines and the effect behind them, and the steps that end a
// round and hand the field back to play (leaving mouse mode among them).
#pragma once

#include "core/deadlines.h"
#include "playfield/player.h"

#include <cstdint>

// One line of a banner: the drawer prints these as they stand, so tests read
// what the player reads.
inline constexpr int kBannerLineSize = 64;
inline constexpr int kBannerLinesMax = 4;
struct BannerLine {
    char text[kBannerLineSize] = {};
    int dy = 0;  // from the screen's middle
    int colour = 0;
    bool operator==(const BannerLine&) const = default;
};
struct Banner {
    BannerLine lines[kBannerLinesMax] = {};
    int count = 0;
    bool operator==(const Banner&) const = default;
};
void ClearBanner(Banner& banner);
void AddBannerLine(Banner& banner, int dy, int colour, const char* format, ...) __attribute__((format(printf, 4, 5)));

// ---- Kept for the whole program: the effect behind the banners.
struct BonusRoundsForProgram {
    int bannerDebrisKill = 0;                // 1 ends the banner's flare debris
    Deadline bannerEffectMs = kDeadlineOff;  // next laser-flare debris
    bool operator==(const BonusRoundsForProgram&) const = default;
};
extern BonusRoundsForProgram g_bonusRoundsForProgram;
void ResetBonusRoundsForProgram();

// Queues the banner's lines, centred big texts, over a fan of `fanLines`
// lines (flare effects off) or laser-flare debris above and below (on).
void DrawBanner(const Banner& banner, int fanLines);

// ---- Steps shared by the rounds' ends
// The wave of p counts as done (its end follows kWaveEndDelayMs later).
void CountRoundWaveDone(Player& p, uint32_t now);
// No player shot is in flight any more.
void ClearShotsInFlight();
// The play field cleared of pickups, shots, explosions, particles, aliens
// and aliens' shots; escorts stay with their ships and the ship's trail and
// shock rings are left alone. The rounds' ends, the ending, a resumed game
// and a stage's end use it.
void ResetPlayfieldKeepEscorts();
// Money held within the player's credit cap.
void ClampMoneyToCap(Player& p);
// The side panel shows the money anew.
void RefreshPanelMoney();
// A logged-in profile plays one player (or the time trial) outside the demo.
bool ProfileCountsPlay(bool timeTrialToo);

// The player 0 or 1 a round belongs to with two ships at once (a damaged
// saved index reads as 0), else the current player.
int RoundPlayer(int32_t sessionPlayer);

// ---- Reset for each game: the rounds' state of one game.
void ResetBonusRoundsForGame();
