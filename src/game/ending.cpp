/*
 * Runs the ending in a loop of its own. Each pass reads the clock and leaves when SPACE, ESC or
 * left CTRL is held. It fades the current slideshow picture in and out, loads the next one when a
 * fade is done, draws the glows once the last picture is reached, crawls the closing text upward
 * and flips the screen. The picture index lives in g_endingPictureIndex, the one loaded picture in
 * g_texEndingPicture, and the glows' angles in g_promotionForProgram. LeaveEnding waits for the
 * leave keys to be let go, moves every paused deadline on by the time spent, resets the play field
 * and restores the play clip.
 */
#include "game/ending.h"

#include "bonus/bonusrounds.h"
#include "bonus/promotion.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/backdrop.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/text.h"
#include "game/pauseddeadlines.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <array>
#include <cmath>

int g_endingPictureIndex = 1;
SysTexture* g_texEndingPicture = nullptr;

void ResetEndingForGame() { g_endingPictureIndex = 1; }

namespace {

// A slideshow picture: its file and the alpha at which its fade-in stops.
struct EndingPicture {
    const char* name;
    int peakAlpha;
};

// By index 1..13 (entry 0 unused). The last one stays, faint, with the glows.
constexpr std::array<EndingPicture, kEndingPictureCount + 1> kEndingPictures = {{
    {nullptr, 0},
    {"ending_5.jpg", 220},
    {"ending_4.jpg", 200},
    {"ending_6.jpg", 200},
    {"ending_3.jpg", 200},
    {"ending_0.jpg", 200},
    {"ending_1.jpg", 200},
    {"ending_9.jpg", 200},
    {"ending_7.jpg", 160},
    {"ending_8.jpg", 150},
    {"ending_2.jpg", 150},
    {"ending_10.jpg", 170},
    {"ending_11.jpg", 170},
    {"ending_12.jpg", 50},
}};

constexpr int kFirstPeak = 200;
// A picture holds at its peak until this long after it was loaded, then fades out.
constexpr uint32_t kPictureShowMs = 15000;      // from its load to its fade-out
// 86400000 ms is one day, so the last picture stays at its peak for a day.
constexpr uint32_t kLastPictureShowMs = 86400000;  // the last one stays
// At 1 alpha per frame a picture with peak 200 needs 200 frames to come in; at -5 it goes out in
// 40.
constexpr float kFadeInStep = 1.0f;             // alpha per frame
constexpr float kFadeOutStep = -5.0f;
constexpr uint32_t kHintsMs = 8000;
constexpr uint32_t kIdleAfterEndingMs = 120000;
// The crawl's speeds; the left button stops it altogether.
constexpr float kCrawlStep = 0.5f;      // pixels per frame
constexpr float kCrawlFastStep = 4.0f;  // with the right button held
constexpr int kPlayfieldMargin = 64;
// 1 ms between polls while waiting for a key to be let go.
constexpr uint64_t kReleasePollNs = 1000000ULL;

// The three glows over the last picture: flare11 and flare16 twice.
constexpr int kGlowFlareA = 10;
constexpr int kGlowFlareB = 15;
// Degrees per frame for each glow; the middle one turns the other way.
constexpr float kGlowTurnA = 0.1f;
constexpr float kGlowTurnB = -0.3f;
constexpr float kGlowTurnC = 0.8f;

constexpr int kLeaveKeys[] = {GK_SPACE, GK_ESCAPE, GK_LCTRL};

uint32_t ReadTicks()
{
    // A zero reading is taken once more, as StampFrameClock does.
    const uint32_t now = SysGetTicks();
    return now != 0 ? now : SysGetTicks();
}

bool LeaveHeld()
{
    bool held = false;
    // Every key is checked, and any one held is enough.
    for (int key : kLeaveKeys) {
        held = SysKeyDown(key) || held;
    }
    // Keys typed into a focused text field do not leave the ending.
    return held && !g_frontEnd.textFieldHasFocus();
}

// A close request does not end the wait: the main loop acts on it after the
// ending.
void WaitForKeyRelease(int key)
{
    // Events are pumped on each pass so the held state can change.
    while (SysKeyHeld(key)) {
        SysPumpEvents();
        SysDelayNs(kReleasePollNs);
    }
}

void ReleaseEndingPicture()
{
    // Pixels and texture are released and the pointer cleared, so a second call does nothing.
    if (g_texEndingPicture != nullptr) {
        SysFreeTexturePixels(g_texEndingPicture);
        SysReleaseTexture(g_texEndingPicture);
        g_texEndingPicture = nullptr;
    }
}

float TurnGlow(float angle, float step)
{
    // One wrap is enough, since every step is under 360. Example: 359.5 + 0.8 = 360.3 becomes 0.3,
    // and 0.1 - 0.3 = -0.2 becomes 359.8.
    angle += step;
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return angle;
}

void DrawGlows()
{
    // Three flares tinted white at alpha 64, 32 and 16, each at its own stored angle.
    DrawTextureTinted(g_texFlares[kGlowFlareA], -100, -200, 900, 800, 255, 255, 255, 64,
                      g_promotionForProgram.glowAngles[0]);
    DrawTextureTinted(g_texFlares[kGlowFlareB], 50, -50, 750, 650, 255, 255, 255, 32,
                      g_promotionForProgram.glowAngles[1]);
    DrawTextureTinted(g_texFlares[kGlowFlareB], -50, -150, 850, 750, 255, 255, 255, 16,
                      g_promotionForProgram.glowAngles[2]);
    // The angles advance after drawing and are kept between frames.
    g_promotionForProgram.glowAngles[0] = TurnGlow(g_promotionForProgram.glowAngles[0], kGlowTurnA);
    g_promotionForProgram.glowAngles[1] = TurnGlow(g_promotionForProgram.glowAngles[1], kGlowTurnB);
    g_promotionForProgram.glowAngles[2] = TurnGlow(g_promotionForProgram.glowAngles[2], kGlowTurnC);
}

void LeaveEnding(uint32_t startedAt)
{
    // Returns only once none of the three leave keys is held.
    for (int key : kLeaveKeys) {
        WaitForKeyRelease(key);
    }
    // The clock is read fresh after the wait, so the deadlines move on by the whole time the
    // ending and the wait took.
    g_nowMs = ReadTicks();
    // Powers, messages and every other timer keep the time they had left.
    MovePausedDeadlines(g_nowMs - startedAt);
    g_idleDeadline = g_nowMs + kIdleAfterEndingMs;
    // The play field is reset but the escorts stay, and no player has a shot in flight.
    ResetPlayfieldKeepEscorts();
    for (Player& p : g_players) {
        p.shotsInFlight = 0;
    }
    // PlayEnding widened the clip to the whole screen; play draws inside a 64-pixel margin on each
    // side.
    g_clipRect.left = kPlayfieldMargin;
    g_clipRect.right = kScreenWidth - kPlayfieldMargin;
    ResetDrawQueues();
    // The last picture is freed, so the texture pointer is null after the ending.
    ReleaseEndingPicture();
}

}  // namespace

