// Loading every picture of the start-up list into the handles of
// core/pictures.h, with their hit masks, the flare table and the colours of
// the screen flash.
#pragma once

// The picture list in load order: 108 pictures, "abcd_3.tga" first and
// "newscreen.png", the only one that may be missing, last.
constexpr int kStartupPictureCount = 108;
const char* StartupPictureName(int index);

// Fills the three flash colour sets: white, cyan and orange fading to black.
void BuildFlashTables();
// Releases every start-up picture and frees the masks, leaving the globals null.
void ReleaseGraphics();
