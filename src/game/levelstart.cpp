/*
 * Builds each level: it resets every per-level unit, picks the level's colours and backdrop zone,
 * makes the level live and fills the current alien field with formation aliens and attackers, or
 * with the boss. StartLevel keeps the order: the game log and game-over test come before any
 * reset, the colours are chosen before placing so every alien copies them, and one shared cursor
 * gives the attackers the free records after the formations. With two ships at once both players
 * share field 0 and player 0's level, and the wave counters go to both.
 */
#include "game/levelstart.h"

#include "bonus/shop.h"
#include "core/gamestate.h"
#include "core/scenery.h"
#include "core/session.h"
#include "engine/explosions.h"
#include "engine/random.h"
#include "game/endgame.h"
#include "game/newgame.h"
#include "game/profilegame.h"
#include "persist/gamelog.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdint>

// Lives for the whole game: StartLevel hands its levelColours back to LevelColoursFor as the
// previous set.
LevelStartForGame g_levelStartForGame{};

void ResetLevelStartForGame() { g_levelStartForGame = LevelStartForGame{}; }

// Cleared by ResetEveryUnitForLevel at every level start.
LevelStartForLevel g_levelStartForLevel{};

void ResetLevelStartForLevel() { g_levelStartForLevel = LevelStartForLevel{}; }

