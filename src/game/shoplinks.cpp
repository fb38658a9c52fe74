// The shop sits below the game flow; the routines of the game it calls are
// handed down through its hooks, filled here where those routines live.
#include "bonus/shop.h"
#include "game/framedriver.h"
#include "game/framelayers.h"
#include "game/hud.h"
#include "game/levelflow.h"
#include "game/pauserays.h"
#include "game/savedgame.h"
#include "platform/window.h"

namespace {

bool MouseModeOn() { return g_mouseMode != 0; }

void EndMouseMode()
{
    g_mouseMode = 0;
    SysHideCursor();
}

}  // namespace

void (*g_shopCompleteLevelFn)() = CompleteLevel;
void (*g_shopResumeGameFn)() = ResumeGame;
void (*g_shopAnnounceNewRankFn)() = AnnounceNewRank;
bool (*g_shopMouseModeFn)() = MouseModeOn;
void (*g_shopEndMouseModeFn)() = EndMouseMode;
void (*g_shopDrawWorldBehindFn)() = DrawWorldBehindShop;
void (*g_shopDrawPauseRaysFn)() = DrawPauseRays;
bool (*g_shopSaveGameFn)(int) = SaveGame;
