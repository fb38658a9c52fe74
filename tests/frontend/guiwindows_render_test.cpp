// One window drawn for real and read back: the skin lies under the window,
// a button's pieces lie over the skin, and the window slides in from the left.
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "frontend/guiwindows.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::ReadPixel;
using fixture::Rgba;

// Draws to a real target: the skin is solid green and the icon picture solid red, so a pixel's
// colour tells which one lies on top.
class GuiWindowRender : public fixture::DrawTest {
protected:
    fixture::PackBuilder Pictures() override
    {
        fixture::PackBuilder pack = DrawTest::Pictures();
        pack.Add("skin.tga", fixture::SolidTgaRle(700, 600, Rgba{0, 200, 0, 255}));
        pack.Add("gui.tga", fixture::SolidTgaRle(300, 300, Rgba{200, 0, 0, 255}));
        return pack;
    }

    void SetUp() override
    {
        DrawTest::SetUp();
        // Both pictures load by name from the pack above; the asserts end SetUp if either is
        // missing.
        g_texWindowSkin = SysLoadTexture("skin.tga");
        g_texInterfaceIcons = SysLoadTexture("gui.tga");
        ASSERT_NE(g_texWindowSkin, nullptr);
        ASSERT_NE(g_texInterfaceIcons, nullptr);
        // Clips to the whole 800 by 600 screen so no part of the window is cut away.
        g_clipRect = ClipRect{0, 600, 0, 800};
        ResetDrawQueues();
        InitGuiWindows();
    }
    // Frees both textures and clears their globals so nothing later draws with a released texture.
    void TearDown() override
    {
        ResetDrawQueues();
        SysReleaseTexture(g_texWindowSkin);
        SysReleaseTexture(g_texInterfaceIcons);
        g_texWindowSkin = nullptr;
        g_texInterfaceIcons = nullptr;
        DrawTest::TearDown();
    }

    // Compares only red, green and blue; alpha is ignored.
    static bool IsColour(fixture::Pixel p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }
};

TEST_F(GuiWindowRender, TheSkinAndAButtonAreOnScreenOnceTheWindowHasSlidIn)
{
    const int slot = OpenGuiWindow(300, 200, 300, 200, kSlidingFrame);
    ASSERT_EQ(slot, 0);
    AddButton(20, 100, slot, 1, "BUTTON", 1);  // 64 x 15 at (320, 300)

    FillScreen(0, 0, 0);
    DrawGuiWindows();
    // Right after opening, the window is still off to the left, so the point inside where it will
    // be stays black.
    EXPECT_TRUE(IsColour(ReadPixel(450, 250), 0, 0, 0)) << "the first draw is still far to the left";

    // Draws until the slide-in ends; the loop relies on the offset coming to rest at exactly 0.
    while (g_guiWindowsForProgram.windows[slot].slideOffset != 0.0f) {
        FillScreen(0, 0, 0);
        DrawGuiWindows();
    }
    EXPECT_TRUE(IsColour(ReadPixel(450, 250), 0, 200, 0)) << "inside the window: the skin";
    // (330, 307) lies inside the button's 64 x 15 at (320, 300).
    EXPECT_TRUE(IsColour(ReadPixel(330, 307), 200, 0, 0)) << "on the button: its pieces, over the skin";
    EXPECT_TRUE(IsColour(ReadPixel(780, 590), 0, 0, 0)) << "far from the window: nothing";
}

}  // namespace