namespace {

constexpr int kScreenCentreX = 400;
// Upper bounds for the scores read from the level; a negative score is raised to 0.
constexpr int kMaxFormationScore = 50000;
constexpr int kMaxAttackerScore = 200000;
constexpr int kMaxBossScore = 20000000;
constexpr int kBossHumVolume = 250;
// An entry whose dive chance is exactly this value gets kFastDiveChance outright, without the
// difficulty bonus or floor.
constexpr int kEntryFastDiveChance = 3500;  // a level's mark for "dives all the time"
constexpr int kFastDiveChance = 35000;
// Attackers start from this dive chance plus the difficulty bonus, held up to the floor, and step
// by kAttackerDiveStep.
constexpr int kAttackerDiveChance = 100;
constexpr int kAttackerDiveStep = 10;

// ---- Colour sets

struct ColourRow {
    int32_t flare, size, r, g, b;
};

// Classic levels by level mod 100, four levels a row from 1, 26, 51 and 76;
// 0, 25, 50 and 75 have rows of their own (kQuarterColours).
constexpr ColourRow kClassicColours[24] = {
    {15, 100, 100, 255, 0},   {14, 100, 255, 180, 0},   {10, 150, 128, 200, 255}, {7, 150, 100, 255, 255},
    {1, 150, 255, 128, 255},  {16, 100, 50, 128, 255},  {5, 150, 255, 225, 100},  {17, 150, 180, 150, 255},
    {18, 130, 90, 255, 80},   {1, 150, 45, 255, 255},   {19, 150, 255, 55, 255},  {20, 100, 255, 255, 55},
    {5, 100, 155, 255, 255},  {23, 100, 255, 100, 255}, {25, 90, 100, 255, 100},  {26, 140, 255, 200, 200},
    {27, 100, 255, 200, 200}, {28, 80, 255, 255, 0},    {29, 80, 100, 255, 100},  {30, 80, 255, 100, 0},
    {31, 100, 255, 100, 0},   {32, 100, 255, 128, 0},   {33, 100, 255, 200, 0},   {14, 100, 200, 128, 255},
};
// Levels 0, 25, 50 and 75 (mod 100) take this flare and size but keep the previous level's shot
// tint.
constexpr int32_t kQuarterFlare = 0;
constexpr int32_t kQuarterSize = 150;

// The time trial by level mod 10, from 0.
constexpr ColourRow kTimeTrialColours[10] = {
    {32, 100, 255, 128, 0},   {1, 100, 200, 128, 255}, {10, 150, 128, 200, 255}, {14, 100, 255, 100, 0},
    {7, 150, 100, 255, 255},  {1, 150, 255, 128, 255}, {16, 100, 50, 128, 255},  {5, 150, 255, 225, 100},
    {17, 150, 180, 150, 255}, {18, 130, 90, 255, 80},
};

// The row's size becomes the explosion size and its three channels the shot tint.
LevelColourSet FromRow(const ColourRow& row) { return LevelColourSet{row.flare, row.size, {row.r, row.g, row.b}}; }

// For positive m the result lies in 0..m-1 even for negative values: PositiveMod(-3, 10) is 7
// where -3 % 10 is -3.
int PositiveMod(int value, int m) { return ((value % m) + m) % m; }

// ---- Small helpers

bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

// Saturates instead of wrapping: 3000000000 becomes INT32_MAX.
int32_t ClampTo32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A level's fire delay with the difficulty's bonus, never below its floor.
int32_t FireDelayOf(int32_t levelFireDelay)
{
    // Summed in 64 bits, then held up to the floor: a level delay of 40 with a bonus of -15 and a
    // floor of 30 gives 30, not 25.
    return ClampTo32(std::max<int64_t>(int64_t{levelFireDelay} + g_session.fireDelayBonus, g_session.minFireDelay));
}

// The 0-based active slot of a graphic slot number; a level built by hand
// (the file reader refuses such numbers) is kept within the six slots.
int SlotIndexOf(int32_t graphicSlot) { return std::clamp(graphicSlot, 1, kAlienGfxSlots) - 1; }

// Both players with two ships at once, else the current player.
template <class Fn>
void ForWavePlayers(Fn fn)
{
    if (TwoShips()) {
        fn(g_players[0]);
        fn(g_players[1]);
    } else {
        fn(CurrentPlayer());
    }
}

// The next free record of the field from `next` on, -1 when the field is full.
int NextFreeAlien(AlienField& field, int& next)
{
    // next is a cursor shared by successive calls; a negative one counts as 0, and the found
    // record's successor becomes the new start, so each call hands out a different record.
    for (int i = std::max(next, 0); i < kAlienFieldSize; ++i) {
        if (!field[static_cast<size_t>(i)].active) {
            next = i + 1;
            return i;
        }
    }
    // A full field parks the cursor at the end, so every later call returns -1 without scanning.
    next = kAlienFieldSize;
    return -1;
}

void TakeSlotPictures(Alien& a, int fieldIndex, int alienIndex, int slotIndex, const HitBox& box)
{
    // Pictures, hit mask and shot boxes all come from the slot; the slot index is also kept per
    // field and record in g_alienSlotIndices.
    const auto s = static_cast<size_t>(slotIndex);
    a.sheet = g_slotSheets[s].sheet;
    a.hitSheet = g_slotSheets[s].hitSheet;
    a.hitMask = g_slotHitMasks[s];
    a.maskPitch = g_slotMaskPitches[s];
    a.maskHeight = g_slotMaskHeights[s];
    a.shotBox448 = g_slotShotBoxes[s][kShotBox448];
    a.shotBox480 = g_slotShotBoxes[s][kShotBox480];
    a.hitBox = box;
    g_alienSlotIndices[static_cast<size_t>(fieldIndex)][static_cast<size_t>(alienIndex)] =
        static_cast<int16_t>(slotIndex);
}

void TakeLevelColours(Alien& a)
{
    // Reads the level's colours, so LevelColoursFor must have run for this level before any alien
    // is placed.
    a.explosionFlare = g_levelStartForGame.levelColours.flare;
    a.explosionSize = g_levelStartForGame.levelColours.explosionSize;
    for (int c = 0; c < 3; ++c) {
        a.explosionColour[c] = g_levelStartForGame.levelColours.shotTint[static_cast<size_t>(c)];
    }
}

// ---- Building the field

// Every formation entry in order takes the next free record; once the field
// is full the remaining entries are dropped. Returns the number placed.
int PlaceFormations(int fieldIndex, AlienField& field, int& next)
{
    // Mirroring passes through FormationPlaceX, FormationStartX and MirrorX, which handle the x
    // values and horizontal speed and acceleration; y values are used unchanged.
    const bool mirrored = g_aliensForLevel.levelMirrored != 0;
    // The counts read from the level are clamped so they never index past the formation and entry
    // arrays.
    const int formations = std::clamp(g_level.formationCount, 0, kMaxFormations);
    int placed = 0;
    for (int f = 0; f < formations; ++f) {
        const Formation& form = g_level.formations[static_cast<size_t>(f)];
        const PathPoint& first = g_level.paths[static_cast<size_t>(f)][0];
        // Clamped so it always indexes groupIdSizes.
        const int groupId = std::clamp(form.groupId, 0, kFormationGroupIds - 1);
        const int entries = std::clamp(form.entryCount, 0, kMaxFormationEntries);
        for (int e = 0; e < entries; ++e) {
            const int i = NextFreeAlien(field, next);
            if (i < 0) {
                // Field full: the formation entries not yet placed are dropped and the count so
                // far is returned.
                return placed;
            }
            const FormationEntry& entry = form.entries[static_cast<size_t>(e)];
            const int slot = SlotIndexOf(entry.slot);
            Alien& a = field[static_cast<size_t>(i)];
            TakeSlotPictures(a, fieldIndex, i, slot, g_formationHitBoxes[static_cast<size_t>(slot)]);
            // The score goes by the entry's graphic slot, held to 0..kMaxFormationScore.
            a.scoreValue = std::clamp(g_level.formationScores[static_cast<size_t>(slot)], 0, kMaxFormationScore);
            TakeLevelColours(a);
            a.active = 1;
            a.mode = ALIEN_ENTERING;
            a.graphicSlot = slot + 1;
            a.heldHeadingFrame = -1;
            a.pathStep = 0;
            a.explosive = 0;
            a.burning = 0;
            a.targetedByRocket = 0;

            a.formationX = static_cast<float>(FormationPlaceX(entry.x, mirrored));
            a.formationY = static_cast<float>(entry.y);
            a.x = static_cast<float>(FormationStartX(form.x, mirrored));
            a.y = static_cast<float>(FormationStartY(form.y));
            a.vx = MirrorX(form.startVx, mirrored);
            a.vy = form.startVy;
            a.ax = MirrorX(first.accelX, mirrored);
            a.ay = first.accelY;
            // The swarm drift values reuse the entry's dive settings: a dive chance of 256 gives a
            // drift rate of 0.5.
            a.swarmDriftFactor = entry.diveChanceStep;
            a.swarmDriftRate = static_cast<float>(entry.diveChance) / 512.0f;
            a.stepElapsed = g_gameSpeed;
            a.pingPong = g_level.anims[0].pingPong;

            // groupSizes counts by formation index, groupIdSizes by group id, so formations
            // sharing an id add to one count.
            g_aliensForLevel.groupSizes[static_cast<size_t>(f)] += 1;
            a.pathIndex = f;
            a.groupId = groupId;
            g_aliensForLevel.groupIdSizes[static_cast<size_t>(groupId)] += 1;

            // The per-game bonus is added in 64 bits before the conversion to float; the same
            // value fills hitPointsPerLayer.
            const auto hitPoints = static_cast<float>(int64_t{entry.hitPoints} +
                                                      static_cast<int64_t>(g_sessionForGame.alienHitPointBonus));
            a.hitPoints = hitPoints;
            a.hitPointsPerLayer = hitPoints;
            a.fireDelay = FireDelayOf(entry.fireDelay);
            a.fireDelayStep = entry.fireDelayStep;
            // A nonzero chance or step makes a diver: the fast-dive mark maps to kFastDiveChance,
            // any other value gets the difficulty bonus, held up to minDiveChance.
            if (entry.diveChance != 0 || entry.diveChanceStep != 0) {
                a.diveChance = entry.diveChance == kEntryFastDiveChance
                                   ? kFastDiveChance
                                   : ClampTo32(std::max<int64_t>(int64_t{entry.diveChance} + g_session.diveChanceBonus,
                                                                 g_session.minDiveChance));
            } else {
                a.diveChance = 0;  // never dives, and takes its neighbours with it
                a.explosive = 1;
            }
            a.diveChanceStep = entry.diveChanceStep;
            // Swarm levels start every entry of a formation together; other kinds stagger them, so
            // startDelay 10 with delayStep 5 gives 10, 15 and 20 for the first three entries.
            a.startDelay = g_level.kind == LEVEL_SWARM
                               ? static_cast<float>(form.startDelay)
                               : static_cast<float>(int64_t{form.startDelay} + int64_t{e} * form.delayStep);
            ++placed;
        }
    }
    return placed;
}

// The attacker groups wander in from above the screen.
int PlaceAttackers(int fieldIndex, AlienField& field, int& next)
{
    int placed = 0;
    // Groups are read in order and each places its count; a count of zero or less places none.
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        const AttackerGroup& group = g_level.groups[static_cast<size_t>(g)];
        const AnimSetting& anim = g_level.anims[static_cast<size_t>(g)];
        const int slot = SlotIndexOf(group.slot);
        for (int k = 0; k < group.count; ++k) {
            const int i = NextFreeAlien(field, next);
            if (i < 0) {
                return placed;
            }
            Alien& a = field[static_cast<size_t>(i)];
            TakeSlotPictures(a, fieldIndex, i, slot, g_attackerHitBoxes[static_cast<size_t>(slot)]);
            a.scoreValue = std::clamp(g_level.attackerScores[static_cast<size_t>(slot)], 0, kMaxAttackerScore);
            TakeLevelColours(a);
            a.active = 1;
            a.graphicSlot = slot + 1;
            // The start x is random; y -110 puts the alien above the top edge.
            a.x = static_cast<float>(RandInt(0, 400) + 200);
            a.y = -110.0f;
            a.speedFactor = 1.0f;
            a.speedFactorX = 1.0f;
            a.speedFactorY = 1.0f;
            a.stepElapsed = 0.0f;
            a.mode = ALIEN_WANDERER;
            a.turnTimer = 3.0f;
            a.travelState = 2;                       // straight on
            a.wanderDirection = RandInt(0, 5) + 18;  // about straight down
            a.cellX = 0;
            a.cellY = 0;
            // The group's hit points plus bossHitPointStep, summed in 64 bits.
            a.hitPoints =
                static_cast<float>(int64_t{group.hitPoints} + static_cast<int64_t>(g_sessionForGame.bossHitPointStep));
            a.fireDelay = FireDelayOf(group.fireDelay);
            a.fireDelayStep = group.fireDelayStep;
            a.diveChance = ClampTo32(
                std::max<int64_t>(int64_t{g_session.diveChanceBonus} + kAttackerDiveChance, g_session.minDiveChance));
            a.diveChanceStep = kAttackerDiveStep;
            a.startDelay = 0.0f;
            a.wanderTurnTimer = RandFloat(0.0f, 200.0f) + 200.0f;
            a.frameDelay = static_cast<float>(RandInt(2, 5));
            a.frameDelayCounter = a.frameDelay;
            a.animFrame = 0.0f;
            a.animDirection = 0;
            // Integer division comes before the conversion: 35 hit points give a divisor of 3.
            a.animDivisor = static_cast<float>(group.hitPoints / 10);
            a.malfunctionTurnPeriod = static_cast<float>(RandInt(0, 10) + 6);
            // The index of the group's last animation frame: 4 frames give 3.
            a.lastAnimFrame = anim.frameCount - 1;
            a.pingPong = anim.pingPong;
            ++placed;
        }
    }
    return placed;
}

