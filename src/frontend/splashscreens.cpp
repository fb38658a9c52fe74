#include "frontend/splashscreens.h"

#include "engine/drawqueues.h"
#include "engine/images.h"
#include "frontend/guiwindows.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "sound/effects.h"

#include <algorithm>

SysTexture* g_texSplash = nullptr;

namespace {

constexpr uint32_t kShowMs = 5000;       // from the start to the fade-out
constexpr uint32_t kSkipLockMs = 1000;   // nothing skips before this
constexpr float kFadeStart = 0.001f;     // also where the fade-out ends
constexpr float kFadeInFactor = 1.07f;   // per pass
constexpr float kFadeOutFactor = 0.94f;  // per pass
// The fade-in value keeps growing while the picture is shown at full
// strength; past this the fade-out may begin.
constexpr float kFadeOutFrom = 20.0f;
// How long a wait for a released key sleeps between its looks.
constexpr uint64_t kReleasePollNs = 1000000ULL;

constexpr int kSkipKeys[] = {GK_SPACE, GK_ESCAPE, GK_LCTRL};

uint32_t ReadTicks()
{
    const uint32_t now = SysGetTicks();
    return now != 0 ? now : SysGetTicks();
}

// Sleeps until the key is up, pumping the events meanwhile; a quit request
// ends the wait too.
void WaitForKeyRelease(int key)
{
    while (SysKeyHeld(key) && !SysQuitRequested()) {
        SysPumpEvents();
        SysDelayNs(kReleasePollNs);
    }
}

bool SkipHeld()
{
    for (int key : kSkipKeys) {
        if (SysKeyDown(key)) {
            return true;
        }
    }
    return g_mouseLeftDown != 0;
}

void ReleaseSplashPicture()
{
    if (g_texSplash != nullptr) {
        SysFreeTexturePixels(g_texSplash);
        SysReleaseTexture(g_texSplash);
        g_texSplash = nullptr;
    }
}

void RunSplashLoop()
{
    uint32_t now = ReadTicks();
    const uint32_t fadeOutAt = now + kShowMs;
    const uint32_t skipAt = now + kSkipLockMs;
    float a = kFadeStart;
    float f = kFadeInFactor;
    for (;;) {
        SysNextInputFrame();
        now = ReadTicks();
        SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                    1.0f);
        SysBlitRotoZoom(g_texSplash, 0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight),
                        0, 0, 0.0f, 1.0f, std::min(a, 1.0f), false, false, 0.0f, 0.0f);
        if (now > fadeOutAt && a < kFadeStart) {
            return;
        }
        a *= f;
        if (a > kFadeOutFrom && now > fadeOutAt) {
            a = 1.0f;
            f = kFadeOutFactor;
        }
        g_mouseLeftDown = SysMouseLeftDown() ? 1 : 0;
        if (now > skipAt && SkipHeld()) {
            for (int key : kSkipKeys) {
                WaitForKeyRelease(key);
            }
            if (g_mouseLeftDown) {
                // The button stays held into the title: the press is taken
                // here, so its release clicks nothing there.
                g_guiWindowsForProgram.pressTracked = 1;
            }
            return;
        }
        SysFlip();
        SysPumpEvents();
        if (SysQuitRequested()) {
            return;
        }
    }
}

}  // namespace

void ShowSplash(const char* pictureName)
{
    StopLoopingSounds();
    g_clipRect.left = 0;
    g_clipRect.right = kScreenWidth;
    ReleaseSplashPicture();
    g_texSplash = LoadImageBlended(pictureName);
    if (g_texSplash == nullptr) {
        return;
    }
    RunSplashLoop();
    ReleaseSplashPicture();
}

void ShowCompanySplash() { ShowSplash(kCompanySplashPicture); }

void ShowGameSplash() { ShowSplash(kGameSplashPicture); }
