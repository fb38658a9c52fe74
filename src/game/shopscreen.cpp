#include "game/shopscreen.h"

#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/gamestate.h"
#include "core/panelstate.h"
#include "core/windowinput.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/text.h"
#include "game/framedriver.h"
#include "game/framelayers.h"
#include "game/pauserays.h"
#include "game/shopexit.h"
#include "game/shopsave.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"

#include <algorithm>

namespace {

// The controls act on the first frame they are down, then wait for release.
struct EdgeLatches {
    bool f1 = false, f2 = false, up = false, down = false, esc = false, buy = false;
};
EdgeLatches s_held{};
// The buy control was let go since the last purchase (the viewer closes
// only with a fresh press).
bool s_buyReleasedSincePurchase = true;

// ---- Input

void SelectWithMouse(int n)
{
    const int px = static_cast<int>(g_shopPanelX);
    if (!ShopMouseMode() || !SecretViewerParked() || g_mouseX <= px + kShopListLeft || g_mouseX >= px + kShopListRight) {
        return;
    }
    const float rowHeight = kShopListHeight / static_cast<float>(n);
    int row = static_cast<int>((kShopListTop - static_cast<float>(g_mouseY)) / rowHeight);
    row = std::clamp(row, 0, n - 1);
    if (!CanPayShopRow(row)) {
        g_shopSelection = 0;
        g_mouseLeftDown = 0;
        return;
    }
    g_shopSelection = row;
    if (row != g_shopHoverRow) {
        g_shopHoverRow = row;
        PlayShopRolloverSound();
        LoadShopItemPicture(row - 1);
    }
}

bool Pressed(bool down, bool& held)
{
    const bool edge = down && !held;
    held = down;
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
    const int px = static_cast<int>(g_shopPanelX);
    const int who = ShopPlayerIndex();
    if (Pressed(SysKeyDown(GK_F1), s_held.f1) && SecretViewerParked() && SaveForExit()) {
        QuitAfterSave();
        return;
    }
    if (Pressed(SysKeyDown(GK_F2), s_held.f2) && SecretViewerParked() && SaveForExit()) {
        LogOutAfterSave();
        return;
    }
    if (g_autoplay) {
        g_shopSelection = RandInt(0, n + 1) - 1;
        ShopPlayer().weapon = static_cast<int16_t>(RandInt(4, 8));
    }
    if (Pressed(IsMoveUp(who), s_held.up) && SecretViewerParked()) {
        EndShopMouseMode();
        g_shopSelection = std::min(g_shopSelection + 1, n - 1);
        if (!CanPayShopRow(g_shopSelection)) {
            g_shopSelection = std::max(g_shopSelection - 1, 0);
        } else {
            PlayShopRolloverSound();
            LoadShopItemPicture(g_shopSelection - 1);
        }
    }
    if (Pressed(IsMoveDown(who), s_held.down) && SecretViewerParked()) {
        EndShopMouseMode();
        g_shopSelection = std::max(g_shopSelection - 1, 0);
        PlayShopRolloverSound();
        LoadShopItemPicture(g_shopSelection - 1);
    }
    const bool fire = IsFireWeapon(who);
    const bool click = ShopMouseMode() && g_mouseLeftDown != 0;
    const bool escPressed = Pressed(SysKeyDown(GK_ESCAPE), s_held.esc);
    if (!fire && !click) {
        s_buyReleasedSincePurchase = true;
    }
    if ((fire || click || escPressed) && !g_inputLock && SecretViewerFullyIn() && s_buyReleasedSincePurchase) {
        CloseViewer();
    }
    if (escPressed && !g_inputLock) {
        if (SecretViewerFullyIn()) {
            CloseViewer();
        } else if (SecretViewerParked()) {
            if (g_shopSelection == SHOP_EXIT) {
                StartShopLeaving();
            } else {
                g_shopSelection = SHOP_EXIT;
                PlayShopRolloverSound();
            }
        }
    }
    const bool clickInList = click && g_mouseX >= px + kShopBuyLeft && g_mouseX <= px + kShopBuyRight;
    const bool buyPressed = Pressed(fire || clickInList, s_held.buy);
    if (buyPressed && !g_inputLock && SecretViewerParked() && !g_shopLeaving) {
        if (fire) {
            EndShopMouseMode();
        }
        s_buyReleasedSincePurchase = false;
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

    g_panelMoneyRefresh = 0;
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
    if (g_gameState != GS_SHOP && g_gameState != GS_PAUSED) {
        return;  // saved and left
    }
    DrawSecretViewer();
    SlideSecretViewer();
    if (g_gameState == GS_PAUSED) {
        DrawPauseRays();
        return;
    }
    if (g_shopLeaving && g_shopPanelY <= kShopPanelHiddenY) {
        ExitShop();
    }
}
