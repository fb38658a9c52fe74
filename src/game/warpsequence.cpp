#include "game/warpsequence.h"

#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "bonus/warp.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "game/ending.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/music.h"

#include <climits>

namespace {

bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

bool MayShop(const Player& p) { return p.money >= kShopMinimumMoney && HasLivesLeft(p); }

void EnterShop(int shopper)
{
    UpdateShopProfileState();
    PlayShopMusic();
    // A plain auto fire, bought or collected, ends at the shop.
    Player& p = g_players[static_cast<size_t>(shopper)];
    p.autoFire = p.superAutoFire;
    g_secretViewerForProgram.slide = kSecretViewerParked;
    g_gameState = GS_SHOP;
    g_mouseMode = 0;
    SysHideCursor();
}

// A WARP bonus skips up to four levels, each started and counted as
// completed, and stops at the first that ends a stage (started, not played).
void SkipLevelsOfWarpBonus(Player& p)
{
    for (int k = 0; k < kMaxWarpBonusSkips && !LevelEndsStage() && p.level < INT32_MAX; ++k) {
        ShortenMalfunctionInterval();
        p.level += 1;
        StartLevel();
    }
    SetInputLock();
    ResetShopPanel();
    p.warpOwnsLevelEnd = 1;
    p.warpBonus = 0;
}

// The ending after every hundredth level, unless the computer plays.
void ShowEndingAfterHundredthLevel(const Player& p)
{
    if (p.level % 100 != 0 || p.level <= 5 || g_autoplay != 0) {
        return;
    }
    PlayEndMusic();
    const int state = g_gameState;
    g_endingPictureIndex = 1;
    PlayEnding();
    g_gameState = state;
    ResetDrawQueuesKeepOverlay();
}

// Where a warp that has run out leads. False when the frame ends here (the
// demo went back to the title).
bool EndWarp(Player& p)
{
    SettleWarpEnd(p, g_session.currentPlayer, g_nowMs);
    g_frameDriverForGame.warpUnderWay = 0;
    if (p.warpBonus) {
        SkipLevelsOfWarpBonus(p);
    }
    if (DemoRunning()) {
        p.warpOwnsLevelEnd = 0;
        g_frontEnd.returnToTitle();
        return false;
    }
    if (TwoShips()) {
        const int shopper = MayShop(g_players[0]) ? 0 : MayShop(g_players[1]) ? 1 : -1;
        if (shopper >= 0) {
            QueueShopVoice();
            g_session.shopPlayer = shopper;
            EnterShop(shopper);
        } else {
            p.warpOwnsLevelEnd = 0;
            CompleteLevel();
        }
    } else {
        ShowEndingAfterHundredthLevel(p);
        if (p.money >= kShopMinimumMoney && g_session.gameMode != MODE_TIME_TRIAL) {
            QueueShopVoice();
            EnterShop(g_session.currentPlayer);
        } else {
            p.warpOwnsLevelEnd = 0;
            CompleteLevel();
        }
    }
    RestStarSpeeds(p);
    return true;
}

}  // namespace

void UpdateWarpSequence()
{
    if (TwoShips()) {
        g_session.currentPlayer = 0;
    }
    Player& p = CurrentPlayer();
    const WarpPhaseStep step = AdvanceWarpPhases(p, g_nowMs);
    if (step.speedingUp) {
        g_frameDriverForGame.warpUnderWay = 1;
    }
    if (step.ended && !EndWarp(p)) {
        return;
    }
    FlyWarpStars(p.starFallSpeed, p.starDepthSpeed);
}
