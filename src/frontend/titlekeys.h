// What the title's units share within one frame: the keys read once a frame,
// the input lock after an action, this frame's menu click, and the few
// questions more than one of them asks.
#pragma once

#include <cstdint>

// ---- How long (ms) a page or a lock lasts after a title action
inline constexpr uint32_t kTitleLockMs = 500;
inline constexpr uint32_t kPageLongMs = 60000;
inline constexpr uint32_t kPageShortMs = 15000;
// The idle demo starts when the title has been left alone this long.
inline constexpr uint32_t kTitleIdleMs = 120000;

// Frame-local input: every latch is read once a frame, whether or not its
// action may run, so a key held through a lock or the demo guard does not
// act when they end, and a key two tables name acts once.
struct TitleKeys {
    bool esc, space, f1, f2, f3, f5, f6, f9;
    bool a, b, c, f, h, i, m, s, t, u, v, w, z, tab;
    bool one, two, three, four;
    bool up, down, right;
    bool kpMultiply;
    bool alt, shift;
};
TitleKeys ReadTitleKeys();

int TitleClockMs();
// The title ignores its keys and buttons for ms.
void LockTitleInput(uint32_t ms);
// This frame's menu click.
bool MenuClicked(int id);
bool MenuClickedIn(int first, int last);
bool EscUp();
bool TimeTrialLevelsExist();
// The logged-in profile plays a one-player or time-trial game of its own.
bool ProfilePlays();
void PushIdleDeadline();
// An action that must not repeat while the button stays down.
void ConsumeMenuPress();
