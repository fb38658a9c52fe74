/*
 * Runs the gem drop round, in which gems fall from above the screen and a ship touching one is
 * paid by the gem's colour. StartGemDrop or OpenGemDrop clears the field and arms the round.
 * UpdateGemDrop then spawns, animates and drops gems until the round's time runs out,
 * CatchDropGems pays for touched gems, and the draw functions queue the gems and the intro banner.
 * The gems live in g_roundObjectsForProgram.dropGems, and g_gemDropForGame holds the live gem
 * count, the growing allowance, the time left and the banner. gemCount has to follow the active
 * slots: a spawn adds one, and a gem that falls out or is caught takes one off.
 */
#include "bonus/gemdrop.h"

#include "bonus/bonuseffects.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenflash.h"
#include "engine/slots.h"
#include "platform/window.h"
#include "playfield/collisions.h"
#include "playfield/roundobjects.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"

#include <algorithm>

GemDropForGame g_gemDropForGame{};

void ResetGemDropForGame() { g_gemDropForGame = GemDropForGame{}; }

namespace {

constexpr int kGemWidth = 80;
constexpr uint32_t kGemDropBannerMs = 4000;
constexpr int kGemHeight = 51;
constexpr int kGemFrames = 11;
// Added on each UpdateGemDrop call, so the whole-number allowance gains one gem every 500 calls.
constexpr float kAllowanceStep = 0.002f;
// Indexed [super][colour]. Row 1 holds the super gem drop's prizes.
constexpr int64_t kPrizes[2][3] = {{50000, 100000, 500000}, {1000000, 5000000, 10000000}};

// A new gem in the slot: a gem the allowance adds falls faster than one that
// replaces a gem that fell out.
void SpawnDropGem(int slot, bool replacement)
{
    // slot comes from FirstFreeIndex, and callers only pass it when it is not negative.
    DropGem& gem = g_roundObjectsForProgram.dropGems[static_cast<size_t>(slot)];
    gem.active = 1;
    // An r of 50 or less picks column 0, 51 to 84 picks column 80, and higher picks column 160.
    // colourX / kGemWidth therefore gives the colour 0, 1 or 2 that DropGemPrize reads.
    const int r = RandInt(0, 100);
    gem.colourX = r <= 50 ? 0 : (r < 85 ? 80 : 160);
    gem.frame = RandInt(0, kGemFrames);
    gem.frameDelay = static_cast<float>(RandInt(1, 4));
    gem.frameCountdown = gem.frameDelay;
    // Starts above the top edge, so the gem falls into view.
    gem.y = -60.0f;
    gem.x = RandFloat(70.0f, static_cast<float>(kScreenWidth - 150));
    gem.mask = g_hitMaskBigGems;
    gem.maskWidth = kBigGemsMaskWidth;
    gem.maskHeight = kBigGemsMaskHeight;
    // Kept in step with the slot's activation. The fall-out and catch paths take this back off.
    g_gemDropForGame.gemCount += 1;
    gem.fallSpeed = replacement ? RandFloat(6.0f, 10.0f) : RandFloat(7.0f, 14.0f);
}

void EndGemDrop()
{
    const uint32_t now = g_nowMs;
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = 1;
    // These are the same closing steps the other rounds' ends take. Clearing superGemDrop makes
    // the next drop a plain one unless it is set again.
    SetInputLock();
    CountRoundWaveDone(CurrentPlayer(), now);
    ClearShotsInFlight();
    ResetPlayfieldKeepEscorts();
    ResetHurryTimer();
    g_bonusForGame.superGemDrop = 0;
    g_gameState = GS_PLAYING;
}

}  // namespace

// The colour is clamped, so an out-of-range colour pays the nearest column. For example,
// DropGemPrize(1, true) reads kPrizes[1][1], which is 5,000,000.
int64_t DropGemPrize(int colour, bool super) { return kPrizes[super ? 1 : 0][std::clamp(colour, 0, 2)]; }

void StartGemDrop()
{
    // Gems are only prepared here, and none is active. UpdateGemDrop spawns the first one under
    // the starting allowance of 1.
    ResetPlayfieldKeepEscorts();
    g_gemDropForGame.time = kGemDropTime;
    ClearShotsInFlight();
    g_gemDropForGame.gemCount = 0;
    g_gemDropForGame.allowance = 1.0f;
    for (DropGem& gem : g_roundObjectsForProgram.dropGems) {
        gem.active = 0;
        gem.height = kGemHeight;
        gem.width = kGemWidth;
        gem.cellY = 0;
        gem.colourX = RandInt(0, 3) * kGemWidth;
        gem.frame = RandInt(0, kGemFrames);
        gem.frameDelay = static_cast<float>(RandInt(3, 6));
        gem.frameCountdown = gem.frameDelay;
    }
}

void UpdateGemDropBanner()
{
    // Becomes 1 once the banner's time has passed, which ends the banner's flare debris.
    g_bonusRoundsForProgram.bannerDebrisKill = g_nowMs >= g_gemDropForGame.bannerUntil ? 1 : 0;
    g_gemDropForGame.bannerOn = g_nowMs < g_gemDropForGame.bannerUntil ? 1 : 0;
    if (g_gemDropForGame.bannerOn) {
        // Rebuilt on every call while the banner shows, so its title always matches the current
        // superGemDrop.
        ClearBanner(g_gemDropForGame.banner);
        AddBannerLine(g_gemDropForGame.banner, -22, 0, "%s",
                      g_bonusForGame.superGemDrop ? "S U P E R   G E M   D R O P" : "G E M   D R O P");
        AddBannerLine(g_gemDropForGame.banner, 10, 0, "G E T   R E A D Y");
    }
}

bool IsGemDropBannerShowing() { return g_gemDropForGame.bannerOn != 0; }

