// The warp's frame and where it leads: the phases and the stars of the warp
// (bonus/warp.h) run every frame of the states in which the play field
// moves, and when the last phase runs out the warp hands the game over to
// the level flow, the WARP bonus's level skip, the ending every hundredth
// level, the shop or, in the demo, the title.
#pragma once

// One frame of the current player's warp (player 0's with two ships at
// once).
void UpdateWarpSequence();
