// The attract cycle: the title and five pages (about, mission, controls,
// bonuses, hall of fame) shown in turn, each for its time, the title coming
// back with a flare sweep. Its place in the cycle (core/frontstate.h) is
// read below the front end too.
#pragma once

// Once a frame on the title: moves on when a page's time is up or the next
// page was asked for, and installs the page's screen routine.
void RunAttractCycle();
// Shows page 0..5 of the attract cycle for ms milliseconds; any other page
// is not shown.
void ShowAttractPage(int page, int ms);
