// The two pictures start-up shows before the title: the maker's and the
// game's. Each fades in, stays until five seconds after it began, and fades
// out; after its first second SPACE, ESC, left CTRL or the left button skip
// it. Each runs a loop of its own (the main loop is not running yet) that
// draws, presents and pumps the events, and ends at once on a quit request.
#pragma once

#include "platform/texture.h"

// ---- Kept for the whole program: the picture of the splash being shown,
// null once it is over.
extern SysTexture* g_texSplash;

inline constexpr const char* kCompanySplashPicture = "brelomatics.jpg";
inline constexpr const char* kGameSplashPicture = "splashscreen.jpg";

// The splash loop for one picture; returns when it is over.
void ShowSplash(const char* pictureName);
void ShowCompanySplash();
void ShowGameSplash();
