/*
 * Loads pictures by their lowered names, logging each failure to the debug log, and reads hit
 * masks from "<stem>.hma" files sized width by height.
 */
#include "engine/images.h"

#include "engine/debuglog.h"
#include "engine/strings.h"
#include "platform/pack.h"

#include <cstdio>
#include <cstdlib>

// Both buffers are shared and overwritten by every load.
char g_imageNameBuffer[1024] = "";
char g_imageErrorText[1100] = "";

SysTexture* LoadImage(const char* name)
{
    // The lowering leaves an empty name's buffer as it was: start it empty.
    g_imageNameBuffer[0] = '\0';
    StrLowerCopy(name, g_imageNameBuffer, static_cast<int>(sizeof g_imageNameBuffer));
    SysTexture* picture = SysLoadTexture(g_imageNameBuffer);
    if (!picture) {
        // The message quotes the name as it was given, not the lowered one.
        std::snprintf(g_imageErrorText, sizeof g_imageErrorText, "ERROR: Could not load %s file\n", name ? name : "");
        WriteDebugLog(g_imageErrorText);
        return nullptr;
    }
    // Drawn smoothly wherever it is scaled or turned.
    SysSetTextureFilter(picture, true);
    return picture;
}

SysTexture* LoadImageBlended(const char* name)
{
    SysTexture* picture = LoadImage(name);
    SysSetTextureBlend(picture, BLEND_NORMAL);
    return picture;
}

HitMask* LoadHitMask(const char* stem, int width, int height)
{
    // The byte count is checked in 64 bits against kMaxDataFileBytes before the 32-bit product
    // below is formed.
    if (!stem || width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxDataFileBytes) {
        return nullptr;
    }
    const unsigned size = static_cast<unsigned>(width) * static_cast<unsigned>(height);
    // Zeroed memory from calloc; a failed read frees it again before returning null.
    auto* mask = static_cast<HitMask*>(std::calloc(size, 1));
    if (!mask) {
        return nullptr;
    }
    char lowered[512] = "";
    StrLowerCopy(stem, lowered, static_cast<int>(sizeof lowered));
    // Room for a lowered stem of up to 511 characters plus ".hma" and the terminator.
    char name[sizeof lowered + 4];
    std::snprintf(name, sizeof name, "%s.hma", lowered);
    if (!SysReadFileInto(name, mask, size)) {
        std::free(mask);
        return nullptr;
    }
    return mask;
}
