/*
 * Queues each ship and its decorations in a fixed order: the exhaust (flare debris or a sprite
 * strip), the scoop, the hull cell, the nav lights and the warp flares, then the shield and the
 * power timer bars. The timer bars share a cursor that DrawPlayerShip sets from the ship's x, and
 * each bar moves it 7 px left. g_shipDrawForProgram carries emitter timers, follow-x values per
 * player and mirror side, nav light counters and flares from frame to frame. The mode drawers
 * switch g_session.currentPlayer per ship, and for the mirror they reflect p.x around the twin's
 * drawing and then restore it. Firing spawns the main volley and any escort shots and paces the
 * shot sound.
 */
#include "playfield/shipdraw.h"

#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>

// ---- Whole program
ShipDrawForProgram g_shipDrawForProgram{};
void ResetShipDrawForProgram() { g_shipDrawForProgram = ShipDrawForProgram{}; }

namespace {

// One entry per ship frame in every light offset table; ShipFrame keeps the frame within 0..10.
constexpr int kShipFrames = 11;
// Indexed by light: lights 0 and 1 belong to player 0, and lights 2 and 3 to player 1
// (DrawNavLights starts at 0 or 2).
constexpr int kNavPeriods[kNavLights] = {300, 200, 200, 300};
// A flash starts at this brightness and shows as at most 255. Light 0, for example, starts at 1000
// and fades by 100 per drawing, so it stays at full alpha for eight drawings (1000 down to 300),
// then shows 200 and 100, then goes dark.
constexpr int kNavBrightness[kNavLights] = {1000, 800, 1500, 1300};
constexpr int kNavFade[kNavLights] = {100, 200, 100, 200};

// Offsets of the navigation lights in the ship frame, by frame 0..10.
constexpr int kLightAx1[kShipFrames] = {7, 7, 6, 5, 4, 3, 3, 2, 2, 2, 2};
constexpr int kLightAx2[kShipFrames] = {37, 37, 37, 37, 36, 36, 35, 35, 34, 33, 33};
constexpr int kLightBx[kShipFrames] = {19, 19, 19, 19, 20, 20, 21, 21, 21, 23, 23};
constexpr int kLightCx1[kShipFrames] = {8, 8, 7, 6, 5, 5, 5, 4, 5, 5, 5};
constexpr int kLightCx2[kShipFrames] = {33, 34, 34, 34, 34, 33, 33, 32, 31, 31, 30};
constexpr int kLightDx1[kShipFrames] = {8, 8, 7, 6, 5, 5, 5, 5, 5, 5, 5};
constexpr int kLightDx2[kShipFrames] = {33, 33, 34, 33, 33, 33, 33, 32, 32, 31, 31};
constexpr int kLightCy1[kShipFrames] = {4, 4, 4, 4, 4, 4, 3, 3, 3, 2, 2};
constexpr int kLightCy2[kShipFrames] = {2, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5};
constexpr int kLightDy1[kShipFrames] = {21, 21, 21, 21, 21, 22, 22, 22, 22, 23, 23};
constexpr int kLightDy2[kShipFrames] = {23, 23, 22, 22, 22, 22, 21, 21, 21, 21, 21};

// The escort weapon entry of g_weaponShots for each ship weapon.
constexpr int kEscortWeaponEntry[kShipWeaponCount] = {16, 15, 14, 3, 13, 11, 17, 10, 12, 9};
// Escort shots start this far left or right of the ship's x.
constexpr float kEscortOffsetX = 36.0f;
// The shortest gap between two fire sounds of one player; volleys fired inside the gap stay
// silent.
constexpr uint32_t kFireSoundGapMs = 50;

// The tallest time bar: it is drawn t + 1 rows high, with t in 0..22, from source rows that end at
// row 181.
constexpr int kTimerBarMax = 22;

bool Paused() { return g_gameState == GS_PAUSED; }
int PlayerIndex()
{
    // An out-of-range current player falls back to 0, so the per-player arrays are never indexed
    // outside kPlayerSlots.
    return g_session.currentPlayer >= 0 && g_session.currentPlayer < kPlayerSlots ? g_session.currentPlayer : 0;
}

int ClampToByte(int v) { return std::clamp(v, 0, 255); }

// A power's icon and its time bar at the current timer slot, which then moves
// 7 px to the left for the next one.
void DrawPowerTimer(const Player& p, Deadline deadline, int iconX, int iconY, int iconW, int iconH)
{
    // The slot is read before the cursor moves, so the bars drawn for one ship line up leftwards,
    // 7 px apart.
    const int slot = g_shipDrawForProgram.timerSlotX;
    g_shipDrawForProgram.timerSlotX -= 7;
    const int base = TruncToInt(p.y + 25.0f);
    QueueBlitClipped(slot - 9, base + 2, g_texInterfaceIcons, iconX, iconY, iconW, iconH);
    // The signed 64-bit difference makes a passed deadline negative instead of wrapping around to
    // a huge unsigned value.
    const double left = static_cast<double>(static_cast<int64_t>(deadline) - static_cast<int64_t>(g_nowMs));
    // A powerSeconds below 1 counts as one second, which keeps the divisor nonzero. With 10 s of
    // power and 5000 ms left, t = 0.5 * 22 = 11, so the bar is 12 rows high.
    const double whole = std::max(1, p.powerSeconds) * 1000.0;
    // A deadline already passed this frame, or a power longer than the
    // current power time, would reach outside the bar's cells.
    const int t = std::clamp(static_cast<int>(left / whole * kTimerBarMax), 0, kTimerBarMax);
    QueueBlitClipped(slot - 7, base - t, g_texInterfaceIcons, 64, 181 - t, 2, t + 1);
}

void EmitExhaust(const Player& p, int player, int side)
{
    // The follow-x values are refreshed on every call, even while paused or between bursts,
    // because the spawned debris follows them through a pointer.
    g_shipDrawForProgram.flameFollowX[player][side] = TruncToInt(p.x) + 19 + RandInt(0, 2);
    g_shipDrawForProgram.scoopFollowX[player][side] = TruncToInt(p.x) + 19;
    // The next burst waits until g_nowMs has passed the time of this burst plus 2 ms; nothing
    // spawns while paused.
    if (Paused() || g_shipDrawForProgram.flameTimer[player][side] >= g_nowMs) {
        return;
    }
    g_shipDrawForProgram.flameTimer[player][side] = g_nowMs + 2;
    // Player 0's flame uses flare 11, and every other player's uses flare 24.
    SysTexture* flame = player == 0 ? g_texFlares[11] : g_texFlares[24];
    for (int i = 0; i < 5; ++i) {
        // Drawn into named locals: their order is the game's.
        const int y = TruncToInt(p.y) + 26 + RandInt(0, 8);
        const float size = RandFloat(20.0f, 28.0f);
        const float shrink = player == 0 ? -RandFloat(1.2f, 3.6f) : -RandFloat(0.8f, 2.6f);
        const float angle = RandFloat(0.0f, 359.0f);
        const float spin = RandFloat(0.0f, 30.0f) - 15.0f;
        const int direction = RandInt(170, 190);
        int red = 255;
        int green = 0;
        int blue = 255;
        // Player 0's flame keeps red at full with little blue; the other player's keeps blue at
        // full with little red.
        if (player == 0) {
            green = RandInt(0, 150);
            blue = RandInt(0, 55);
        } else {
            red = RandInt(0, 100);
            green = RandInt(0, 150);
        }
        const float life = 3.0f * RandFloat(1.0f, 2.0f);
        const float speed = RandFloat(7.2f, 15.0f);
        SpawnDebris(flame, g_shipDrawForProgram.flameFollowX[player][0], y, size, shrink, angle, spin, direction, red,
                    green, blue, 255, life, speed, kNoTrail, -0.01f, DEBRIS_FREE,
                    &g_shipDrawForProgram.flameFollowX[player][side], nullptr, 1);
    }
}

void DrawExhaustFrame(Player& p)
{
    if (!Paused()) {
        // The strip advances one 16 px cell per drawing and wraps after ten cells. It stays still
        // while paused.
        p.flameFrame += 1.0f;
        if (p.flameFrame >= 10.0f) {
            p.flameFrame = 0.0f;
        }
    }
    const int frame = std::clamp(TruncToInt(p.flameFrame), 0, 9);
    QueueBlitClipped(TruncToInt(p.x + 12.0f), TruncToInt(p.y + 21.0f), g_texExhaustFlame, 16 * frame, 0, 16, 25);
}

void DrawScoop(const Player& p, int player, int side)
{
    // The timer bar is queued first in both branches. With flare effects the scoop emits particles
    // and returns; without them it draws the beam segments.
    DrawPowerTimer(p, p.scoopUntil, 96, 182, 5, 5);
    if (FlareEffects()) {
        // At most one particle per player and mirror side in each 5 ms window, and none while
        // paused.
        if (!Paused() && g_shipDrawForProgram.scoopTimer[player][side] < g_nowMs) {
            g_shipDrawForProgram.scoopTimer[player][side] = g_nowMs + 5;
            const int y = TruncToInt(p.y) + RandInt(0, 8);
            const float growth = RandFloat(6.0f, 6.5f);
            int red = 0;
            int green = 0;
            int blue = 0;
            if (player == 0) {
                red = RandInt(0, 255);
                green = RandInt(100, 255);
            } else {
                green = RandInt(100, 255);
                blue = RandInt(0, 255);
            }
            const float life = 7.0f * RandFloat(2.7f, 3.0f);
            const float speed = RandFloat(4.5f, 5.0f);
            // Straight up, following the ship.
            SpawnDebris(g_texFlareScoop, TruncToInt(p.x + 19.0f), y, 5.0f, growth, 0.0f, 0.0f, 0, red, green, blue,
                        1000, life, speed, kNoTrail, 0.0f, DEBRIS_FREE,
                        &g_shipDrawForProgram.scoopFollowX[player][side], nullptr, 0);
        }
        return;
    }
    const int x = TruncToInt(p.x);
    const int y = TruncToInt(p.y);
    // Every segment counts its drawDelay down on each call and is drawn only on the call where it
    // was 0; it then reloads the delay from RandInt(0, 2) + 1.
    for (ScoopBeamSegment& s : g_scoopBeamSegments) {
        const int drawDelay = s.drawDelay;
        s.drawDelay -= 1;
        if (drawDelay != 0) {
            continue;
        }
        s.drawDelay = RandInt(0, 2) + 1;
        // The width comes from the segment's size, clamped to the 128 px source strip. A size
        // below 1 draws nothing.
        const int size = std::clamp(TruncToInt(s.size), 0, 128);
        if (size <= 0) {
            continue;
        }
        // The segment sits above the ship by twice its size. Its left half comes from the start of
        // the strip and ends at x + 20; its right half comes from the end of the strip and starts
        // at x + 19.
        const int top = y - TruncToInt(s.size * 2.0f);
        QueueBlitClipped(x - size + 20, top, g_texInterfaceIcons, 0, 11, size, 10);
        QueueBlitClipped(x + 19, top, g_texInterfaceIcons, 128 - size, 11, size, 10);
    }
}

void QueueLight(float cx, float cy, float half, uint8_t r, uint8_t g, uint8_t b, int alpha)
{
    // Centres a square of side 2 * half on (cx, cy), uses flare 9 and clamps alpha into a byte.
    QueueRotated(g_flareTable[9], cx - half, cy - half, cx + half, cy + half, r, g, b,
                 static_cast<uint8_t>(ClampToByte(alpha)), 1.0f);
}

void DrawNavLights(const Player& p, int player, int frame)
{
    // All four counters tick on every call, whichever ship is drawn, so with two ships or a mirror
    // twin they run more than once per frame. DrawPlayerShip skips this call while paused, which
    // stops them.
    for (int i = 0; i < kNavLights; ++i) {
        const int before = g_shipDrawForProgram.navCounters[i];
        g_shipDrawForProgram.navCounters[i] -= 1;
        // A counter that was 0 reloads its period and relights its light. The counters start at
        // 1000, 1, 1000, 1, so lights 1 and 3 flash on the second call.
        if (before == 0) {
            g_shipDrawForProgram.navCounters[i] = kNavPeriods[i];
            g_shipDrawForProgram.navBrightness[i] = kNavBrightness[i];
        }
    }
    // A player index other than 0 or 1 still ticks the counters but draws no lights.
    if (player != 0 && player != 1) {
        return;
    }
    const int first = player == 0 ? 0 : 2;
    int alpha[2] = {};
    for (int k = 0; k < 2; ++k) {
        // A light's brightness fades only when its own player's ship is drawn.
        int& b = g_shipDrawForProgram.navBrightness[first + k];
        alpha[k] = std::min(b, 255);
        if (b > 0) {
            b = std::max(0, b - kNavFade[first + k]);
        }
    }
    const float x = p.x;
    const float y = p.y;
    // Player 0 gets two red lights at y + 16 from the A tables and a green one at half alpha from
    // B. Player 1 gets two red and two pink lights from the C and D tables, whose y also changes
    // by frame.
    if (player == 0) {
        QueueLight(x + kLightAx1[frame], y + 16.0f, 5.0f, 255, 0, 0, alpha[0]);
        QueueLight(x + kLightAx2[frame], y + 16.0f, 5.0f, 255, 0, 0, alpha[0]);
        QueueLight(x + kLightBx[frame], y + 20.0f, 10.0f, 0, 255, 0, alpha[1] / 2);
    } else {
        QueueLight(x + kLightCx1[frame], y + kLightCy1[frame], 5.0f, 255, 0, 0, alpha[0]);
        QueueLight(x + kLightCx2[frame], y + kLightCy2[frame], 5.0f, 255, 0, 0, alpha[0]);
        QueueLight(x + kLightDx1[frame], y + kLightDy1[frame], 10.0f, 255, 0, 128, alpha[1]);
        QueueLight(x + kLightDx2[frame], y + kLightDy2[frame], 10.0f, 255, 0, 128, alpha[1]);
    }
}

void DrawWarpFlares(const Player& p, float dt)
{
    // boostGlow is set by MoveShipHeights, which runs after this in DrawPlayerShip, so the flares
    // here see the value left by the previous ship drawn.
    if (g_shipDrawForProgram.boostGlow <= 0 || g_gameState == GS_WARP_MALFUNCTION) {
        return;
    }
    for (ShipFlare& f : g_shipDrawForProgram.flares) {
        if (!f.active) {
            continue;
        }
        const uint8_t alpha = static_cast<uint8_t>(ClampToByte(TruncToInt(f.alpha)));
        // A rising flare's yOffset grows by dt * rise, which moves its quad along y, and its sides
        // widen by spreadGrowth. A still flare uses flare 34 in a fixed box and only fades.
        if (f.rise != 0.0f) {
            QueueTinted(g_flareTable[23], p.x - f.spread, p.y - 70.0f + f.yOffset, p.x + 40.0f + f.spread,
                        p.y + 57.0f + f.yOffset, f.red, f.green, f.blue, alpha);
            if (!Paused()) {
                f.yOffset += dt * f.rise;
                f.alpha -= dt * f.decay;
                f.spread += dt * f.spreadGrowth;
                // A rising flare ends once its alpha falls below 0, or once p.y plus its
                // whole-pixel offset passes the screen height.
                if (f.alpha < 0.0f || p.y + static_cast<float>(TruncToInt(f.yOffset)) > kScreenHeight) {
                    f.active = 0;
                }
            }
        } else {
            QueueTinted(g_flareTable[34], p.x - f.spread, p.y - 90.0f, p.x + 40.0f + f.spread, p.y + 50.0f, f.red,
                        f.green, f.blue, alpha);
            if (!Paused()) {
                f.alpha -= dt * f.decay;
                if (f.alpha < 0.0f) {
                    f.active = 0;
                }
            }
        }
    }
}

void StartWarpFlares(const Player& warp)
{
    // One draw per call decides, and it can only pass while boostGlow is positive, outside a
    // malfunction and unpaused. When it passes, every inactive slot starts in the same call.
    if (!(RandInt(0, 100) < g_shipDrawForProgram.boostGlow && g_gameState != GS_WARP_MALFUNCTION && !Paused())) {
        return;
    }
    for (ShipFlare& f : g_shipDrawForProgram.flares) {
        if (f.active) {
            continue;
        }
        f.active = 1;
        // Most starts make rising flares; a Rand128() of 14 or less makes a wide, fully opaque
        // still flash instead.
        if (Rand128() > 14) {
            // Before warpPhase1 runs (value 0), rising flares start narrower and fainter (1..30
            // px, alpha 50) than during it (15..50 px, alpha 60).
            if (warp.warpPhase1 == 0.0f) {
                f.spread = static_cast<float>(RandInt(1, 30));
                f.alpha = 50.0f;
            } else {
                f.spread = static_cast<float>(RandInt(15, 50));
                f.alpha = 60.0f;
            }
            f.spreadGrowth = static_cast<float>(RandInt(2, 6));
            f.red = static_cast<uint8_t>(RandInt(100, 255));
            f.green = static_cast<uint8_t>(RandInt(100, 255));
            f.blue = static_cast<uint8_t>(RandInt(100, 255));
            f.yOffset = 0.0f;
            f.rise = static_cast<float>(RandInt(2, 5));
            f.decay = static_cast<float>(RandInt(1, 8));
        } else {
            f.spread = static_cast<float>(RandInt(80, 130));
            f.spreadGrowth = 0.0f;
            f.red = static_cast<uint8_t>(Rand256());
            f.green = static_cast<uint8_t>(Rand256());
            f.blue = static_cast<uint8_t>(Rand256());
            f.alpha = 255.0f;
            f.rise = 0.0f;
            f.decay = static_cast<float>(RandInt(5, 15));
        }
    }
}

// The warp lifts every ship, and a malfunction's end lowers them back.
void MoveShipHeights(const Player& warp, float dt)
{
    const float startY = g_shipStartY;
    // This runs before the pause check, so a malfunction lowers the ships by 1.2 * dt toward the
    // start height even while paused.
    if (g_gameState == GS_WARP_MALFUNCTION) {
        for (Player& q : g_players) {
            q.y = std::min(q.y + dt * 1.2f, startY);
        }
    }
    // The glow is cleared on each call and set again only by a running phase. Phase 2 is tested
    // last and so wins: with warpPhase2 at 150 the glow is 50, whatever phases 1 and 3 set before
    // it.
    g_shipDrawForProgram.boostGlow = 0;
    if (Paused()) {
        return;
    }
    if (warp.warpPhase1 > 0.0f) {
        g_shipDrawForProgram.boostGlow = 60;
        for (Player& q : g_players) {
            // Lifts every ship by 0.5 * dt per call, but no higher than kWarpShipLift above the
            // start height.
            q.y = std::max(q.y - dt * 0.5f, startY - kWarpShipLift);
        }
    }
    if (warp.warpPhase3 > 0.0f) {
        for (Player& q : g_players) {
            q.y = std::min(q.y + dt * 0.85f, startY);
        }
        g_shipDrawForProgram.boostGlow = TruncToInt(warp.warpPhase2 * 0.25f);
    }
    if (warp.warpPhase2 > 0.0f) {
        g_shipDrawForProgram.boostGlow = TruncToInt(warp.warpPhase2 / 3.0f);
    }
}

void StepShieldColour(int32_t& value, int32_t& step)
{
    // Bounces a channel between 0 and 255: past a bound it is clamped and the step reverses. For
    // example, 250 with step 10 becomes 255 with step -10.
    value += step;
    if (value > 255) {
        value = 255;
        step = -step;
    } else if (value < 0) {
        value = 0;
        step = -step;
    }
}

void DrawShield(Player& p)
{
    DrawPowerTimer(p, p.shieldUntil, 80, 182, 6, 6);
    const int64_t left = static_cast<int64_t>(p.shieldUntil) - static_cast<int64_t>(g_nowMs);
    // Over the last 5 s the fade grows toward 255 and is subtracted from green and blue, while red
    // stays at 255. With 2000 ms left the fade is 255 - 101 = 154.
    const int fade = left > 4999 ? 0 : 255 - static_cast<int>(static_cast<double>(left) / 19.7);
    QueueRotated(g_texShield, p.x - 6.0f, p.y - 10.0f, p.x + 44.0f, p.y + 40.0f, 255,
                 static_cast<uint8_t>(ClampToByte(p.shieldGreen - fade)),
                 static_cast<uint8_t>(ClampToByte(p.shieldBlue - fade)), 255, g_shipDrawForProgram.shieldAngle);
    if (!Paused()) {
        // The shield turns 2.5 degrees per unpaused drawing and is kept within 0..360.
        g_shipDrawForProgram.shieldAngle += 2.5f;
        if (g_shipDrawForProgram.shieldAngle >= 360.0f) {
            g_shipDrawForProgram.shieldAngle -= 360.0f;
        }
        StepShieldColour(p.shieldGreen, p.shieldGreenStep);
        StepShieldColour(p.shieldBlue, p.shieldBlueStep);
    }
}

}  // namespace