const char* EndingPictureName(int index)
{
    return index >= 1 && index <= kEndingPictureCount ? kEndingPictures[static_cast<size_t>(index)].name : nullptr;
}

int EndingPicturePeak(int index)
{
    return index >= 1 && index <= kEndingPictureCount ? kEndingPictures[static_cast<size_t>(index)].peakAlpha : 0;
}

void PlayEnding()
{
    // The frame clock of the frame that started the ending: what the
    // deadlines are moved on from.
    const uint32_t startedAt = g_nowMs;
    g_gameState = GS_ENDING;
    StopLoopingSounds();
    // A full-width clip for the pictures and the crawl.
    g_clipRect.left = 0;
    g_clipRect.right = kScreenWidth;
    // The crawl starts kEndingCrawlStartBelow pixels below the bottom.
    float crawlY = static_cast<float>(kScreenHeight + kEndingCrawlStartBelow);
    g_nowMs = ReadTicks();
    ClearPlayfield();

    // Fade state: waiting means the next picture may load once switchAt has passed; a is the
    // current alpha and d its step per frame.
    uint32_t switchAt = g_nowMs;
    int peak = kFirstPeak;
    bool waiting = true;
    float a = 0.0f;
    float d = kFadeInStep;
    bool glows = false;
    ReleaseEndingPicture();
    g_texEndingPicture = LoadImageBlended(EndingPictureName(1));
    const uint32_t hintsUntil = g_nowMs + kHintsMs;

    for (;;) {
        SysNextInputFrame();
        g_nowMs = ReadTicks();
        if (LeaveHeld()) {
            LeaveEnding(startedAt);
            return;
        }

        // Black also while no picture shows, or the crawl smears over the
        // last frame.
        FillScreenBlack();
        // The fade rises by 1 per frame to the picture's peak and holds there until switchAt has
        // passed, then falls by 5 per frame; at 0 it waits for the next picture. Example: a
        // picture loaded at t with peak 200 is full after 200 frames, starts out at t + 15000 and
        // is gone 40 frames later.
        if (!waiting) {
            SysBlitRotoZoom(g_texEndingPicture, 0.0f, 0.0f, static_cast<float>(kScreenWidth),
                            static_cast<float>(kScreenHeight), 0, 0, 0.0f, 1.0f, a / 255.0f, false, false, 0.0f, 0.0f);
            a += d;
            if (a > static_cast<float>(peak)) {
                a = static_cast<float>(peak);
                if (g_nowMs > switchAt) {
                    d = kFadeOutStep;
                }
            }
            if (a < 0.0f) {
                a = 0.0f;
                d = kFadeInStep;
                waiting = true;
            }
        }

        // The switch time of the first picture is the start itself, so the
        // first frame already moves on to the second picture.
        if (waiting && g_nowMs >= switchAt) {
            g_endingPictureIndex += 1;
            // The last picture gets kLastPictureShowMs and every other one kPictureShowMs, counted
            // from its load.
            switchAt = g_nowMs + (g_endingPictureIndex == kEndingPictureCount ? kLastPictureShowMs : kPictureShowMs);
            ReleaseEndingPicture();
            ResetDrawQueues();
            if (g_endingPictureIndex >= 1 && g_endingPictureIndex <= kEndingPictureCount) {
                g_texEndingPicture = LoadImageBlended(EndingPictureName(g_endingPictureIndex));
                peak = EndingPicturePeak(g_endingPictureIndex);
                // Once the last picture has loaded, the glows stay on.
                glows = glows || g_endingPictureIndex == kEndingPictureCount;
            }
            a = 0.0f;
            waiting = false;
        }

        if (glows) {
            DrawGlows();
        }

        DrawEndFontText(-1, static_cast<int>(std::trunc(crawlY)), g_endingText);
        // Taken before the hints are drawn, which move the next line too.
        const int textNextLineY = g_textForProgram.nextLineY;

        if (g_nowMs < hintsUntil) {
            DrawTextSmallProportional("LEFT MOUSEBUTTON TO PAUSE", 20, 20, 0);
            DrawTextSmallProportional("RIGHT MOUSEBUTTON TO SPEED UP", 20, 30, 0);
            DrawTextSmallProportional("ESC, SPACE OR FIRE TO CONTINUE", 20, 40, 0);
        }

        // The right button speeds the crawl even with the left held; the left alone stops it.
        g_mouseLeftDown = SysMouseLeftDown() ? 1 : 0;
        g_mouseRightDown = SysMouseRightDown() ? 1 : 0;
        if (g_mouseRightDown) {
            crawlY -= kCrawlFastStep;
        } else if (!g_mouseLeftDown) {
            crawlY -= kCrawlStep;
        }
        // A next-line position above the top means the whole text has left the screen, so it
        // starts from below again.
        if (textNextLineY < 0) {
            crawlY = static_cast<float>(kScreenHeight + kEndingCrawlStartBelow);  // from below again
        }

        FlushBlitQueue();
        SysFlip();
        SysPumpEvents();
    }
}
