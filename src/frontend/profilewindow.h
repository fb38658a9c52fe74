// The profile window: a profile's records and statistics, a row of lamps
// per record that shows which start rewards it has earned (each tooltip
// opens only once the reward before it is earned, so the rewards unfold one
// by one), its shields as medals or, at the highest rank, the whole rank
// chart, the planets of the planet ranks it reached, and its management
// buttons or the hint that TAB closes it.
//
// The window shows g_currentProfile; for a read-only view of another
// profile the caller sets g_viewingOtherProfile and swaps g_currentProfile
// around the call. A read-only view never changes the viewed profile nor the
// running game: the shields the window awards go to the own profile only.
#pragma once

// The window's height and its two offsets, from the profile's highest rank
// and whether it holds any shield.
struct ProfileWindowLayout {
    int height;
    int medalOffset;   // the shield medals sit this much higher
    int planetOffset;  // the planets sit this much higher
};
ProfileWindowLayout ProfileWindowLayoutFor(bool viewingOther, int highestRank, bool anyShield);

// Builds the window into a new slot (g_dialogsForProgram.profileWindow) and
// raises g_profileWindowOpen. With pressTabHint (the TAB and profile-key
// paths) the window carries "PRESS TAB TO CLOSE WINDOW" instead of buttons.
void OpenProfileWindow(bool pressTabHint);

// The pause frame's step while the window is open: the window's events,
// then TAB (without ALT, past the debounce, no demo) or the current
// player's profile control closes it and resumes the game.
void RunPausedProfileWindow();