void UpdateGemDrop()
{
    const float dt = g_gameSpeed;
    g_gemDropForGame.allowance += kAllowanceStep;
    // At most one new gem per call, and only while time remains. With g_gameSpeed at 1, the 2680
    // units of kGemDropTime last 2680 calls, and the allowance climbs to 1 + 2680 × 0.002 = 6.36,
    // so up to six gems fall at once by the end.
    if (g_gemDropForGame.gemCount < TruncToInt(g_gemDropForGame.allowance) && g_gemDropForGame.time > 0.0f) {
        const int slot = FirstFreeIndex(g_roundObjectsForProgram.dropGems);
        if (slot >= 0) {
            SpawnDropGem(slot, false);
        }
    }
    for (DropGem& gem : g_roundObjectsForProgram.dropGems) {
        if (gem.active == 0) {
            continue;
        }
        // The animation counts calls, not dt. Frames wrap from 10 back to 0.
        gem.frameCountdown -= 1.0f;
        if (gem.frameCountdown < 0.0f) {
            gem.frameCountdown = gem.frameDelay;
            gem.frame = gem.frame >= kGemFrames - 1 ? 0 : gem.frame + 1;
        }
        gem.y += dt * gem.fallSpeed;
        // A gem is gone once its top is more than its height plus 5 pixels below the screen's
        // bottom.
        if (gem.y > static_cast<float>(kScreenHeight + 5 + gem.height)) {
            gem.active = 0;
            g_gemDropForGame.gemCount -= 1;
            // Refills right away up to the allowance with slower replacement gems. It stops when
            // no slot is free.
            while (g_gemDropForGame.gemCount < TruncToInt(g_gemDropForGame.allowance)) {
                const int slot = FirstFreeIndex(g_roundObjectsForProgram.dropGems);
                if (slot < 0) {
                    break;
                }
                SpawnDropGem(slot, true);
            }
        }
    }
    g_gemDropForGame.time -= dt;
    if (g_gemDropForGame.time < 0.0f) {
        EndGemDrop();
    }
}

// Tests every active gem against one ship. Each gem it catches is removed and its prize is added
// to that player's score.
void CatchDropGems(int player)
{
    // Player indices outside the slots are ignored.
    if (player < 0 || player >= kPlayerSlots) {
        return;
    }
    Player& p = g_players[static_cast<size_t>(player)];
    float shipX = p.x;
    // While a mirror effect runs, calls where Rand128 is above 63 test the ship at the reflected
    // x, kScreenWidth - 40 - p.x.
    if (DeadlineRunning(p.mirrorUntil) && Rand128() > 63) {
        shipX = static_cast<float>(kScreenWidth - 40) - p.x;
    }
    const MaskSide ship = ShipSide(p, shipX);
    for (DropGem& gem : g_roundObjectsForProgram.dropGems) {
        if (gem.active == 0) {
            continue;
        }
        const MaskSide side = FallingSide(gem, gem.width, gem.height);
        // The cheap box test runs first. Only overlapping boxes go on to the pixel-mask test under
        // the chosen collision mode.
        if (!RectsOverlap(side.box, ship.box) || !MasksOverlap(side, ship, g_settings.collisionMode)) {
            continue;
        }
        const int gx = side.box.x1;
        const int gy = side.box.y1;
        gem.active = 0;
        // No replacement is spawned here. UpdateGemDrop's allowance check adds one on a later
        // call.
        g_gemDropForGame.gemCount -= 1;
        // The catch point is clamped to the screen before it sets the jingle's pan.
        const float centre = static_cast<float>(ClampToScreenX(gx + gem.width / 2));
        const EffectRate& jingles = kEffectRates[RATE_GEM_CAUGHT];
        PlaySample(g_effectSamples[jingles.sample], RandInt(jingles.lowHz, jingles.highHz), 255, PanForX(centre));
        QueueSpeech(g_voiceSamples[VOICE_BONUS], 50, 0);
        const int64_t prize = DropGemPrize(gem.colourX / kGemWidth, g_bonusForGame.superGemDrop != 0);
        // The score gets the player's multiplier, but the popup shows the bare prize.
        p.score += prize * g_scoreMultiplier[static_cast<size_t>(player)];
        SpawnScorePopup(gx + 20, gy + 20, prize, false);
    }
}

void DrawDropGems()
{
    for (DropGem& gem : g_roundObjectsForProgram.dropGems) {
        if (gem.active == 0) {
            continue;
        }
        // The mask rectangle is filled from cellY as it was last drawn. cellY then moves to the
        // current frame's row, for example frame 3 gives 153.
        gem.maskRect[0] = gem.colourX;
        gem.maskRect[1] = gem.cellY;
        gem.maskRect[2] = gem.colourX + kGemWidth;
        gem.maskRect[3] = gem.cellY + kGemHeight;
        gem.cellY = gem.frame * kGemHeight;
        // Without a loaded texture nothing is queued, but the mask fields are still updated.
        if (g_texBigGems) {
            QueueBlitClipped(TruncToInt(gem.x), TruncToInt(gem.y), g_texBigGems, gem.colourX, gem.cellY, kGemWidth,
                             kGemHeight);
        }
    }
}

void DrawGemDropBanner()
{
    // The banner is not drawn once the drop's time is used up, even if its deadline has not
    // passed.
    if (g_gemDropForGame.bannerOn && g_gemDropForGame.time > 0.0f) {
        DrawBanner(g_gemDropForGame.banner, 20);
    }
}

// Opened by the hundredth gem: the drop, its banner's time and the pointer
// leaving play.
void OpenGemDrop()
{
    StartGemDrop();
    g_gemDropForGame.bannerUntil = g_nowMs + kGemDropBannerMs;
    LeaveMouseMode();
}
