/*
 * Keeps one record per player slot in g_players, plus score multipliers, level-wide counters and
 * the scoop beam segments. Lives, armour and gems are not stored as plain counts. Each is kept as
 * base plus count times step, using one of ten CounterCode records chosen by counterCode. Every
 * read and write goes through DecodeCount and EncodeCount, so callers use the count functions and
 * not the raw fields. g_counterCodes is built lazily by CounterCodeOf and emptied by
 * ResetPlayersForProgram. InitPlayer sets up a game, ApplyDeathPenalty and PlacePlayerShip handle
 * a lost ship, and KeepPlayerWithinTables brings a record's fields back into their ranges.
 */
#include "playfield/player.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/scenery.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

std::array<Player, kPlayerSlots> g_players{};
// One multiplier per slot: InitPlayer sets a slot's to 1 and ResetPlayersForProgram zeroes them
// all.
std::array<int64_t, kPlayerSlots> g_scoreMultiplier{};

// The scenery's view of each player's star speeds (core/scenery.h), fixed at
// load time: the records never move.
static_assert(kStarSpeedPlayers == kPlayerSlots);
constinit std::array<StarSpeeds, kStarSpeedPlayers> g_starSpeeds = {{
    {&g_players[0].starDriftX, &g_players[0].starFallSpeed, &g_players[0].starDepthSpeed},
    {&g_players[1].starDriftX, &g_players[1].starFallSpeed, &g_players[1].starDepthSpeed},
    {&g_players[2].starDriftX, &g_players[2].starFallSpeed, &g_players[2].starDepthSpeed},
    {&g_players[3].starDriftX, &g_players[3].starFallSpeed, &g_players[3].starDepthSpeed},
}};
// The start height of every ship, used by InitPlayer and PlacePlayerShip.
float g_shipStartY = 550.0f;

// Null entries mean InitCounterCodes has not run since the last ResetPlayersForProgram;
// CounterCodeOf fills them on demand.
std::array<const CounterCode*, kCounterCodeCount> g_counterCodes{};

// At their bases from the start, so that nothing counted decodes below 0.
PlayerCountsForLevel g_playerCountsForLevel{};

std::array<ScoopBeamSegment, kScoopBeamSegments> g_scoopBeamSegments{};
int32_t g_scoopBeamLength = 0;

