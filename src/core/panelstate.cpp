/*
 * Holds the panels' shared refresh count-downs; the reset zeroes both, so the next panel drawn
 * refreshes.
 */
#include "core/panelstate.h"

PanelStateForProgram g_panelStateForProgram{};
void ResetPanelStateForProgram() { g_panelStateForProgram = PanelStateForProgram{}; }
