// The game's own conventions on top of texture loading: picture names are
// looked up in lower case, pictures are smoothed when scaled, a picture that
// cannot be loaded is written to the debug log, and pictures that collide
// pixel-exactly come with a hit mask from a ".hma" file of the same stem.
#pragma once

#include "core/pictures.h"
#include "platform/texture.h"

#include <cstdint>

extern char g_imageNameBuffer[1024];  // the lower-cased name last looked up
extern char g_imageErrorText[1100];   // the last failure line

// Null (and one line in the debug log) when the picture cannot be loaded.
SysTexture* LoadImage(const char* name);
// The same, drawn with the normal blend.
SysTexture* LoadImageBlended(const char* name);
// A new width x height array filled from "<stem>.hma" (a shorter file leaves
// the rest 0); null without a message when there is no such file. The caller
// frees it with std::free.
HitMask* LoadHitMask(const char* stem, int width, int height);
