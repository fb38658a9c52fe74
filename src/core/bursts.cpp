/*
 * Defines the burst sprites' record, every sprite inactive at start, and its reset to those
 * values.
 */
#include "core/bursts.h"

BurstsForProgram g_burstsForProgram{};
void ResetBurstsForProgram() { g_burstsForProgram = BurstsForProgram{}; }
