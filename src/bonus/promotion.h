// The promotion screen shown after the shop when a player's rank rises: the
// fanfare with the spoken rank, the texts, insignia and star medals of the
// new rank, the sword, the bird or the planet behind the highest ranks, and
// the wait for FIRE. The frame driver reads whether the screen is over; the
// main loop draws the planet picture and the texts over it after the draw
// queues are flushed, so that they lie above the glows.
#pragma once

#include "core/deadlines.h"

#include <array>
#include <cstdint>
#include <span>

// ---- Reset for each game. The shop sets the two deadlines when it
// promotes (show time now + kPromotionShowMs, wait now + kPromotionWaitMs);
// the screen's wait cuts them to now when it ends.
inline constexpr uint32_t kPromotionShowMs = 1200000;
inline constexpr uint32_t kPromotionWaitMs = 4000;
struct PromotionForGame {
    int32_t bannerOn = 0;
    Deadline showUntil = kDeadlineOff;
    Deadline waitUntil = kDeadlineOff;
    uint8_t blinkOn = 0;
    Deadline blinkToggleAt = kDeadlineOff;
    uint8_t overlayOn = 0;   // the main loop draws DrawPromotionOverlay
    uint8_t planetOn = 0;    // the main loop draws the planet of planetRow
    int32_t planetRow = 0;   // 32 - rank
    int32_t debrisKill = 0;  // set: the banner's debris goes
    Deadline nextDebrisAt = kDeadlineOff;
    bool operator==(const PromotionForGame&) const = default;
};
extern PromotionForGame g_promotionForGame;
void ResetPromotionForGame();

// ---- Kept for the whole program: the glows behind the highest ranks and
// the ending are only a look, and turn on from wherever they stopped,
// whichever game shows them next.
struct PromotionForProgram {
    // In degrees 0..360.
    std::array<float, 3> glowAngles = {0.0f, 0.0f, 0.0f};
    bool operator==(const PromotionForProgram&) const = default;
};
extern PromotionForProgram g_promotionForProgram;
void ResetPromotionForProgram();

// The planet picture the main loop draws: a 128 x 128 cell of
// "planeter.tga" by planet row, scaled to 256 x 256 at this place.
inline constexpr int kPromotionPlanetCell = 128;
inline constexpr int kPromotionPlanetX = 400 - 128;
inline constexpr int kPromotionPlanetY = 112;
inline constexpr int kPromotionPlanetSize = 256;

// True once the screen has ended; false while it shows or when no promotion
// was ever started (the show time is off).
bool PromotionScreenOver();
// FIRE, the song's end or leaving the game: the screen is over at once.
void EndPromotionScreen();

// One spoken line of the fanfare: a voice (VOICE_*) and the gap before the
// next line.
struct FanfareLine {
    int voice;
    int gapMs;
};
inline constexpr int kMaxFanfareLines = 8;
// The lines spoken for a new rank (held to 0..32), into out; their count.
int PromotionFanfareLines(int rank, std::span<FanfareLine> out);

// The shop's promotion: the music of the promotion scene and the spoken
// rank of the promoted player.
void PlayPromotionFanfare();
// Every frame of the promotion screen: the banner's time and FIRE of the
// promoted player, accepted once the wait has passed.
void UpdatePromotionWait();
// After a pause moved the deadlines on: a wait more than 4 s ahead is cut
// to 4 s and the show time restarts in full.
void LimitPromotionWaitAfterPause();
// A song of real length has finished: a promotion screen past its show time
// ends with it.
void EndPromotionAtSongEnd(int finishedSongMs);
// The screen routine's part: texts and background of the new rank.
void DrawPromotionScreen();
// The texts of ranks 21 and above, over the planet picture.
void DrawPromotionOverlay();
// The main loop's planet picture, while g_promotionForGame.planetOn.
void DrawPromotionPlanet();
