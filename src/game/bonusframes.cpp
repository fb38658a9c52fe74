/*
 * Draws the bonus rounds' frames by stacking the play field's layers back to front: clear,
 * scrolling backdrop, stars, the round's own objects, ships, popups, messages, debris, flash,
 * pause rays, borders, and the HUD top line last. Optional layers are function pointers skipped
 * when null, and the fireworks and pause rays are drawn only while live or paused. The meteor
 * storm and its end share one routine that drops the storm objects, pickups and popups once ended.
 * The memory station also steps its board cursor's animation, and its update routine runs its play
 * with ESC handled.
 */
#include "game/bonusframes.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/frontendroutines.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/screenflash.h"
#include "game/hotkeys.h"
#include "game/hud.h"
#include "game/messages.h"
#include "game/pauserays.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/pickups.h"

namespace {

// A null function pointer leaves that layer out.
template <class Fn>
void CallIfSet(Fn* fn)
{
    if (fn) {
        fn();
    }
}

void DrawPauseRaysWhenPaused()
{
    if (g_gameState == GS_PAUSED) {
        DrawPauseRays();
    }
}

void DrawFireworksWhenLive()
{
    if (g_debrisForProgram.fireworksLive) {
        DrawFireworks();
    }
}

void DrawStormFrame(bool ended)
{
    ClearPlayfield();
    DrawScrollingBackground();
    DrawSparks(0, kScreenWidth, 0, kScreenHeight);
    DrawExplosions();
    CallIfSet(g_drawStarsFn);
    DrawFireworksWhenLive();
    if (!ended) {
        DrawStormObjects();
        DrawPickups();
    }
    CallIfSet(g_drawShipsFn);
    if (!ended) {
        DrawScorePopups();
    }
    DrawTimedMessages();
    DrawDebris();
    DrawScreenFlash();
    DrawMeteorStormTexts();
    DrawPauseRaysWhenPaused();
    DrawPlayfieldBorders();
    // In play the speed meter is hidden while the storm's banner is on; the end frame always shows
    // it.
    if (ended || !g_meteorStormForProgram.bannerOn) {
        DrawStormSpeedMeter();
    }
    CallIfSet(g_hudTopLineFn);
}

}  // namespace

void DrawMeteorStormFrame() { DrawStormFrame(false); }

void DrawMeteorStormEndFrame() { DrawStormFrame(true); }

void DrawGemDropFrame()
{
    ClearPlayfield();
    DrawScrollingBackground();
    CallIfSet(g_drawStarsFn);
    DrawFireworksWhenLive();
    DrawDropGems();
    CallIfSet(g_drawShipsFn);
    DrawScorePopups();
    DrawGemDropBanner();
    DrawDebris();
    DrawScreenFlash();
    DrawPauseRaysWhenPaused();
    DrawPlayfieldBorders();
    CallIfSet(g_hudTopLineFn);
}

void DrawMemoryStationFrame()
{
    ClearPlayfield();
    DrawScrollingBackground();
    CallIfSet(g_drawStarsFn);
    DrawFireworksWhenLive();
    if (!IsMemoryBannerShowing()) {
        DrawMemoryBoard();
        // The cursor animation advances one of six frames every 50 ms of the frame clock.
        if (!(g_nowMs < g_memoryStationForGame.cursorFrameMs)) {
            g_memoryStationForGame.cursorFrameMs = g_nowMs + 50;
            g_memoryStationForGame.cursorFrame = (g_memoryStationForGame.cursorFrame + 1) % 6;
        }
        // Source x per frame, so the cursor image goes out to 128 and back.
        static constexpr int kCursorX[6] = {0, 0, 64, 128, 64, 0};
        if (g_texMemoryBlocks) {
            // Cells are 64 pixels, so column 2 starts at boardX + 128.
            const int x = g_memoryStationForGame.boardX + 64 * g_memoryStationForGame.cursorCol;
            const int y = g_memoryStationForGame.boardY + 64 * g_memoryStationForGame.cursorRow;
            QueueBlitClipped(x, y, g_texMemoryBlocks, kCursorX[g_memoryStationForGame.cursorFrame % 6], 320, 64, 64);
        }
    }
    DrawDebris();
    DrawScorePopups();
    DrawTimedMessages();
    DrawMemoryBanners();
    DrawPauseRaysWhenPaused();
    DrawScreenFlash();
    DrawPlayfieldBorders();
    CallIfSet(g_hudTopLineFn);
}

void UpdateMemoryStation()
{
    PickMemoryCardWithMouse();
    // ESC does what it does in play: the demo goes back to the title, a game
    // pauses and "QUIT GAME?" is offered.
    if (SysKeyPressedOnce(GK_ESCAPE) && g_demoExitGuard <= 0) {
        if (DemoRunning()) {
            g_frontEnd.returnToTitle();
            g_demoExitGuard = kDemoExitGuardFrames;
        } else {
            OfferQuitGame();
        }
        return;
    }
    UpdateMemoryStationPlay();
}
