/*
 * Runs, once per alien and frame, the aliens that fly no formation path: wanderers, aliens knocked
 * away by the scoop, captured escorts and retreating aliens. A wanderer moves along one of 40
 * headings and wraps past the screen edges. It fires aimed shots at a ship and, now and then,
 * picks a turn away from the edge it heads for. Knocked-away and retreating aliens leave the field
 * once far enough above it, and escorts close in on a fixed offset beside their owner's ship.
 * Every Run function except RunEscort skips get-ready frames, marks that an alien acted, and steps
 * by the frame's s.
 */
#include "playfield/wanderers.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/player.h"
#include "playfield/shipdraw.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kWrapOut = 120.0f;  // past this beyond an edge, a wanderer comes in at the other
// An alien leaving past the left or top re-enters 110 beyond the right or bottom, inside the 120
// margin, so the next move does not wrap it straight back.
constexpr float kWrapInRightOrBottom = 110.0f;
// Straight flight after a steering check that finds no edge lasts this many frames before the next
// check.
constexpr float kSteerSettleFrames = 30.0f;
constexpr float kWanderTurnPeriod = 10.0f;
// Once y is above -30, the knocked-away alien is dropped.
constexpr float kKnockedAwayGoneAbove = -30.0f;
// Escort x offsets from the owner ship's x: side 0 rides at -32, any other side at +40.
constexpr int kEscortLeftOffset = -32;
constexpr int kEscortRightOffset = 40;
// A retreating alien is freed once its bottom, y + 32, is more than this far above the clip's top.
constexpr float kRetreatGoneAboveClip = 100.0f;

// Heading d points 9·d degrees clockwise from up. For d = 10 (90°), x gets sin = 1 and y gets -cos
// = 0, which is due right; for d = 0, y is -1, up the screen.
std::array<float, kWanderDirections> DirectionTable(bool x)
{
    std::array<float, kWanderDirections> t{};
    for (int d = 0; d < kWanderDirections; ++d) {
        const double r = 9.0 * d * std::numbers::pi / 180.0;
        t[static_cast<size_t>(d)] = x ? static_cast<float>(std::sin(r)) : static_cast<float>(-std::cos(r));
    }
    return t;
}

// Maps any int into 0..39, negatives included: -1 gives ((-1 % 40) + 40) % 40 = 39, and 41 gives
// 1.
int WrapDirection(int d) { return ((d % kWanderDirections) + kWanderDirections) % kWanderDirections; }

// A new steering decision makes the turn last a while.
void TurnFor(Alien& a, int32_t state)
{
    a.travelState = state;
    // The chosen turn holds for 40 to 200 frames before the steering looks again.
    a.wanderTurnTimer = RandFloat(0.0f, 160.0f) + 40.0f;
}

// The heading-cell spin of an alien knocked off or caught: one frame per
// reload of its frame delay.
void Spin(Alien& a, float s)
{
    StepFrameRing(a, s, kHeadingFrames, a.frameDelay);
    // Clamped so a stray frame count still picks a cell inside the heading row.
    const int f = std::clamp(static_cast<int>(a.animFrame), 0, kHeadingFrames - 1);
    a.cellX = kAlienCellSize * f;
    a.cellY = kHeadingCellY;
}

// The wanderer's animation over its row of 64-pixel cells; the frame delay
// follows the hit points, so a damaged wanderer animates faster.
void AnimateWanderer(Alien& a, float s)
{
    // A zero divisor would make the delay infinite; 1 stands in for it.
    const float divisor = a.animDivisor == 0.0f ? 1.0f : a.animDivisor;
    const auto last = static_cast<float>(a.lastAnimFrame);
    StepFrameBackAndForth(a, s, a.hitPoints / divisor,
                          FrameRunEnds{.top = last, .endsOnTop = true, .turnTo = last - 1.0f, .wrapTo = last});
    const int f = std::clamp(static_cast<int>(a.animFrame), 0, kMaxAttackerFrames - 1);
    a.cellX = 64 * f;
}

void FireAimedShot(const Alien& a, float s)
{
    const int target = ChooseAlienTarget();
    const Player& t = g_players[static_cast<size_t>(target)];
    // The aim point is scattered up to 40 pixels either way around the target ship.
    const float aimX = t.x - RandFloat(-40.0f, 40.0f);
    const float aimY = t.y - RandFloat(-40.0f, 40.0f);
    // The shot's flight time in frames; the velocity is the offset to the aim point over it, times
    // s. For example, 100 pixels over 50 frames gives 2 per unit step. Warp malfunction uses
    // 30..60; otherwise 45..55 is scaled by the session's aimedShotSpeed.
    float frames = g_gameState == GS_WARP_MALFUNCTION ? RandFloat(30.0f, 60.0f)
                                                      : RandFloat(45.0f, 55.0f) * g_session.aimedShotSpeed;
    // A zero speed setting would otherwise divide by zero.
    if (frames == 0.0f) {
        frames = 1.0f;
    }
    PlainShotSource source;
    source.sheet = a.sheet;
    source.hitSheet = a.hitSheet;
    source.hitMask = a.hitMask;
    source.maskPitch = a.maskPitch;
    source.maskHeight = a.maskHeight;
    source.box = a.shotBox448;
    // The shot starts at (32, 25) from the alien's top-left corner.
    const float x = a.x + 32.0f;
    const float y = a.y + 25.0f;
    if (SpawnPlainAlienShot(SHOT_AIMED, source, x, y, (aimX - a.x) / frames * s, (aimY - a.y) / frames * s)) {
        // Sound is queued only when a shot slot was free.
        QueueAlienShotSound(x, y);
    }
}

}  // namespace

