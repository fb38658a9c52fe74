// The layers behind and beside the action: the optional background picture
// that scrolls with the flight, and the two 64-pixel side borders over
// everything else. Both move with the current player's fall speed as they
// are drawn (once per pass, never while paused), so a screen that shows them
// also keeps them moving. The backdrop picture set (g_sceneryForGame.backgroundZone) and the
// fall speeds come from the game through core/scenery.h.
#pragma once

inline constexpr int kBorderWidth = 64;        // each side border
inline constexpr int kBorderTileHeight = 480;  // a border picture's rows

// ---- Kept for the whole program: how far each has scrolled; the pictures
// scroll on from there in the menus and in every game.
struct BackdropForProgram {
    float backgroundScrollY = 0.0f;  // 0..screen height
    float borderScrollY = 0.0f;      // 0..kBorderTileHeight
    bool operator==(const BackdropForProgram&) const = default;
};
extern BackdropForProgram g_backdropForProgram;
void ResetBackdropForProgram();

// The first draw of a screen that does not cover the whole screen with a
// picture of its own: nothing of the last frame may show through, and
// additive effects (fireworks, glows) must not pile up frame on frame.
void FillScreenBlack();

// With Settings.backgroundOn 1: the picture of g_sceneryForGame.backgroundZone, tinted
// redder the faster the flight (purple in a warp malfunction), twice over
// the height, between the borders or across the whole screen on the menu
// screens; then it scrolls on.
void DrawScrollingBackground();

// The play field's border picture of the difficulty, scrolling
// (Settings.scrollingBorder 0) or still (1 and 2), into the top blit queue.
void DrawPlayfieldBorders();
