// Small tables that start-up fills once for the play field and the messages.
#pragma once

#include <cstdint>

constexpr int kRandomSevenCount = 512;

// Random colour numbers 0..6, drawn once (the perfect-bonus text cycles
// through them).
extern int16_t g_randomSevens[kRandomSevenCount];

// Draws every entry in order, one draw each.
void FillRandomSevens();
