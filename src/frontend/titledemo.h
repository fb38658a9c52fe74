// The demo game the computer plays: from the menu's DEMO GAME item or when the
// title has been left alone until its idle deadline.
#pragma once

void StartDemo();
// Once a frame on the title while no window is open.
void RunIdleDemo();
