// The rising score texts that mark points won where they were won. The
// collisions, the pickups and the bonus rounds start them from below the
// game layer, so the table and its routines live here; the HUD draws them
// (game/hud.h).
#pragma once

#include "platform/texture.h"

#include <array>
#include <cstdint>

inline constexpr int kScorePopupSlots = 10;
inline constexpr float kScorePopupLife = 91.0f;  // frames
inline constexpr float kBigScorePopupLife = 221.0f;
inline constexpr float kScorePopupRise = -0.3f;  // px per update
// A big pop-up starts to blink once its life falls below this.
inline constexpr float kBigScorePopupBlinkLife = 78.0f;

struct ScorePopup {
    int32_t active;
    float life;        // frames left
    int64_t points;    // also picks the colour band
    SysTexture* font;  // "numbers.tga"
    float x;           // left (small) or centre (big)
    float y;           // top
    float vy;
    char text[30];  // the grouped digits of points
    uint8_t big;
    int32_t blinkCount;  // big ones: drawn only while blinkPhase < 3
    int32_t blinkPhase;
    bool operator==(const ScorePopup&) const = default;
};

// ---- Reset for each game
struct ScorePopupsForGame {
    std::array<ScorePopup, kScorePopupSlots> popups{};
    bool operator==(const ScorePopupsForGame&) const = default;
};
extern ScorePopupsForGame g_scorePopupsForGame;
void ResetScorePopupsForGame();

// Starts a pop-up in the first free slot; with all slots running nothing
// happens.
void SpawnScorePopup(int x, int y, int64_t points, bool big);
// Moves and ages the running pop-ups; one ends when its life runs out or it
// leaves the top of the screen.
void UpdateScorePopups();
