// Drawing the aliens: the cell and place each mode shows (the same cell the
// collision code tests), the hit flash, the flicker of a shot-off armour
// layer, burning aliens, an escort's mirror twin, and the watch the
// wave-complete rule keeps on the aliens in sight. Also the tint of the
// meteor sheet chosen when a meteor storm is entered.
#pragma once

#include "engine/drawqueues.h"
#include "playfield/aliens.h"

#include <cstdint>

// What an alien shows now: the source corners in its sheet (right and
// bottom exclusive) and the screen place of the cell's top-left. The boss's
// is the top half of its two halves.
struct AlienCellPlace {
    IntRect cell{};
    float x = 0.0f;
    float y = 0.0f;
};
AlienCellPlace AlienCell(const Alien& alien);

inline constexpr int kBossHalfWidth = 256;
inline constexpr int kBossHalfHeight = 64;
inline constexpr float kBossDrawOffsetX = -112.0f;

// The alien layer of the play frame: every active alien of the current
// field. Stamps g_lastAlienSeenMs when any alien but an escort was drawn.
void DrawAliens();

// ---- Kept for the whole program: the meteor sheet keeps its tint until the
// next storm picks one, in whatever game that is.
struct AlienDrawForProgram {
    int32_t meteorTint = 0;  // 0 red, 1 green, 2 blue
    bool operator==(const AlienDrawForProgram&) const = default;
};
extern AlienDrawForProgram g_alienDrawForProgram;
void ResetAlienDrawForProgram();
// Picks the tint for a meteor storm by the current player's sucker flags,
// then applies it.
void ChooseMeteorTint();
// Clamps g_alienDrawForProgram.meteorTint to 0..2 and tints the meteor sheet with it.
void ApplyMeteorTint();