void AddGunMount(Alien& boss, int32_t kind, const Formation& form)
{
    // The offset from FORMATION_GUNS_A picks the group; 0 and 1 use the A and B arrays, any other
    // value the C arrays.
    const int group = kind - FORMATION_GUNS_A;
    int32_t& count = g_specialAliensForLevel.bossGunCounts[static_cast<size_t>(group)];
    // A group holds at most kBossGunMounts mounts; further formations of that kind are ignored.
    if (count >= kBossGunMounts) {
        return;
    }
    int32_t* alive = group == 0 ? boss.gunAliveA : group == 1 ? boss.gunAliveB : boss.gunAliveC;
    float* gunX = group == 0 ? boss.gunXA : group == 1 ? boss.gunXB : boss.gunXC;
    float* gunY = group == 0 ? boss.gunYA : group == 1 ? boss.gunYB : boss.gunYC;
    alive[count] = 1;
    gunX[count] = static_cast<float>(form.x);
    // A mount sits 48 px below its formation's y: y 100 gives 148.
    gunY[count] = static_cast<float>(int64_t{form.y} + 64 - 16);
    count += 1;
    g_specialAliensForLevel.bossGunsActive[static_cast<size_t>(group)] = 1;
}

// The first free record becomes the boss, flying formation 0's path; the
// formations of gun kinds give it its gun mounts. False when the field is full.
bool PlaceBoss(int fieldIndex, AlienField& field)
{
    // A local cursor from 0, so the boss takes the first free record.
    int next = 0;
    const int i = NextFreeAlien(field, next);
    if (i < 0) {
        return false;
    }
    const Formation& path = g_level.formations[0];
    const PathPoint& first = g_level.paths[0][0];
    const AttackerGroup& group = g_level.groups[0];
    Alien& a = field[static_cast<size_t>(i)];
    PrepareBossRecord(a);
    // A path x of 0 puts the boss at 384.
    a.x = static_cast<float>(int64_t{path.x} - 16 + kScreenCentreX);  // the boss is never mirrored
    a.y = static_cast<float>(int64_t{path.y} - 16);
    a.vx = path.startVx;
    a.vy = path.startVy;
    a.ax = first.accelX;
    a.ay = first.accelY;
    a.stepElapsed = g_gameSpeed;
    // Twenty steps of the per-game value: 300 hit points with a step of 2.5 give 350.
    const auto hitPoints =
        static_cast<float>(int64_t{group.hitPoints} + static_cast<int64_t>(20.0f * g_sessionForGame.bossHitPointStep));
    a.hitPoints = hitPoints;
    a.hitPointsPerLayer = hitPoints;
    a.frameDelay = static_cast<float>(RandInt(2, 5));
    a.frameDelayCounter = a.frameDelay;
    a.pingPong = g_level.anims[0].pingPong;
    a.scoreValue = std::clamp(g_level.attackerScores[0], 0, kMaxBossScore);
    // The handle returned for the hum replaces the one stored for this field and record.
    SoundHandle& hum = g_effectChannels[static_cast<size_t>(fieldIndex)][static_cast<size_t>(i)];
    hum = PlaySampleOnChannel(hum, g_effectSamples[SFX_BOSS], kEffectRates[RATE_BOSS_HUM_START].lowHz, kBossHumVolume,
                              0.0f);
    StartBossHum();
    // Only the three gun kinds add mounts; formations of every other kind are passed over here.
    const int formations = std::clamp(g_level.formationCount, 0, kMaxFormations);
    for (int f = 0; f < formations; ++f) {
        const Formation& form = g_level.formations[static_cast<size_t>(f)];
        if (form.kind == FORMATION_GUNS_A || form.kind == FORMATION_GUNS_B || form.kind == FORMATION_GUNS_C) {
            AddGunMount(a, form.kind, form);
        }
    }
    // Unlike FireDelayOf, no difficulty bonus is added; only the floor holds.
    a.fireDelay = std::max(group.fireDelay, g_session.minFireDelay);
    a.fireDelayStep = group.fireDelayStep;
    return true;
}