const std::array<float, kWanderDirections> g_wanderDirX = DirectionTable(true);
const std::array<float, kWanderDirections> g_wanderDirY = DirectionTable(false);

int ChooseAlienTarget()
{
    if (g_session.gameMode != MODE_TWO_PLAYERS_TOGETHER) {
        return std::clamp(static_cast<int>(g_session.currentPlayer), 0, kPlayerSlots - 1);
    }
    const int drawn = RandInt(0, 2);
    return HasLivesLeft(g_players[static_cast<size_t>(drawn)]) ? drawn : 1 - drawn;
}

void QueueAlienShotSound(float x, float y)
{
    PendingSound& slot = g_pendingSounds[kAlienShotSoundSlot];
    slot.sample = g_effectSamples[SFX_ALIENSHOOT2];
    slot.hz = RandInt(kEffectRates[RATE_ALIEN_SHOTS].lowHz, kEffectRates[RATE_ALIEN_SHOTS].highHz);
    slot.volume = static_cast<float>(VolumeForY(y));
    // A NaN x becomes column 0; any other x is clamped onto the screen.
    slot.x = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, static_cast<float>(kScreenWidth - 1));
}

void MoveWanderer(Alien& a, float s)
{
    // The stored direction may be out of range, so it is wrapped before it indexes the tables.
    const auto d = static_cast<size_t>(WrapDirection(a.wanderDirection));
    a.x += g_wanderDirX[d] * a.speedFactorX * a.speedFactor * s;
    a.y += g_wanderDirY[d] * a.speedFactorY * a.speedFactor * s;
    if (a.x > kScreenWidth + kWrapOut) {
        a.x = -kWrapOut;
    } else if (a.x < -kWrapOut) {
        a.x = kScreenWidth + kWrapInRightOrBottom;
    }
    if (a.y > kScreenHeight + kWrapOut) {
        a.y = -kWrapOut;
    } else if (a.y < -kWrapOut) {
        a.y = kScreenHeight + kWrapInRightOrBottom;
    }
}

void SteerWanderer(Alien& a, float s, float turnPeriod)
{
    const int d = WrapDirection(a.wanderDirection);
    a.wanderTurnTimer -= s;
    // Each check first resets to straight flight for 30 frames. Every edge test that then matches
    // sets a turn and a longer timer, and a later match overrides an earlier one.
    if (a.wanderTurnTimer < 0.0f) {
        a.travelState = kTravelStraight;
        a.wanderTurnTimer = kSteerSettleFrames;
        const ClipRect& clip = g_clipRect;
        // Near the right edge and heading right (d < 20). Down-right headings (10..19) turn
        // clockwise through down; up-right ones turn counter-clockwise through up.
        if (a.x > static_cast<float>(clip.right - 100) && d < 20) {
            TurnFor(a, d >= 10 ? kTurnClockwise : kTurnCounterClockwise);
        }
        // Near the left edge and heading left (d 20..39). Down-left headings turn
        // counter-clockwise through down; up-left ones turn clockwise through up.
        if (a.x < static_cast<float>(clip.left + 36) && d > 19) {
            TurnFor(a, d < 30 ? kTurnCounterClockwise : kTurnClockwise);
        }
        // Low on the screen while heading level or down (10..29). Right-side headings turn
        // counter-clockwise up; left-side ones turn clockwise up.
        if (a.y > 180.0f && d >= 10 && d <= 29) {
            TurnFor(a, d < 20 ? kTurnCounterClockwise : kTurnClockwise);
        }
        // High on the screen while heading up (30..39 or 0..9). Right-side headings turn clockwise
        // downward; left-side ones turn counter-clockwise.
        if (a.y < 80.0f && !(d >= 10 && d <= 29)) {
            TurnFor(a, d < 20 ? kTurnClockwise : kTurnCounterClockwise);
        }
    }
    // Apart from the checks, each time turnTimer runs out the heading moves one 9° step in the
    // turn's direction; straight flight leaves it as it is.
    a.turnTimer -= s;
    if (a.turnTimer < 0.0f) {
        a.turnTimer = turnPeriod;
        if (a.travelState == kTurnClockwise) {
            a.wanderDirection = WrapDirection(d + 1);
        } else if (a.travelState == kTurnCounterClockwise) {
            a.wanderDirection = WrapDirection(d - 1);
        }
    }
}

