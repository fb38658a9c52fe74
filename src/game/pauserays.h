// The rays of the pause screen: two fans of five rays each that turn about
// the middle of the screen behind the PAUSED text, tinted by the pause's
// drifting colour. The pause arms them once; every screen routine draws
// them while the game is paused, unless a window covers the screen.
#pragma once

// The ten burst sprites become the two fans.
void ArmPauseRays();
// Queues the active burst sprites as turning rays; nothing while the
// profile window or a quit window is open.
void DrawPauseRays();
