/*
 * Chooses and shows a secret picture bought in the shop. BuySecret picks an index, loads its
 * picture and starts a slide-in with slide 450 and factor 0.871. SlideSecretViewer multiplies
 * slide by the factor each frame until it snaps to 0 (fully in) or to the parked 500.
 * CloseSecretViewer starts the reverse slide. DrawSecretViewer shifts the frame left by slide. The
 * last two indices shown live in program state, so outside profile games the draw avoids repeating
 * them, even across games.
 */
#include "bonus/secretviewer.h"

#include "bonus/shop.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/random.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/window.h"

#include <algorithm>

const std::array<const char*, kSecretPictureFiles> g_secretPictures = {
    "secret_01.jpg", "secret_02.jpg", "secret_03.jpg", "secret_04.jpg", "secret_05.jpg", "secret_06.jpg",
    "secret_07.jpg", "secret_08.jpg", "secret_09.jpg", "secret_10.jpg", "secret_11.jpg", "secret_12.jpg",
    "secret_13.jpg", "secret_14.jpg", "secret_15.jpg", "secret_16.jpg", "secret_17.jpg", "secret_18.jpg",
    "secret_19.jpg", "secret_20.jpg", "secret_21.jpg", "secret_22.jpg", "secret_23.jpg", "secret_24.jpg",
    "secret_25.jpg", "secret_26.jpg", "secret_27.jpg", "secret_28.jpg", "secret_29.jpg", "secret_30.jpg",
    "secret_31.jpg", "secret_32.jpg",
};

// ---- Kept for the whole program
SecretViewerForProgram g_secretViewerForProgram{};
void ResetSecretViewerForProgram() { g_secretViewerForProgram = SecretViewerForProgram{}; }
SysTexture* g_texSecretPicture = nullptr;
SysTexture* g_texSecretScreen = nullptr;

namespace {

// Upper bound on random draws. If none is accepted, the last one drawn is used anyway.
constexpr int kSecretDraws = 251;
constexpr int kShownSecretBase = 50;  // Player.secretsFound entry 50 + r: the shop showed secret r this game
// Size of the frame picture, centred on the screen.
constexpr int kSecretScreenWidth = 578;
constexpr int kSecretScreenHeight = 433;

}  // namespace

bool BuySecret(Player& p)
{
    // The frame texture is loaded on the first purchase and kept until FreeSecretScreen.
    if (!g_texSecretScreen) {
        g_texSecretScreen = LoadImageBlended("secretscreen_new.tga");
    }
    // The picture count is clamped to 1..32 so that a drawn index stays inside the file table.
    const int count = std::clamp(g_secretViewerForProgram.pictureCount, 1, kSecretPictureFiles);
    // A logged-in profile at shield stage 2 always gets secret 30, which skips the random draw.
    if (ShopProfileLoggedIn() && GetProfileShieldStage(g_currentProfile) == 2) {
        g_secretViewerForProgram.beforeLast = g_secretViewerForProgram.last;
        g_secretViewerForProgram.last = 30;
        g_secretViewerForProgram.shown = 30;
    } else {
        int r = 0;
        // In a profile game, a draw is accepted when that secret is not yet found or was not yet
        // shown this game, and it is then marked as shown. Elsewhere, a draw is accepted when it
        // differs from the last two secrets shown.
        for (int draw = 0; draw < kSecretDraws; ++draw) {
            r = RandInt(0, count);
            if (ShopProfileGame()) {
                const size_t shown = static_cast<size_t>(kShownSecretBase + r);
                if (p.secretsFound[static_cast<size_t>(r)] == 0 || p.secretsFound[shown] == 0) {
                    p.secretsFound[shown] = 1;
                    break;
                }
            } else if (r != g_secretViewerForProgram.last && r != g_secretViewerForProgram.beforeLast) {
                break;
            }
        }
        g_secretViewerForProgram.beforeLast = g_secretViewerForProgram.last;
        g_secretViewerForProgram.last = r;
        g_secretViewerForProgram.shown = r;
    }
    // The picture is loaded even when the frame failed. Returning false leaves open at 0, and the
    // caller then does not charge.
    LoadSecretPicture(g_secretViewerForProgram.shown);
    if (!g_texSecretScreen) {
        return false;
    }
    g_secretViewerForProgram.open = 1;
    // 450 times 0.871 per frame reaches below 0.5 on about the 50th frame, where SlideSecretViewer
    // snaps it to 0.
    g_secretViewerForProgram.slide = 450.0f;
    g_secretViewerForProgram.slideFactor = 0.871f;
    return true;
}

