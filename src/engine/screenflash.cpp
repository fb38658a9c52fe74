/*
 * Draws the screen flash as one huge additive glow cut from the interface sheet, tinted with step
 * 0 of the chosen colour set, and moves it on one step per call. Its alpha falls from 1 at step 0
 * to 1/30 at step 29, and after that step the flash clears its own active flag. The state is
 * shared by the whole program, so a flash that has started runs out by itself, whichever screen is
 * showing.
 */
#include "engine/screenflash.h"

#include "core/pictures.h"
#include "core/settings.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <algorithm>

ScreenFlashForProgram g_screenFlashForProgram{};
void ResetScreenFlashForProgram() { g_screenFlashForProgram = ScreenFlashForProgram{}; }

float g_flashRed[kFlashKinds][kFlashSteps] = {};
float g_flashGreen[kFlashKinds][kFlashSteps] = {};
float g_flashBlue[kFlashKinds][kFlashSteps] = {};

namespace {

// The glow cell of "div.tga" and how far it is blown up.
constexpr float kGlowX1 = 128.0f, kGlowY1 = 158.0f, kGlowX2 = 160.0f, kGlowY2 = 190.0f;
constexpr float kGlowZoom = 25.0f;

}  // namespace

void DrawScreenFlash()
{
    if (g_settings.backgroundOn != 1 || !g_screenFlashForProgram.active) {
        return;
    }
    // Colour and frame are clamped so that a stray value still reads inside the tables; frame 40,
    // for example, is drawn as step 29 and then ends the flash.
    const int set = std::clamp(g_screenFlashForProgram.colour, 0, kFlashKinds - 1);
    const int step = std::clamp(g_screenFlashForProgram.frame, 0, kFlashSteps - 1);
    const float alpha = 1.0f - static_cast<float>(step) / static_cast<float>(kFlashSteps);
    if (SysTexture* glow = g_texInterfaceIcons) {
        SysSetTextureBlend(glow, BLEND_ADDITIVE);
        SysSetTextureColour(glow, g_flashRed[set][0], g_flashGreen[set][0], g_flashBlue[set][0], 1.0f);
        const float half = (kGlowX2 - kGlowX1) / 2.0f;
        // The 32-pixel cell is placed half a cell left of and above the screen centre before the
        // zoom of 25 is applied.
        SysBlitRotoZoom(glow, kGlowX1, kGlowY1, kGlowX2, kGlowY2,
                        static_cast<int16_t>(static_cast<float>(kScreenWidth) / 2.0f - half),
                        static_cast<int16_t>(static_cast<float>(kScreenHeight) / 2.0f - half), 0.0f, kGlowZoom, alpha,
                        false, false, 0.0f, 0.0f);
        // The sheet is shared by the whole interface.
        SysSetTextureColour(glow, 1.0f, 1.0f, 1.0f, 1.0f);
        SysSetTextureBlend(glow, BLEND_NORMAL);
    }
    g_screenFlashForProgram.frame = step + 1;
    if (g_screenFlashForProgram.frame >= kFlashSteps) {
        g_screenFlashForProgram.active = 0;
    }
}
