// Deadlines: the one way the game times anything. The list of every deadline
// that a pause must move on is in game/pauseddeadlines.h.
//
// A Deadline is an absolute time in milliseconds of the frame clock (g_nowMs,
// stamped once per frame), unsigned 32-bit, with 0 meaning "off". The frame
// clock starts at 86,400,000 (one day), so a running deadline is never 0 and
// "now minus a delay" never wraps; 32 bits last for about 48 days of
// uninterrupted running. Every timer of the game uses this type: globals,
// player powers, messages, banners, speech and music times. A timer that
// needs a state besides "running" and "off" (one that used to be -1 for off
// while 0 meant something else) keeps that state in a flag of its own beside
// the deadline, never as a special value of the deadline.
//
// A deadline is due once the clock has passed it: now > deadline.
#pragma once

#include <cstdint>

using Deadline = uint32_t;

inline constexpr Deadline kDeadlineOff = 0;

inline constexpr bool DeadlineRunning(Deadline d) { return d != kDeadlineOff; }
// Off deadlines never pass.
inline constexpr bool DeadlinePassed(Deadline d, uint32_t now) { return d != kDeadlineOff && now > d; }

// Moves a running deadline on by delta ms; an off deadline stays off.
inline constexpr void MoveDeadline(Deadline& d, uint32_t delta)
{
    if (d != kDeadlineOff) {
        d += delta;
    }
}
