// A real window on the dummy driver with the software renderer, a test pack
// of pictures, the draw recorder switched on, SDL's log captured and pixels
// read back from the back buffer.
#pragma once

#include "platform/drawcommands.h"
#include "platform/pack.h"
#include "platform/sdl_handles.h"
#include "platform/texture.h"
#include "platform/window.h"

#include "pack_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixture {

inline std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureLog(void*, int, SDL_LogPriority, const char* message) { LogLines().emplace_back(message); }

inline int CountLogLines(const std::string& part)
{
    int n = 0;
    for (const std::string& line : LogLines()) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

struct Pixel {
    int r, g, b, a;
};

// One pixel of the back buffer.
inline Pixel ReadPixel(int x, int y)
{
    const SDL_Rect rect{x, y, 1, 1};
    SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &rect);
    Pixel p{-1, -1, -1, -1};
    if (s) {
        Uint8 r, g, b, a;
        SDL_ReadSurfacePixel(s, 0, 0, &r, &g, &b, &a);
        p = Pixel{r, g, b, a};
        SDL_DestroySurface(s);
    }
    return p;
}

class DrawTest : public ::testing::Test {
protected:
    // The pack members the test's pictures are loaded from.
    virtual PackBuilder Pictures()
    {
        PackBuilder pack;
        // 4 x 2: a red top row and a blue bottom row.
        const Rgba r{255, 0, 0, 255}, b{0, 0, 255, 255};
        pack.Add("sheet.tga", Tga(4, 2, {r, r, r, r, b, b, b, b}));
        pack.Add("white.tga", Tga(2, 2, Solid(2, 2, {255, 255, 255, 255})));
        return pack;
    }

    void SetUp() override
    {
        LogLines().clear();
        SDL_SetLogOutputFunction(CaptureLog, nullptr);
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "test", nullptr));
        pack_ = Pictures().End().Bytes();
        SysOpenPackFromMemory(pack_.data(), pack_.size());
        StartRecording();
    }

    void TearDown() override
    {
        g_recordDrawCommands = 0;
        SysCloseWindow();
        SysClosePack();
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
    }

    // The recorder is switched on by hand here: the flip that normally decides
    // it comes with frame interpolation.
    static void StartRecording()
    {
        g_recordDrawCommands = 1;
        g_drawLists[g_drawListIndex].count = 0;
    }
    static int Recorded() { return g_drawLists[g_drawListIndex].count; }
    static const DrawCommand& Command(int i) { return g_drawLists[g_drawListIndex].items[i]; }
    static const DrawCommand& Last() { return Command(Recorded() - 1); }

    static void FillScreen(float r, float g, float b) { SysFillRect(0, 0, 800, 600, r, g, b, 1.0f); }

    std::string pack_;
};

}  // namespace fixture
