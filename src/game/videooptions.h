// The video options of the settings as the hot keys and menus change them:
// vertical sync, frame interpolation and the renderer choice.
#pragma once

// Hands the settings' vsync and interpolation choices to the platform layer.
void ApplyVideoSettings();
// Flips vsync, applies and saves it; returns "VSYNC : ON" or "VSYNC : OFF".
const char* ToggleVSync();
// Interpolation automatic -> on -> off -> automatic, applied and saved;
// returns the confirmation text.
const char* CycleInterpolation();
// n for a named renderer choice (2..6), else 1 (automatic).
int ValidRendererIndex(int n);
