// Everything drawn over the play field that tells the players their state:
// the top line with the scores and the hiscore, the two side panels, the
// boss's energy bar, the frame rate and the rising score texts. The top line
// is the play-field drawers' last layer (g_hudTopLineFn) and draws the side
// panels itself; the panels lie in the top blit queue, over everything else.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kIconFrameSlots = 74;
inline constexpr int kLetterIconFirst = 69;  // E, X, T, R, A: 69..73
inline constexpr int kIconFrameCount = 10;
inline constexpr int kIconFrameDelay = 6;  // frames per icon step
inline constexpr int kGaugeMax = 45;
inline constexpr int kMaxMedalsDrawn = 10;
inline constexpr int kMaxFpsShown = 150;
inline constexpr size_t kPanelMoneyTextSize = 16;

// The hiscore the top line shows, g_hiscoresForProgram.topScore, is kept with the hiscore tables.

// ---- Kept for the whole program: the icons and blinks run on, the panel's
// texts and gauges are refreshed whenever the count-downs ask, and the frame
// rate shown is the program's, whichever game runs.
struct HudForProgram {
    // Animation frames 0..9 of the icons; entries 69..73 are the EXTRA letters.
    int32_t iconFrames[kIconFrameSlots] = {};
    int32_t iconTimer = 0;
    // Per player: the money text and its width (4 px a character), and the four
    // gauges (speed, bullets, power, bullet speed; 0..45), refreshed by the
    // count-downs of core/panelstate.h.
    char panelMoneyTexts[4][kPanelMoneyTextSize] = {};
    int32_t panelMoneyWidths[4] = {};
    int32_t panelGauges[4][4] = {};
    // The turns game flashes the current player's label; flips every 100 ms.
    int32_t turnsBlink = 0;
    uint32_t turnsBlinkToggleMs = 0;
    // The frame-rate display, switched by a hot key.
    uint8_t showFps = 0;
    int32_t fps = 0;
    int32_t fpsFrameCount = 0;
    uint32_t fpsLastMs = 0;
    bool operator==(const HudForProgram&) const = default;
};
extern HudForProgram g_hudForProgram;
void ResetHudForProgram();

// The frame's common part, unless paused: the letter icons step on every
// sixth frame.
void AnimateHudIcons();

// The four top-line hooks, one per game mode.
void DrawTopLineOnePlayer();
void DrawTopLineTwoPlayersTurns();
void DrawTopLineTwoPlayersTogether();
void DrawTopLineTimeTrial();
// One side panel: x is its centre (32 or 768), meterX the centre of the
// other side, where this player's storm meter slides.
void DrawPlayerPanel(int player, int x, int meterX);
void DrawBossBar();
void DrawFps();
void DrawScorePopups();
void AnnounceNewRank();

// The row of "ranks3.tga" and the count and cell x of the icons under it, by
// rank (0..32; others are held to it).
int RankInsigniaRow(int rank);
struct RankIcons {
    int count;
    int cellX;
};
RankIcons RankIconsFor(int rank);
// The time-trial clock's text for the time left ("%d:%02d"); 0:00 when the
// time is over, off or more than ten minutes away.
void FormatTimeTrialClock(int64_t msLeft, char* out, size_t outSize);