int ShipFrame(float bank)
{
    // C++ % keeps the sign of the bank, so a negative bank is not wrapped but mapped to 0. Bank
    // 13.7 gives 13 % 11 = 2; bank -3 gives -3, which becomes 0.
    const int frame = TruncToInt(bank) % kShipFrames;
    return frame < 0 ? 0 : frame;
}

void SetShipCell(Player& p)
{
    const int frame = ShipFrame(p.bank);
    // The frames sit side by side in one row, and the rect is left, top, right, bottom: frame 2
    // spans 2 * kShipWidth to 3 * kShipWidth at full height.
    p.shipSrcRect[0] = frame * kShipWidth;
    p.shipSrcRect[1] = 0;
    p.shipSrcRect[2] = frame * kShipWidth + kShipWidth;
    p.shipSrcRect[3] = kShipHeight;
}

void DrawPlayerShip(bool mirrored)
{
    const int player = PlayerIndex();
    Player& p = g_players[static_cast<size_t>(player)];
    const int side = mirrored ? 1 : 0;
    // Every per-frame movement below is scaled by the global game speed.
    const float dt = g_gameSpeed;

    // The timer bars start 3 px right of the ship. With a left escort, outside the shop and the
    // storm, they start 29 px left of it instead.
    g_shipDrawForProgram.timerSlotX = TruncToInt(p.x) + 3;
    if (p.leftEscortUsed && g_gameState != GS_SHOP && g_gameState != GS_METEOR_STORM) {
        g_shipDrawForProgram.timerSlotX = TruncToInt(p.x) - 29;
    }
    // For a destroyed ship, or a player without lives, nothing below runs: no drawing, no flares
    // and no warp height movement.
    if (!p.destroyed && HasLivesLeft(p)) {
        if (FlareEffects()) {
            EmitExhaust(p, player, side);
        } else {
            DrawExhaustFrame(p);
        }
        if (DeadlineRunning(p.scoopUntil)) {
            DrawScoop(p, player, side);
        }
        SetShipCell(p);
        const IntRect cell{p.shipSrcRect[0], p.shipSrcRect[1], p.shipSrcRect[2], p.shipSrcRect[3]};
        QueueBlit(p.x, p.y, p.shipSheet, &cell);
        if (!Paused()) {
            DrawNavLights(p, player, ShipFrame(p.bank));
        }
        DrawWarpFlares(p, dt);
        // With two ships at once, player 0's warp phases drive the flares and the heights for both
        // ships.
        const Player& warp = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0] : p;
        StartWarpFlares(warp);
        MoveShipHeights(warp, dt);
        if (DeadlineRunning(p.shieldUntil)) {
            DrawShield(p);
        }
        if (DeadlineRunning(p.x2Until)) {
            DrawPowerTimer(p, p.x2Until, 48, 182, 6, 5);
        }
        if (DeadlineRunning(p.x5Until)) {
            DrawPowerTimer(p, p.x5Until, 64, 182, 6, 5);
        }
        if (DeadlineRunning(p.drunkUntil)) {
            DrawPowerTimer(p, p.drunkUntil, 32, 182, 5, 8);
        }
        if (DeadlineRunning(p.mirrorUntil)) {
            DrawPowerTimer(p, p.mirrorUntil, 112, 182, 6, 5);
        }
    }
    // Whatever was drawn, the demo invites the watcher to play.
    if (DemoRunning()) {
        g_frontEnd.drawTitleFooter();
    }
}

