// For the screens that run loops of their own (the splashes, the ending): a
// real window on the dummy driver, a test pack of pictures, a virtual clock
// that every frame's wait moves on, and the keyboard and mouse held in the
// test's own state. The loop cannot be stepped from outside, so a test acts
// from inside the waits: every SysDelayNs (the frame pacing's wait, or a
// wait for a key's release) first moves the clock and then calls OnDelay.
#pragma once

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pack.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"

#include "pack_fixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace fixture {

class LoopTest : public ::testing::Test {
protected:
    static constexpr uint64_t kMs = 1000000ULL;
    // The pacing waits of a frame are longer than this; a release wait's are not.
    static constexpr uint64_t kFrameWaitAtLeast = 2 * kMs;

    static inline uint64_t s_now = 0;
    static inline std::function<void(uint64_t)> s_onDelay;
    static inline bool s_keys[SDL_SCANCODE_COUNT] = {};
    static inline SysMouseButtonsTestState s_mouse{false, false};

    static uint64_t Now() { return s_now; }
    static void Delay(uint64_t ns)
    {
        s_now += ns;
        if (s_onDelay) {
            s_onDelay(ns);
        }
    }

    virtual PackBuilder Pictures() { return PackBuilder{}; }

    void SetUp() override
    {
        s_now = 1000 * kMs;
        s_onDelay = nullptr;
        for (bool& k : s_keys) {
            k = false;
        }
        s_mouse = SysMouseButtonsTestState{false, false};
        SysSetClockForTesting(Now, Delay);
        SysSetKeyboardStateForTesting(s_keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        SysSetMouseButtonsForTesting(&s_mouse);
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "test", nullptr));
        // Without a display to wait for SDL would sleep out a refresh in
        // every present, in real time.
        SysSetVSync(false);
        // The loops are counted in flips: the plain path, one frame a flip.
        SysSetInterpolationMode(2);
        SysSetFrameRate(60);
        g_lastFlipNs = s_now;
        g_quitRequested = 0;
        pack_ = Pictures().End().Bytes();
        SysOpenPackFromMemory(pack_.data(), pack_.size());
    }

    void TearDown() override
    {
        s_onDelay = nullptr;
        SysCloseWindow();
        g_vsyncOn = 1;
        SysClosePack();
        SysSetMouseButtonsForTesting(nullptr);
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        SysSetClockForTesting(nullptr, nullptr);
        g_quitRequested = 0;
    }

    static void Hold(int gameKey, bool down) { s_keys[kDefaultKeyScancodes[gameKey]] = down; }
    static uint32_t NowMs() { return SysGetTicks(); }

    // One pixel of the back buffer (the frame just presented, as long as
    // nothing has been drawn since).
    static int Red(int x, int y)
    {
        const SDL_Rect rect{x, y, 1, 1};
        SDL_Surface* s = SDL_RenderReadPixels(g_renderer, &rect);
        int red = -1;
        if (s) {
            Uint8 r, g, b, a;
            SDL_ReadSurfacePixel(s, 0, 0, &r, &g, &b, &a);
            red = r;
            SDL_DestroySurface(s);
        }
        return red;
    }

    std::string pack_;
};

}  // namespace fixture
