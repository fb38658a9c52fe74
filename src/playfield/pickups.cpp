/*
 * Keeps every falling pickup in one 150-slot table in g_pickupsForProgram. Each spawner takes the
 * lowest free slot from FreePickupSlot and wipes it through Take. It then points the slot at a
 * sheet cell with SetCell and gives it a position, fall speed and animation delay. Each frame,
 * UpdatePickups moves every active slot by g_gameSpeed: gems drift under a ship that holds down,
 * burst coins fly out and slow before they fall, and stolen coins home on coinTargetX/Y.
 * DrawPickups clips and queues each active slot and records whether anything showed, which
 * AnyPickupVisible reports. ClearPickups frees the whole table.
 */
#include "playfield/pickups.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <algorithm>

// The one pickup table for the whole run. ResetPickupsForProgram replaces it with a default
// record: every slot inactive, noPickupVisible 1, the coin target at 0,0 and no pending gem
// secret.
PickupsForProgram g_pickupsForProgram{};
void ResetPickupsForProgram() { g_pickupsForProgram = PickupsForProgram{}; }

// clang-format off
const std::array<int32_t, kRandomBonusKinds> kBonusSheetRows = {
    60, 80, 100, 120, 140, 20, 460, 160, 180, 280,
    300, 40, 340, 320, 360, 240, 380, 400, 260, 420,
    0, 500, 520, 540, 560, 660, 440, 200, 480, 600,
    580, 620, 640, 220, 700, 680, 720,
};
// A kind's chance is its weight over the set's sum. DrawRandomBonusKind never returns a kind of
// weight 0, so with this set in g_bonusWeights the warp (15) and extra bullet speed (36) never
// drop.
const std::array<int32_t, kRandomBonusKinds> kNormalBonusWeights = {
    45, 45, 45, 45, 45, 111, 50, 90, 90, 130,
    130, 65, 85, 85, 85, 0, 140, 20, 60, 35,
    50, 25, 35, 35, 35, 5, 25, 10, 15, 300,
    150, 75, 30, 8, 40, 15, 0,
};
// Only ten kinds carry weight here: both multipliers, extra bullet, extra speed, shield, scoop,
// gem bomb, mirror mode, drunk mode and extra bullet speed. Letters, shots, coins and lives never
// drop from this set.
const std::array<int32_t, kRandomBonusKinds> kTimeTrialBonusWeights = {
    0, 0, 0, 0, 0, 0, 0, 90, 90, 130,
    130, 65, 0, 0, 0, 0, 140, 0, 0, 35,
    0, 0, 0, 0, 0, 5, 0, 0, 0, 0,
    0, 0, 0, 0, 10, 0, 15,
};
// clang-format on
const std::array<int32_t, kRandomBonusKinds> g_bonusKindCodes = [] {
    std::array<int32_t, kRandomBonusKinds> codes{};
    for (int i = 0; i < kRandomBonusKinds; ++i) {
        codes[static_cast<size_t>(i)] = i;
    }
    return codes;
}();
const std::array<int32_t, kMarkerCount> g_markerKinds = {48, 49, 50, 51, 52, 53, 64};
// Sheet rows run opposite to the marker numbers: marker 1 sits at row 100 and marker 6 at row 0,
// with the demotion marker at row 120.
const std::array<int32_t, kMarkerCount> kMarkerRows = {100, 80, 60, 40, 20, 0, 120};
const std::array<float, kMarkerCount> g_markerFallSpeeds = {1.5f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 10.0f};