void DrawShipOnePlayer()
{
    Player& p = CurrentPlayer();
    // With no mirror running, only the ship itself is drawn.
    if (!DeadlineRunning(p.mirrorUntil)) {
        DrawPlayerShip(false);
        return;
    }
    // Once the mirror expires, the ship snaps back to mirrorAnchorX and the mirror is switched
    // off; nothing is drawn on that call.
    if (DeadlinePassed(p.mirrorUntil, g_nowMs)) {
        p.x = p.mirrorAnchorX;
        p.mirrorUntil = kDeadlineOff;
        return;
    }
    // x and w - x are mirror positions of the ship's box across the screen, so a ship at x = 100
    // has its twin at w - 100.
    const float w = static_cast<float>(kScreenWidth - kShipWidth);
    DrawPlayerShip(false);
    // The twin is drawn with p.x reflected, and p.x is reflected back afterwards. Anything
    // DrawPlayerShip stores from p.x during the second call therefore holds the twin's x.
    p.x = w - p.x;
    DrawPlayerShip(true);
    p.x = w - p.x;
}

void DrawShipsTogether()
{
    if (g_gameState == GS_METEOR_STORM) {
        // In the storm only one ship flies: player 1 when meteorStormPlayer is 1, otherwise player
        // 0, which is drawn without the mirror handling.
        const int storm = g_session.meteorStormPlayer == 1 ? 1 : 0;
        g_session.currentPlayer = storm;
        if (storm == 0) {
            DrawPlayerShip(false);
        } else {
            DrawShipOnePlayer();
        }
        return;
    }
    // Player 1 is drawn first, then player 0, which leaves currentPlayer at 0.
    g_session.currentPlayer = 1;
    DrawShipOnePlayer();
    g_session.currentPlayer = 0;
    DrawShipOnePlayer();
}

