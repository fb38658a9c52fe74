/*
 * Reads the title's keys into one TitleKeys snapshot per frame and answers the small questions
 * several title units share: this frame's menu click, whether ESC is up, whether a profile's own
 * game is running, and the lock and idle deadlines. Edge-triggered keys use SysKeyPressedOnce, so
 * each press counts on one frame only; ALT and SHIFT are read as held states.
 */
#include "frontend/titlekeys.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "frontend/guiwindows.h"
#include "persist/profiles.h"
#include "platform/input.h"
#include "playfield/levelfiles.h"

namespace {

bool Held(int key) { return SysKeyDown(key); }
bool Once(int key) { return SysKeyPressedOnce(key); }

}  // namespace

TitleKeys ReadTitleKeys()
{
    TitleKeys k{};
    k.esc = Once(GK_ESCAPE);
    k.space = Once(GK_SPACE);
    k.f1 = Once(GK_F1);
    k.f2 = Once(GK_F2);
    k.f3 = Once(GK_F3);
    k.f5 = Once(GK_F5);
    k.f6 = Once(GK_F6);
    k.f9 = Once(GK_F9);
    k.a = Once(GK_A);
    k.b = Once(GK_B);
    k.c = Once(GK_C);
    k.f = Once(GK_F);
    k.h = Once(GK_H);
    k.i = Once(GK_I);
    k.m = Once(GK_M);
    k.s = Once(GK_S);
    k.t = Once(GK_T);
    k.u = Once(GK_U);
    k.v = Once(GK_V);
    k.w = Once(GK_W);
    k.z = Once(GK_Z);
    k.tab = Once(GK_TAB);
    k.one = Once(GK_1);
    k.two = Once(GK_2);
    k.three = Once(GK_3);
    k.four = Once(GK_4);
    k.up = Once(GK_UP);
    k.down = Once(GK_DOWN);
    k.right = Once(GK_RIGHT);
    // Once a press: held, it would restart the song every frame and never let it play.
    k.kpMultiply = Once(GK_KP_MULTIPLY);
    // Modifiers are read as held so they count whenever they are down on the frame another key's
    // press is seen.
    k.alt = Held(GK_ALT);
    k.shift = Held(GK_LSHIFT) || Held(GK_RSHIFT);
    return k;
}

int TitleClockMs() { return static_cast<int>(g_nowMs); }

void LockTitleInput(uint32_t ms)
{
    g_inputLock = 1;
    // g_inputLockUntil is an absolute time on the g_nowMs clock: locking 500 ms at 10000 gives
    // 10500.
    g_inputLockUntil = g_nowMs + ms;
}

bool MenuClicked(int id) { return g_guiWindowsForProgram.menuClickedId == id; }
bool MenuClickedIn(int first, int last)
{
    return g_guiWindowsForProgram.menuClickedId >= first && g_guiWindowsForProgram.menuClickedId <= last;
}

bool EscUp() { return !SysKeyDown(GK_ESCAPE); }
bool TimeTrialLevelsExist() { return g_timeTrialLevelCount > 0; }
bool ProfilePlays()
{
    // -1 means no profile is logged in. A demo game never counts, even though StartDemo runs it in
    // one-player mode.
    return g_currentProfile != -1 && (g_session.gameMode == MODE_ONE_PLAYER || g_session.gameMode == MODE_TIME_TRIAL) &&
           !DemoRunning();
}

void PushIdleDeadline() { g_idleDeadline = g_nowMs + kTitleIdleMs; }

// An action that must not repeat while the button stays down.
void ConsumeMenuPress()
{
    // Both button latches are cleared and the press is marked tracked, so neither the held button
    // nor its later release triggers another action.
    g_mouseLeftUp = 0;
    g_guiWindowsForProgram.pressTracked = 1;
    g_mouseLeftDown = 0;
}
