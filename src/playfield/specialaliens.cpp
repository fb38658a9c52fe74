// The special ships and the boss. Every draw of the random generator is
// made in a fixed order per spawn and per frame, so a seed replays them;
// where several tests of a condition draw, each draws only when the tests
// before it passed.
#include "playfield/specialaliens.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "engine/debris.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/slots.h"
#include "platform/window.h"
#include "playfield/alienshots.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/wanderers.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>

// Per-game state; here it holds the money sucker's earliest next spawn time.
SpecialAliensForGame g_specialAliensForGame{};

void ResetSpecialAliensForGame() { g_specialAliensForGame = SpecialAliensForGame{}; }

// Per-level state: the boss hum's pitch walk and animation step, the hurry-up bomb marks, the
// guard's beam burst frames and the boss guns flag.
SpecialAliensForLevel g_specialAliensForLevel{};

void ResetSpecialAliensForLevel() { g_specialAliensForLevel = SpecialAliensForLevel{}; }

namespace {

constexpr float W = kScreenWidth;
constexpr float H = kScreenHeight;
constexpr int kHurryStartLeftX = -kMothershipWidth;  // fully off the left edge
// The hurry-up ship leaves once it is this far past either edge.
constexpr float kHurryLeaveMargin = 70.0f;
constexpr int kHurryAnnounceVolume = 240;
constexpr uint32_t kHurryMessageMs = 1000;
constexpr uint32_t kHurryLoopFadeMs = 800;
constexpr int kHurryVoiceGapMs = 50;
// After each hurry-up spawn the next one is due this long later, and the player's interval is set
// to it.
constexpr int32_t kHurryRepeatMs = 10000;
constexpr int kMoneyShipEvery = 8;
constexpr int kFullVolume = 255;
// The sucker needs at least this many credits on the current player.
constexpr int32_t kMoneySuckerMinCredits = 751;
// Two sucker spawns are at least two minutes apart.
constexpr uint32_t kMoneySuckerGapMs = 120000;
constexpr float kSpecialSideMargin = 70.0f;
constexpr float kSuckerTurnMargin = 100.0f;
// Guard ships appear from level 16 on, at most once in every 10 levels.
constexpr int kGuardFirstLevel = 16;
constexpr int kGuardLevelGap = 10;
constexpr float kGuardLeaveMargin = 100.0f;
// Each frame the boss closes 4% of its distance to home: 100 px away becomes 96, then 92.16.
constexpr float kBossHomeFactor = 0.96f;

constexpr int64_t kHurryUpScore = 2500;
constexpr int64_t kMoneyShipScore = 25000;
constexpr int64_t kMoneySuckerScore = 50000;
constexpr int64_t kGuardShipScore = 10000000;

// The flash where a ship fires: a flare that stays where the shot left and
// shrinks away (flare effects only, as all debris). It draws nothing from
// the random generator, so the ships' draws keep their order.
struct LaunchFlareLook {
    int flare;  // index into g_flareTable
    float size;
    int red, green, blue;
};
constexpr LaunchFlareLook kMissileFlare{0, 24.0f, 255, 150, 60};
constexpr LaunchFlareLook kGuardBeamFlare{0, 48.0f, 120, 200, 255};
constexpr LaunchFlareLook kBossGunFlare{0, 20.0f, 255, 200, 100};
constexpr LaunchFlareLook kBossPortFlare{0, 32.0f, 255, 140, 40};
constexpr float kLaunchFlareLife = 20.0f;  // frames
constexpr uint8_t kLaunchFlareTag = 1;

void LaunchFlare(const LaunchFlareLook& look, float x, float y)
{
    // The size shrinks by size / life per frame and so reaches 0 at the end of the life; the
    // missile flare of 24 loses 1.2 each frame.
    SpawnDebris(g_flareTable[static_cast<size_t>(look.flare)], TruncToInt(x), TruncToInt(y), look.size,
                -look.size / kLaunchFlareLife, 0.0f, 0.0f, 0, look.red, look.green, look.blue, 255, kLaunchFlareLife,
                0.0f, kNoTrail, 0.0f, DEBRIS_FREE, nullptr, nullptr, kLaunchFlareTag);
}

bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

int CurrentIndex() { return std::clamp(static_cast<int>(g_session.currentPlayer), 0, kPlayerSlots - 1); }

// An out-of-range index is clamped to the first or last player slot.
Player& PlayerAt(int i) { return g_players[static_cast<size_t>(std::clamp(i, 0, kPlayerSlots - 1))]; }

// The alien field of the current player, found through AlienFieldIndex.
AlienField& SpawnField() { return g_aliens[static_cast<size_t>(AlienFieldIndex(CurrentIndex()))]; }

bool FieldHolds(const AlienField& field, int32_t mode)
{
    // Used to keep a single sucker or guard ship in a field at a time.
    return std::any_of(field.begin(), field.end(), [mode](const Alien& a) { return a.active && a.mode == mode; });
}

// True when the alien shot table has a free slot.
bool AnyAlienShotFree() { return FirstFreeIndex(g_alienShots) >= 0; }

// One more alien the wave must see off: for both players with two ships at
// once. Only ever called once a record is taken.
void GrowWave()
{
    if (TwoShips()) {
        g_players[0].waveTotal += 1;
        g_players[1].waveTotal += 1;
    } else {
        CurrentPlayer().waveTotal += 1;
    }
}

// What a reused record must not keep of the alien it held before: its
// flash, blink, flames, the explosive blast, a rocket's lock, a leader's
// escorts and a start delay that would hide it from the shots.
void FreshSpecialRecord(Alien& a, int32_t mode, SysTexture* sheet, SysTexture* hitSheet, const HitMask* mask, int pitch,
                        int height, const HitBox& box)
{
    a.active = 1;
    a.mode = mode;
    a.sheet = sheet;
    a.hitSheet = hitSheet;
    a.prevSheet = nullptr;
    a.prevHitSheet = nullptr;
    a.hitMask = mask;
    // Without a mask, the pitch and height are stored as 0, whatever was passed.
    a.maskPitch = mask ? pitch : 0;
    a.maskHeight = mask ? height : 0;
    a.hitBox = box;
    a.cellX = 0;
    a.cellY = 0;
    a.animFrame = 0.0f;
    a.hitFlashFrames = 0;
    a.blinkCounter = 0;
    a.burning = 0;
    a.burnTime = 0.0f;
    a.explosive = 0;
    a.targetedByRocket = 0;
    a.leaderHasEscorts = 0;
    a.leaderIndex = -1;
    a.heldHeadingFrame = -1;
    a.startDelay = 0.0f;
    a.swayOffsetX = 0.0f;
    a.swayOffsetY = 0.0f;
    a.escortDocked = 0;
}

// A null sheet counts as 0 by 0, so the mask sizes and frame counts derived from it become 0.
int SheetWidth(const SysTexture* t) { return t ? t->width : 0; }
int SheetHeight(const SysTexture* t) { return t ? t->height : 0; }

SoundHandle& LoopOf(int field, int index)
{
    // The looping channel of a field's alien record. Both indices are clamped, so an index out of
    // range reuses an edge entry instead of overrunning the table.
    return g_effectChannels[static_cast<size_t>(std::clamp(field, 0, kEffectChannelTables - 1))]
                           [static_cast<size_t>(std::clamp(index, 0, kEffectChannelsPerTable - 1))];
}

// A special ship leaves: freed with its hum, counted as escaped.
void Leave(Alien& a, const AlienFrame& frame) { FreeEscapedAlien(a, frame.player); }

// The countdown of a special ship's animation reloads with turnTimer; its
// frame counts up (direction 0) or down through `frames`.
void StepShipFrame(Alien& a, float s, int frames)
{
    StepFrameRing(a, s, frames, a.turnTimer);
    // A frame outside 0..frames - 1, or a NaN, restarts at 0; a NaN fails both comparisons.
    if (!(a.animFrame >= 0.0f && a.animFrame < static_cast<float>(frames))) {
        a.animFrame = 0.0f;
    }
}

int Frame(const Alien& a) { return static_cast<int>(a.animFrame); }

// ---- The hurry-up ship

void SpawnMoneyShip(AlienField& field, int fieldIndex)
{
    const int i = FirstFreeIndex(field);
    if (i < 0) {
        return;  // no record, no ship: the wave stays as it is
    }
    Alien& a = field[static_cast<size_t>(i)];
    FreshSpecialRecord(a, ALIEN_MONEY_SHIP, g_texMoneyShip, g_texMoneyShipMask, g_hitMaskMoneyShip,
                       SheetWidth(g_texMoneyShip), SheetHeight(g_texMoneyShip), HitBox{0, 0, 128, 128});
    GrowWave();
    // The bonus is added in 64 bits before the conversion to float, so the integer sum cannot
    // overflow.
    a.hitPoints =
        static_cast<float>(int64_t{g_session.moneyShipHp} + static_cast<int64_t>(g_sessionForGame.alienHitPointBonus));
    a.hitPointsPerLayer = a.hitPoints;
    // The x is at least 100 and at most (kScreenWidth - 200) / 2 beyond that; the y starts above
    // the screen.
    a.x = static_cast<float>(RandInt(0, (kScreenWidth - 200) / 2) + 100);
    a.y = -110.0f;
    a.speedFactorX = 1.0f;
    a.speedFactorY = 1.0f;
    a.speedFactor = RandFloat(0.8f, 3.0f);
    a.wanderDirection = RandInt(0, 5) + 18;  // about straight down
    a.travelState = kTravelStraight;
    a.turnTimer = 3.0f;
    a.wanderTurnTimer = RandFloat(0.0f, 100.0f) + 50.0f;
    a.malfunctionTurnPeriod = RandFloat(0.0f, 8.0f) + 3.0f;
    // The divisor is a fifth of the hit points, so the frame delay is 5 * 0.25 = 1.25 at full
    // health. RunMoneyShip computes it again from the hit points left: 0.625 at half health. A
    // zero divisor counts as 1.
    a.animDivisor = a.hitPoints / 5.0f;
    const float divisor = a.animDivisor == 0.0f ? 1.0f : a.animDivisor;
    a.frameDelayCounter = a.hitPoints / divisor * 0.25f;
    a.animDirection = RandInt(0, 2);
    a.animFrame = 0.0f;
    a.lastAnimFrame = 9;
    a.pingPong = 1;
    a.scoreValue = kMoneyShipScore;
    SoundHandle& hum = LoopOf(fieldIndex, i);
    // The hum loops on this record's channel slot and reuses the handle the slot held.
    hum = PlaySampleOnChannel(hum, g_effectSamples[SFX_MSHIPHUM], kEffectRates[RATE_MONEY_SHIP_HUM].lowHz, kFullVolume,
                              0.0f);
}

void ReleaseHurryMissile(const Alien& a)
{
    // Without a free shot slot there is no missile, no flare and no sound, and none of the draws
    // below is made.
    if (!AnyAlienShotFree()) {
        return;
    }
    MissileLaunch m;
    m.x = a.x + 32.0f;
    m.y = a.y + 25.0f;
    m.speed = RandFloat(g_session.missileSpeedMin, g_session.missileSpeedMax);
    m.life = static_cast<float>(g_session.missileLifeBase + RandInt(0, g_session.missileLifeRandom));
    m.targetPlayer = ChooseAlienTarget();
    m.frameDelay = static_cast<float>(RandInt(0, 3) + 4);
    m.frameCountdown = static_cast<float>(RandInt(0, 3) + 3);
    m.steerPeriod = static_cast<float>(RandInt(0, 5) + 3);
    SpawnMissileShot(m);
    LaunchFlare(kMissileFlare, m.x + 12.0f, m.y + 12.0f);
    PlaySample(g_effectSamples[SFX_ROCKET], kEffectRates[RATE_MONEY_SHIP_ROCKET].lowHz, kFullVolume, PanForX(m.x));
}

// ---- The money sucker

struct Theft {
    int32_t amount = 0;
    int32_t coinKind = 0;  // 0..3: the coin of 10, 50, 100, 200
};

Theft DrawTheft(int32_t credits)
{
    // The cap bounds the draw, and so the dearest coin a victim can lose: with cap 40 every draw
    // is below 41 and gives the 10 coin. Larger caps reach the ranges of the 50, 100 and 200
    // coins.
    const int cap = credits <= 50 ? 40 : credits <= 100 ? 68 : credits <= 200 ? 88 : 100;
    const int r = RandInt(0, cap);
    if (r < 41) {
        return {10, 0};
    }
    if (r < 68) {
        return {50, 1};
    }
    if (r < 88) {
        return {100, 2};
    }
    return {200, 3};
}

void Steal(Alien& sucker)
{
    // With two ships, the victim is drawn, and PlayerAt clamps whatever index results. The draw is
    // made before the checks below.
    const int victimIndex = TwoShips() ? RandInt(0, 2) : CurrentIndex();
    Player& victim = PlayerAt(victimIndex);
    // Nothing is taken from an empty purse or from a destroyed or out-of-lives player, and a
    // sucker that is already fleeing takes nothing.
    if (victim.money <= 0 || victim.destroyed || !HasLivesLeft(victim) || sucker.travelState == kShipFleeing) {
        return;
    }
    // The credits go only as a coin on its way to the sucker, which its
    // killer gets back; with no free pickup slot for the coin nothing is taken.
    if (FreePickupSlot() < 0) {
        return;
    }
    const Theft theft = DrawTheft(victim.money);
    victim.money -= theft.amount;
    // The sucker flees when the purse is empty. Otherwise it may flee, and it surely does once 31
    // or fewer credits remain, since RandInt(0, money) is then always below 32.
    if (victim.money > 0) {
        if (RandInt(0, victim.money) < 32) {
            sucker.travelState = kShipFleeing;
        }
    } else {
        victim.money = 0;
        sucker.travelState = kShipFleeing;
    }
    const float divisor = RandFloat(100.0f, 200.0f);
    const float frameDelay = RandFloat(3.0f, 7.0f);
    const int frame = RandInt(0, 10);
    SpawnStolenCoin(theft.coinKind, victim.x, victim.y, divisor, frameDelay, frame);
    g_panelStateForProgram.moneyRefresh = 0;
}

// A height from 200 down to kScreenHeight - 250.
int32_t NewSuckerY() { return RandInt(0, kScreenHeight - 450) + 200; }

// ---- The boss

// The boss's paths are level data that the reader only bounded: every
// formation and point it reads is held inside its table.
int FormationCount() { return std::clamp(g_level.formationCount, 0, kMaxFormations); }

int PathIndexOf(const Alien& a) { return std::clamp(a.pathIndex, 0, kMaxFormations - 1); }

const PathPoint& BossPoint(int path, int step)
{
    return g_level.paths[static_cast<size_t>(std::clamp(path, 0, kMaxFormations - 1))]
                        [static_cast<size_t>(std::clamp(step, 0, kMaxPathPoints - 1))];
}

const Formation& FormationAt(int f)
{
    return g_level.formations[static_cast<size_t>(std::clamp(f, 0, kMaxFormations - 1))];
}

// The last return-path formation within the count, 0 when there is none.
int LastReturnFormation()
{
    int last = 0;
    for (int f = 0; f < FormationCount(); ++f) {
        if (g_level.formations[static_cast<size_t>(f)].kind == FORMATION_BOSS_RETURN) {
            last = f;
        }
    }
    return last;
}

void WalkHum(int fieldIndex, int index)
{
    // The pitch moves by its step on each boss frame. Past the maximum it turns down with a new
    // step of 10..100 and draws a new minimum below that maximum. Past the minimum it turns up and
    // draws a new maximum, so the hum wanders in a range redrawn at every turn.
    g_specialAliensForLevel.bossHumPitch += g_specialAliensForLevel.bossHumPitchStep;
    if (g_specialAliensForLevel.bossHumPitch > g_specialAliensForLevel.bossHumPitchMax) {
        g_specialAliensForLevel.bossHumPitchStep = -RandInt(10, 100);
        g_specialAliensForLevel.bossHumPitch = g_specialAliensForLevel.bossHumPitchMax;
        g_specialAliensForLevel.bossHumPitchMin =
            DrawPitchBetween(kBossHumPitchMin, g_specialAliensForLevel.bossHumPitchMax);
    } else if (g_specialAliensForLevel.bossHumPitch < g_specialAliensForLevel.bossHumPitchMin) {
        g_specialAliensForLevel.bossHumPitchStep = RandInt(10, 100);
        g_specialAliensForLevel.bossHumPitch = g_specialAliensForLevel.bossHumPitchMin;
        g_specialAliensForLevel.bossHumPitchMax =
            DrawPitchBetween(g_specialAliensForLevel.bossHumPitchMin, kBossHumPitchMax);
    }
    // Rarely, on about 6 calls in 1000, the channel slides to the current pitch over 1 to 2 s.
    if (RandInt(0, 1000) < 6) {
        // Drawn with sound off too, so a seed plays the same game either way.
        const int ms = RandInt(1000, 2000);
        const SoundHandle hum = LoopOf(fieldIndex, index);
        // Only a nonzero handle whose channel is playing gets the slide.
        if (g_soundEnabled && hum != 0 && SysChannelPlaying(hum)) {
            SysSlideChannelAttribute(hum, ATTR_FREQUENCY, static_cast<float>(g_specialAliensForLevel.bossHumPitch), ms);
        }
    }
}

void FireBossGuns(const Alien& boss, float s)
{
    for (int k = 0; k < kBossGunMounts; ++k) {
        // Only mounts whose A gun is alive fire.
        if (!boss.gunAliveA[k]) {
            continue;
        }
        // A mount fires when a draw in 0..fireDelay falls below 3 * s, so a larger fireDelay means
        // rarer shots: fireDelay 300 at s 1 fires on about one frame in 100.
        if (!(RandFloat(0.0f, static_cast<float>(boss.fireDelay)) < 3.0f * s)) {
            continue;
        }
        const int target = ChooseAlienTarget();
        const Player& t = g_players[static_cast<size_t>(target)];
        // The aim is the target's position moved by up to 40 px either way on each axis.
        const float aimX = t.x - RandFloat(-40.0f, 40.0f);
        const float aimY = t.y - RandFloat(-40.0f, 40.0f);
        // The shot reaches the aim in about 45..55 frames, scaled by aimedShotSpeed; a zero result
        // counts as 1 frame so that the division is defined.
        float frames = RandFloat(45.0f, 55.0f) * g_session.aimedShotSpeed;
        if (frames == 0.0f) {
            frames = 1.0f;
        }
        const float x = boss.x + boss.gunXA[k];
        const float y = boss.y + boss.gunYA[k];
        // The direction runs from the boss's own position to the aim, while the shot starts at the
        // mount, so the mounts' shots fly parallel.
        SpawnBossGunShot(x, y, (aimX - boss.x) / frames * s, (aimY - boss.y) / frames * s);
        LaunchFlare(kBossGunFlare, x + 16.0f, y + 16.0f);
        const int hz = RandInt(kEffectRates[RATE_BOSS_GUN_FIRE].lowHz, kEffectRates[RATE_BOSS_GUN_FIRE].highHz);
        PlaySample(g_effectSamples[SFX_BIGSMALL], hz, kFullVolume, PanForX(x));
    }
}

void AnimateBoss(Alien& a, float s)
{
    // The boss steps one frame each time the counter drops below 0, and the counter then reloads
    // from frameDelay.
    a.frameDelayCounter -= s;
    if (!(a.frameDelayCounter < 0.0f)) {
        return;
    }
    a.frameDelayCounter = a.frameDelay;
    // The frames are the active graphics slots, at most kAlienGfxSlots of them.
    const int count = std::clamp(g_activeSlotCount, 0, kAlienGfxSlots);
    if (count == 0) {
        a.animFrame = 0.0f;  // nothing to step through
        return;
    }
    // Any step other than 1 or -1 is reset to 1.
    if (g_specialAliensForLevel.bossAnimStep != 1 && g_specialAliensForLevel.bossAnimStep != -1) {
        g_specialAliensForLevel.bossAnimStep = 1;
    }
    // Without ping-pong the frame wraps around. With it, the frame bounces at the ends: with 4
    // frames, frame 3 plus step 1 gives 4, which stays at 3 and turns the step to -1.
    int f = std::clamp(Frame(a), 0, count - 1) + g_specialAliensForLevel.bossAnimStep;
    if (!a.pingPong) {
        f = f >= count ? 0 : (f < 0 ? count - 1 : f);
    } else if (f >= count) {
        f = count - 1;
        g_specialAliensForLevel.bossAnimStep = -1;
    } else if (f < 0) {
        f = 0;
        g_specialAliensForLevel.bossAnimStep = 1;
    }
    a.animFrame = static_cast<float>(f);
}

// The end of a path: the entry path makes the spot home and starts the
// return path; a return path (or any other) jumps back home and repeats.
void EndBossPath(Alien& a)
{
    const int path = PathIndexOf(a);
    if (FormationAt(path).kind == FORMATION_BOSS_PATH) {
        a.bossHomeX = a.x;
        a.bossHomeY = a.y;
        // The return path is the last return formation, and it starts from its own start velocity
        // and the acceleration of its first point.
        a.pathIndex = LastReturnFormation();
        a.pathStep = 0;
        const Formation& back = FormationAt(a.pathIndex);
        a.vx = back.startVx;
        a.vy = back.startVy;
        a.ax = BossPoint(a.pathIndex, 0).accelX;
        a.ay = BossPoint(a.pathIndex, 0).accelY;
        return;
    }
    a.x = a.bossHomeX;
    a.y = a.bossHomeY;
    a.pathStep = 0;
    // The boss restarts with formation 1's start velocity, or formation 0's when fewer than two
    // formations exist: count 1 gives 0, count 5 gives 1. pathIndex is left as it is.
    const Formation& first = FormationAt(std::min(1, std::max(FormationCount() - 1, 0)));
    a.vx = first.startVx;
    a.vy = first.startVy;
    a.ax = 0.0f;
    a.ay = 0.0f;
}

void FlyBossPath(Alien& a, float s)
{
    // The position moves by the velocity before the velocity takes on the acceleration, both
    // scaled by s.
    a.x += a.vx * s;
    a.y += a.vy * s;
    a.vx += a.ax * s;
    a.vy += a.ay * s;
    a.stepElapsed += s;
    const int path = PathIndexOf(a);
    // A point lasts until the whole part of stepElapsed exceeds its duration, so duration 10 at s
    // 1 moves on after 11 frames.
    if (!(std::floor(a.stepElapsed) > static_cast<float>(BossPoint(path, a.pathStep).duration))) {
        return;
    }
    // Walking past the table's last point is treated as the end of the path.
    if (a.pathStep + 1 >= kMaxPathPoints) {
        // Path data that never ends stops at its last point.
        a.stepElapsed = 0.0f;
        EndBossPath(a);
        return;
    }
    // A negative step counts as -1, so the next step is 0.
    a.pathStep = std::max(a.pathStep, -1) + 1;
    const PathPoint& next = BossPoint(path, a.pathStep);
    switch (next.command) {
        // Commands act on arrival at a point. Return makes both velocities positive and sets
        // bossReturning, so on the next frame RunBoss flies the boss home instead.
        case PATH_BOSS_RETURN:
            a.bossReturning = 1;
            a.vx = std::fabs(a.vx);
            a.vy = std::fabs(a.vy);
            break;
        // Only the first guns flag is set; RunBoss fires the guns while on path 1 with this flag
        // set.
        case PATH_BOSS_GUNS:
            g_specialAliensForLevel.bossGunsActive[0] = 1;
            break;
        case PATH_STOP:
            a.vx = 0.0f;
            a.vy = 0.0f;
            break;
        case PATH_BURN:
            FireBossPortVolley(a);
            break;
        default:
            break;
    }
    a.ax = next.accelX;
    a.ay = next.accelY;
    a.stepElapsed = 0.0f;
    // A point of duration 0 ends the path right after its command has run.
    if (next.duration == 0) {
        EndBossPath(a);
    }
}

void FlyBossHome(Alien& a, float s)
{
    a.x = a.bossHomeX + (a.x - a.bossHomeX) * kBossHomeFactor;
    a.y = a.bossHomeY + (a.y - a.bossHomeY) * kBossHomeFactor;
    // The boss arrives once both offsets from home are below s. It then snaps home and takes up
    // the return path's start velocity again.
    if (std::fabs(a.x - a.bossHomeX) < s && std::fabs(a.y - a.bossHomeY) < s) {
        a.bossReturning = 0;
        a.x = a.bossHomeX;
        a.y = a.bossHomeY;
        a.pathStep = 0;
        const Formation& back = FormationAt(LastReturnFormation());
        a.vx = back.startVx;
        a.vy = back.startVy;
        // The accelerations come from point 0 of the path the boss still holds, while the velocity
        // comes from the last return formation.
        a.ax = BossPoint(PathIndexOf(a), 0).accelX;
        a.ay = BossPoint(PathIndexOf(a), 0).accelY;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// The hurry-up deadline

int HurryPlayer() { return TwoShips() ? 0 : CurrentIndex(); }

void ResetHurryTimer()
{
    Player& h = PlayerAt(HurryPlayer());
    // A negative session interval counts as 0, which makes the next hurry-up due at once.
    h.hurryIntervalMs = std::max(g_session.hurryIntervalMs, 0);
    h.hurryAt = g_nowMs + static_cast<uint32_t>(h.hurryIntervalMs);
}

// ---------------------------------------------------------------------------
// The spawns

void UpdateHurryUp()
{
    Player& h = PlayerAt(HurryPlayer());
    const Player& p = CurrentPlayer();
    // Nothing happens until the hurry deadline passes, and nothing happens once the wave is done,
    // on boss or bonus levels, or in time trial.
    if (!DeadlinePassed(h.hurryAt, g_nowMs) || p.waveDone || g_level.kind == LEVEL_BOSS ||
        g_level.kind == LEVEL_BONUS || g_session.gameMode == MODE_TIME_TRIAL) {
        return;
    }
    const int fieldIndex = AlienFieldIndex(CurrentIndex());
    AlienField& field = g_aliens[static_cast<size_t>(fieldIndex)];
    const int i = FirstFreeIndex(field);
    // Without a free record the deadline stays passed, so every later call tries again.
    if (i < 0) {
        return;
    }
    Alien& a = field[static_cast<size_t>(i)];
    FreshSpecialRecord(a, ALIEN_HURRY_UP, g_texMothership, g_texMothershipMask, nullptr, kMothershipWidth,
                       kMothershipHeight, HitBox{0, 0, kHurryUpWidth, kHurryUpHeight});
    const bool fromLeft = RandInt(0, 100) > 49;
    a.travelState = fromLeft ? kShipMovingRight : kShipMovingLeft;
    a.x = fromLeft ? static_cast<float>(kHurryStartLeftX) : W;
    // The announcement pans fully to the side the ship enters from.
    PlaySample(g_effectSamples[SFX_MOTHERSHIP], -1, kHurryAnnounceVolume, fromLeft ? -1.0f : 1.0f);
    SoundHandle& loop = LoopOf(fieldIndex, i);
    // The loop starts at volume 0 and slides up to the effects volume table's full-volume entry
    // over 800 ms.
    loop = PlaySampleOnChannel(loop, g_effectSamples[SFX_MOTHER], -1, 0, 0.0f);
    if (loop != 0) {
        SysSlideChannelAttribute(loop, ATTR_VOLUME, static_cast<float>(g_effectsVolumes[kFullVolume]) / 255.0f,
                                 static_cast<int>(kHurryLoopFadeMs));
    }

    ShowCentreMessage("H U R R Y   U P", 0, kHurryMessageMs);
    const int voices = (g_voiceSamples[VOICE_HURRYUP1] != 0 ? 1 : 0) + (g_voiceSamples[VOICE_HURRYUP2] != 0 ? 1 : 0);
    // The draw is made even when no voice is loaded, and a result of 0 picks the first voice.
    const VoiceId voice = RandInt(0, voices) == 0 ? VOICE_HURRYUP1 : VOICE_HURRYUP2;
    QueueSpeech(g_voiceSamples[voice], kHurryVoiceGapMs, 0);

    // The existing marks are redrawn at x positions at least 128 px from the edges, and the count
    // then grows by one, up to kHurryBombMarks. With a count of 0 this ship carries no mark, and
    // the next one carries one.
    const int marks = std::clamp(g_specialAliensForLevel.hurryBombMarkCount, 0, kHurryBombMarks);
    for (int j = 0; j < marks; ++j) {
        g_specialAliensForLevel.hurryBombMarks[static_cast<size_t>(j)] = RandInt(128, kScreenWidth - 128);
    }
    g_specialAliensForLevel.hurryBombMarkCount = std::min(marks + 1, kHurryBombMarks);

    a.speedFactorX = RandFloat(2.0f, g_session.hurryShipSpeedMax);
    a.y = 20.0f;
    a.turnTimer = RandFloat(2.0f, 4.0f);
    a.frameDelayCounter = a.turnTimer;
    a.scoreValue = kHurryUpScore;
    a.hitPoints =
        static_cast<float>(int64_t{g_session.hurryShipHp} + static_cast<int64_t>(g_sessionForGame.alienHitPointBonus));
    a.hitPointsPerLayer = a.hitPoints;
    GrowWave();

    // hurryCount runs through 0..7. The spawn that finds it at 7 also brings a money ship and
    // resets it to 0.
    const bool moneyShip = h.hurryCount == kMoneyShipEvery - 1;
    h.hurryCount = moneyShip ? 0 : h.hurryCount + 1;
    if (moneyShip) {
        SpawnMoneyShip(field, fieldIndex);
    }

    h.hurryIntervalMs = kHurryRepeatMs;
    h.hurryAt = g_nowMs + static_cast<uint32_t>(kHurryRepeatMs);
    g_session.hurryPressure = std::max(g_session.hurryPressure - kHurryPressureStep, kHurryPressureFloor);
}

void SpawnMoneySucker()
{
    const Player& p = CurrentPlayer();
    if (g_level.kind == LEVEL_BONUS || g_level.kind == LEVEL_BOSS || p.money < kMoneySuckerMinCredits || p.waveDone) {
        return;
    }
    // n grows with the credits: 3..10, plus one for every 1340 credits, so 2680 credits add 2.
    const int n = RandInt(3, 10) + p.money / 1340;
    AlienField& field = SpawnField();
    // && tests left to right, so each draw is made only when the tests before it passed. With n at
    // 5, the first test passes about 5 times in 40000.
    if (!(RandInt(0, 40000) < n && RandFloat(0.0f, 200.0f) < 7.0f * g_gameSpeed &&
          g_nowMs > g_specialAliensForGame.moneySuckerEarliestMs && !FieldHolds(field, ALIEN_MONEY_SUCKER))) {
        return;
    }
    // The two-minute gap starts as soon as the chance passes, even when no free record is found
    // below.
    g_specialAliensForGame.moneySuckerEarliestMs = g_nowMs + kMoneySuckerGapMs;
    const int i = FirstFreeIndex(field);
    if (i < 0) {
        return;
    }
    Alien& a = field[static_cast<size_t>(i)];
    FreshSpecialRecord(a, ALIEN_MONEY_SUCKER, g_texMoneySucker, g_texMoneySuckerMask, g_hitMaskMoneySucker,
                       SheetWidth(g_texMoneySucker), SheetHeight(g_texMoneySucker), HitBox{0, 0, 128, 50});
    const bool fromRight = RandInt(0, 100) < 50;
    a.x = fromRight ? W + kSpecialSideMargin : -kSpecialSideMargin;
    a.travelState = fromRight ? kShipMovingLeft : kShipMovingRight;
    GrowWave();
    a.speedFactorX = RandFloat(0.5f, 1.5f);
    a.y = static_cast<float>(NewSuckerY());
    a.turnTimer = RandFloat(2.0f, 5.0f);
    a.frameDelayCounter = a.turnTimer;
    a.scoreValue = kMoneySuckerScore;
    // The hit points grow by twice the boss step, computed in 64 bits before the conversion to
    // float.
    a.hitPoints = static_cast<float>(int64_t{g_session.moneySuckerHp} +
                                     2 * static_cast<int64_t>(g_sessionForGame.bossHitPointStep));
    a.hitPointsPerLayer = a.hitPoints;
}

void SpawnGuardShip()
{
    const Player& p = CurrentPlayer();
    // The difference is taken in 64 bits, so it cannot overflow whatever lastGuardShipLevel holds.
    if (p.waveDone || g_session.gameMode == MODE_TIME_TRIAL || p.level < kGuardFirstLevel ||
        g_level.kind == LEVEL_BONUS || g_level.kind == LEVEL_BOSS ||
        int64_t{p.level} - g_session.lastGuardShipLevel < kGuardLevelGap) {
        return;
    }
    AlienField& field = SpawnField();
    if (!(RandFloat(0.0f, 60000.0f) < 20.0f * g_gameSpeed && RandInt(0, 20000) > 19500 &&
          !FieldHolds(field, ALIEN_GUARD_SHIP))) {
        return;
    }
    const int fieldIndex = AlienFieldIndex(CurrentIndex());
    const int i = FirstFreeIndex(field);
    if (i < 0) {
        return;
    }
    Alien& a = field[static_cast<size_t>(i)];
    FreshSpecialRecord(a, ALIEN_GUARD_SHIP, g_texGuard, g_texGuardMask, g_hitMaskGuard, SheetWidth(g_texGuard),
                       SheetHeight(g_texGuard), HitBox{0, 0, 128, 64});
    const bool fromRight = RandInt(0, 100) < 50;
    a.x = fromRight ? W + kSpecialSideMargin : -kSpecialSideMargin;
    a.travelState = fromRight ? kShipMovingLeft : kShipMovingRight;
    // The level is recorded as soon as a record is taken, so the next guard needs 10 more levels
    // from this one.
    g_session.lastGuardShipLevel = p.level;
    GrowWave();
    a.speedFactorX = RandFloat(0.3f, 1.0f) * g_gameSpeed;  // fixed at the spawn
    a.y = static_cast<float>(RandInt(0, kScreenHeight - 450) + 200);
    a.turnTimer = RandFloat(2.0f, 5.0f);
    a.frameDelayCounter = a.turnTimer;
    a.scoreValue = kGuardShipScore;
    a.hitPoints = static_cast<float>(int64_t{g_session.guardShipHp} +
                                     10 * static_cast<int64_t>(g_sessionForGame.bossHitPointStep));
    a.hitPointsPerLayer = a.hitPoints;
    SoundHandle& loop = LoopOf(fieldIndex, i);
    loop = PlaySampleOnChannel(loop, g_effectSamples[SFX_GUARD], -1, kFullVolume, 0.0f);
}

// ---------------------------------------------------------------------------
// The boss at its creation

void PrepareBossRecord(Alien& boss)
{
    // The boss starts with the first graphics slot's sheets, no mask, a 256 by 128 box, path 0 at
    // step 0, and the animation stepping forward.
    const AlienGfxSlot& first = g_slotSheets[0];
    FreshSpecialRecord(boss, ALIEN_BOSS, first.sheet, first.hitSheet, nullptr, 0, 0, HitBox{0, 0, 256, 128});
    boss.pathIndex = 0;
    boss.pathStep = 0;
    boss.bossReturning = 0;
    g_specialAliensForLevel.bossAnimStep = 1;
}

int32_t DrawPitchBetween(int32_t lo, int32_t hi)
{
    // The draw is always made, which keeps the random order, but when hi is not above lo the
    // result is lo.
    const int32_t drawn = RandInt(lo, hi);
    return hi > lo ? drawn : lo;
}

void StartBossHum()
{
    g_specialAliensForLevel.bossHumPitch =
        DrawPitchBetween(g_specialAliensForLevel.bossHumPitchMin, g_specialAliensForLevel.bossHumPitchMax);
    // The first step may be up, down or zero; WalkHum sets a fresh one at the first bound it
    // passes.
    g_specialAliensForLevel.bossHumPitchStep = RandInt(-100, 100);
}

// ---------------------------------------------------------------------------
// The modes

void RunHurryUpShip(Alien& a, const AlienFrame& frame)
{
    // A frozen ship neither moves nor marks the frame as acted.
    if (frame.frozen) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    bool passed = false;
    // A mark the ship has passed in its direction of travel is cleared. However many are cleared
    // in one frame, they release a single missile.
    for (int32_t& mark : g_specialAliensForLevel.hurryBombMarks) {
        const auto mx = static_cast<float>(mark);
        if (mark != 0 && (a.travelState == kShipMovingRight ? mx < a.x : mx > a.x)) {
            mark = 0;
            passed = true;
        }
    }
    if (passed) {
        ReleaseHurryMissile(a);
    }
    bool gone = false;
    if (a.travelState == kShipMovingRight) {
        a.x += a.speedFactorX * s;
        gone = a.x > W + kHurryLeaveMargin;
    } else {
        a.x -= a.speedFactorX * s;
        gone = a.x < -kHurryLeaveMargin;
    }
    if (gone) {
        Player& h = PlayerAt(HurryPlayer());
        // On leaving, the hurry deadline is set one interval later.
        h.hurryAt = g_nowMs + static_cast<uint32_t>(std::max(h.hurryIntervalMs, 0));
        Leave(a, frame);
        return;
    }
    StepShipFrame(a, s, kHurryUpFrames);
    const int f = Frame(a);
    // The frames are laid out in columns of 8 rows: frame 11 is column 1, row 3.
    a.cellX = kHurryUpWidth * (f / 8);
    a.cellY = kHurryUpHeight * (f % 8);
}

void RunMoneySucker(Alien& a, const AlienFrame& frame)
{
    if (frame.frozen) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    const float mouth = a.x + 48.0f;
    // The sucker steals only while its mouth (x + 48) is more than 50 px inside both edges, with a
    // chance of 10 * s in 100 per frame.
    if (mouth > 50.0f && mouth < W - 50.0f && RandFloat(0.0f, 100.0f) < 10.0f * s) {
        Steal(a);
    }
    // Moving left or right, it crosses the screen and turns 100 px beyond the edge at a new
    // height. Fleeing, it rises past the top and leaves.
    switch (a.travelState) {
        case kShipMovingRight:
            a.x += a.speedFactorX * s;
            if (a.x > W + kSuckerTurnMargin) {
                a.travelState = kShipMovingLeft;
                a.y = static_cast<float>(NewSuckerY());
            }
            break;
        case kShipFleeing:
            a.y -= a.speedFactorX * s;
            if (a.y < -kSuckerTurnMargin) {
                Leave(a, frame);
                return;
            }
            break;
        default:
            a.x -= a.speedFactorX * s;
            if (a.x < -kSuckerTurnMargin) {
                a.travelState = kShipMovingRight;
                a.y = static_cast<float>(NewSuckerY());
            }
            break;
    }
    // The coin target is kept on the sucker each frame, 60 px right of and 20 px below its corner.
    g_pickupsForProgram.coinTargetX = a.x + 60.0f;
    g_pickupsForProgram.coinTargetY = a.y + 20.0f;
    StepShipFrame(a, s, kMoneySuckerFrames);
    a.cellX = 0;
    a.cellY = kMoneySuckerHeight * Frame(a);
}

void RunMoneyShip(Alien& a, const AlienFrame& frame)
{
    // The ship also waits during the get-ready phase.
    if (frame.frozen || frame.getReady) {
        return;
    }
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    MoveWanderer(a, s);
    SteerWanderer(a, s, a.malfunctionTurnPeriod);
    const float divisor = a.animDivisor == 0.0f ? 1.0f : a.animDivisor;
    const auto last = static_cast<float>(a.lastAnimFrame);
    StepFrameBackAndForth(a, s, a.hitPoints / divisor * 0.25f,
                          FrameRunEnds{.top = last, .endsOnTop = false, .turnTo = last - 1.0f, .wrapTo = last});
    // The frame count comes from the sheet height; a sheet shorter than one frame gives 0 frames,
    // and frame 0 is drawn.
    const int frames = SheetHeight(a.sheet) / kMoneyShipSize;
    const int f = std::clamp(Frame(a), 0, std::max(frames - 1, 0));
    a.cellX = 0;
    a.cellY = kMoneyShipSize * f;
}

void RunGuardShip(Alien& a, const AlienFrame& frame)
{
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    // On about one frame in 200, a beam burst of 50..150 frames starts, or restarts if one is
    // running.
    if (RandInt(0, 1000) < 5) {
        g_specialAliensForLevel.guardBurstFrames = RandInt(50, 150);
    }
    // While a burst runs, the ship stands still. On about a tenth of those frames it fires a
    // column of beam segments from below the ship to the screen bottom, stopping at the first
    // segment that cannot be placed.
    if (g_specialAliensForLevel.guardBurstFrames > 0) {
        g_specialAliensForLevel.guardBurstFrames -= 1;
        if (RandInt(0, 99) < 10) {
            LaunchFlare(kGuardBeamFlare, a.x + 64.0f, a.y + 30.0f);
            for (float y = a.y + 30.0f; y < H; y += static_cast<float>(kGuardBeamHeight)) {
                if (!SpawnGuardBeamSegment(a.x + 32.0f, y)) {
                    break;
                }
            }
            const int hz = RandInt(kEffectRates[RATE_GUARD_BEAM].lowHz, kEffectRates[RATE_GUARD_BEAM].highHz);
            PlaySample(g_effectSamples[SFX_WOOING], hz, kFullVolume, PanForX(a.x));
        }
    } else {
        if (a.travelState == kShipMovingRight) {
            // No s here: the game speed was built into speedFactorX at the spawn.
            a.x += a.speedFactorX;
        } else {
            a.x -= a.speedFactorX;
        }
        if (a.x > W + kGuardLeaveMargin || a.x < -kGuardLeaveMargin) {
            Leave(a, frame);
            return;
        }
    }
    StepShipFrame(a, s, kGuardShipFrames);
    a.cellX = 0;
    a.cellY = Frame(a) * (SheetHeight(a.sheet) / kGuardShipFrames);
}

void RunBoss(Alien& a, int index, const AlienFrame& frame)
{
    g_aliensForProgram.bossAlienIndex = index;
    g_aliensForProgram.alienActedThisFrame = 1;
    const float s = frame.s;
    // The order is: the hum walk, the guns (on path 1 once enabled), the animation, then the
    // flight along the path or home.
    WalkHum(frame.fieldIndex, index);
    if (a.pathIndex == 1 && g_specialAliensForLevel.bossGunsActive[0]) {
        FireBossGuns(a, s);
    }
    AnimateBoss(a, s);
    if (!a.bossReturning) {
        FlyBossPath(a, s);
    } else {
        FlyBossHome(a, s);
    }
}

void FireBossPortVolley(const Alien& boss)
{
    // Called from a path command, so it uses the global game speed instead of the frame's s.
    const float s = g_gameSpeed;
    for (int f = 0; f < FormationCount(); ++f) {
        const Formation& port = g_level.formations[static_cast<size_t>(f)];
        if (port.kind != FORMATION_GUN_PORT) {
            continue;
        }
        const int n = std::clamp(port.entryCount, 0, kMaxFormationEntries);
        // A port's shot speed is its first entry's hitPoints over 10, so 35 gives 3.5, scaled by
        // s.
        const float speed = static_cast<float>(port.entries[0].hitPoints) / 10.0f * s;
        const float x = boss.x + static_cast<float>(port.x);
        const float y = boss.y + static_cast<float>(port.y) + 64.0f - 16.0f;
        // Entries fire from last to first, each along its own (x, y) as a unit direction. The
        // volley stops as soon as no shot slot is free, and skipped entries make no draws.
        for (int e = n - 1; e >= 0 && AnyAlienShotFree(); --e) {
            const FormationEntry& entry = port.entries[static_cast<size_t>(e)];
            float dx = static_cast<float>(entry.x);
            float dy = static_cast<float>(entry.y);
            float length = std::sqrt(dx * dx + dy * dy);
            // A zero vector stays zero after division by 1, so that shot does not move.
            if (length == 0.0f) {
                length = 1.0f;
            }
            dx /= length;
            dy /= length;
            const auto frameDelay = static_cast<float>(RandInt(0, 3) + 1);
            SpawnBossPortShot(x, y, dx * speed, dy * speed, frameDelay);
            QueueAlienShotSound(x, y);
        }
        // The flare and the sound come once per port, even when no shot went out.
        LaunchFlare(kBossPortFlare, boss.x + static_cast<float>(port.x) + 16.0f,
                    boss.y + static_cast<float>(port.y) + 64.0f);
        const int hz = RandInt(kEffectRates[RATE_BOSS_PORT_FIRE].lowHz, kEffectRates[RATE_BOSS_PORT_FIRE].highHz);
        PlaySample(g_effectSamples[SFX_BIGFIRE], hz, kFullVolume, 0.0f);
    }
}