namespace {

// Each record also keeps three and five life steps and two armour steps ready. InitPlayer starts
// lives at lifeBase plus three steps, e.g. 1187 + 39 = 1226 for the first record, which decodes to
// 3 lives.
constexpr CounterCode MakeCounterCode(int32_t lifeBase, int32_t lifeStep, int32_t armourBase, int32_t armourStep,
                                      int32_t gemBase, int32_t gemStep)
{
    return CounterCode{lifeBase,   lifeStep,       3 * lifeStep, 5 * lifeStep, armourBase,
                       armourStep, 2 * armourStep, gemBase,      gemStep};
}

// Odd bases and steps, some below zero, so that no two codes store a count
// alike and a stored value never looks like the count it holds.
constexpr CounterCode kCounterCodeRecords[kCounterCodeCount] = {
    MakeCounterCode(1187, 13, 40211, 7, 5093, 3),   MakeCounterCode(73, 229, 913, 41, 120007, 11),
    MakeCounterCode(30517, 97, 77, 3, 271, 29),     MakeCounterCode(-4093, 31, 6151, 113, -90001, 17),
    MakeCounterCode(555, 7, -1201, 59, 33331, 5),   MakeCounterCode(90017, 211, 4447, 19, 707, 43),
    MakeCounterCode(-313, 61, 17, 127, 61441, 7),   MakeCounterCode(2749, 3, 99991, 23, 1301, 97),
    MakeCounterCode(100003, 47, -37, 11, 8191, 13), MakeCounterCode(613, 151, 2203, 67, -3331, 31),
};

// Which record each slot of g_counterCodes holds.
constexpr int kCounterCodeSlotOrder[kCounterCodeCount] = {6, 2, 9, 0, 4, 7, 1, 8, 3, 5};

// Checked at compile time. Each slot must name a different record in range, and every step must be
// positive because decoding and encoding divide by it.
constexpr bool CounterCodesValid()
{
    bool used[kCounterCodeCount] = {};
    for (int slot = 0; slot < kCounterCodeCount; ++slot) {
        const int r = kCounterCodeSlotOrder[slot];
        if (r < 0 || r >= kCounterCodeCount || used[r]) {
            return false;
        }
        used[r] = true;
        const CounterCode& c = kCounterCodeRecords[r];
        if (c.lifeStep <= 0 || c.armourStep <= 0 || c.gemStep <= 0) {
            return false;
        }
    }
    return true;
}
static_assert(CounterCodesValid(), "ten distinct records with positive steps");

// Counts whole steps above the base in 64 bits. With base 1187 and step 13, both 1226 and 1230
// decode to 3. A value at or below the base gives 0, and a huge gap is capped at INT_MAX.
int DecodeCount(int32_t value, int32_t base, int32_t step)
{
    const int64_t above = int64_t{value} - base;
    if (above <= 0 || step <= 0) {
        return 0;
    }
    return static_cast<int>(std::min<int64_t>(above / step, INT_MAX));
}

// base + count x step, the count kept at 0 or more and as large as the value
// can hold.
int32_t EncodeCount(int64_t count, int32_t base, int32_t step)
{
    // most is the largest count whose stored value still fits in int32, so the cast below cannot
    // wrap; a negative base raises it. A negative count stores the bare base.
    const int64_t most = (int64_t{INT32_MAX} - base) / step;
    count = std::clamp<int64_t>(count, 0, most);
    return static_cast<int32_t>(base + count * step);
}

int32_t AddCount(int32_t value, int32_t base, int32_t step, int delta)
{
    // Decoding first means a value below the base counts as 0 before delta is added. Re-encoding
    // clamps the result, so taking one from 0 leaves 0.
    return EncodeCount(int64_t{DecodeCount(value, base, step)} + delta, base, step);
}

bool ValidPlayer(int player) { return player >= 0 && player < kPlayerSlots; }

// The value within lo..hi; a NaN becomes `otherwise`.
float ClampFloat(float v, float lo, float hi, float otherwise)
{
    // Unlike FiniteWithin, this clamps infinities to the bounds and replaces only NaN.
    if (std::isnan(v)) {
        return otherwise;
    }
    return std::clamp(v, lo, hi);
}

// A value that is not finite becomes `otherwise`; others are held to lo..hi.
float FiniteWithin(float v, float lo, float hi, float otherwise)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : otherwise;
}

// The warp of a saved game: phases that run out, a phase length the game can
// count down, a malfunction strength the draws can use, and star speeds a
// frame can add.
void KeepWarpWithinRange(Player& p)
{
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    const auto phase = [](float& v) { v = FiniteWithin(v, 0.0f, kMaxSavedPhaseFrames, 0.0f); };
    const auto length = [](float& v) {
        // Written as a negated range test so that NaN fails too. An out-of-range length is reset
        // to kWarpPhaseLength rather than clamped.
        if (!(v >= 1.0f && v <= kMaxSavedPhaseLength)) {
            v = kWarpPhaseLength;
        }
    };
    // Only infinities and NaN are replaced, by rest; every finite value passes unchanged.
    const auto finite = [](float& v, float rest) { v = FiniteWithin(v, -kNoLimit, kNoLimit, rest); };
    phase(p.warpPhase1);
    phase(p.warpPhase2);
    phase(p.warpPhase3);
    length(p.warpPhaseLength);
    finite(p.warpRunning, 0.0f);
    finite(p.warpSpeed, 0.0f);
    finite(p.starFallSpeed, kRestStarFallSpeed);
    finite(p.starDepthSpeed, 0.0f);
    // The bonus rounds' copy, restored into the fields above when a round
    // ends: running, length, phase 3, phase 1, fall, depth, speed, phase 2.
    finite(p.warpSave[0], 0.0f);
    length(p.warpSave[1]);
    phase(p.warpSave[2]);
    phase(p.warpSave[3]);
    finite(p.warpSave[4], kRestStarFallSpeed);
    finite(p.warpSave[5], 0.0f);
    finite(p.warpSave[6], 0.0f);
    phase(p.warpSave[7]);
    p.warpLevel = FiniteWithin(p.warpLevel, kMinWarpLevel, kMaxWarpLevel, kMinWarpLevel);
    p.warpSteps = std::clamp(p.warpSteps, 0, kMaxWarpSteps);
}

}  // namespace