void CloseSecretViewer()
{
    SetInputLock();
    g_secretViewerForProgram.open = 0;
    // Starting at 0.84 and growing by 1.17 per frame, slide passes 500 after about 41 frames and
    // is parked there.
    g_secretViewerForProgram.slide = 0.84f;
    g_secretViewerForProgram.slideFactor = 1.17f;
    if (ShopPlayer().money < kShopMinimumMoney) {
        StartShopLeaving();
    }
}

bool SecretViewerParked()
{
    // An exact float comparison works because SlideSecretViewer stores kSecretViewerParked itself
    // when it parks the viewer.
    return !g_secretViewerForProgram.open && g_secretViewerForProgram.slide == kSecretViewerParked;
}

bool SecretViewerFullyIn() { return g_secretViewerForProgram.open && g_secretViewerForProgram.slide == 0.0f; }

void DrawSecretViewer()
{
    if (!g_texSecretScreen || g_shopForProgram.leaving || SecretViewerParked()) {
        return;
    }
    // Centred frame, moved left by the current slide, so it enters from the left.
    const float frameX = static_cast<float>((kScreenWidth - kSecretScreenWidth) / 2) - g_secretViewerForProgram.slide;
    const float frameY = static_cast<float>((kScreenHeight - kSecretScreenHeight) / 2);
    QueueScaled(frameX, frameY, kSecretScreenWidth, kSecretScreenHeight, g_texSecretScreen, 0, 0, kSecretScreenWidth,
                kSecretScreenHeight);
    if (g_texSecretPicture) {
        // The picture's alpha jitters between 0.93 and 1 every frame, which makes it flicker.
        SysSetTextureColour(g_texSecretPicture, 1.0f, 1.0f, 1.0f, RandFloat(0.93f, 1.0f));
        QueueScaled(frameX + 45, frameY + 147, 488, 236, g_texSecretPicture, 0, 0, 420, 206);
    }
    // Profile secrets are numbered from 1, hence shown + 1. Secrets the profile has found get a
    // mark icon.
    if (ShopProfileGame() && g_secretViewerForProgram.shown >= 0 &&
        IsProfileSecretFound(g_currentProfile, g_secretViewerForProgram.shown + 1)) {
        QueueScaled(frameX + 502, frameY + 356, 16, 18, g_texInterfaceIcons, 21, 81, 9, 7);
    }
}

void SlideSecretViewer()
{
    g_secretViewerForProgram.slide *= g_secretViewerForProgram.slideFactor;
    // A shrinking slide (factor below 1) ends at 0, and a growing one ends at the parked offset.
    // Both then set the factor to 1 so the slide stops.
    if (g_secretViewerForProgram.slideFactor < 1.0f && g_secretViewerForProgram.slide < 0.5f) {
        g_secretViewerForProgram.slide = 0.0f;
        g_secretViewerForProgram.slideFactor = 1.0f;
    } else if (g_secretViewerForProgram.slideFactor > 1.0f && g_secretViewerForProgram.slide > kSecretViewerParked) {
        g_secretViewerForProgram.slide = kSecretViewerParked;
        g_secretViewerForProgram.slideFactor = 1.0f;
    }
}

void LoadSecretPicture(int index)
{
    // An out-of-range index keeps the current picture.
    if (index < 0 || index >= kSecretPictureFiles) {
        return;
    }
    FreeShopPicture(g_texSecretPicture);
    g_texSecretPicture = LoadImageBlended(g_secretPictures[static_cast<size_t>(index)]);
}

void FreeSecretPicture()
{
    FreeShopPicture(g_texSecretPicture);
    // The draw queues are reset after the picture is freed.
    ResetDrawQueues();
}

void FreeSecretScreen()
{
    if (g_texSecretScreen) {
        SysReleaseTexture(g_texSecretScreen);
        g_texSecretScreen = nullptr;
    }
}
