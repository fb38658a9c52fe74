// The warp's state that the frame driver reads during a malfunction fight:
// the spoken warning is repeated while its count lasts.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

// ---- Reset for each malfunction by its start.
extern Deadline g_malfunctionVoiceAt;     // the warning is said again once the clock passes it
extern int32_t g_malfunctionVoiceRepeats; // how many more times it is said

inline constexpr uint32_t kMalfunctionVoiceRepeatMs = 1600;