void BindShipPictures(Player& p, int player)
{
    // Slot 0 flies fighter 1 and every other slot fighter 2.
    if (player == 0) {
        p.shipSheet = g_texFighter1;
        p.shipMask = g_hitMaskFighter1;
    } else {
        p.shipSheet = g_texFighter2;
        p.shipMask = g_hitMaskFighter2;
    }
    p.maskWidth = kFighterMaskWidth;
    p.maskHeight = kFighterMaskHeight;
}

// An out-of-range currentPlayer falls back to slot 0, so callers always get a record.
Player& CurrentPlayer() { return g_players[ValidPlayer(g_session.currentPlayer) ? g_session.currentPlayer : 0]; }

// ---- Counter codes

void InitCounterCodes()
{
    for (int slot = 0; slot < kCounterCodeCount; ++slot) {
        // Slot i points at record kCounterCodeSlotOrder[i]; slot 0, for example, points at record
        // 6.
        g_counterCodes[slot] = &kCounterCodeRecords[kCounterCodeSlotOrder[slot]];
    }
}

const CounterCode& CounterCodeOf(const Player& p)
{
    // counterCode is held to 0..kCounterCodeCount-1 before use. A null table is rebuilt on first
    // use after a reset, so the returned reference always comes from a filled slot.
    const int slot = std::clamp(p.counterCode, 0, kCounterCodeCount - 1);
    if (!g_counterCodes[slot]) {
        InitCounterCodes();
    }
    return *g_counterCodes[slot];
}

int LifeCount(const Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    return DecodeCount(p.lives, c.lifeBase, c.lifeStep);
}

// Compares the stored value with the base directly. Any value above lifeBase counts, even one less
// than a full step above it, which LifeCount reads as 0.
bool HasLivesLeft(const Player& p) { return p.lives > CounterCodeOf(p).lifeBase; }

void SetLifeCount(Player& p, int count)
{
    const CounterCode& c = CounterCodeOf(p);
    p.lives = EncodeCount(count, c.lifeBase, c.lifeStep);
}

bool AddLife(Player& p)
{
    const int count = LifeCount(p);
    // At kMaxLives nothing changes, and false tells the caller no life was given.
    if (count >= kMaxLives) {
        return false;
    }
    SetLifeCount(p, count + 1);
    return true;
}

void LoseLife(Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    // At 0 lives the stored value stays at the base.
    p.lives = AddCount(p.lives, c.lifeBase, c.lifeStep, -1);
}

void ClampLivesToMax(Player& p)
{
    if (LifeCount(p) > kMaxLives) {
        SetLifeCount(p, kMaxLives);
    }
}

int ArmourCount(const Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    return DecodeCount(p.armour, c.armourBase, c.armourStep);
}

bool HasArmour(const Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    // True from one full step above the base. The sum is taken in 64 bits so a base near INT32_MAX
    // cannot overflow.
    return int64_t{p.armour} >= int64_t{c.armourBase} + c.armourStep;
}

void SetArmourCount(Player& p, int count)
{
    const CounterCode& c = CounterCodeOf(p);
    p.armour = EncodeCount(count, c.armourBase, c.armourStep);
}

bool AddArmour(Player& p)
{
    const int count = ArmourCount(p);
    if (count >= kMaxArmour) {
        return false;
    }
    SetArmourCount(p, count + 1);
    return true;
}

void UseArmour(Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    p.armour = AddCount(p.armour, c.armourBase, c.armourStep, -1);
}

void ClampArmourToMax(Player& p)
{
    if (ArmourCount(p) > kMaxArmour) {
        SetArmourCount(p, kMaxArmour);
    }
}

int GemCount(const Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    return DecodeCount(p.gems, c.gemBase, c.gemStep);
}

void SetGemCount(Player& p, int count)
{
    const CounterCode& c = CounterCodeOf(p);
    p.gems = EncodeCount(count, c.gemBase, c.gemStep);
}

int AddGem(Player& p)
{
    const CounterCode& c = CounterCodeOf(p);
    // Returns the count after the add. At the largest storable count the add is clamped and the
    // same count comes back.
    p.gems = AddCount(p.gems, c.gemBase, c.gemStep, 1);
    return GemCount(p);
}

