// The full-screen flash of big explosions, the memory station and the warp
// malfunction: which of three colour sets runs and how far it has got. The
// play-field clear shows it step by step, fading over 30 steps.
#pragma once

constexpr int kFlashKinds = 3;  // 0 white, 1 cyan, 2 orange
constexpr int kFlashSteps = 30;

// ---- Kept for the whole program: a flash runs out by itself, whichever
// game or screen started it.
struct ScreenFlashForProgram {
    int active = 0;
    int frame = 0;   // 0..29
    int colour = 0;  // colour set 0..2
    bool operator==(const ScreenFlashForProgram&) const = default;
};
extern ScreenFlashForProgram g_screenFlashForProgram;
void ResetScreenFlashForProgram();

// The colour of each step of each set, filled at start-up.
extern float g_flashRed[kFlashKinds][kFlashSteps];
extern float g_flashGreen[kFlashKinds][kFlashSteps];
extern float g_flashBlue[kFlashKinds][kFlashSteps];

// With the background pictures on, the play-field clear cannot show the
// flash; a huge additive glow over the field does instead, one step a frame.
void DrawScreenFlash();
