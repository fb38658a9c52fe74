// Small tables that start-up fills once for the play field and the messages.
#pragma once

#include <cstdint>

constexpr int kRandomSevenCount = 512;
constexpr int kScoopWidthCount = 100;

// Random colour numbers 0..6, drawn once (the perfect-bonus text cycles
// through them).
extern int16_t g_randomSevens[kRandomSevenCount];
// Half width of the scoop's cone by depth: 4 + 0.5 x i.
extern float g_scoopWidths[kScoopWidthCount];

// Draws every entry in order, one draw each.
void FillRandomSevens();
void BuildScoopWidths();