// An invalid slot counts as not out of lives.
bool IsOutOfLives(int player) { return ValidPlayer(player) && !HasLivesLeft(g_players[player]); }

// ---- Per-wave and per-level counters

namespace {

// Fixed steps for the level-wide counters. They use the same base-and-step storage as the player
// counts, with the k...Base constants as bases.
constexpr int32_t kWaveLivesStep = 10;
constexpr int32_t kWaveArmourStep = 5;
constexpr int32_t kLevelDeathStep = 2;

}  // namespace

void ResetWaveLivesGained() { g_playerCountsForLevel.waveLivesGained = kWaveLivesBase; }
void ResetWaveArmourGained() { g_playerCountsForLevel.waveArmourGained = kWaveArmourBase; }
void ResetLevelDeathCount() { g_playerCountsForLevel.levelDeathCount = kLevelDeathBase; }

// The default record holds the three bases, that is, counts of 0. A new game and a new level both
// reset this way.
void ResetWaveCounters() { g_playerCountsForLevel = PlayerCountsForLevel{}; }

void ResetPlayerForGame() { ResetWaveCounters(); }

void ResetPlayerForLevel() { ResetWaveCounters(); }

void AddWaveLifeGained()
{
    g_playerCountsForLevel.waveLivesGained =
        AddCount(g_playerCountsForLevel.waveLivesGained, kWaveLivesBase, kWaveLivesStep, 1);
}

void AddWaveArmourGained()
{
    g_playerCountsForLevel.waveArmourGained =
        AddCount(g_playerCountsForLevel.waveArmourGained, kWaveArmourBase, kWaveArmourStep, 1);
}

void AddLevelDeath()
{
    g_playerCountsForLevel.levelDeathCount =
        AddCount(g_playerCountsForLevel.levelDeathCount, kLevelDeathBase, kLevelDeathStep, 1);
}

int WaveLivesGained() { return DecodeCount(g_playerCountsForLevel.waveLivesGained, kWaveLivesBase, kWaveLivesStep); }
int WaveArmourGained()
{
    return DecodeCount(g_playerCountsForLevel.waveArmourGained, kWaveArmourBase, kWaveArmourStep);
}
int LevelDeaths() { return DecodeCount(g_playerCountsForLevel.levelDeathCount, kLevelDeathBase, kLevelDeathStep); }

// ---- Rank markers

int RankMarkerMask(const Player& p)
{
    // rankMarkers is held as a float. NaN or a value outside 0..63 reads as no markers, and a
    // fraction is dropped: 13.7 gives 13, which is markers 1, 3 and 4.
    const float v = p.rankMarkers;
    if (!(v >= 0.0f && v < 64.0f)) {
        return 0;
    }
    return static_cast<int>(v);
}

void AddRankMarker(Player& p, int bit)
{
    // bit is masked to kAllRankMarkers first, so stray bits are dropped, and adding a marker
    // already held changes nothing.
    p.rankMarkers = static_cast<float>(RankMarkerMask(p) | (bit & kAllRankMarkers));
}

bool HasAllRankMarkers(int player)
{
    // An invalid slot never has all markers.
    return ValidPlayer(player) && RankMarkerMask(g_players[player]) == kAllRankMarkers;
}

// ---- Scoop beam

void RestartScoopBeam()
{
    for (int k = 0; k < kScoopBeamSegments; ++k) {
        ScoopBeamSegment& s = g_scoopBeamSegments[k];
        s.size = 0.0f;
        // Delays are staggered by segment: 5, 6, 7 and so on.
        s.delay = 5 + k;
        s.drawDelay = 2;
    }
    g_scoopBeamLength = 0;
}

// ---- Routines

float ShipStartX(int player, int gameMode)
{
    const int w = kScreenWidth;
    if (gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // In the together mode, slot 0 is centred at two sixths of the width and any other slot at
        // four sixths, using integer division. Every other mode centres the ship.
        return static_cast<float>(player == 0 ? (w / 6) * 2 - kShipWidth / 2 : (w / 6) * 4 - kShipWidth / 2);
    }
    return static_cast<float>(w / 2 - kShipWidth / 2);
}

