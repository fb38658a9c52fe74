// The warp's state that the frame driver reads during a malfunction fight:
// the spoken warning is repeated while its count lasts.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

// ---- Reset for each game
// The malfunctions: how many came, and the interval the next one waits for.
// The interval starts at kMalfunctionIntervalBase plus a draw and shortens
// with every level completed.
// LATER(CheckWarpMalfunction): the warp counts and times its malfunctions with these.
inline constexpr int32_t kMalfunctionIntervalBase = 21000;
struct WarpForGame {
    int32_t malfunctionCount = 0;
    int32_t malfunctionInterval = kMalfunctionIntervalBase;
    bool operator==(const WarpForGame&) const = default;
};
extern WarpForGame g_warpForGame;
extern int32_t& g_malfunctionCount;
extern int32_t& g_malfunctionInterval;
// The record above, with the interval's draw.
void ResetWarpForGame();

// ---- Reset for each malfunction by its start.
extern Deadline g_malfunctionVoiceAt;      // the warning is said again once the clock passes it
extern int32_t g_malfunctionVoiceRepeats;  // how many more times it is said

inline constexpr uint32_t kMalfunctionVoiceRepeatMs = 1600;
