// Deadlines: the one way the game times anything, and the list of every
// deadline that a pause must move on.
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

#include <cstddef>
#include <cstdint>
#include <span>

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

// One entry of the pause list: `count` deadlines, the first at `first` and
// each next one `stride` bytes further (a field of a table of records), or a
// single global with count 1.
struct PausedDeadline {
    const char* name;
    Deadline* first;
    int count;
    size_t stride;
};

// Every deadline that keeps its time left across a pause. Adding a timer to
// the game means adding its line to this list (deadlines.cpp), e.g.
//   {"Player.shieldUntil", &g_players[0].shieldUntil, kPlayerSlots, sizeof(Player)},
// Still to come with their units: the memory station's time-out,
// cursor step, reveal end and tick times, the centre, blink and hot-key
// message deadlines, the bonus-result table's step time, the banner
// deadlines of the bonus rounds, the promotion's show and wait deadlines,
// the speech queue's start times and the song's end time. Timers that are meant to fire during a pause (the delayed song start)
// and the pause's own clocks are not on the list.
std::span<const PausedDeadline> PausedDeadlines();

// Adds delta to every running deadline on the list.
void MovePausedDeadlines(uint32_t delta);