void InitPlayer(int player, int64_t profileId)
{
    // An invalid slot is ignored.
    if (!ValidPlayer(player)) {
        return;
    }
    Player& p = g_players[player];
    const GameSession& s = g_session;

    g_scoreMultiplier[player] = 1;
    p.inputDevice = g_settings.inputDevice[player];
    p.x = ShipStartX(player, g_session.gameMode);
    p.y = g_shipStartY;
    BindShipPictures(p, player);

    p.hasLetterE = 0;
    p.hasLetterX = 0;
    p.hasLetterT = 0;
    p.hasLetterR = 0;
    p.hasLetterA = 0;
    p.extraOrder = ' ';
    p.artxeOrder = ' ';
    p.speed = s.shipSpeedBase;
    p.bank = 5.0f;
    p.shotsFired = 0;
    p.hits = 0;
    p.deathsThisWave = 0;
    p.score = 0;
    p.autoFire = 0;
    p.autoFireKept = 0;
    p.aimDrawReduction = 0;
    p.superAutoFire = 0;
    p.autoFireInterval = kAutoFireInterval;
    p.stormResult = -1;
    p.stormScore = -1;
    p.suckerFlagA = 0;
    p.suckerFlagB = 0;
    p.suckerFlagC = 0;
    p.suckerBCount = 0;
    p.money = 0;
    p.maxMoney = 99990;
    p.rank = 0;
    p.highestRank = 0;
    p.bonusLevelCount = 0.0f;
    p.rankMarkers = 0.0f;
    p.markerOrderForward = -1;
    p.markerOrderBackward = -1;
    p.demotionMarkerAllowed = 0;
    p.demotionMarkerBought = 0;
    p.medals = 0;

    p.freezeUntil = kDeadlineOff;
    p.x2Until = kDeadlineOff;
    p.x5Until = kDeadlineOff;
    p.mirrorUntil = kDeadlineOff;
    p.drunkUntil = kDeadlineOff;
    p.scoopUntil = kDeadlineOff;
    p.shieldUntil = kDeadlineOff;
    // The last game's lost ship and hurry-up ship are no times of this one.
    p.respawnAt = kDeadlineOff;
    p.hurryAt = kDeadlineOff;
    // Nor its next volley and fire sound: 0 is long past, so the first of
    // this game's comes at once, whatever the clock.
    p.nextAutoFireAt = 0;
    p.nextFireSoundAt = 0;

    p.leftEscortUsed = 0;
    p.rightEscortUsed = 0;
    p.level = 1;
    p.weapon = WEAPON_SINGLE_SHOT;
    // The demo draws a random level and weapon. The time-trial check comes after it, so its weapon
    // and 10 bullets take precedence.
    if (DemoRunning()) {
        p.level = RandInt(1, 8);
        p.weapon = static_cast<int16_t>(RandInt(0, 3));
    }
    p.bullets = 8;
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        p.weapon = WEAPON_TIME_TRIAL;
        p.bullets = 10;
    }
    p.shotsInFlight = 0;
    p.bulletSpeed = 1.0f;
    p.powerSeconds = 20;
    p.destroyed = 0;
    p.rockets = 0;
    p.alienLock = 0;

    // counterCode is not set here, so the record keeps whichever code it already holds. Lives
    // start at three encoded steps, armour and gems at their bases, that is, 0.
    const CounterCode& c = CounterCodeOf(p);
    p.lives = c.lifeBase + c.lifeStep3;
    p.armour = c.armourBase;
    p.gems = c.gemBase;

    p.warpLevel = kMinWarpLevel;
    p.warpSteps = 8;
    p.hurryCount = 0;
    p.memoryColumns = kMemoryBoardMin;
    p.memoryRows = kMemoryBoardMin;
    p.memoryBoardCount = 0;
    p.memoryBonus = 25000;
    p.medalCardWeight = 20;
    p.medalWeightCountdown = 3;
    p.shieldGreen = 100;
    p.shieldBlue = 150;
    p.shieldGreenStep = 27;
    p.shieldBlueStep = 9;
    p.flameFrame = 0.0f;

    p.swarmLevel = 0;
    p.bonusLevel = 0;
    p.stormEntered = 0;
    p.formationAliens = 0;
    p.attackerAliens = 0;
    p.waveTotal = 0;
    p.breakUpRemaining = 0;
    p.waveKilled = 0;
    p.waveEscaped = 0;
    p.waveDone = 0;
    p.waveDoneAt = kDeadlineOff;
    p.swarmGroupBonus = 0;
    p.getReadyDone = 0;

    p.starDriftX = 0.0f;
    p.stormStarFallBase = 0.0f;
    PutWarpAtRest(p);
    // The same order as the saved copy KeepWarpWithinRange checks; only element 1, the phase
    // length, is nonzero at the start.
    constexpr float kWarpSaveStart[8] = {0.0f, kWarpPhaseLength, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::copy(std::begin(kWarpSaveStart), std::end(kWarpSaveStart), std::begin(p.warpSave));
    p.warpPending = 0;
    p.warpOwnsLevelEnd = 0;
    p.warpBonus = 0;

    p.tallyShown = 0;
    p.tallyTickFrames = 4;
    p.tallyTickTimer = 1.0f;
    p.tallyTextSize = kTallyTextLargest;
    p.tallyTextStep = kTallyTextStep;
    p.tallyPaid = 0;
    p.tallyDone = 0;

    p.scoreAtLevel100Flag = 0;
    p.blueMoneyOn = 0;
    p.stormMultiplierOn = 0;
    std::fill(std::begin(p.secretsFound), std::end(p.secretsFound), 0);
    p.secretsCount = 0;
    p.perfectBonusPoints = 10000;
    p.perfectBonusCount = 0;
    p.stormPerfectStreak = 0;
    p.centuryScoreLogged = 0;
    p.stormLength = s.levelGaugeLength;
    p.difficultyPace = g_settings.difficultyPace;
    p.levelsAddedCooldown = 0;
    p.profileId = profileId;
}

