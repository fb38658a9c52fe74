#include "game/bonusframes.h"

#include "bonus/bonusrounds.h"
#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/screenflash.h"
#include "game/framedriver.h"
#include "game/hotkeys.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/messages.h"
#include "game/pauserays.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/pickups.h"

// The rounds call these game routines upwards.
void (*g_leaveMouseModeFn)() = [] {
    g_mouseMode = 0;
    SysHideCursor();
};
void (*g_offerQuitGameFn)() = OfferQuitGame;
bool (*g_pointerStillInUseFn)(int) = [](int idleFrames) {
    g_mouseIdleFrames += 1;
    if (g_mouseIdleFrames > idleFrames) {
        g_mouseMode = 0;
    }
    return g_mouseMode != 0;
};

namespace {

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
    if (g_fireworksLive) {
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
    if (ended || !g_stormBannerOn) {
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
        if (!(g_nowMs < g_memoryCursorFrameMs)) {
            g_memoryCursorFrameMs = g_nowMs + 50;
            g_memoryCursorFrame = (g_memoryCursorFrame + 1) % 6;
        }
        static constexpr int kCursorX[6] = {0, 0, 64, 128, 64, 0};
        if (g_texMemoryblocks) {
            const int x = g_memoryBoardX + 64 * g_memoryCursorCol;
            const int y = g_memoryBoardY + 64 * g_memoryCursorRow;
            QueueBlitClipped(x, y, 0, g_texMemoryblocks, kCursorX[g_memoryCursorFrame % 6], 320, 64, 64);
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
