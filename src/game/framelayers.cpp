/*
 * Holds the drawing order of the play field's three screens as step tables, and the colour-cycle
 * counters. DrawGameFrame, DrawAfterShopFrame and DrawWorldBehindShop each walk one table through
 * the frame driver's RunFrameStep, which asks each layer's skip query first, so a layer's place in
 * its table is its place in the picture. Only the normal play table advances the colour cycles,
 * and only while not paused, so the cycles hold still behind the shop and on the promotion screen.
 * The cycles' state is program-wide and is zeroed only by ResetFrameLayersForProgram.
 */
#include "game/framelayers.h"

#include "bonus/promotion.h"
#include "core/gamestate.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/screenflash.h"
#include "game/framedriver.h"
#include "game/framesteptables.h"
#include "game/hud.h"
#include "game/messages.h"
#include "game/pauserays.h"
#include "playfield/aliendraw.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/playershots.h"

FrameLayersForProgram g_frameLayersForProgram{};
void ResetFrameLayersForProgram() { g_frameLayersForProgram = FrameLayersForProgram{}; }

namespace {

// Counts countdown down to 0, then steps cycle once and reloads it, so a reload of n steps the
// cycle every n+1 calls. The cycle runs 0..kColourCycleTop inclusive: 256 is kept, and its next
// step gives 0.
void StepCycle(int& cycle, int& countdown, int reload)
{
    if (countdown == 0) {
        cycle += 1;
        if (cycle > kColourCycleTop) {
            cycle = 0;
        }
        countdown = reload;
    } else {
        countdown -= 1;
    }
}

bool Paused() { return g_gameState == GS_PAUSED; }
bool NotPaused() { return g_gameState != GS_PAUSED; }
bool NoFireworks() { return g_debrisForProgram.fireworksLive == 0; }
bool NotBossLevel() { return g_level.kind != LEVEL_BOSS; }

// The sparks are points, cut to the play field's clip rectangle.
void DrawSparksInClip() { DrawSparks(g_clipRect.left, g_clipRect.right, g_clipRect.top, g_clipRect.bottom); }

// The colour cycles step first, so every layer below reads this frame's values.
constexpr FrameStep kGameFrameLayers[] = {
    STEP_UNLESS(AdvanceColourCycles, Paused),
    STEP(ClearPlayfield),
    STEP(DrawScrollingBackground),
    OWN("DrawSparks", DrawSparksInClip),
    HOOK(g_drawStarsFn),
    STEP_UNLESS(DrawFireworks, NoFireworks),
    STEP(DrawPickups),
    STEP(DrawAliens),
    STEP(DrawParticles),
    HOOK(g_drawAlienShotsFn),
    STEP(DrawPlayerShots),
    HOOK(g_drawShipsFn),
    STEP(DrawExplosions),
    STEP(DrawScorePopups),
    STEP(DrawTimedMessages),
    STEP(DrawDebris),
    STEP(DrawScreenFlash),
    STEP_UNLESS(DrawBossBar, NotBossLevel),
    STEP(DrawPlayfieldBorders),
    STEP_UNLESS(DrawPauseRays, NotPaused),
    HOOK(g_hudTopLineFn),
};

// No sparks and no score pop-ups after the shop. The promotion screen may
// pause the game, and the rays then show in the same frame.
constexpr FrameStep kAfterShopFrameLayers[] = {
    STEP(ClearPlayfield),
    STEP(DrawScrollingBackground),
    HOOK(g_drawStarsFn),
    STEP_UNLESS(DrawFireworks, NoFireworks),
    STEP(DrawParticles),
    STEP(DrawExplosions),
    HOOK(g_drawShipsFn),
    STEP(DrawTimedMessages),
    STEP(DrawDebris),
    STEP(DrawScreenFlash),
    STEP_UNLESS(DrawPromotionScreen, Paused),
    STEP_UNLESS(DrawPauseRays, NotPaused),
    STEP(DrawPlayfieldBorders),
    HOOK(g_hudTopLineFn),
};

constexpr FrameStep kWorldBehindShopLayers[] = {
    STEP(ClearPlayfield), STEP(DrawScrollingBackground), OWN("DrawSparks", DrawSparksInClip),
    HOOK(g_drawStarsFn),      HOOK(g_drawShipsFn),           STEP(DrawScreenFlash),
    STEP(DrawPlayfieldBorders),    HOOK(g_hudTopLineFn),
};

// RunFrameStep's result is dropped here: a skipped layer draws nothing and the next one runs.
void DrawLayers(std::span<const FrameStep> layers)
{
    for (const FrameStep& layer : layers) {
        RunFrameStep(layer);
    }
}

}  // namespace

void AdvanceColourCycles()
{
    // Reloads 1, 2 and 3 give the every-2nd, 3rd and 4th frame rhythm. With reload 1 and countdown
    // 0, the cycle steps and the countdown is set to 1; the next call counts it down to 0, and the
    // call after that steps again.
    StepCycle(g_frameLayersForProgram.colourCycle2, g_frameLayersForProgram.colourCycle2Countdown, 1);
    StepCycle(g_frameLayersForProgram.colourCycle3, g_frameLayersForProgram.colourCycle3Countdown, 2);
    StepCycle(g_frameLayersForProgram.colourCycle4, g_frameLayersForProgram.colourCycle4Countdown, 3);
}

void DrawGameFrame() { DrawLayers(kGameFrameLayers); }
void DrawAfterShopFrame() { DrawLayers(kAfterShopFrameLayers); }
void DrawWorldBehindShop() { DrawLayers(kWorldBehindShopLayers); }