// Forwards n to the handler held in g_recordGameSecretFn.
void RecordSecret(int n) { g_recordGameSecretFn(n); }

void ResetPlayersForProgram()
{
    g_players.fill(Player{});
    // Multipliers stay 0 until InitPlayer sets them to 1.
    g_scoreMultiplier.fill(0);
    // Nulling the table makes the next CounterCodeOf rebuild it.
    g_counterCodes.fill(nullptr);
    g_scoopBeamSegments.fill(ScoopBeamSegment{});
    g_scoopBeamLength = 0;
}

void PlacePlayerShip(int player)
{
    if (!ValidPlayer(player)) {
        return;
    }
    Player& p = g_players[player];
    // Puts the ship back at its start with base speed and bank 5, leaving counters, weapons and
    // score unchanged.
    p.x = ShipStartX(player, g_session.gameMode);
    p.y = g_shipStartY;
    p.speed = g_session.shipSpeedBase;
    p.bank = 5.0f;
    BindShipPictures(p, player);
}

void ApplyDeathPenalty(int player)
{
    if (!ValidPlayer(player)) {
        return;
    }
    Player& p = g_players[player];
    const GameSession& s = g_session;
    // Auto fire ends on every death; in the time trial nothing else is lost.
    p.autoFire = 0;
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        return;
    }
    p.alienLock = 0;
    p.superAutoFire = 0;
    p.autoFireInterval = kAutoFireInterval;
    // Bullets drop one at a time but not below 5, the weapon steps down to 0, speed falls to
    // shipSpeedBase at the lowest, and power seconds to powerSecondsMin.
    if (p.bullets > 5) {
        p.bullets = static_cast<int16_t>(p.bullets - 1);
    }
    if (p.weapon > 0) {
        p.weapon = static_cast<int16_t>(p.weapon - 1);
    }
    p.speed = std::max(p.speed - s.shipSpeedStep, s.shipSpeedBase);
    p.powerSeconds = std::max(p.powerSeconds - 5, s.powerSecondsMin);
    // Halves the bullet speed's excess over 1: 2.0 becomes 1.5, 1.5 becomes 1.25, and it never
    // goes below 1.
    p.bulletSpeed = std::max((p.bulletSpeed - 1.0f) * 0.5f + 1.0f, 1.0f);
}

void EndShieldAndScoop()
{
    // Only slots 0 and 1 are cleared.
    for (int player = 0; player < 2; ++player) {
        g_players[player].scoopUntil = kDeadlineOff;
        g_players[player].shieldUntil = kDeadlineOff;
    }
    StopLoopingSounds();
}

