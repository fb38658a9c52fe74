// The about page drawn for real and read back: every credit link is
// underlined in dark blue, the one under the pointer in light blue, and a
// held button draws no underline at all.
#include "engine/drawqueues.h"
#include "engine/text.h"
#include "frontend/guiwindows.h"
#include "frontend/infopages.h"
#include "platform/input.h"

#include "draw_fixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::ReadPixel;

class AboutPageRender : public fixture::DrawTest {
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        g_clipRect = ClipRect{0, 600, 0, 800};
        ResetDrawQueues();
        InitGuiWindows();
        g_infoPagesForProgram.aboutRegionPressed = 0;
    }

    // One frame of the page with the pointer and button given; the texts
    // draw nothing here (no font pictures), only the underlines do.
    static void Frame(int x, int y, bool down)
    {
        FillScreen(0, 0, 0);
        g_mouseX = x;
        g_mouseY = y;
        g_mouseLeftDown = down ? 1 : 0;
        g_mouseLeftUp = down ? 0 : 1;
        RunAboutPage();
    }

    static bool IsColour(fixture::Pixel p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }
};

TEST_F(AboutPageRender, LinksAreUnderlinedAndTheHoveredOneLighter)
{
    Frame(0, 599, false);
    ASSERT_GE(g_textForProgram.linkCount, 2);
    const TextLink first = g_textForProgram.links[0];
    const TextLink second = g_textForProgram.links[1];
    const int firstMid = (first.x0 + first.x1) / 2;
    const int secondMid = (second.x0 + second.x1) / 2;
    EXPECT_TRUE(IsColour(ReadPixel(firstMid, first.y1 + 1), 0, 0, 200));

    Frame(firstMid, (first.y0 + first.y1) / 2, false);
    EXPECT_TRUE(IsColour(ReadPixel(firstMid, first.y1 + 1), 0, 200, 255));
    EXPECT_TRUE(IsColour(ReadPixel(secondMid, second.y1 + 1), 0, 0, 200));
    EXPECT_FALSE(AnyGuiWindowOpen());  // hovering alone opens nothing

    Frame(firstMid, (first.y0 + first.y1) / 2, true);
    EXPECT_TRUE(IsColour(ReadPixel(firstMid, first.y1 + 1), 0, 0, 0));
    g_mouseLeftDown = 0;
}

}  // namespace