// What a level kind asks of the alien shots, the no-fire reward and the
// players' level flags.
void ApplyLevelKind(const Player& p)
{
    GameSession& s = g_session;
    // Cleared every level, so each kind sets only what it needs.
    s.sidewaysAim = 0;
    s.fastBombs = 0;
    int32_t swarmLevel = 0;
    int32_t bonusLevel = 0;
    switch (g_level.kind) {
        case LEVEL_FORMATION:
            // Formation levels aim sideways from level 501 and drop fast bombs from level 751.
            s.sidewaysAim = p.level > 500 ? 1 : 0;
            s.fastBombs = p.level > 750 ? 1 : 0;
            g_aliensForLevel.noFireRewardArmed = 1;
            break;
        case LEVEL_SWARM:
            s.sidewaysAim = p.level > 750 ? 1 : 0;
            g_aliensForLevel.noFireRewardArmed = 1;
            // Swarm and bonus levels each raise the hurry ship's top speed by one step.
            s.hurryShipSpeedMax += kHurryShipSpeedStep;
            swarmLevel = 1;
            break;
        case LEVEL_BONUS:
            g_aliensForLevel.noFireRewardArmed = 0;
            // Bonus and boss levels count the wave as fired on and disarm the no-fire reward, so
            // it cannot be earned there.
            g_aliensForLevel.playerFiredThisWave = 1;
            s.hurryShipSpeedMax += kHurryShipSpeedStep;
            s.bonusLevelsPlayed += 1;
            bonusLevel = 1;
            break;
        case LEVEL_BOSS:
            g_aliensForLevel.noFireRewardArmed = 0;
            g_aliensForLevel.playerFiredThisWave = 1;
            break;
        case LEVEL_FORMATION_AIMED:
            s.sidewaysAim = 1;
            s.fastBombs = p.level > 500 ? 1 : 0;
            g_aliensForLevel.noFireRewardArmed = 1;
            break;
        default:
            break;
    }
    // The time trial overrides whatever the kind chose: no reward and neither level flag.
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        g_aliensForLevel.noFireRewardArmed = 0;
        g_aliensForLevel.playerFiredThisWave = 1;
        swarmLevel = 0;
        bonusLevel = 0;
    }
    ForWavePlayers([&](Player& q) {
        q.swarmLevel = swarmLevel;
        q.bonusLevel = bonusLevel;
    });
}

}  // namespace

