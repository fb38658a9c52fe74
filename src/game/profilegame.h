// What a game hands to the logged-in profile while it runs: the statistics
// of the level just left, counted at each level start. (The game's end
// counts the rest; the profile's own operations are persist/profilestats.h.)
#pragma once

#include <cstdint>

// At a level start, with a profile logged in and no demo running: the hit
// percentage of each playing player above level 25, and in a one-player game
// the secrets, the level reached, the levels played and the money.
void RecordLevelStats();

// The first hundred-level step of a one-player profile game outside the
// demo: the score goes to the profile's score at level 100, and a score of
// 200,000,000 or more is game secret 26.
void RecordCenturyScore(int64_t score);
