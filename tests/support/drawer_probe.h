// What the installed star and alien-shot drawers put on the screen, seen
// without a window: the points the star drawer records, whether the streak
// field flew on, and the blits one plain alien bomb queues over two frames.
// Every value the probes touch is put back afterwards.
#pragma once

#include "core/gamestate.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/starfield.h"
#include "platform/drawcommands.h"
#include "platform/window.h"
#include "playfield/alienshots.h"

#include <vector>

namespace fixture {

struct StarsDrawn {
    int points = 0;               // one for a still star, a trail behind a flying one
    bool streakStarFell = false;  // the streak field moved on
};

// One 3-D star in the middle of the screen (a second one far off it: at 150
// only half the stars are drawn) and one near streak star, the flight at
// 150: one frame of the installed star drawer.
inline StarsDrawn DrawInstalledStars()
{
    const float starCount = g_settings.starCount;
    float& fall = *StarSpeedsOf(g_session.currentPlayer).fallSpeed;
    const float fallBefore = fall;
    const float x = g_starX[0], y = g_starY[0], z = g_starZ[0];
    const float x1 = g_starX[1], y1 = g_starY[1], z1 = g_starZ[1];
    const auto streaks = g_streakStars;
    const ClipRect clip = g_clipRect;
    const uint8_t recording = g_recordDrawCommands;

    g_settings.starCount = 2.0f;
    fall = 150.0f;
    g_starX[0] = 0.0f;
    g_starY[0] = 0.0f;
    g_starZ[0] = 100.0f;
    g_starX[1] = 100000.0f;  // off the screen: a still field draws star 0 alone
    g_starY[1] = 0.0f;
    g_starZ[1] = 100.0f;
    g_streakStars[0] = StreakStar{100.0f, 100.0f, 1.0f};
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
    g_recordDrawCommands = 1;
    g_drawLists[g_drawListIndex].count = 0;

    if (g_drawStarsFn) {
        g_drawStarsFn();
    }

    StarsDrawn drawn;
    const DrawList& list = g_drawLists[g_drawListIndex];
    for (int i = 0; i < list.count; ++i) {
        drawn.points += list.items[i].kind == DC_POINT ? 1 : 0;
    }
    drawn.streakStarFell = g_streakStars[0].y != 100.0f;

    g_drawLists[g_drawListIndex].count = 0;
    g_recordDrawCommands = recording;
    g_clipRect = clip;
    g_streakStars = streaks;
    g_starX[0] = x;
    g_starY[0] = y;
    g_starZ[0] = z;
    g_starX[1] = x1;
    g_starY[1] = y1;
    g_starZ[1] = z1;
    fall = fallBefore;
    g_settings.starCount = starCount;
    return drawn;
}

// One plain bomb in the middle of the screen drawn by the installed
// alien-shot drawer on two frames: the pictures queued, in order. The plain
// drawer queues its sheet on both; the bright one flashes it, drawing it on
// every other frame and its sheets in turn.
inline std::vector<const SysTexture*> AlienBombPicturesOverTwoFrames(const SysTexture* sheet,
                                                                     const SysTexture* hitSheet)
{
    const AlienShot kept = g_alienShots[0];
    const ClipRect clip = g_clipRect;
    AlienShot bomb;
    bomb.active = 1;
    bomb.kind = SHOT_BOMB;
    bomb.sheet = const_cast<SysTexture*>(sheet);
    bomb.hitSheet = const_cast<SysTexture*>(hitSheet);
    bomb.x = 400.0f;
    bomb.y = 300.0f;
    g_alienShots[0] = bomb;
    g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};

    std::vector<const SysTexture*> pictures;
    for (int frame = 0; frame < 2; ++frame) {
        ResetDrawQueues();
        if (g_drawAlienShotsFn) {
            g_drawAlienShotsFn();
        }
        for (int i = 0; i < g_blitQueueCount; ++i) {
            pictures.push_back(g_blitQueue[i].texture);
        }
    }
    ResetDrawQueues();
    g_clipRect = clip;
    g_alienShots[0] = kept;
    return pictures;
}

}  // namespace fixture