namespace {

constexpr int kItemSize = 20;
constexpr int kItemFrames = 10;
// Gem frames stack downward in a column 16 wide, which is why DrawPickups steps gems by
// frameHeight and not frameWidth.
constexpr int kGemWidth = 16, kGemHeight = 13, kGemFrames = 11;
constexpr int kGemColumns[] = {0, 16, 32, 48};
constexpr float kMarkerFrameDelay = 6.0f;
// Frame-factor units a burst coin flies before SettleFlyingCoin turns it into a falling coin.
constexpr float kCoinFlyTime = 10.0f;
// A pickup whose y passes 30 below the screen is freed. One more than 100 past the right edge is
// moved to x -100 and keeps going.
constexpr int kBelowScreen = kScreenHeight + 30;
constexpr int kBeyondRight = kScreenWidth + 100;
constexpr float kWrapX = -100.0f;
// Far more redraws than any weight set a game can reach needs: the draw
// only gives up on sets that can never yield a kind.
constexpr int kMaxBonusRedraws = 10000;

bool IsCoin(int kind) { return kind >= BONUS_COIN_10 && kind <= BONUS_COIN_200; }
bool IsFlyingCoin(int kind) { return kind >= BONUS_FLYING_COIN_10 && kind <= BONUS_FLYING_COIN_200; }
bool IsStolenCoin(int kind) { return kind >= BONUS_STOLEN_COIN_10 && kind <= BONUS_STOLEN_COIN_200; }

// Coin value index 0..3 (10, 50, 100, 200) for r of 0..99.
int CoinValueIndex(int r)
{
    // For r of 0..99 the cut points give 41 values to 10, 27 to 50, 20 to 100 and 12 to 200. For
    // example, r 67 gives index 1 and r 68 gives index 2.
    if (r <= 40) {
        return 0;
    }
    if (r <= 67) {
        return 1;
    }
    return r <= 87 ? 2 : 3;
}

// Points the slot at frame 0 of its strip. maskRect repeats that rectangle as left, top, right,
// bottom: cell (0, 100) of size 20 gives {0, 100, 20, 120}.
void SetCell(Pickup& p, SysTexture* sheet, const HitMask* mask, int maskWidth, int maskHeight, int cellX, int cellY,
             int width, int height, int frames)
{
    p.sheet = sheet;
    p.mask = mask;
    p.maskWidth = maskWidth;
    p.maskHeight = maskHeight;
    p.cellX = cellX;
    p.cellY = cellY;
    p.frameWidth = width;
    p.frameHeight = height;
    p.frameCount = frames;
    p.maskRect[0] = cellX;
    p.maskRect[1] = cellY;
    p.maskRect[2] = cellX + width;
    p.maskRect[3] = cellY + height;
}

// index must be 0..kMarkerCount-1. It picks both the row and the kind; index 6 gives row 120 and
// kind 64.
void SetMarkerCell(Pickup& p, int index)
{
    SetCell(p, g_texRankMarkers, g_hitMaskRankMarkers, kRankMarkersMaskWidth, kRankMarkersMaskHeight, 0,
            kMarkerRows[static_cast<size_t>(index)], kItemSize, kItemSize, kItemFrames);
    p.kind = g_markerKinds[static_cast<size_t>(index)];
}

// The falling coin 29..32 of a value index.
void SetCoinCell(Pickup& p, int valueIndex) { SetBonusItemCell(p, BONUS_COIN_10 + valueIndex); }

// Take does not test whether the slot is free; callers get the index from FreePickupSlot or check
// active themselves. Wiping the record first leaves every field a spawner does not set at zero,
// such as vx, flyTimer and fastSettle, so nothing carries over from the slot's last pickup.
Pickup& Take(int slot)
{
    Pickup& p = g_pickupsForProgram.pickups[static_cast<size_t>(slot)];
    p = Pickup{};
    p.collectible = 1;
    p.active = 1;
    return p;
}

// The countdown starts full, so the first frame change comes one whole delay after the spawn.
void SetDelay(Pickup& p, float delay)
{
    p.frameDelay = delay;
    p.frameCountdown = delay;
}

// The marker is drawn 22 to the right of x, falls at its entry in g_markerFallSpeeds and animates
// at the fixed delay of 6.
void PlaceMarker(int slot, int index, float x, float y, float frame)
{
    Pickup& p = Take(slot);
    SetMarkerCell(p, index);
    p.x = x + 22.0f;
    p.y = y;
    p.vy = g_markerFallSpeeds[static_cast<size_t>(index)];
    p.frame = frame;
    SetDelay(p, kMarkerFrameDelay);
}

// Pulling a gem is a secret of a one-player game; the level start counts it
// for the logged-in profile, if any.
bool GemPullCounts() { return g_session.gameMode == MODE_ONE_PLAYER && !DemoRunning(); }

// Gems drift under a ship that pulls them (holds down).
void PullGem(Pickup& p, float dt)
{
    // In the together mode ships 0 and 1 can both pull; otherwise only the current player, held to
    // a valid slot, is checked.
    const bool together = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER;
    const int first = together ? 0 : std::clamp(g_session.currentPlayer, 0, kPlayerSlots - 1);
    const int last = together ? 1 : first;
    for (int player = first; player <= last; ++player) {
        if (!IsMoveDown(player)) {
            continue;
        }
        const float target = g_players[static_cast<size_t>(player)].x + 14.0f;
        // Each ship that holds down moves the gem dt toward its own target, so two ships pulling
        // opposite ways can cancel out.
        if (p.x > target) {
            p.x -= dt;
        }
        if (p.x < target) {
            p.x += dt;
        }
        // The flag is set only outside the together mode and only when GemPullCounts holds.
        // Nothing here clears it.
        if (!together && GemPullCounts()) {
            g_pickupsForProgram.gemPullSecretPending = 1;
        }
    }
    p.y += dt * p.vy;
}

void SettleFlyingCoin(Pickup& p)
{
    // Kinds 38..41 map onto 29..32 by the same offset, so the value is kept: a flying 100 coin
    // (40) becomes 31.
    p.kind = BONUS_COIN_10 + (p.kind - BONUS_FLYING_COIN_10);
    p.vx = 0.0f;
    // The coin then falls straight down; a coin with fastSettle set leaves at a higher fall speed.
    p.vy = 1.0f + (p.fastSettle ? RandFloat(1.0f, 6.0f) : RandFloat(0.0f, 1.0f));
}

// False when the sucker took the coin.
bool HomeStolenCoin(Pickup& p, float dt)
{
    // The divisor is vx from before this frame's decay, with 1 used in place of 0 so the steps
    // below never divide by zero.
    const float div = p.vx != 0.0f ? p.vx : 1.0f;
    const float dx = p.x - g_pickupsForProgram.coinTargetX;
    const float dy = p.y - g_pickupsForProgram.coinTargetY;
    // vx shrinks every frame, so the coin covers a growing share of the gap. With vx 20, dx 100
    // and dt 1 it moves 5 this frame, and the divisor drops to about 19.5 for the next.
    p.vx = p.vx / (1.0f + 0.025f * dt);
    // Inside the capture box, 40 either side of the target and 30 above or below it, the slot is
    // freed. The false return makes UpdatePickups skip the rest of the frame for it.
    if (dx > -40.0f && dx < 40.0f && dy > -30.0f && dy < 30.0f) {
        p.active = 0;
        return false;
    }
    p.x -= dx / div * dt;
    p.y -= dy / div * dt;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

int DrawRandomBonusKind(bool skipRandom)
{
    // Summed in 64 bits so the weights cannot overflow before the range check.
    const Player& player = CurrentPlayer();
    int64_t total = 0;
    for (const int32_t w : g_bonusWeights) {
        total += w;
    }
    // RandInt takes an int range; a sum outside it cannot be drawn from.
    const bool drawable = total >= 1 && total <= INT32_MAX;
    for (int redraw = 0; drawable && redraw < kMaxBonusRedraws; ++redraw) {
        int h = RandInt(0, static_cast<int>(total - 1));
        int i = 0;
        bool again = false;
        // The walk stops when h is not above the current weight. With a first weight of 45, h 45
        // lands on kind 0, while h 46 moves on to kind 1 with h 1.
        while (h > g_bonusWeights[static_cast<size_t>(i)]) {
            if (i < kRandomBonusKinds - 1) {
                h -= g_bonusWeights[static_cast<size_t>(i)];
                i += 1;
            } else {
                again = true;
                break;
            }
        }
        // A zero weight can still be landed on, for example h 0 against the time-trial set, whose
        // first weight is 0. Such a pick, or a walk that runs past the last kind, is drawn again.
        if (again || g_bonusWeights[static_cast<size_t>(i)] == 0) {
            continue;
        }
        const int kind = g_bonusKindCodes[static_cast<size_t>(i)];
        // The weapon brake refuses a drawn shot weapon when a draw falls below the player's level,
        // so these kinds thin out as levels rise. From level 51 a single shot is always refused,
        // from 151 a double shot and from 301 a triple shot.
        if ((kind == BONUS_SINGLE_SHOT && RandInt(0, 50) < player.level) ||
            (kind == BONUS_DOUBLE_SHOT && RandInt(0, 150) < player.level) ||
            (kind == BONUS_TRIPLE_SHOT && RandInt(0, 300) < player.level)) {
            continue;
        }
        if (skipRandom && kind == BONUS_RANDOM) {
            continue;
        }
        return kind;
    }
    // Reached with a sum outside the drawable range or after every redraw was refused. Callers
    // must treat -1 as no drop.
    WriteDebugLogF("The bonus weights (sum %lld) yield no item at level %d; nothing drops.",
                   static_cast<long long>(total), player.level);
    return -1;
}

int FreePickupSlot()
{
    for (int i = 0; i < kPickupSlots; ++i) {
        if (g_pickupsForProgram.pickups[static_cast<size_t>(i)].active == 0) {
            return i;
        }
    }
    return -1;
}

void SetBonusItemCell(Pickup& p, int kind)
{
    // The clamp only keeps the row lookup inside the table, while p.kind keeps the caller's kind.
    // Kind 40 takes kind 36's row but stays 40.
    const int k = std::clamp(kind, 0, kRandomBonusKinds - 1);
    SetCell(p, g_texBonuses, g_hitMaskBonuses, kBonusesMaskWidth, kBonusesMaskHeight, 0,
            kBonusSheetRows[static_cast<size_t>(k)], kItemSize, kItemSize, kItemFrames);
    p.kind = kind;
}

void SpawnRandomBonus(float x, float y)
{
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    // These draws come before the kind draw, so a failed kind draw still uses them up. The slot
    // stays free because Take is never reached.
    const int dx = RandInt(0, 6);
    const float vy = RandFloat(1.2f, 1.8f);
    const float delay = RandFloat(3.0f, 7.0f);
    const int kind = DrawRandomBonusKind(false);
    if (kind < 0) {
        return;
    }
    const int frame = 2 + RandInt(0, 5);
    Pickup& p = Take(slot);
    SetBonusItemCell(p, kind);
    p.x = x + static_cast<float>(dx) - 3.0f;
    p.y = y;
    p.vy = vy;
    SetDelay(p, delay);
    p.frame = static_cast<float>(frame);
}

void SpawnGem(float x, float y)
{
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    const int column = kGemColumns[RandInt(0, 4)];
    const int frame = RandInt(0, kGemFrames);
    const float vy = RandFloat(0.5f, 1.2f);
    const float delay = RandFloat(3.0f, 7.0f);
    Pickup& p = Take(slot);
    SetCell(p, g_texGems, g_hitMaskGems, kGemsMaskWidth, kGemsMaskHeight, column, 0, kGemWidth, kGemHeight, kGemFrames);
    p.kind = BONUS_GEM;
    p.x = x;
    p.y = y;
    p.vy = vy;
    p.frame = static_cast<float>(frame);
    SetDelay(p, delay);
}

void SpawnCoin(float x, float y)
{
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    const int r = RandInt(1, 100);
    const float vy = 1.0f + RandFloat(0.0f, 1.0f);
    const int frame = RandInt(0, 10);
    const float delay = RandFloat(3.0f, 7.0f);
    Pickup& p = Take(slot);
    SetCoinCell(p, CoinValueIndex(r));
    p.x = x;
    p.y = y;
    p.vy = vy;
    p.frame = static_cast<float>(frame);
    SetDelay(p, delay);
}

void SpawnStolenCoin(int coin, float x, float y, float approachDivisor, float frameDelay, int frame)
{
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    // Values below 0 become the 10 coin and values above 3 the 200 coin.
    const int value = std::clamp(coin, 0, 3);
    Pickup& p = Take(slot);
    SetCoinCell(p, value);
    // The homing step divides by vx: the sucker's approach divisor rides there.
    p.kind = BONUS_STOLEN_COIN_10 + value;
    // The coin stays uncatchable until ReleaseStolenCoins. vy stays 0 from Take because the homing
    // step moves both axes.
    p.collectible = 0;
    p.x = x;
    p.y = y;
    p.vx = approachDivisor;
    p.frame = static_cast<float>(frame);
    SetDelay(p, frameDelay);
}

void SpawnRankMarker(float x, float y, bool demotionAllowed)
{
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    // The draw's upper bound is 6 unless demotion is allowed and RandInt(0, 5) returns 0, which
    // raises it to 7. Index 6 is the demotion marker.
    int n = kMarkerCount - 1;
    if (demotionAllowed && RandInt(0, 5) == 0) {
        n = kMarkerCount;
    }
    PlaceMarker(slot, RandInt(0, n), x, y, 0.0f);
}

void SpawnMissingRankMarker(int x, int y)
{
    // Bit k of the mask is marker k+1. Mask 45 (bits 0, 2, 3 and 5) leaves markers 2 and 5 in the
    // list.
    const int held = RankMarkerMask(CurrentPlayer());
    int missing[kMarkerCount - 1];
    int count = 0;
    for (int k = 0; k < kMarkerCount - 1; ++k) {
        if ((held & (1 << k)) == 0) {
            missing[count++] = k;
        }
    }
    // When nothing is missing it falls back to the same bound SpawnRankMarker uses without
    // demotion. Both draws happen before the slot check, so they are used up even when the table
    // is full.
    const int index = count > 0 ? missing[RandInt(0, count)] : RandInt(0, kMarkerCount - 1);
    const int slot = FreePickupSlot();
    if (slot < 0) {
        return;
    }
    const int frame = RandInt(0, 9);
    PlaceMarker(slot, index, static_cast<float>(x), static_cast<float>(y), static_cast<float>(frame));
}

void SpawnCoinBurst(int x, int y, bool blueMoneyApplies, bool reduced)
{
    // Returns before any draw when the table is full. Otherwise coins fill free slots in index
    // order until count are placed or no free slot is left.
    if (FreePickupSlot() < 0) {
        return;
    }
    int count = 30 + RandInt(0, 15);
    if (reduced) {
        // The count is truncated after scaling: 40 coins become 24 with blue money applying and 34
        // without.
        count = static_cast<int>(static_cast<float>(count) * (blueMoneyApplies ? 0.6f : 0.85f));
    }
    // With blue money every coin in the burst is a 200 coin.
    const bool blue = blueMoneyApplies && CurrentPlayer().blueMoneyOn != 0;
    int n = 0, angle = 0, step = 0;
    // Each ring starts at a random angle and spaces its coins 360/n degrees apart; n 8 gives 45
    // degrees.
    auto newRing = [&] {
        n = 6 + RandInt(0, 6);
        angle = RandInt(0, 360);
        step = 360 / n;
    };
    newRing();
    int placed = 0;
    for (int slot = 0; slot < kPickupSlots && placed < count; ++slot) {
        if (g_pickupsForProgram.pickups[static_cast<size_t>(slot)].active != 0) {
            continue;
        }
        const int value = blue ? 3 : CoinValueIndex(RandInt(0, 100));
        const float s = RandFloat(2.0f, 8.0f);
        const float delay = RandFloat(3.0f, 7.0f);
        const int frame = RandInt(0, 10);
        Pickup& p = Take(slot);
        SetCoinCell(p, value);
        p.kind = BONUS_FLYING_COIN_10 + value;
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        const size_t a = static_cast<size_t>(std::clamp(angle, 0, 359));
        p.vx = s * g_sinDeg[a];
        p.vy = s * g_cosDeg[a];
        p.flyTimer = kCoinFlyTime;
        // Only a burst with both blueMoneyApplies and reduced gives its coins fastSettle.
        p.fastSettle = blueMoneyApplies && reduced ? 1 : 0;
        SetDelay(p, delay);
        p.frame = static_cast<float>(frame);
        ++placed;
        angle += step;
        if (angle >= 360) {
            angle -= 360;
        }
        // Once the ring's count drops below 0, a new ring with a fresh angle and spacing begins.
        n -= 1;
        if (n < 0) {
            newRing();
        }
    }
}

void ReleaseStolenCoins()
{
    for (Pickup& p : g_pickupsForProgram.pickups) {
        // Each active stolen coin becomes an ordinary falling coin of the same value, with new
        // speed, delay and frame. Coins already flying or falling are made catchable.
        if (p.active != 1) {
            continue;
        }
        if (IsStolenCoin(p.kind)) {
            const int value = p.kind - BONUS_STOLEN_COIN_10;
            p.collectible = 1;
            p.vx = 0.0f;
            p.vy = 1.0f + RandFloat(0.0f, 1.0f);
            SetDelay(p, RandFloat(3.0f, 7.0f));
            p.frame = static_cast<float>(RandInt(0, 10));
            SetCoinCell(p, value);
        } else if (IsCoin(p.kind) || IsFlyingCoin(p.kind)) {
            p.collectible = 1;
        }
    }
}

void UpdatePickups()
{
    const float dt = g_gameSpeed;
    const Player& current = CurrentPlayer();
    for (Pickup& p : g_pickupsForProgram.pickups) {
        if (p.active == 0) {
            continue;
        }
        // While the current player's warp runs, every pickup only slides down at the warp speed.
        // Nothing animates, homes or is freed until the warp ends.
        if (current.warpRunning > 0.0f) {
            p.y += dt * current.warpSpeed;
            continue;
        }
        if (p.kind == BONUS_GEM && !current.destroyed) {
            PullGem(p, dt);
        }
        if (IsFlyingCoin(p.kind)) {
            p.x += dt * p.vx;
            p.y += dt * p.vy;
            // Drag divides both speeds by 1 + 0.02 dt each frame, about 2 percent at dt 1.
            p.vx /= 1.0f + 0.02f * dt;
            p.vy /= 1.0f + 0.02f * dt;
            p.flyTimer -= dt;
            // Once flyTimer drops below 0, about ten frames at dt 1, the coin settles, and the
            // rest of this frame treats it as a falling coin.
            if (p.flyTimer < 0.0f) {
                SettleFlyingCoin(p);
            }
        }
        if (IsStolenCoin(p.kind)) {
            if (!HomeStolenCoin(p, dt)) {
                continue;
            }
        } else {
            p.x += dt * p.vx;
            p.y += dt * p.vy;
        }
        p.frameCountdown -= dt;
        // The test is strictly below 0, so with delay 4 and dt 1 the frame advances every fifth
        // update and wraps to 0 at frameCount.
        if (p.frameCountdown < 0.0f) {
            p.frameCountdown = p.frameDelay;
            p.frame += 1.0f;
            if (p.frame >= static_cast<float>(p.frameCount)) {
                p.frame = 0.0f;
            }
        }
        // Only leaving past the bottom frees a slot, and only leaving past the right edge wraps. A
        // pickup that drifts off the left or top stays active.
        if (p.y > static_cast<float>(kBelowScreen)) {
            p.active = 0;
        } else if (p.x > static_cast<float>(kBeyondRight)) {
            p.x = kWrapX;
        }
    }
}

void DrawPickups()
{
    // The flag starts at "nothing shows" and is cleared only when a blit was queued outside the
    // time trial.
    g_pickupsForProgram.noPickupVisible = 1;
    bool queued = false;
    const ClipRect& clip = g_clipRect;
    for (const Pickup& p : g_pickupsForProgram.pickups) {
        if (p.active != 1) {
            continue;
        }
        int x = TruncToInt(p.x);
        int y = TruncToInt(p.y);
        int srcX = p.cellX;
        int srcY = p.cellY;
        int w = p.frameWidth;
        int h = p.frameHeight;
        // Clipping at the top or left moves the source origin by the cut and shrinks the size. An
        // item at y -5 with clip top 0 reads its source from 5 rows down and is drawn 15 high.
        if (y < clip.top) {
            const int cut = clip.top - y;
            srcY += cut;
            h -= cut;
            y = clip.top;
        }
        if (x < clip.left) {
            const int cut = clip.left - x;
            srcX += cut;
            w -= cut;
            x = clip.left;
        }
        h = std::min(h, clip.bottom - y);
        w = std::min(w, clip.right - x);
        if (w <= 0 || h <= 0) {
            continue;
        }
        // A frame outside the strip would read another item's cells.
        const int frame = std::clamp(TruncToInt(p.frame), 0, std::max(p.frameCount - 1, 0));
        // The frame offset is added after the cut, so the clip applies to whichever frame is
        // shown.
        if (p.kind == BONUS_GEM) {
            srcY += frame * p.frameHeight;
        } else {
            srcX += frame * p.frameWidth;
        }
        const IntRect source{srcX, srcY, srcX + w, srcY + h};
        QueueBlit(static_cast<float>(x), static_cast<float>(y), p.sheet, &source);
        queued = true;
    }
    if (queued && g_session.gameMode != MODE_TIME_TRIAL) {
        g_pickupsForProgram.noPickupVisible = 0;
    }
}

void ClearPickups()
{
    // Also resets collectible, so no freed slot keeps a stolen coin's uncatchable flag. Every
    // other field is wiped by the next Take.
    for (Pickup& p : g_pickupsForProgram.pickups) {
        p.collectible = 1;
        p.active = 0;
    }
    g_pickupsForProgram.noPickupVisible = 1;
}

bool AnyPickupVisible() { return g_pickupsForProgram.noPickupVisible == 0; }