// ---- Colours and backdrop

int BackgroundZoneFor(int level)
{
    // r 0..25 gives zone 1, 26..50 zone 2, 51..75 zone 3, 76..99 zone 4: level 150 (r 50) is zone
    // 2, level 100 (r 0) zone 1.
    const int r = PositiveMod(level, 100);
    if (r <= 25) {
        return 1;
    }
    if (r <= 50) {
        return 2;
    }
    return r <= 75 ? 3 : 4;
}

LevelColourSet LevelColoursFor(int level, bool timeTrial, const LevelColourSet& previous)
{
    if (timeTrial) {
        // Ten rows by level mod 10: level 13 takes row 3.
        return FromRow(kTimeTrialColours[PositiveMod(level, 10)]);
    }
    const int r = PositiveMod(level, 100);
    if (r % 25 == 0) {
        return LevelColourSet{kQuarterFlare, kQuarterSize, previous.shotTint};
    }
    // 1..24 -> rows 0..5, 26..49 -> 6..11, 51..74 -> 12..17, 76..99 -> 18..23.
    const int quarter = r / 25;
    // Level 30: quarter 1, row 6 + (30 - 25 - 1) / 4 = 7; level 99: 18 + 23 / 4 = 23.
    const int row = quarter * 6 + (r - quarter * 25 - 1) / 4;
    return FromRow(kClassicColours[row]);
}

