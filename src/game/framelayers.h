// The screens of the play field: normal play (and the pause over it), the
// promotion that follows the shop, and the reduced world that shows behind
// the shop panel. Each draws every subsystem's layer in a fixed order, so
// the order lives in one table per screen, as the frame driver keeps its
// update steps; the layers run through the driver's RunFrameStep, so tests
// read the order back through its step runner.
// Layers drawn at once (the clear, the background, the flash, points) lie
// under every queued one, since the queues are flushed after the screen.
//
// The colour cycles are the slow counters other drawers pulse their colours
// with; normal play advances them unless paused.
#pragma once

inline constexpr int kColourCycleTop = 256;  // a cycle above this restarts at 0

// ---- Kept for the whole program: the colours only cycle on from where
// they were, in every game alike.
struct FrameLayersForProgram {
    // 0..256; they step every 2nd, 3rd and 4th unpaused frame of play.
    int colourCycle2 = 0;
    int colourCycle3 = 0;
    int colourCycle4 = 0;
    // Frames until each cycle's next step.
    int colourCycle2Countdown = 0;
    int colourCycle3Countdown = 0;
    int colourCycle4Countdown = 0;
    bool operator==(const FrameLayersForProgram&) const = default;
};
extern FrameLayersForProgram g_frameLayersForProgram;
void ResetFrameLayersForProgram();

void AdvanceColourCycles();

// The screen routines the frame driver picks.
void DrawGameFrame();
void DrawAfterShopFrame();
// What the shop shows behind its panel.
void DrawWorldBehindShop();
