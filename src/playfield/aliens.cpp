// The alien update and its formation modes. Every draw of the random
// generator happens in a fixed order per alien and per frame, so a seed
// replays a level exactly; where the sound would act, the draws that go
// with it are still made.
#include "playfield/aliens.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/timestamps.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/player.h"
#include "playfield/specialaliens.h"
#include "playfield/wanderers.h"
#include "sound/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// One field of alien records per entry of kAlienFields; AlienFieldIndex picks which one a player
// uses, and in the two-players-together mode both players share field 0.
std::array<AlienField, kAlienFields> g_aliens{};
AliensForProgram g_aliensForProgram{};
// Each reset assigns a default-constructed record, so every member goes back to its in-class
// default value.
void ResetAliensForProgram() { g_aliensForProgram = AliensForProgram{}; }

AliensForGame g_aliensForGame{};

void ResetAliensForGame() { g_aliensForGame = AliensForGame{}; }

AliensForLevel g_aliensForLevel{};

void ResetAliensForLevel() { g_aliensForLevel = AliensForLevel{}; }

namespace {

// RunEntryWatchdog acts only once entryWaitFrames exceeds this. UpdateAliens adds entryWaitStep to
// that counter for each active alien on every frame of a non-swarm level, so the limit is counted
// in alien-frames, not in frames.
constexpr int kEntryWatchdogLimit = 100;
// Set when an alien's start delay runs out, so the watchdog needs 250 counts from there before it
// fires. With entryWaitStep 1 and ten active aliens, that is 25 full frames and the 26th pushes it
// over.
constexpr int kEntryWaitAfterStart = -150;
constexpr int32_t kPathEndDuration = 100;  // a PATH_STOP of this length ends the entry path
// An alien that sinks past this y during a warp is dropped by UpdateAliens without being counted
// as escaped.
constexpr float kWarpFreeBelowY = 700.0f;
constexpr int kNoFireSecret = 27;
// The centre message text in PayNoFireReward spells out this count, so the two change together.
constexpr int kNoFireRewardRockets = 10;
constexpr int64_t kNoFireRewardPoints = 50000;
constexpr uint32_t kNoFireRewardMessageMs = 1500;
constexpr float kFixedScale = 256.0f;
constexpr int kFallingVolume = 150;
constexpr int kSwarmCallVolume = 220;

// The frame's shared facts: the movement factor, whose field it is and
// whether the aliens may move at all.
struct FrameContext {
    // Taken from g_gameSpeed. Every velocity, acceleration and delay counter of the modes below is
    // scaled by it each frame.
    float s = 1.0f;
    int player = 0;
    Player* p = nullptr;
    AlienField* field = nullptr;
    bool held = false;  // frozen or a GET READY runs
};

// An out-of-range index falls back to player 0, so callers can index g_players without a check.
int ValidPlayerIndex(int player) { return player >= 0 && player < kPlayerSlots ? player : 0; }

int CurrentPlayerIndex() { return ValidPlayerIndex(g_session.currentPlayer); }

// Aliens of the wave not yet killed or escaped.
int WaveRemaining(const Player& p) { return p.waveTotal - p.waveEscaped - p.waveKilled; }

bool SheetIsActiveSlot(const Alien& a, int slot)
{
    // A null alien sheet never matches, even if the slot's sheet is null too. The slot index is
    // not bounds-checked, and the callers here pass only 0 to 2.
    return a.sheet != nullptr && a.sheet == g_slotSheets[static_cast<size_t>(slot)].sheet;
}

// Assumes lo <= hi. With lo above hi, a value below lo still returns lo.
int ClampIndex(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Whole pixels of a position, for positions far off any screen too.
int WholePixels(float v)
{
    constexpr float kFar = 1e9f;
    // Written as a negated comparison so a NaN lands here too. Results stay within ±1e9, which
    // fits an int, so the casts never overflow.
    if (!(v > -kFar)) {
        return -static_cast<int>(kFar);
    }
    return v < kFar ? static_cast<int>(v) : static_cast<int>(kFar);
}

// The point of the given duration is over once the frames spent on it,
// counted in whole frames, exceed it.
bool PointOver(float stepElapsed, int32_t duration)
{
    // The sum is done in double so a large int32 duration stays exact. With s = 1 and duration 5,
    // stepElapsed starts the point at 1 and reaches 6, and the point ends, after five frames.
    return static_cast<double>(stepElapsed) >= static_cast<double>(duration) + 1.0;
}

const PathPoint& EntryPoint(const Alien& a)
{
    // Both indexes are clamped, so a bad path or step number reads an edge point of g_level.paths
    // rather than past the table.
    const int path = ClampIndex(a.pathIndex, 0, kMaxFormations - 1);
    const int step = ClampIndex(a.pathStep, 0, kMaxPathPoints - 1);
    return g_level.paths[static_cast<size_t>(path)][static_cast<size_t>(step)];
}

const AttackWave& DiveWave(const Alien& a)
{
    // The stored wave number is clamped only here, at the read.
    return g_attackWaves[static_cast<size_t>(ClampIndex(a.attackWave, 0, kMaxAttackWaves - 1))];
}

const FilePathPoint& DivePoint(const Alien& a)
{
    return DiveWave(a).points[static_cast<size_t>(ClampIndex(a.pathStep, 0, kMaxPathPoints - 1))];
}

void ClearGroupSize(const Alien& a)
{
    // The group size is kept per path, indexed by pathIndex, so every alien flying the same path
    // zeroes the same entry.
    g_aliensForLevel.groupSizes[static_cast<size_t>(ClampIndex(a.pathIndex, 0, kMaxFormations - 1))] = 0;
}

// ---- Cells

void ShowFormationCell(Alien& a)
{
    // The float frame is truncated, and any frame outside the formation range shows frame 0.
    const int frame = a.animFrame >= 0.0f && a.animFrame < kFormationFrames ? static_cast<int>(a.animFrame) : 0;
    a.cellX = FormationCellX(frame);
    a.cellY = FormationCellY(frame);
}

// The heading cell of the motion, or the frame held through a stop.
void ShowHeadingCell(Alien& a)
{
    // A heldHeadingFrame of -1 means nothing is held, so the cell follows the velocity.
    const int h =
        a.heldHeadingFrame != -1 ? ClampIndex(a.heldHeadingFrame, 0, kHeadingFrames - 1) : HeadingFrame(a.vx, a.vy);
    a.cellX = kAlienCellSize * h;
    a.cellY = kHeadingCellY;
}

// The frame the alien shows now, kept while it stands still at a stop.
void HoldHeadingFrame(Alien& a)
{
    // Must run before the velocities are zeroed at a stop. If the alien is not showing a heading
    // cell, the frame is taken from the motion it still has.
    a.heldHeadingFrame = a.cellY == kHeadingCellY ? ClampIndex(a.cellX / kAlienCellSize, 0, kHeadingFrames - 1)
                                                  : HeadingFrame(a.vx, a.vy);
}

}  // namespace

// The delay counter falls by s each frame, and a step happens only when it drops below zero; it is
// then reloaded to `reload` with the overshoot dropped. Direction 0 counts down and direction 1
// counts up. At either end a ping-pong alien turns around, while any other alien wraps: to
// ends.wrapTo from below zero, or to 0 from above the top.
void StepFrameBackAndForth(Alien& a, float s, float reload, const FrameRunEnds& ends)
{
    a.frameDelayCounter -= s;
    if (!(a.frameDelayCounter < 0.0f)) {
        return;
    }
    a.frameDelayCounter = reload;
    if (a.animDirection == 0) {
        a.animFrame -= 1.0f;
        if (a.animFrame < 0.0f) {
            if (a.pingPong) {
                a.animFrame = 1.0f;
                a.animDirection = 1;
            } else {
                a.animFrame = ends.wrapTo;
            }
        }
        return;
    }
    a.animFrame += 1.0f;
    // With endsOnTop the top value itself counts as past the end; otherwise only values above it
    // do.
    if (ends.endsOnTop ? a.animFrame >= ends.top : a.animFrame > ends.top) {
        if (a.pingPong) {
            a.animFrame = ends.turnTo;
            a.animDirection = 0;
        } else {
            a.animFrame = 0.0f;
        }
    }
}

void AnimateInFormation(Alien& a, float s)
{
    constexpr auto kLast = static_cast<float>(kFormationFrames - 1);
    // Counting up from kFormationFrames - 1 gives kFormationFrames, which endsOnTop catches, so a
    // ping-pong alien is put back on kFormationFrames - 1 heading down. Counting down from 0 turns
    // it to frame 1 heading up.
    StepFrameBackAndForth(a, s, a.frameDelay,
                          FrameRunEnds{.top = kFormationFrames, .endsOnTop = true, .turnTo = kLast, .wrapTo = kLast});
    ShowFormationCell(a);
}

// Unlike StepFrameBackAndForth, direction 0 counts up here, and both ends wrap around the ring.
// frames must be positive.
void StepFrameRing(Alien& a, float s, int frames, float reload)
{
    a.frameDelayCounter -= s;
    if (a.frameDelayCounter < 0.0f) {
        a.frameDelayCounter = reload;
        if (a.animDirection == 0) {
            a.animFrame += 1.0f;
            if (a.animFrame >= frames) {
                a.animFrame = 0.0f;
            }
        } else {
            a.animFrame -= 1.0f;
            if (a.animFrame < 0.0f) {
                a.animFrame = frames - 1;
            }
        }
    }
}

void AnimateFreeAttack(Alien& a, float s)
{
    StepFrameRing(a, s, kFormationFrames, a.frameDelay);
    ShowFormationCell(a);
}

namespace {

// ---- Mode changes

// A leader that gathered escorts gets its own fire delay and hit points back.
void RestoreLeader(Alien& a)
{
    // The restored fire delay is never below the session minimum. leaderIndex is cleared for
    // escorts too, which lets an escort drop bombs again in RunDiving.
    if (a.leaderHasEscorts) {
        a.fireDelay = std::max(a.leaderSavedFireDelay, g_session.minFireDelay);
        a.hitPoints = a.leaderSavedHitPoints;
    }
    a.leaderHasEscorts = 0;
    a.leaderIndex = -1;
}

void StartFreeAttack(Alien& a)
{
    a.mode = ALIEN_FREE_ATTACK;
    // Aliens on the slot-0 sheet fall at 1 to 3 pixels per frame and all others at 2 to 5. This is
    // one random draw either way.
    a.vy = SheetIsActiveSlot(a, 0) ? RandFloat(1.0f, 3.0f) : RandFloat(2.0f, 5.0f);
    a.swayOffsetY = 0.0f;
    RestoreLeader(a);
}

// The climb of the swarm levels after their path; the flight itself is the
// retreat mode's.
void StartRetreat(Alien& a)
{
    a.mode = ALIEN_RETREAT;
    a.retreatVy = 0.0f;
    a.retreatAy = RandFloat(0.2f, 0.4f);
    a.retreatVx = 0.0f;
    a.retreatAx = RandFloat(-0.1f, 0.1f);
    // Two draws in a fixed order, then the zigzag period: 10 plus RandInt(0, 5), with the counter
    // starting full.
    a.zigzagPeriod = static_cast<float>(RandInt(0, 5) + 10);
    a.zigzagCounter = a.zigzagPeriod;
}

void FreeAsEscaped(Alien& a, const FrameContext& ctx)
{
    // Freeing the alien also counts it as escaped for `player`.
    FreeEscapedAlien(a, ctx.player);
    a.stepElapsed = 1.0f;
}

// The entry path is over: to the formation, into the retreat, or off the
// field on a bonus level.
void EndEntryPath(Alien& a, const FrameContext& ctx)
{
    // Cleared for every level kind before the switch.
    ClearGroupSize(a);
    switch (g_level.kind) {
        case LEVEL_SWARM:
            StartRetreat(a);
            break;
        case LEVEL_BONUS:
            // On bonus levels, an alien that finishes its path counts as escaped.
            FreeEscapedAlien(a, ctx.player);
            break;
        default:  // formation levels (the boss flies a path of its own)
            a.mode = ALIEN_IN_FORMATION;
            break;
    }
}

// Starts the dive along the attack wave `wave` from where the alien shows
// now (its place plus the sway).
void JoinDive(Alien& a, int wave, float s)
{
    const AttackWave& w = g_attackWaves[static_cast<size_t>(ClampIndex(wave, 0, kMaxAttackWaves - 1))];
    // The current sway is folded into the position, so the dive starts where the alien was drawn.
    // Nothing shown here updates the sway offsets during a dive, and EndDive subtracts the same
    // offsets again.
    a.x += a.swayOffsetX;
    a.y += a.swayOffsetY;
    a.mode = ALIEN_DIVING;
    a.attackWave = wave;
    a.vx = static_cast<float>(w.startVx) / kFixedScale;
    a.vy = static_cast<float>(w.startVy) / kFixedScale;
    a.ax = static_cast<float>(w.points[0].accelX) / kFixedScale;
    a.ay = static_cast<float>(w.points[0].accelY) / kFixedScale;
    // stepElapsed restarts at s, the same as at every path point, and PointOver measures from it.
    a.stepElapsed = s;
    a.pathStep = 0;
    a.waveEndBehaviour = w.endBehaviour;
    a.heldHeadingFrame = -1;
}

// Formation aliens just below the leader join its dive. True when any did;
// the leader then fires faster and is twice as hard to kill until the wave
// ends.
bool GatherEscorts(AlienField& field, int leaderIndex, float s)
{
    // The escort box is measured in whole pixels relative to the leader: 17 to 59 pixels below it
    // and up to 59 either side. With the leader at (100, 50), an alien at (130, 90) has dy 40 and
    // dx 30 and joins; one at (100, 60) has dy 10 and stays.
    Alien& leader = field[static_cast<size_t>(leaderIndex)];
    const int leaderX = WholePixels(leader.x);
    const int leaderY = WholePixels(leader.y);
    bool joined = false;
    for (int j = 0; j < kAlienFieldSize; ++j) {
        Alien& c = field[static_cast<size_t>(j)];
        // Skipped: inactive records, the leader itself, another leader, an alien already
        // escorting, and anything not sitting in formation.
        if (c.active != 1 || j == leaderIndex || c.leaderHasEscorts || c.leaderIndex != -1 ||
            c.mode != ALIEN_IN_FORMATION) {
            continue;
        }
        const int dy = WholePixels(c.y) - leaderY;
        const int dx = WholePixels(c.x) - leaderX;
        if (dy < 17 || dy > 59 || dx < -59 || dx > 59) {
            continue;
        }
        JoinDive(c, leader.attackWave, s);
        // JoinDive gives the escort its own sway fold and wave start. The leader's current motion
        // is then copied over it, so the pair fly the same curve at a fixed offset.
        c.vx = leader.vx;
        c.vy = leader.vy;
        c.ax = leader.ax;
        c.ay = leader.ay;
        c.waveEndBehaviour = leader.waveEndBehaviour;
        c.leaderIndex = leaderIndex;
        joined = true;
    }
    if (joined) {
        leader.leaderHasEscorts = 1;
        leader.leaderSavedFireDelay = leader.fireDelay;
        leader.leaderSavedHitPoints = leader.hitPoints;
        // The leader fires twice as often, but never faster than minFireDelay allows; 500 becomes
        // 250. RestoreLeader later puts back the saved delay and hit points.
        leader.fireDelay = std::max(leader.fireDelay / 2, g_session.minFireDelay);
        leader.hitPoints *= 2.0f;
    }
    return joined;
}

void StartDive(AlienField& field, int index, float s)
{
    Alien& a = field[static_cast<size_t>(index)];
    // The wave number is drawn first, for every diver, before any escort draws.
    JoinDive(a, RandInt(0, g_attackWaveCount), s);
    bool escortsFound = false;  // by the last gathering
    // The short-circuit means the 0-100 draw happens only for an alien that is neither leader nor
    // escort. A successful first gathering sets leaderHasEscorts, which skips the second try along
    // with its draw.
    if (!a.leaderHasEscorts && a.leaderIndex == -1 && RandInt(0, 100) < g_session.escortChance) {
        escortsFound = GatherEscorts(field, index, s);
    }
    if (!a.leaderHasEscorts && a.leaderIndex == -1) {
        // Second chance: the 0-10 draw against escortChance + 1, which is never tried for the
        // slot-0 sheet. escortsFound ends up holding the result of whichever gathering ran last.
        if (RandInt(0, 10) < g_session.escortChance + 1 && !SheetIsActiveSlot(a, 0)) {
            escortsFound = GatherEscorts(field, index, s);
        }
    }
    // The dive call by the leader's sheet; an escorted dive sounds bigger.
    EffectRateUse call = RATE_USE_COUNT;
    if (SheetIsActiveSlot(a, 0)) {
        call = RATE_DIVE_CALL;
    } else if (SheetIsActiveSlot(a, 1)) {
        call = escortsFound ? RATE_DIVE_CALL_ESCORTED : RATE_DIVE_CALL_SECOND;
    } else if (SheetIsActiveSlot(a, 2)) {
        call = escortsFound ? RATE_DIVE_CALL_ESCORTED : RATE_DIVE_CALL_THIRD;
    }
    // Aliens whose sheet is not in one of the first three slots dive without a call. The pitch is
    // drawn only when a call is found.
    if (call != RATE_USE_COUNT) {
        const EffectRate& rate = kEffectRates[call];
        const int hz = RandInt(rate.lowHz, rate.highHz);
        PlaySample(g_effectSamples[rate.sample], hz, VolumeForY(a.y), PanForX(a.x));
    }
}

// The dive's last point: back to the place, in from the top, or free attack
// when few are left.
void EndDive(Alien& a, const FrameContext& ctx)
{
    // Break-up is decided from the current player's counts once, before the behaviour is chosen.
    // Every behaviour other than the two named ones simply returns the alien to its place.
    const bool breakUp = WaveRemaining(*ctx.p) <= ctx.p->breakUpRemaining;
    switch (a.waveEndBehaviour) {
        case kWaveEndBackToPlace:
            if (breakUp) {
                StartFreeAttack(a);
            } else {
                a.mode = ALIEN_IN_FORMATION;
                a.x -= a.swayOffsetX;
                a.y -= a.swayOffsetY;
            }
            break;
        case kWaveEndReenterFromTop:
            if (breakUp) {
                StartFreeAttack(a);
            } else {
                PlaySample(g_effectSamples[SFX_FALLING], -1, kFallingVolume, 0.0f);
                a.mode = ALIEN_IN_FORMATION;
                a.x -= a.swayOffsetX;
                // The alien is placed 150 pixels above the top, less the sway it carried.
                // RunInFormation then eases it down to formationY.
                a.y = -150.0f - a.swayOffsetY;
            }
            break;
        default:
            a.x -= a.swayOffsetX;
            a.y -= a.swayOffsetY;
            a.mode = ALIEN_IN_FORMATION;
            break;
    }
    // Runs at the end of every dive, so a leader gets its fire delay and hit points back and an
    // escort loses its link.
    RestoreLeader(a);
}

// ---- Modes

// Cuts short the start delays when every entering alien is still waiting.
void RunEntryWatchdog(AlienField& field)
{
    // Any alien in formation or diving zeroes the counter when its turn comes, so it only builds
    // up while none are there.
    if (g_aliensForLevel.entryWaitFrames <= kEntryWatchdogLimit) {
        return;
    }
    float smallest = 0.0f;
    bool any = false;
    for (const Alien& b : field) {
        if (b.active == 1 && b.mode == ALIEN_ENTERING) {
            smallest = any ? std::min(smallest, b.startDelay) : b.startDelay;
            any = true;
        }
    }
    // Subtracting the smallest delay makes the soonest alien start now while the rest keep their
    // spacing: delays 40, 90 and 120 become 0, 50 and 80. An entering alien already in flight has
    // delay 0, so then nothing changes. A negative smallest delay is treated as 0.
    smallest = std::max(smallest, 0.0f);
    for (Alien& b : field) {
        if (b.active == 1 && b.mode == ALIEN_ENTERING) {
            b.startDelay -= smallest;
        }
    }
    // The reset makes the watchdog act once even though every entering alien calls it in the same
    // frame.
    g_aliensForLevel.entryWaitFrames = 0;
}

void AdvanceEntryPath(Alien& a, const FrameContext& ctx)
{
    if (a.pathStep + 1 >= kMaxPathPoints) {
        // Path data that never ends: the path ends at its last point.
        a.heldHeadingFrame = -1;
        EndEntryPath(a, ctx);
        return;
    }
    // A negative step moves to point 0 rather than to a point below it.
    a.pathStep = std::max(a.pathStep, -1) + 1;
    const PathPoint& next = EntryPoint(a);
    a.heldHeadingFrame = -1;
    // On mirrored levels the sideways acceleration goes through MirrorX; the vertical one never
    // changes.
    a.ax = MirrorX(next.accelX, g_aliensForLevel.levelMirrored != 0);
    a.ay = next.accelY;
    a.stepElapsed = ctx.s;
    switch (next.command) {
        case PATH_BURN:
            a.burning = 1;
            a.burnTime = 15.0f;
            break;
        case PATH_STOP:
            // Any other stop duration parks the alien for that many frames. Its velocity is
            // zeroed, so it leaves the stop from rest, driven by the next point's acceleration
            // only.
            if (next.duration != kPathEndDuration) {
                HoldHeadingFrame(a);
                a.vx = a.vy = a.ax = a.ay = 0.0f;
                a.stepElapsed = 1.0f;
            } else {
                EndEntryPath(a, ctx);
            }
            break;
        case PATH_LEAVE:
            // Swarm aliens leaving their path start the retreat climb; on other levels the alien
            // is freed and counted as escaped.
            if (g_level.kind == LEVEL_SWARM) {
                StartRetreat(a);
            } else {
                FreeAsEscaped(a, ctx);
            }
            break;
        default:
            break;
    }
}

void RunEntering(AlienField& field, Alien& a, const FrameContext& ctx)
{
    const float s = ctx.s;
    if (!ctx.held) {
        if (a.y > -10.0f && g_level.kind != LEVEL_BONUS) {
            // At s = 1 and fireDelay 500, this is about a 2-in-500 chance per frame. The draw is
            // made only once the alien is below y = -10 on a non-bonus level.
            if (RandFloat(0.0f, static_cast<float>(a.fireDelay)) < 2.0f * s) {
                DropAlienBomb(a);
            }
        }
        // Runs while the alien is still waiting too, so waiting aliens can be released.
        RunEntryWatchdog(field);
        if (a.startDelay > 0.0f) {
            a.startDelay -= s;
            if (a.startDelay < 1.0f) {  // less than one whole frame left
                a.startDelay = 0.0f;
                // Starts the counter negative, which gives the next aliens their own wait before
                // the watchdog can step in again.
                g_aliensForLevel.entryWaitFrames = kEntryWaitAfterStart;
                g_aliensForProgram.entryWaitStep = 1;
                if (g_level.kind == LEVEL_SWARM) {
                    const int hz = RandInt(kEffectRates[RATE_SWARM_CALL].lowHz, kEffectRates[RATE_SWARM_CALL].highHz);
                    PlaySample(g_effectSamples[SFX_ALIENATTACK2], hz, kSwarmCallVolume, PanForX(a.x));
                }
            }
        } else {
            if (g_level.kind == LEVEL_SWARM) {
                // The drift accumulator grows by s times the rate each frame, and swarmDriftFactor
                // times it is added to the sideways speed, so the drift keeps building for as long
                // as the alien flies.
                a.swarmDriftAcc += s * a.swarmDriftRate;
                a.x += (static_cast<float>(a.swarmDriftFactor) * a.swarmDriftAcc + a.vx) * s;
            } else {
                a.x += a.vx * s;
            }
            a.y += a.vy * s;
            a.vx += a.ax * s;
            a.vy += a.ay * s;
            a.stepElapsed += s;
            // The held frame lasts to the next path point: a stopped alien has no motion and would snap to frame 0.
            ShowHeadingCell(a);
            // Read by UpdateAliens on the next frame to keep the idle-frame count at zero.
            g_aliensForProgram.alienActedThisFrame = 1;
            // With duration 5 and stepElapsed starting at 1, the point ends on the fifth frame,
            // when stepElapsed reaches 6.
            if (static_cast<float>(EntryPoint(a).duration) < a.stepElapsed) {
                AdvanceEntryPath(a, ctx);
            }
        }
    }
    // Runs even while the aliens are held.
    if (g_level.kind == LEVEL_BONUS) {
        ClearGroupSize(a);
    }
}

void RunInFormation(AlienField& field, int index, const FrameContext& ctx)
{
    Alien& a = field[static_cast<size_t>(index)];
    const float s = ctx.s;
    // Written before the held check, so a formation alien keeps the watchdog at zero through
    // freezes and GET READY as well.
    g_aliensForLevel.entryWaitFrames = 0;
    g_aliensForProgram.entryWaitStep = 1;
    if (ctx.held) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    if (a.x != a.formationX) {
        // Eases a twentieth of the gap each frame: a gap of 100 pixels closes 5 at s = 1, then
        // 4.75, and so on.
        a.x -= (a.x - a.formationX) / 20.0f * s;
    }
    // Tested after the x ease but before the y ease. The three random draws below come in the
    // order x, y, then the fall speed inside StartFreeAttack.
    if (a.x > kScreenWidth + 150.0f || a.x < -150.0f) {
        // Pushed off the screen: it comes back from the top, attacking.
        a.x = RandFloat(0.0f, kScreenWidth);
        a.y = -RandFloat(50.0f, 100.0f);
        StartFreeAttack(a);
        return;
    }
    if (a.y != a.formationY) {
        a.y -= (a.y - a.formationY) / 20.0f * s;
    }
    AnimateInFormation(a, s);
    // Set every frame from the player's sway. JoinDive and the break-up below both add these
    // offsets to the stored place.
    a.swayOffsetX = ctx.p->swayX - 16.0f;
    a.swayOffsetY = ctx.p->swayY;
    bool dived = false;
    // A diveChance of 0 never dives and skips the draw. Larger values make a dive rarer.
    if (a.diveChance != 0 && RandInt(0, a.diveChance) == 1) {
        StartDive(field, index, s);
        dived = true;
    }
    // Checked after the dive, so a diver can still be turned into a free attacker in the same
    // frame.
    if (WaveRemaining(*ctx.p) <= ctx.p->breakUpRemaining) {
        if (!dived) {  // a diver already shows its sway
            a.x += a.swayOffsetX;
            a.y += a.swayOffsetY;
        }
        StartFreeAttack(a);
    }
}

void RunDiving(Alien& a, const FrameContext& ctx)
{
    const float s = ctx.s;
    g_aliensForLevel.entryWaitFrames = 0;
    g_aliensForProgram.entryWaitStep = 1;
    if (ctx.held) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    // The x offset of 13 is the same one the bomb spawns at. This draw is made every frame,
    // whether or not the alien may fire.
    const float chance = RandFloat(0.0f, static_cast<float>(ScaleFireChanceNearShip(a.x + 13.0f, a.fireDelay)));
    // Escorts never fire. A leader with escorts drops three bombs with sideways drifts of -0.3, 0
    // and 0.3 times s, and only a single bomb plays the shot sound, and only when it spawned.
    if (chance < 2.0f * s && a.leaderIndex == -1) {
        if (a.leaderHasEscorts) {
            DropAlienBombWithDrift(a, -0.3f * s);
            DropAlienBombWithDrift(a, 0.0f);
            DropAlienBombWithDrift(a, 0.3f * s);
        } else if (DropAlienBomb(a)) {
            PlaySample(g_effectSamples[SFX_ALIENSHOOT18], kEffectRates[RATE_ALIEN_BOMB].lowHz, VolumeForY(a.y),
                       PanForX(a.x));
        }
    }
    a.x += a.vx * s;
    a.y += a.vy * s;
    a.vx += a.ax * s;
    a.vy += a.ay * s;
    a.stepElapsed += s;
    ShowHeadingCell(a);
    // The point continues until PointOver says its duration is spent.
    if (!PointOver(a.stepElapsed, DivePoint(a).duration)) {
        return;
    }
    if (a.pathStep + 1 >= kMaxPathPoints) {
        // A wave whose points never end is over at its last point.
        a.heldHeadingFrame = -1;
        EndDive(a, ctx);
        return;
    }
    a.pathStep = std::max(a.pathStep, -1) + 1;
    const FilePathPoint& next = DivePoint(a);
    a.heldHeadingFrame = -1;
    // Dive waves use the 1/256 units, unlike entry paths, whose values are taken as they stand.
    a.ax = static_cast<float>(next.accelX) / kFixedScale;
    a.ay = static_cast<float>(next.accelY) / kFixedScale;
    a.stepElapsed = s;
    if (next.command == PATH_STOP) {
        HoldHeadingFrame(a);
        a.vx = a.vy = a.ax = a.ay = 0.0f;
        a.stepElapsed = 1.0f;
    } else if (next.command == PATH_LEAVE) {
        FreeAsEscaped(a, ctx);
        return;
    }
    // Checked after the command, so a point of duration 0, a stop included, ends the dive at once.
    if (next.duration == 0) {
        EndDive(a, ctx);
    }
}

// A forced turn of a free attacker: a fresh sideways acceleration.
void TurnFreeAttacker(Alien& a, bool toLeft)
{
    // The reversal countdown runs 30 plus RandInt(0, 20). It is decremented once per frame, not
    // scaled by s.
    a.freeAttackReversal = RandInt(0, 20) + 30;
    const float magnitude = RandFloat(0.01f, 0.2f);
    a.freeAttackAx = toLeft ? -magnitude : magnitude;
}

void RunFreeAttack(Alien& a, const FrameContext& ctx)
{
    const float s = ctx.s;
    if (ctx.held) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    // Compared against 3 s rather than the 2 s of the other modes, so free attackers bomb more
    // often.
    if (RandFloat(0.0f, static_cast<float>(ScaleFireChanceNearShip(a.x + 13.0f, a.fireDelay))) < 3.0f * s) {
        DropAlienBomb(a);
    }
    const ClipRect& clip = g_clipRect;
    a.x += a.freeAttackVx * s;
    // The alien wraps between 32 pixels past either clip edge.
    if (a.x > static_cast<float>(clip.right + 32)) {
        a.x = static_cast<float>(clip.left - 32);
    } else if (a.x < static_cast<float>(clip.left - 32)) {
        a.x = static_cast<float>(clip.right + 32);
    }
    // Within 100 pixels of the right edge (counting its 32-pixel width) while still accelerating
    // right, it is turned to accelerate left; the left edge mirrors this.
    if (a.x + 32.0f > static_cast<float>(clip.right - 100) && a.freeAttackAx > 0.0f) {
        TurnFreeAttacker(a, true);
    }
    if (a.x < static_cast<float>(clip.left + 100) && a.freeAttackAx < 0.0f) {
        TurnFreeAttacker(a, false);
    }
    a.freeAttackVx += a.freeAttackAx * s;
    // Above 4 pixels per frame in the direction it is still accelerating, the acceleration is
    // flipped.
    if ((a.freeAttackVx > 4.0f && a.freeAttackAx > 0.0f) || (a.freeAttackVx < -4.0f && a.freeAttackAx < 0.0f)) {
        TurnFreeAttacker(a, a.freeAttackAx > 0.0f);
    }
    // The post-decrement turns the alien on the frame the countdown reads 0. TurnFreeAttacker then
    // reloads it, so a turn for any other reason also restarts the countdown.
    if (a.freeAttackReversal-- == 0) {
        TurnFreeAttacker(a, a.freeAttackAx > 0.0f);
    }
    a.y += a.vy * s;
    // Falling out of the bottom frees the alien as escaped during a warp; at any other time it
    // reappears 50 pixels above the top.
    if (a.y > kScreenHeight + 15.0f) {
        if (ctx.p->warpRunning > 0.0f) {
            FreeEscapedAlien(a, ctx.player);
            return;
        }
        a.y = -50.0f;
    }
    AnimateFreeAttack(a, s);
}

// While the warp runs the whole field sinks out of the way; an escort only
// while its ship can still lose it.
bool SinksInWarp(const Alien& a)
{
    if (a.mode != ALIEN_ESCORT) {
        return true;
    }
    const Player& owner = g_players[static_cast<size_t>(ValidPlayerIndex(a.escortOwner))];
    // An escort sinks only if its owner has no alien lock, is not destroyed and still has lives.
    return owner.alienLock == 0 && owner.destroyed == 0 && HasLivesLeft(owner);
}

void PayNoFireReward()
{
    RecordSecret(kNoFireSecret);
    const int current = CurrentPlayerIndex();
    Player& p = g_players[static_cast<size_t>(current)];
    // Below the maximum, the rockets are topped up by 10 and capped. At the maximum, the points
    // are paid instead, times the current player's score multiplier.
    if (p.rockets < kMaxRockets) {
        p.rockets = std::min(p.rockets + kNoFireRewardRockets, kMaxRockets);
        ShowCentreMessage("10 ROCKETS ADDED", 0, kNoFireRewardMessageMs);
    } else {
        p.score += kNoFireRewardPoints * g_scoreMultiplier[static_cast<size_t>(current)];
        // The popup appears 30 pixels above the ship.
        SpawnScorePopup(static_cast<int>(p.x), static_cast<int>(p.y) - 30, kNoFireRewardPoints, false);
    }
}

void FinishWaveIfComplete(Player& p)
{
    // Sets waveDone only; clearing it is left to the callers.
    if (p.waveKilled + p.waveEscaped >= p.waveTotal) {
        UpdateFastestLevelTime();
        p.waveDone = 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Cells

int HeadingFrame(float vx, float vy)
{
    // Inner bounds of the nine slope intervals of r = vy / vx. The two outer
    // intervals reach to any slope, so a nearly vertical motion has a frame.
    static constexpr float kBounds[] = {-5.02734f, -1.4966f, -0.66818f, -0.19891f,
                                        0.19891f,  0.66818f, 1.4966f,   5.02734f};
    // r is the slope vy / vx, and the eight bounds split it into nine intervals.
    float r = 0.0f;
    if (vx == 0.0f) {
        // A vertical motion gets a slope of ±5000, which lands in an outer interval: index 8 going
        // down and 0 going up.
        r = vy > 0.0f ? 5000.0f : -5000.0f;
    } else {
        r = vy / vx;
    }
    int index = 0;  // also a slope exactly on a bound
    if (r < kBounds[0]) {
        index = 0;
    } else if (r > kBounds[7]) {
        index = 8;
    } else {
        for (int i = 0; i < 7; ++i) {
            // Both comparisons are strict, so a slope exactly on a bound keeps index 0.
            if (r > kBounds[i] && r < kBounds[i + 1]) {
                index = i + 1;
                break;
            }
        }
    }
    // Moving right or straight gives 0 to 8 and moving left adds 8. Level motion gives r = 0,
    // index 4: frame 4 to the right and 12 to the left.
    const int h = vx >= 0.0f ? index : index + 8;
    // An index that lands exactly on kHeadingFrames wraps to frame 0.
    return h == kHeadingFrames ? 0 : h;
}

int FormationCellX(int frame)
{
    const int f = ClampIndex(frame, 0, kFormationFrames - 1);
    // Formation frames are laid out in columns of three: frame 4 is at column 1 (x =
    // kFormationCellX + kAlienCellSize) and row 1 (y = kAlienCellSize).
    return kFormationCellX + kAlienCellSize * (f / 3);
}

int FormationCellY(int frame)
{
    const int f = ClampIndex(frame, 0, kFormationFrames - 1);
    return kAlienCellSize * (f % 3);
}

// ---------------------------------------------------------------------------
// Fields and records

int AlienFieldIndex(int player)
{
    // In the together mode both players share field 0. An out-of-range player also falls back to
    // 0.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        return 0;
    }
    return player >= 0 && player < kAlienFields ? player : 0;
}

AlienField& CurrentAlienField() { return g_aliens[static_cast<size_t>(AlienFieldIndex(g_session.currentPlayer))]; }

void ResetAlienForLevel(Alien& a)
{
    a.active = 0;
    a.heldHeadingFrame = -1;
    // Two random draws per record, frame first and direction second, so each alien starts its
    // animation at its own point.
    a.animFrame = static_cast<float>(RandInt(0, kFormationFrames));
    a.frameDelay = 4.0f;
    a.frameDelayCounter = 4.0f;
    a.animDirection = RandInt(0, 2);
    a.swayOffsetX = 0.0f;
    a.swayOffsetY = 0.0f;
    a.swarmDriftAcc = 0.0f;
    a.leaderHasEscorts = 0;
    a.leaderIndex = -1;
    // Mode, path and the other members not listed keep whatever values they had.
    a.fireDelay = 500;
    a.freeAttackVx = 0.0f;
    a.freeAttackReversal = 1;
    a.blinkCounter = 0;
    a.explosive = 0;
    a.burning = 0;
    a.burnTime = 0.0f;
    a.targetedByRocket = 0;
    for (int g = 0; g < kBossGunMounts; ++g) {
        a.gunAliveA[g] = a.gunAliveB[g] = a.gunAliveC[g] = 0;
        a.gunXA[g] = a.gunYA[g] = a.gunXB[g] = a.gunYB[g] = a.gunXC[g] = a.gunYC[g] = 0.0f;
    }
    a.formationX = kScreenWidth / 2.0f;
    a.formationY = 50.0f;
}

void KeepAlienWithinTables(Alien& a)
{
    // Any mode not listed frees the record and sets it to entering.
    switch (a.mode) {
        case ALIEN_ENTERING:
        case ALIEN_IN_FORMATION:
        case ALIEN_DIVING:
        case ALIEN_FREE_ATTACK:
        case ALIEN_KNOCKED_AWAY:
        case ALIEN_WANDERER:
        case ALIEN_ESCORT:
        case ALIEN_HURRY_UP:
        case ALIEN_RETREAT:
        case ALIEN_MONEY_SUCKER:
        case ALIEN_MONEY_SHIP:
        case ALIEN_BOSS:
        case ALIEN_GUARD_SHIP:
            break;
        default:
            a.active = 0;
            a.mode = ALIEN_ENTERING;
            break;
    }
    // Every index is clamped to its table so the lookups above stay in bounds. graphicSlot counts
    // from 1 and leaderIndex keeps -1 for "no leader".
    a.pathIndex = ClampIndex(a.pathIndex, 0, kMaxFormations - 1);
    a.pathStep = ClampIndex(a.pathStep, 0, kMaxPathPoints - 1);
    a.attackWave = ClampIndex(a.attackWave, 0, kMaxAttackWaves - 1);
    a.graphicSlot = ClampIndex(a.graphicSlot, 1, kAlienGfxSlots);
    a.groupId = ClampIndex(a.groupId, 0, kFormationGroupIds - 1);
    a.leaderIndex = ClampIndex(a.leaderIndex, -1, kAlienFieldSize - 1);
    a.escortOwner = ClampIndex(a.escortOwner, 0, kPlayerSlots - 1);
    a.escortSide = ClampIndex(a.escortSide, 0, 1);
    a.wanderDirection = ClampIndex(a.wanderDirection, 0, 39);
    a.lastAnimFrame = ClampIndex(a.lastAnimFrame, 0, kMaxAttackerFrames - 1);
    a.heldHeadingFrame = ClampIndex(a.heldHeadingFrame, -1, kHeadingFrames - 1);
    // NaN, negative or too-large frames go back to 0.
    if (!std::isfinite(a.animFrame) || a.animFrame < 0.0f || a.animFrame > static_cast<float>(kHeadingFrames - 1)) {
        a.animFrame = 0.0f;
    }
}

// ---------------------------------------------------------------------------
// Loop sounds

void ReleaseAlienLoop(int field, int index)
{
    // Out-of-range field or index values are ignored.
    if (field < 0 || field >= kEffectChannelTables || index < 0 || index >= kEffectChannelsPerTable) {
        return;
    }
    SoundHandle& loop = g_effectChannels[static_cast<size_t>(field)][static_cast<size_t>(index)];
    // The handle is replaced by what StopChannel returns.
    loop = StopChannel(loop);
}

void ReleaseAlienLoopOf(const Alien& alien)
{
    for (size_t f = 0; f < g_aliens.size(); ++f) {
        const Alien* first = g_aliens[f].data();
        // Compared as addresses, so a record outside both fields is never
        // taken for one inside.
        const auto at = reinterpret_cast<uintptr_t>(&alien);
        const auto begin = reinterpret_cast<uintptr_t>(first);
        const auto end = reinterpret_cast<uintptr_t>(first + g_aliens[f].size());
        if (at >= begin && at < end) {
            // The field number doubles as the channel table number, and the record's offset,
            // divided by sizeof(Alien), gives its channel.
            ReleaseAlienLoop(static_cast<int>(f), static_cast<int>((at - begin) / sizeof(Alien)));
            return;
        }
    }
}

void FreeEscapedAlien(Alien& alien, int player)
{
    // The record is deactivated first, then its loop sound stopped, then the escape counted.
    alien.active = 0;
    ReleaseAlienLoopOf(alien);
    CountAlienEscaped(player);
}

// ---------------------------------------------------------------------------
// Wave counters

void CountAlienEscaped(int player)
{
    if (player < 0 || player >= kPlayerSlots) {
        return;
    }
    // In the together mode both players' escape counts rise, but only `player` is checked for
    // completion below.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        g_players[0].waveEscaped += 1;
        g_players[1].waveEscaped += 1;
    } else {
        g_players[static_cast<size_t>(player)].waveEscaped += 1;
    }
    Player& p = g_players[static_cast<size_t>(player)];
    // Cleared and then recomputed, so waveDone always matches the current counts.
    p.waveDone = 0;
    FinishWaveIfComplete(p);
    // The wave-end deadline is set once, and later calls leave the first one in place.
    if (p.waveDone && p.waveDoneAt == kDeadlineOff) {
        p.waveDoneAt = g_nowMs + kWaveEndDelayMs;
    }
}

void CountAlienKilled(int player)
{
    if (player < 0 || player >= kPlayerSlots) {
        return;
    }
    Player& p = g_players[static_cast<size_t>(player)];
    // Taken before the kill, so kills after the wave is already complete never pay the reward.
    const bool wasComplete = p.waveKilled + p.waveEscaped >= p.waveTotal;
    p.waveKilled += 1;
    // In the together mode the other player's escape count rises too, so both players' counts
    // reach the total together.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER && player < 2) {
        g_players[static_cast<size_t>(1 - player)].waveEscaped += 1;
    }
    p.waveDone = 0;
    FinishWaveIfComplete(p);
    if (p.waveDone) {
        // Paid once, by the kill that completes the wave.
        if (!wasComplete && !g_aliensForLevel.playerFiredThisWave && g_aliensForLevel.noFireRewardArmed) {
            PayNoFireReward();
        }
        if (p.waveDoneAt == kDeadlineOff) {
            p.waveDoneAt = g_nowMs + kWaveEndDelayMs;
        }
    }
}

// ---------------------------------------------------------------------------
// Firing

int ScaleFireChanceNearShip(float x, int fireDelay)
{
    // Rand128 is drawn on every call. Only a draw under 10 lets the ship's distance matter at all.
    if (Rand128() >= 10) {
        return fireDelay;
    }
    const float d = std::fabs(CurrentPlayer().x - x);
    if (!(d < 50.0f)) {
        return fireDelay;
    }
    // A smaller value makes a bomb more likely, because callers compare a draw up to it against 2
    // s or 3 s. With fireDelay 500 the quarter is 125: within 10 pixels the result is 125, within
    // 30 it is 250, and within 50 it is 375.
    const int quarter = fireDelay / 4;
    if (d < 10.0f) {
        return fireDelay - 3 * quarter;
    }
    if (d < 30.0f) {
        return fireDelay - 2 * quarter;
    }
    return fireDelay - quarter;
}

AlienBomb MakeAlienBombWithDrift(const Alien& alien, float dx)
{
    const float s = g_gameSpeed;
    AlienBomb bomb;
    bomb.x = alien.x + 13.0f;
    bomb.y = alien.y + 16.0f;
    bomb.dx = dx;
    // The fall speed is scaled by s and raised by a quarter for fast bombs: bombSpeed 4 with
    // fastBombs gives 5 at s = 1. dx is used as given, so callers scale it.
    bomb.dy = g_session.bombSpeed * (g_session.fastBombs ? 1.25f : 1.0f) * s;
    return bomb;
}

AlienBomb MakeAlienBomb(const Alien& alien)
{
    float dx = 0.0f;
    // Only in time trial or with sidewaysAim is the bomb given a random drift toward the ship's
    // side, and only then is the draw made.
    if (g_session.gameMode == MODE_TIME_TRIAL || g_session.sidewaysAim) {
        const float s = g_gameSpeed;
        dx = alien.x <= CurrentPlayer().x ? RandFloat(0.0f, 1.5f) * s : RandFloat(-1.5f, 0.0f) * s;
    }
    return MakeAlienBombWithDrift(alien, dx);
}

namespace {

// Only the first three graphic slots have a drop sound; the others drop in
// silence.
void PlayBombDropSound(const Alien& alien, const AlienBomb& bomb)
{
    // Bombs spawned off the screen drop in silence.
    if (!(bomb.x > 0.0f && bomb.x < static_cast<float>(kScreenWidth) && bomb.y > 0.0f &&
          bomb.y < static_cast<float>(kScreenHeight))) {
        return;
    }
    constexpr std::array<SoundEffectId, 3> kSlotDropSounds = {SFX_ALIENSHOOT10, SFX_ALIENSHOOT12, SFX_ALIENSHOOT5};
    for (size_t slot = 0; slot < kSlotDropSounds.size(); ++slot) {
        if (alien.sheet != nullptr && alien.sheet == g_slotSheets[slot].sheet) {
            PlaySample(g_effectSamples[kSlotDropSounds[slot]], -1, VolumeForY(bomb.y), PanForX(bomb.x));
            return;
        }
    }
}

// The bomb's record takes the alien's pictures and its bomb cell's box.
bool SpawnBomb(const Alien& alien, const AlienBomb& bomb)
{
    PlainShotSource source;
    source.sheet = alien.sheet;
    source.hitSheet = alien.hitSheet;
    source.hitMask = alien.hitMask;
    source.maskPitch = alien.maskPitch;
    source.maskHeight = alien.maskHeight;
    // The box comes from the alien's shotBox480.
    source.box = alien.shotBox480;
    if (!SpawnPlainAlienShot(SHOT_BOMB, source, bomb.x, bomb.y, bomb.dx, bomb.dy)) {
        return false;
    }
    // The sound plays only once the shot record was actually spawned.
    PlayBombDropSound(alien, bomb);
    return true;
}

bool AnyAlienShotFree()
{
    for (const AlienShot& s : g_alienShots) {
        if (s.active == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool DropAlienBomb(const Alien& alien)
{
    // The record is taken first: without one there is no bomb and no aim.
    if (!AnyAlienShotFree()) {
        return false;
    }
    return SpawnBomb(alien, MakeAlienBomb(alien));
}

bool DropAlienBombWithDrift(const Alien& alien, float dx)
{
    // Same order as DropAlienBomb: with no free record, the bomb is never built.
    if (!AnyAlienShotFree()) {
        return false;
    }
    return SpawnBomb(alien, MakeAlienBombWithDrift(alien, dx));
}

// ---------------------------------------------------------------------------
// Picture protection

void ForgetAlienPicture(const void* picture)
{
    // A null picture is ignored.
    if (!picture) {
        return;
    }
    for (AlienField& field : g_aliens) {
        for (Alien& a : field) {
            if (a.sheet == picture) {
                a.sheet = nullptr;
            }
            if (a.hitSheet == picture) {
                a.hitSheet = nullptr;
            }
            // Runs after sheet was cleared, so a previous sheet that matched becomes the current
            // sheet: null if both held the picture.
            if (a.prevSheet == picture) {
                a.prevSheet = a.sheet;
            }
            if (a.prevHitSheet == picture) {
                a.prevHitSheet = a.hitSheet;
            }
        }
    }
}

bool AliensHoldAlienGfx(const AlienGfxPictures& set)
{
    for (const AlienField& field : g_aliens) {
        for (const Alien& a : field) {
            // Only active records count, and the hit mask is checked along with the four sheets.
            if (a.active == 1 && (set.Holds(a.sheet) || set.Holds(a.hitSheet) || set.Holds(a.prevSheet) ||
                                  set.Holds(a.prevHitSheet) || set.Holds(a.hitMask))) {
                return true;
            }
        }
    }
    return AlienShotsHoldAlienGfx(set);
}

// ---------------------------------------------------------------------------
// The frame

void UpdateAliens()
{
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // The together mode always runs its update as player 0.
        g_session.currentPlayer = 0;
    }
    FrameContext ctx;
    ctx.s = g_gameSpeed;
    ctx.player = CurrentPlayerIndex();
    ctx.p = &g_players[static_cast<size_t>(ctx.player)];
    ctx.field = &g_aliens[static_cast<size_t>(AlienFieldIndex(ctx.player))];
    Player& p = *ctx.p;
    // Only the side panel clears a passed freeze; a screen without it must
    // not keep the aliens frozen for good.
    const bool frozen = DeadlineRunning(p.freezeUntil) && !DeadlinePassed(p.freezeUntil, g_nowMs);
    const bool getReady = g_aliensForGame.getReadyEndMs != kDeadlineOff;
    ctx.held = frozen || getReady;
    // Passed to the modes handled elsewhere. Unlike ctx, it keeps frozen and getReady apart.
    AlienFrame frame;
    frame.s = ctx.s;
    frame.player = ctx.player;
    frame.p = ctx.p;
    frame.fieldIndex = AlienFieldIndex(ctx.player);
    frame.field = ctx.field;
    frame.frozen = frozen;
    frame.getReady = getReady;

    // The flag read here was set during the previous frame's update and is cleared right after.
    // Idle frames are counted only while playing, not frozen and not in GET READY.
    if (!g_aliensForProgram.alienActedThisFrame && !getReady && g_gameState == GS_PLAYING && !frozen) {
        g_idleAlienFrames += 1;
    } else {
        g_idleAlienFrames = 0;
    }
    g_aliensForProgram.alienActedThisFrame = 0;

    // The sway runs even while the aliens are held. At either limit it is clamped and its velocity
    // negated, so it swings back and forth between swayMin and swayMax.
    p.swayX += ctx.s * p.swayVelocity;
    p.swayVelocity += ctx.s * p.swayAcceleration;
    if (p.swayX > p.swayMax) {
        p.swayX = p.swayMax;
        p.swayVelocity = -p.swayVelocity;
    }
    if (p.swayX < p.swayMin) {
        p.swayX = p.swayMin;
        p.swayVelocity = -p.swayVelocity;
    }

    g_aliensForGame.levelFrameCount += 1;
    ClearPendingSounds();
    g_aliensForProgram.bossAlienIndex = -1;

    AlienField& field = *ctx.field;
    for (int i = 0; i < kAlienFieldSize; ++i) {
        Alien& a = field[static_cast<size_t>(i)];
        if (a.active != 1) {
            continue;
        }
        if (g_level.kind != LEVEL_SWARM) {
            // Counted per active alien, not per frame, and never on swarm levels.
            g_aliensForLevel.entryWaitFrames += g_aliensForProgram.entryWaitStep;
        }
        // Counts down once per frame, not scaled by s.
        if (a.blinkCounter > 0) {
            a.blinkCounter -= 1;
        }
        if (p.warpRunning > 0.0f && SinksInWarp(a)) {
            // The alien sinks at 2 × s × warpSpeed. Once below kWarpFreeBelowY it is freed without
            // counting as escaped and set back to entering.
            a.y += 2.0f * ctx.s * p.warpSpeed;
            if (a.y > kWarpFreeBelowY) {
                a.active = 0;
                ReleaseAlienLoop(frame.fieldIndex, i);
                a.mode = ALIEN_ENTERING;
                continue;  // a freed record does nothing more
            }
        }
        switch (a.mode) {
            case ALIEN_ENTERING:
                RunEntering(field, a, ctx);
                break;
            case ALIEN_IN_FORMATION:
                RunInFormation(field, i, ctx);
                break;
            case ALIEN_DIVING:
                RunDiving(a, ctx);
                break;
            case ALIEN_FREE_ATTACK:
                RunFreeAttack(a, ctx);
                break;
            case ALIEN_KNOCKED_AWAY:
                RunKnockedAway(a, frame);
                break;
            case ALIEN_WANDERER:
                RunWanderer(a, frame);
                break;
            case ALIEN_ESCORT:
                RunEscort(a);
                break;
            case ALIEN_RETREAT:
                RunRetreat(a, frame);
                break;
            case ALIEN_HURRY_UP:
                RunHurryUpShip(a, frame);
                break;
            case ALIEN_MONEY_SUCKER:
                RunMoneySucker(a, frame);
                break;
            case ALIEN_MONEY_SHIP:
                RunMoneyShip(a, frame);
                break;
            case ALIEN_GUARD_SHIP:
                RunGuardShip(a, frame);
                break;
            case ALIEN_BOSS:
                RunBoss(a, i, frame);
                break;
            default:
                break;
        }
    }
}

void ResetAlienField(int field, bool keepEscorts)
{
    // Out-of-range fields are ignored.
    if (field < 0 || field >= kAlienFields) {
        return;
    }
    for (Alien& a : g_aliens[static_cast<size_t>(field)]) {
        // A freed record is always made fresh, whatever mode it last had.
        if (keepEscorts && a.active && a.mode == ALIEN_ESCORT) {
            continue;
        }
        // The loop sound is stopped before the record is reset, while the record still sits at its
        // place in the field.
        ReleaseAlienLoopOf(a);
        ResetAlienForLevel(a);
    }
}
