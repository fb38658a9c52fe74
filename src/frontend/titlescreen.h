// The title page with its animated intro (a bird, two swords and a fighter
// that fly together into the emblem, the logo falling into place, glows,
// flare sweeps and sparks), the frame every attract page shares (backdrop,
// heading, footer and the menu bar), and the one way back to the title from a
// game. The attract cycle (frontend/attractcycle.h) decides which page shows;
// the page routines draw it once a frame through g_screenCallback.
#pragma once

#include <array>
#include <cstdint>

// A spark of the title's emblem, shot out of its centre.
struct TitleSpark {
    int active;
    float x, y, vx, vy;
    float size;
    int angle;  // degrees
    int r, g, b;
    float alpha, fade, life;
    bool operator==(const TitleSpark&) const = default;
};
static_assert(sizeof(TitleSpark) == 13 * 4);
inline constexpr int kTitleSparks = 49;

// The intro's sound cues: each sounds once per intro.
enum TitleCue : int {
    CUE_LOGO_THUMP = 0,  // the logo lands
    CUE_BIRD_THUMP,      // the bird is full size
    CUE_BIRD_WHIP,
    CUE_SWORD1,  // the first sword is nearly home
    CUE_SWORD1_WHIP,
    CUE_SWORD2,
    CUE_SWORD2_SWOOSH,  // the fighter comes
    CUE_FIGHTER_METAL,  // the fighter lands and shakes the emblem
    CUE_LOGO_COMING,    // the logo is on its way down
    TITLE_CUE_COUNT
};

struct TitleSword {
    float halfSize, xOffset, yOffset, baseAngle, turn;
    bool operator==(const TitleSword&) const = default;
};

// Everything the intro draws from; the intro reset puts it back, but the
// glow sprites' angles run on from one intro to the next.
struct TitleIntro {
    // Stages: each starts while the earlier ones keep drawing.
    uint8_t bird = 0, sword1 = 0, sword2 = 0, fighter = 0, logo = 0, shake = 0, glow = 0;
    float birdHalfSize = 0.0f;
    float shakeOffset = 0.0f;  // the fighter's landing shakes the emblem by this
    int logoDrop = 0;          // pixels above the logo's final place
    float logoDropSpeed = 0.0f;
    float logoGlowAlpha = 0.0f;
    float logoGlowStep = 0.0f;
    std::array<TitleSword, 2> swords{};
    float fighterYOffset = 0.0f, fighterExtra = 0.0f;
    float glowScale = 0.0f, glowAlpha = 0.0f, glowSpeed = 0.0f;
    std::array<float, 5> glowAngles = {23.0f, 123.0f, 223.0f, 45.0f, 80.0f};
    // The flare sweep across the logo.
    uint8_t sweepActive = 0;
    float sweepX = 0.0f, sweepAlpha = 0.0f, sweepStep = 0.0f;
    int sweepRed = 0;
    std::array<float, 3> sweepSpins{};
    std::array<float, 3> sweepAngles{};
    std::array<uint8_t, TITLE_CUE_COUNT> cueArmed{};
    bool operator==(const TitleIntro&) const = default;
};

// ---- Kept for the whole program
struct TitleScreenForProgram {
    std::array<TitleSpark, kTitleSparks> sparks{};
    TitleIntro intro{};
    // Player one's menu fire has been seen released since the title was
    // entered: a fire still held from the game just left starts no new one.
    uint8_t menuFireReleased = 0;
    // The hiscore music plays instead of the title music.
    unsigned char hiscoreMusicPlaying = 0;
    bool operator==(const TitleScreenForProgram&) const = default;
};
extern TitleScreenForProgram g_titleScreenForProgram;
void ResetTitleScreenForProgram();

// Page 0: the animated title, its footer and the menu bar.
void RunTitleScreen();
// Under pages 1..5, the duel result and the demo: the blinking play prompt
// and, when a change waits for a restart, the notice saying so.
void DrawTitleFooter();
void ClearTitleSparks();
void UpdateTitleSparks();
// Back to page 0 of the title from anywhere in a game: the frame rate, the
// promotion screen, the draw queues, the difficulty a time trial changed, the
// play time (not for the demo), the attract cycle, the player's warp, the
// title music and the input lock, then the intro from its start.
void ReturnToTitle();

// Everything the intro starts from; the return to the title and a first
// title frame after the title was entered run it.
void ResetTitleIntro();
// A flare sweep of the given red across the logo, its three flares turning
// by the given spins (degrees per frame).
void StartFlareSweep(int red, float spin0, float spin1, float spin2);

// The frame of every attract page (page 0..5): the backdrop first, the
// heading of pages 1..5, the tail (footer and menu pages) last.
void DrawPageBackdrop(int page);
void DrawPageHeading(int page, const char* title);
void DrawPageTail(int page);