int32_t SuperAutoFireInterval(int32_t difficultyPace)
{
    // Pace 50 gives 30, and the interval falls as pace rises. Pace 0 gives 36.5625, truncated to
    // 36. Pace 250 gives 3.75, which the clamp raises to kMinSuperAutoFireInterval if that is
    // larger. The upper clamp keeps the cast in range.
    const double ms = (1.0 - ((difficultyPace - 50.0) / 400.0) * 1.75) * 30.0;
    return static_cast<int32_t>(std::clamp(ms, double{kMinSuperAutoFireInterval}, double{INT32_MAX}));
}

void PutWarpAtRest(Player& p)
{
    // Warp off: all phases 0, the default phase length, no warp speed and the resting star fall
    // speed.
    p.warpPhase1 = 0.0f;
    p.warpPhase2 = 0.0f;
    p.warpPhase3 = 0.0f;
    p.warpPhaseLength = kWarpPhaseLength;
    p.warpRunning = 0.0f;
    p.warpSpeed = 0.0f;
    p.starFallSpeed = kRestStarFallSpeed;
    p.starDepthSpeed = 0.0f;
}

void KeepPlayerWithinTables(Player& p)
{
    // A device outside keyboard..joystick 2 falls back to the keyboard.
    if (p.inputDevice < INPUT_KEYBOARD || p.inputDevice > INPUT_JOYSTICK_2) {
        p.inputDevice = INPUT_KEYBOARD;
    }
    // Each field that indexes a table or bounds a loop is held to that table's range. Counts
    // without an upper limit are only kept from going negative.
    p.counterCode = std::clamp(p.counterCode, 0, kCounterCodeCount - 1);
    p.weapon = static_cast<int16_t>(std::clamp<int>(p.weapon, 0, kShipWeaponCount - 1));
    p.bullets = static_cast<int16_t>(std::clamp<int>(p.bullets, 0, kMaxBullets));
    p.shotsInFlight = static_cast<int16_t>(std::max<int>(p.shotsInFlight, 0));
    p.rockets = std::clamp(p.rockets, 0, kMaxRockets);
    p.rank = std::clamp(p.rank, 0, kRankCount - 1);
    p.highestRank = std::clamp(p.highestRank, 0, kRankCount - 1);
    p.level = std::max(p.level, 1);
    p.leftEscortAlien = std::clamp(p.leftEscortAlien, 0, kEscortFieldSize - 1);
    p.rightEscortAlien = std::clamp(p.rightEscortAlien, 0, kEscortFieldSize - 1);
    p.memoryColumns = std::clamp(p.memoryColumns, kMemoryBoardMin, kMemoryBoardMax);
    p.memoryRows = std::clamp(p.memoryRows, kMemoryBoardMin, kMemoryBoardMax);
    p.stormLength = std::clamp(p.stormLength, 1, 10000000);
    p.medals = std::clamp(p.medals, 0, 10);
    p.medalCardWeight = std::clamp(p.medalCardWeight, 0, 1000);
    // From 102 on the aim draw would get its bounds equal or the wrong way round.
    p.aimDrawReduction = std::clamp(p.aimDrawReduction, 0, kAimDrawReward);
    p.medalWeightCountdown = std::clamp(p.medalWeightCountdown, 1, 3);
    p.memoryBoardCount = std::clamp(p.memoryBoardCount, 0, 1);
    p.memoryBonus = std::max<int64_t>(p.memoryBonus, 0);
    p.stormPerfectStreak = std::max(p.stormPerfectStreak, 0);
    p.powerSeconds = std::max(p.powerSeconds, 0);
    p.secretsCount = std::clamp(p.secretsCount, 0, kSecretSlots);
    // bank and flameFrame fall back to 5 and 0 only for NaN; infinities clamp to the ends of their
    // ranges.
    p.bank = ClampFloat(p.bank, 0.0f, kShipFrameMax, 5.0f);
    p.flameFrame = ClampFloat(p.flameFrame, 0.0f, kFlameFrameMax, 0.0f);
    // Rewrites the float as its integer mask, which drops fractions and turns NaN into 0.
    p.rankMarkers = static_cast<float>(RankMarkerMask(p));
    KeepWarpWithinRange(p);
}

int RecomputeDifficultyForLevel()
{
    Player& p = CurrentPlayer();
    // Passes the current player's level, century flag and pace to the three-argument overload.
    return RecomputeDifficultyForLevel(p.level, p.centuryScoreLogged, p.difficultyPace);
}
