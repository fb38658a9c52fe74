// The list of every deadline that a pause must move on, so that each keeps
// its time left across the pause.
#pragma once

#include "core/deadlines.h"

#include <cstddef>
#include <cstdint>
#include <span>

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
// the game means adding its line to this list (pauseddeadlines.cpp), e.g.
//   {"Player.shieldUntil", &g_players[0].shieldUntil, kPlayerSlots, sizeof(Player)},
// Timers that are meant to fire during a pause (the delayed song start) and
// the pause's own clocks are not on the list.
std::span<const PausedDeadline> PausedDeadlines();

// Adds delta to every running deadline on the list.
void MovePausedDeadlines(uint32_t delta);