// ---- Making a level live and the field resets

void MakeLevelLive(int level)
{
    // The level number and mirror flag are stored before ActivateCachedLevel is called.
    g_session.levelToActivate = level;
    g_aliensForLevel.levelMirrored = LevelIsMirrored(level) ? 1 : 0;
    ActivateCachedLevel();
}
void ResetPlayfield()
{
    ClearShopSparkles();
    ClearShockRings();
    ClearPickups();
    ResetPlayerShotsForLevel();
    ClearExplosions();
    ClearParticles();
    // Only the current player's field is reset here.
    ResetAlienField(AlienFieldIndex(g_session.currentPlayer), false);
    ResetAlienShotsForLevel();
}
// ---- The level start

// Every unit's state of one level. None of these resets draws a number, and
// nothing of the level is built before them.
void ResetEveryUnitForLevel()
{
    ResetSessionForLevel();
    ResetPlayerForLevel();
    ResetAliensForLevel();
    ResetLevelStartForLevel();
    ResetShopForLevel();
    ResetSpecialAliensForLevel();
}

void StartLevel()
{
    if (TwoShips()) {
        g_session.currentPlayer = 0;  // both ships share field 0 and player 0's level
    }
    // Logged before any reset, with the frame count the ended level left; the one-player reset
    // below zeroes it.
    RecordGameLogEntry(CurrentPlayer(), g_aliensForGame.levelFrameCount);
    ResetWaveArmourGained();
    // The log entry and the wave-armour reset happen on the game-over path too.
    if (IsGameOver()) {
        // The game is over: the tally takes over, nothing of a level is built.
        EndGame();
        return;
    }
    // Taking turns, the game-over test may have handed the turn over.
    Player& p = CurrentPlayer();
    p.getReadyDone = 1;  // this level is started; its GET READY does not start it again

    ResetEveryUnitForLevel();

    // The time since the last alien was seen counts from this level's start.
    g_lastAlienSeenMs = g_nowMs;
    for (Player& q : g_players) {
        q.freezeUntil = kDeadlineOff;
    }

    for (Player& q : g_players) {
        if (q.superAutoFire) {
            // The auto-fire interval is recomputed from the player's pace at every level.
            q.autoFireInterval = SuperAutoFireInterval(q.difficultyPace);
        }
        // The cooldown drops one per level start and stops at 0.
        if (q.levelsAddedCooldown > 0) {
            q.levelsAddedCooldown -= 1;
        }
    }
    RecordLevelStats();

    if (TwoShips()) {
        for (int i = 0; i < 2; ++i) {
            // Both ships show player 0's level; a player without lives keeps the level shown
            // before.
            if (HasLivesLeft(g_players[static_cast<size_t>(i)])) {
                g_players[static_cast<size_t>(i)].levelShown = g_players[0].level;
            }
        }
    } else {
        p.levelShown = p.level;
    }

    const bool timeTrial = g_session.gameMode == MODE_TIME_TRIAL;
    // The century score is recorded only while the flag is unset; ApplyHundredLevelStep gets the
    // flag and the pace.
    if (!timeTrial && IsHundredLevelStep(p.level)) {
        if (!p.centuryScoreLogged) {
            RecordCenturyScore(p.score);
        }
        ApplyHundredLevelStep(p.centuryScoreLogged, p.difficultyPace);
    }
    // Per-wave counters restart only in the one-player game and the time trial; in the two-player
    // modes they run on across levels.
    if (g_session.gameMode == MODE_ONE_PLAYER || timeTrial) {
        g_aliensForGame.levelFrameCount = 0;
        p.deathsThisWave = 0;
        p.armourHitsThisWave = 0;
        p.bombsCollected = 0;
        p.bonusesCollected = 0;
        p.markersCollected = 0;
        p.rocketsFired = 0;
        p.shopPurchases = 0;
    }
    if (!timeTrial) {
        // The time trial keeps its backdrop zone.
        g_sceneryForGame.backgroundZone = BackgroundZoneFor(p.level);
    }
    // The previous set is passed so quarter levels keep the last tint.
    g_levelStartForGame.levelColours = LevelColoursFor(p.level, timeTrial, g_levelStartForGame.levelColours);

    // The level is made live before its kind and formations are read from g_level below.
    MakeLevelLive(p.level);
    g_session.normalLevelActive = 1;
    g_session.levelAtStart = p.level;
    p.hurryCount = 0;

    ResetAlienShotsForLevel();

    const int fieldIndex = AlienFieldIndex(g_session.currentPlayer);
    AlienField& field = g_aliens[static_cast<size_t>(fieldIndex)];
    ResetAlienField(fieldIndex, true);
    ResetHurryTimer();

    p.swayX = 0.0f;
    p.swayY = 0.0f;
    p.swayVelocity = 0.5f;
    p.swayMax = 9.0f;
    p.swayMin = -9.0f;
    p.swayAcceleration = 0.01f;
    // One sway set is kept: a second one (0, +-0.46, 0.0154) would have no
    // field in the player record and nothing that reads it.

    if (TwoShips()) {
        for (int i = 0; i < 2; ++i) {
            Player& q = g_players[static_cast<size_t>(i)];
            q.waveTotal = 0;
            q.waveKilled = 0;
            q.waveEscaped = 0;
            q.waveDone = 0;
        }
    } else {
        p.waveTotal = 0;
        // The break-up count is drawn only with a single ship.
        p.breakUpRemaining = RandInt(2, 6);
        p.waveKilled = 0;
        p.waveEscaped = 0;
        p.waveDone = 0;
    }
    g_players[0].swarmGroupBonus = 2000;
    g_players[1].swarmGroupBonus = 2000;
    ResetHurryTimer();

    // Runs after the per-level resets and the live level, and writes the level flags of the wave
    // players.
    ApplyLevelKind(p);

    // Cleared so each branch below sets the counts afresh.
    p.formationAliens = 0;
    p.attackerAliens = 0;
    ForWavePlayers([](Player& q) { q.bonusLevelKills = 0; });

    if (g_level.kind == LEVEL_BOSS) {
        PlayBossMusic();
        // Boss levels have no formation aliens and no attackers: the
        // formations are the boss's paths, ports and gun mounts.
        const int32_t placed = PlaceBoss(fieldIndex, field) ? 1 : 0;
        ForWavePlayers([placed](Player& q) {
            q.formationAliens = placed;
            q.waveTotal = placed;
        });
        // Returns before the music check, so the boss music stays.
        return;
    }
    const int levelScene = g_session.gameMode == MODE_TIME_TRIAL ? MUSIC_TIME_TRIAL : MUSIC_GAME;
    // Restarted only when the scene differs, so the music runs on across ordinary levels.
    if (g_musicScene != levelScene) {
        PlayGameMusic();
    }
    // One cursor for both placements: the attackers take the records after the formations.
    int next = 0;
    const int32_t formationAliens = PlaceFormations(fieldIndex, field, next);
    ForWavePlayers([formationAliens](Player& q) {
        q.formationAliens = formationAliens;
        q.waveTotal = formationAliens;
    });
    const int32_t attackers = PlaceAttackers(fieldIndex, field, next);
    ForWavePlayers([attackers](Player& q) {
        q.attackerAliens = attackers;
        // Added to the formation count: 30 formation aliens and 6 attackers give a wave total of
        // 36.
        q.waveTotal += attackers;
    });
}
