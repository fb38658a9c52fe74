// What the side panels share with the code that changes what they show: the
// play field, the bonus rounds and the game flow ask the panels to catch up
// through these, from below the game layer that draws them (game/hud.h).
// Stays in core: the play field and the bonus rounds set these and sit
// below the HUD.
#pragma once

#include <cstdint>

// ---- Kept for the whole program: the count-downs only pace the panels'
// refresh, whichever game draws them.
struct PanelStateForProgram {
    // Count-downs shared by every panel drawn: at 0 or below the drawn player's
    // money text (gauge values) is formatted again and the count reloads.
    // Setting one to 0 refreshes the next panel drawn.
    int32_t moneyRefresh = 0;
    int32_t barsRefresh = 0;
    bool operator==(const PanelStateForProgram&) const = default;
};
extern PanelStateForProgram g_panelStateForProgram;
void ResetPanelStateForProgram();
inline constexpr int32_t kPanelMoneyReload = 16;
inline constexpr int32_t kPanelBarsReload = 14;
