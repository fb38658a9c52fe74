// The stars behind the action, three kinds of them: streak stars that fall
// with the ship's forward flight (play), a 3-D field of stars drawn as shaded
// points (play or menus) and the same field drawn as sprites (menus). Which
// one a screen shows is the routine stored in g_drawStarsFn. The flight that
// moves them is the players' star speeds (core/scenery.h); the settings pick
// how many stars there are and how they look.
#pragma once

#include "platform/texture.h"

#include <array>

inline constexpr int kStarSlots = 3000;

// Settings.starCount as the star routines use it: hot keys and profile copies
// change it after the load checked it, so it is cut into 0..kStarSlots here.
int StarCountInUse();

// ---- Kept for the whole program: the stars, made at start-up (ScatterStars).
struct StreakStar {
    float x, y;   // screen
    float depth;  // 1 near .. 16 far
};
extern std::array<StreakStar, kStarSlots> g_streakStars;

// The 3-D stars, inside the box x, y in -5000..5000 and z in 0..2000, each
// with the base size and the picture it has as a sprite.
extern std::array<float, kStarSlots> g_starX;
extern std::array<float, kStarSlots> g_starY;
extern std::array<float, kStarSlots> g_starZ;
extern std::array<float, kStarSlots> g_starSizes;
extern std::array<SysTexture*, kStarSlots> g_starSprites;

// The three axes that turn the 3-D field's motion: axis 0 steers the
// sideways drift, axis 1 the fall, axis 2 the depth motion.
struct StarfieldAxis {
    float spin;   // degrees per frame
    float angle;  // 0..360
};
inline constexpr int kStarfieldAxes = 3;
extern std::array<StarfieldAxis, kStarfieldAxes> g_starfieldAxes;

// Start-up: every star of every kind at a random place, depth and size, and
// its sprite, 3,000 of each in a fixed order of draws.
void ScatterStars();

// Star routines for g_drawStarsFn.
// Play, streak style: the current player's fall moves them as they are drawn.
void DrawStreakStars();
// Play, point style: the 3-D field at the current player's fall speed.
void DrawStarfieldAtShipSpeed();
// Menus, point style: the 3-D field standing still.
void DrawStarfieldStill();
// Menus, sprite style.
void DrawStarfieldTextured();

// The first (1 - speed / 300) x count 3-D stars as points, with trails at
// speed 8 or more; colourStyle 1 is the brighter set of the game started in a
// window (g_windowedAtStart).
void ProjectStarfield(int count, float speed, int colourStyle);

// Once per logic frame of the menus: moves the 3-D stars by player 0's star
// speeds, turns the axes and takes the new speeds from them.
void UpdateStarfield3D();

// Which star routine g_drawStarsFn holds, by what the screen shows; each
// takes the points or the sprites as the settings say.
enum StarScene {
    // The menus: points standing still, or sprites.
    STARS_MENU,
    // Play: points at the current player's fall speed, or streaks.
    STARS_PLAY,
    // A star setting just put in force at the title (a log-in, a preset, the
    // title's star key): the points move at the fall speed as in play, the
    // sprites stay those of the menus, until the star field is next reset.
    STARS_SETTING_CHANGED,
};
void ChooseStarRoutine(StarScene scene);

// New axes and star speeds for player 0, and the menu star routine in
// g_drawStarsFn (points or sprites as the settings say). Start-up, the end of
// a game and the return to the title call it.
void ResetStarfield();
