/*
 * Runs one shop frame as a single update-and-draw pass. RunShopScreen fixes the offered rows and
 * the selection, then draws the world, panel and viewer. It feeds pointer and control input into
 * selection, purchases, saves and the viewer, and calls ExitShop once a leaving panel has slid
 * out. Controls act on edges kept in g_shopScreenForProgram, which outlives each shop and game.
 */
#include "game/shopscreen.h"

#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/panelstate.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "game/framelayers.h"
#include "game/gamemain.h"
#include "game/pauserays.h"
#include "game/shopexit.h"
#include "game/shopsave.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"

#include <algorithm>

// These shop latches are kept across shops and games; ResetShopScreenForProgram puts them back to
// their defaults.
ShopScreenForProgram g_shopScreenForProgram{};
void ResetShopScreenForProgram() { g_shopScreenForProgram = ShopScreenForProgram{}; }

namespace {

// ---- Input

void SelectWithMouse(int n)
{
    const int px = static_cast<int>(g_shopForProgram.panelX);
    // The pointer selects only when it is strictly between the list's left and right edges, in
    // mouse mode, with the viewer parked.
    if (!ShopMouseMode() || !SecretViewerParked() || g_mouseX <= px + kShopListLeft || g_mouseX >= px + kShopListRight) {
        return;
    }
    const float rowHeight = kShopListHeight / static_cast<float>(n);
    // Rows count from kShopListTop as mouseY falls. Example: with n = 4 and a kShopListHeight of
    // 200, each row is 50, so a mouseY 120 below kShopListTop gives 2.4, truncated to row 2.
    int row = static_cast<int>((kShopListTop - static_cast<float>(g_mouseY)) / rowHeight);
    row = std::clamp(row, 0, n - 1);
    if (!CanPayShopRow(row)) {
        // An unpayable row drops the selection to 0 and clears the left button, so the click buys
        // nothing.
        g_shopForProgram.selection = 0;
        g_mouseLeftDown = 0;
        return;
    }
    g_shopForProgram.selection = row;
    if (row != g_shopForProgram.hoverRow) {
        g_shopForProgram.hoverRow = row;
        PlayShopRolloverSound();
        LoadShopItemPicture(row - 1);
    }
}

bool Pressed(bool down, uint8_t& held)
{
    // This is true only on the frame the control goes down; held records the state for the next
    // call.
    const bool edge = down && !held;
    held = down ? 1 : 0;
    return edge;
}

// Fire, a click or ESC closes the viewer; mouse mode ends with it.
void CloseViewer()
{
    EndShopMouseMode();
    CloseSecretViewer();
}

void TakeInput(int n)
{
    const int px = static_cast<int>(g_shopForProgram.panelX);
    const int who = ShopPlayerIndex();
    // Each Pressed call comes first in its condition, so its latch updates every frame whatever
    // the rest of the condition says.
    if (Pressed(SysKeyDown(GK_F1), g_shopScreenForProgram.held.f1) && SecretViewerParked() && SaveForExit()) {
        QuitGameToDesktop();
        return;
    }
    if (Pressed(SysKeyDown(GK_F2), g_shopScreenForProgram.held.f2) && SecretViewerParked() && SaveForExit()) {
        LogOutAfterSave();
        return;
    }
    if (g_autoplay) {
        g_shopForProgram.selection = RandInt(0, n + 1) - 1;
        ShopPlayer().weapon = static_cast<int16_t>(RandInt(4, 8));
    }
    if (Pressed(IsMoveUp(who), g_shopScreenForProgram.held.up) && SecretViewerParked()) {
        EndShopMouseMode();
        // Up raises the selection by one, capped at n - 1; an unpayable row steps back down
        // without a sound.
        g_shopForProgram.selection = std::min(g_shopForProgram.selection + 1, n - 1);
        if (!CanPayShopRow(g_shopForProgram.selection)) {
            g_shopForProgram.selection = std::max(g_shopForProgram.selection - 1, 0);
        } else {
            PlayShopRolloverSound();
            LoadShopItemPicture(g_shopForProgram.selection - 1);
        }
    }
    if (Pressed(IsMoveDown(who), g_shopScreenForProgram.held.down) && SecretViewerParked()) {
        EndShopMouseMode();
        g_shopForProgram.selection = std::max(g_shopForProgram.selection - 1, 0);
        PlayShopRolloverSound();
        LoadShopItemPicture(g_shopForProgram.selection - 1);
    }
    const bool fire = IsFireWeapon(who);
    const bool click = ShopMouseMode() && g_mouseLeftDown != 0;
    const bool escPressed = Pressed(SysKeyDown(GK_ESCAPE), g_shopScreenForProgram.held.esc);
    if (!fire && !click) {
        g_shopScreenForProgram.buyReleasedSincePurchase = 1;
    }
    if ((fire || click || escPressed) && !g_inputLock && SecretViewerFullyIn() &&
        g_shopScreenForProgram.buyReleasedSincePurchase) {
        CloseViewer();
    }
    // Example: with the viewer parked, a first ESC jumps to the exit row and a second ESC starts
    // leaving.
    if (escPressed && !g_inputLock) {
        if (SecretViewerFullyIn()) {
            CloseViewer();
        } else if (SecretViewerParked()) {
            if (g_shopForProgram.selection == SHOP_EXIT) {
                StartShopLeaving();
            } else {
                g_shopForProgram.selection = SHOP_EXIT;
                PlayShopRolloverSound();
            }
        }
    }
    const bool clickInList = click && g_mouseX >= px + kShopBuyLeft && g_mouseX <= px + kShopBuyRight;
    const bool buyPressed = Pressed(fire || clickInList, g_shopScreenForProgram.held.buy);
    if (buyPressed && !g_inputLock && SecretViewerParked() && !g_shopForProgram.leaving) {
        if (fire) {
            EndShopMouseMode();
        }
        // This is cleared so that fire or click must be let go before it can close the viewer.
        g_shopScreenForProgram.buyReleasedSincePurchase = 0;
        BuySelectedShopRow(n);
    }
}

}  // namespace

bool ShopMouseMode() { return g_mouseMode != 0; }

void EndShopMouseMode()
{
    g_mouseMode = 0;
    SysHideCursor();
}

void RunShopScreen()
{
    EndShieldAndScoop();
    const int n = ComputeOfferedRows();
    ClampShopSelection(n);

    g_panelStateForProgram.moneyRefresh = 0;
    DrawWorldBehindShop();
    DrawDebris();
    FlushBlitQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
    FlushTopBlitQueue();
    g_clipRect.left = 0;
    g_clipRect.right = kScreenWidth;

    DrawShopPanel(n);
    SelectWithMouse(n);
    FlushShopQueues();
    TakeInput(n);
    // F1 or F2 may have saved and left the shop; nothing more of it is drawn in that case.
    if (g_gameState != GS_SHOP && g_gameState != GS_PAUSED) {
        return;  // saved and left
    }
    DrawSecretViewer();
    SlideSecretViewer();
    // A paused shop draws the rays over itself and never reaches the exit check.
    if (g_gameState == GS_PAUSED) {
        DrawPauseRays();
        return;
    }
    if (g_shopForProgram.leaving && g_shopForProgram.panelY <= kShopPanelHiddenY) {
        ExitShop();
    }
}