void FirePlayerWeapon(int maxInFlight, int count)
{
    const int player = PlayerIndex();
    Player& p = g_players[static_cast<size_t>(player)];
    const Player& pacer = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0] : p;
    // Below pace 50 the range would turn negative; one draw either way.
    const float range = std::max(0.0f, static_cast<float>(pacer.difficultyPace - 50) / 20.0f);
    // The spread is drawn before the cap check, so every call uses this draw, even when nothing is
    // fired.
    const float spread = RandFloat(0.0f, range);
    if (p.shotsInFlight >= maxInFlight) {
        return;
    }
    const int weapon = std::clamp<int>(p.weapon, 0, kShipWeaponCount - 1);
    const WeaponShot& shot = g_weaponShots[static_cast<size_t>(weapon)];
    // volleyShotCount is cleared so that, after the spawn, it shows whether the main volley put
    // out any shot. Only then may the sound play, at most once per kFireSoundGapMs.
    g_playerShotsForProgram.volleyShotCount = 0;
    SpawnPlayerShot(p.x, p.y, player, shot.kind, shot.power, static_cast<int16_t>(count), p.bulletSpeed, spread);
    if (g_playerShotsForProgram.volleyShotCount > 0 && p.nextFireSoundAt < g_nowMs) {
        p.nextFireSoundAt = g_nowMs + kFireSoundGapMs;
        // The sound tables run parallel to the weapons.
        const size_t sound = static_cast<size_t>(std::clamp(weapon, 0, kShotSoundKinds - 1));
        PlaySample(g_shotSamples[sound], g_shotFrequencies[sound], g_shotVolumes[sound], PanForX(p.x));
    }
    const AlienField& field = CurrentAlienField();
    const WeaponShot& escort = g_weaponShots[static_cast<size_t>(kEscortWeaponEntry[weapon])];
    // An escort fires only when its slot is used, its alien index lies inside the field and that
    // alien is docked.
    const auto docked = [&field](int32_t used, int32_t alien) {
        return used && alien >= 0 && alien < kAlienFieldSize && field[static_cast<size_t>(alien)].escortDocked;
    };
    if (docked(p.leftEscortUsed, p.leftEscortAlien)) {
        SpawnPlayerShot(p.x - kEscortOffsetX, p.y, player, escort.kind, escort.power, 0, p.bulletSpeed, spread);
    }
    if (docked(p.rightEscortUsed, p.rightEscortAlien)) {
        SpawnPlayerShot(p.x + kEscortOffsetX, p.y, player, escort.kind, escort.power, 0, p.bulletSpeed, spread);
    }
}