void RunKnockedAway(Alien& a, const AlienFrame& frame)
{
    // Only get-ready frames stop it; a frozen frame still moves it.
    if (frame.getReady) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    a.x += a.knockVx * frame.s;
    a.y += a.knockVy * frame.s;
    if (a.y < kKnockedAwayGoneAbove) {
        // The scoop counted it as killed when it knocked it away.
        a.active = 0;
        ReleaseAlienLoopOf(a);
        return;
    }
    // A smoke puff trails the alien every frame, from 16 pixels in from its corner.
    SpawnSmokePuff(a.x + 16.0f, a.y + 16.0f);
    Spin(a, frame.s);
}

void RunWanderer(Alien& a, const AlienFrame& frame)
{
    if (frame.frozen || frame.getReady) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    MoveWanderer(a, s);
    // The alien fires when a draw in 0..fireDelay lands under 2·s, so a larger fireDelay fires
    // less often and a larger step fires more often per frame.
    if (RandFloat(0.0f, static_cast<float>(a.fireDelay)) < 2.0f * s) {
        FireAimedShot(a, s);
    }
    // The turn period is 10 frames, except during the warp malfunction, which uses the alien's own
    // period.
    SteerWanderer(a, s, g_gameState == GS_WARP_MALFUNCTION ? a.malfunctionTurnPeriod : kWanderTurnPeriod);
    AnimateWanderer(a, s);
}

void RunEscort(Alien& a)
{
    // The owner index is clamped so a bad value still reads a real player slot.
    const Player& owner = g_players[static_cast<size_t>(std::clamp(a.escortOwner, 0, kPlayerSlots - 1))];
    if (!a.escortDocked) {
        const int want = a.escortSide == 0 ? kEscortLeftOffset : kEscortRightOffset;
        // The offset closes by one pixel per call, not scaled by the game speed.
        if (a.escortOffsetX < want) {
            a.escortOffsetX += 1;
        } else if (a.escortOffsetX > want) {
            a.escortOffsetX -= 1;
        }
        // y also closes one pixel per call; the alien counts as level once within 1 pixel of the
        // ship.
        const float dy = owner.y - a.y;
        bool levelWithShip = std::fabs(dy) <= 1.0f;
        if (!levelWithShip) {
            a.y += dy > 0.0f ? 1.0f : -1.0f;
            levelWithShip = std::fabs(owner.y - a.y) <= 1.0f;
        }
        // Docking needs both the side offset and the height reached; after docking this code no
        // longer moves y.
        if (a.escortOffsetX == want && levelWithShip) {
            a.escortDocked = 1;
        }
    }
    // x follows the owner's x on every call, docked or not.
    a.x = owner.x + static_cast<float>(a.escortOffsetX);
    const float s = g_gameSpeed;
    // An undocked escort spins, unless the ship's boost glow is on.
    if (!a.escortDocked && g_shipDrawForProgram.boostGlow == 0) {
        Spin(a, s);
        return;
    }
    // Frames left over from the spin show their heading cell until the
    // formation count brings them back into 0..5.
    AnimateInFormation(a, s);
    if (a.animFrame >= kFormationFrames) {
        const int f = std::clamp(static_cast<int>(a.animFrame), 0, kHeadingFrames - 1);
        a.cellX = kAlienCellSize * f;
        a.cellY = kHeadingCellY;
    }
}

void RunRetreat(Alien& a, const AlienFrame& frame)
{
    // Set before the frozen check, so these take effect on every call for a retreating alien.
    g_aliensForLevel.entryWaitFrames = 0;
    g_aliensForProgram.entryWaitStep = 1;
    if (frame.frozen || frame.getReady) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    if (RandFloat(0.0f, static_cast<float>(ScaleFireChanceNearShip(a.x + 13.0f, a.fireDelay))) < 3.0f * s) {
        DropAlienBomb(a);
    }
    a.zigzagCounter -= s;
    // Every zigzagPeriod frames the sideways acceleration flips, so retreatVx swings back and
    // forth.
    if (a.zigzagCounter < 0.0f) {
        a.zigzagCounter = a.zigzagPeriod;
        a.retreatAx = -a.retreatAx;
    }
    a.x += a.retreatVx * s;
    a.retreatVx += a.retreatAx * s;
    // y shrinks by retreatVy, so the alien climbs.
    a.y -= a.retreatVy * s;
    if (a.y + 32.0f < static_cast<float>(g_clipRect.top) - kRetreatGoneAboveClip) {
        FreeEscapedAlien(a, frame.player);
        return;
    }
    // The climb speed is updated only after the escape check.
    a.retreatVy += a.retreatAy * s;
    // The upward acceleration decays: with s = 1 it is divided by 1.05 each frame, so the climb
    // keeps speeding up, but ever more slowly.
    a.retreatAy /= 1.0f + 0.05f * s;
    AnimateFreeAttack(a, s);
}
