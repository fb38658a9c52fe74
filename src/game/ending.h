// The ending after every hundredth level: the closing story and the credits
// crawl up over a slideshow of thirteen pictures that fade in and out, the
// last one staying with three slowly turning glows. It runs a loop of its
// own, outside the main loop and the frame driver, until SPACE, ESC or left
// CTRL is pressed. The caller (the warp) starts the end music, sets
// g_endingPictureIndex to 1 and keeps and restores g_gameState around it.
#pragma once

#include "platform/texture.h"

// The closing story and the credits, drawn straight from the constant.
extern const char g_endingText[];

inline constexpr int kEndingPictureCount = 13;
// How far below the bottom of the screen the text starts, again each time
// it has left the top.
inline constexpr int kEndingCrawlStartBelow = 10;

// ---- Reset for each game (and set again by the caller before each ending):
// the number (1..13) of the picture shown; PlayEnding advances it.
extern int g_endingPictureIndex;
void ResetEndingForGame();
// ---- Kept for the whole program: the picture shown, one at a time.
extern SysTexture* g_texEndingPicture;

// The picture file and its peak alpha of index 1..13; null and 0 for any
// other index.
const char* EndingPictureName(int index);
int EndingPicturePeak(int index);

// Returns when the player leaves the ending. Every running deadline is moved
// on by the time it took, as a pause does.
void PlayEnding();
