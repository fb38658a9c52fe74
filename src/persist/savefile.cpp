#include "persist/savefile.h"

#include "core/deadlines.h"
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/levelcache.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

SaveFileForProgram g_saveFileForProgram{};
void ResetSaveFileForProgram() { g_saveFileForProgram = SaveFileForProgram{}; }

namespace {

template <class T>
struct ElementOf {
    using type = T;
};
template <class T, size_t N>
struct ElementOf<T[N]> {
    using type = T;
};

template <class T>
constexpr SavedFieldKind NaturalKind()
{
    return std::is_floating_point_v<T> ? SAVED_FLOAT : SAVED_VALUE;
}

#define SAVED_ELEMENT(R, f) ElementOf<decltype(R::f)>::type
#define SAVED_FIELD_AS(R, f, kind)                                                                         \
    SavedField                                                                                             \
    {                                                                                                      \
#f, static_cast < uint32_t>(offsetof(R, f)), static_cast < uint16_t>(sizeof(SAVED_ELEMENT(R, f))), \
            static_cast < uint16_t>(sizeof(R::f) / sizeof(SAVED_ELEMENT(R, f))), kind                      \
    }
#define SAVED_FIELD(R, f) SAVED_FIELD_AS(R, f, NaturalKind<SAVED_ELEMENT(R, f)>())
// A hit box is four int32 values.
#define SAVED_BOX(R, f) \
    SavedField { #f, static_cast < uint32_t>(offsetof(R, f)), 4, 4, SAVED_VALUE }

constexpr SavedField kPlayerFieldList[] = {
    SAVED_FIELD(Player, inputDevice),
    SAVED_FIELD(Player, x),
    SAVED_FIELD(Player, y),
    SAVED_FIELD(Player, mirrorAnchorX),
    SAVED_FIELD_AS(Player, hasLetterE, SAVED_FLAG),
    SAVED_FIELD(Player, speed),
    SAVED_FIELD(Player, bank),
    SAVED_FIELD_AS(Player, spare28, SAVED_ZERO),
    SAVED_FIELD_AS(Player, spare32, SAVED_ZERO),
    SAVED_FIELD_AS(Player, shipSheet, SAVED_REF),
    SAVED_FIELD_AS(Player, shipMask, SAVED_REF),
    SAVED_FIELD(Player, maskWidth),
    SAVED_FIELD(Player, maskHeight),
    SAVED_FIELD(Player, shipSrcRect),
    SAVED_FIELD_AS(Player, shotsFired, SAVED_COUNT),
    SAVED_FIELD_AS(Player, hits, SAVED_COUNT),
    SAVED_FIELD(Player, lives),
    SAVED_FIELD(Player, deathsThisWave),
    SAVED_FIELD(Player, armourHitsThisWave),
    SAVED_FIELD_AS(Player, hasLetterR, SAVED_FLAG),
    SAVED_FIELD(Player, score),
    SAVED_FIELD_AS(Player, autoFire, SAVED_FLAG),
    SAVED_FIELD_AS(Player, autoFireKept, SAVED_FLAG),
    SAVED_FIELD(Player, aimDrawReduction),
    SAVED_FIELD_AS(Player, gap148, SAVED_ZERO),
    SAVED_FIELD(Player, stormResult),
    SAVED_FIELD_AS(Player, suckerFlagB, SAVED_FLAG),
    SAVED_FIELD_AS(Player, gap164, SAVED_ZERO),
    SAVED_FIELD(Player, stormScore),
    SAVED_FIELD_AS(Player, superAutoFire, SAVED_FLAG),
    SAVED_FIELD(Player, money),
    SAVED_FIELD(Player, rank),
    SAVED_FIELD(Player, highestRank),
    SAVED_FIELD(Player, bonusLevelCount),
    SAVED_FIELD(Player, gems),
    SAVED_FIELD_AS(Player, bombsCollected, SAVED_COUNT),
    SAVED_FIELD(Player, rankMarkers),
    SAVED_FIELD_AS(Player, hasLetterX, SAVED_FLAG),
    SAVED_FIELD_AS(Player, demotionMarkerAllowed, SAVED_FLAG),
    SAVED_FIELD_AS(Player, gap213, SAVED_ZERO),
    SAVED_FIELD(Player, medals),
    SAVED_FIELD(Player, level),
    SAVED_FIELD(Player, markerOrderForward),
    SAVED_FIELD(Player, markerOrderBackward),
    SAVED_FIELD_AS(Player, bonusesCollected, SAVED_COUNT),
    SAVED_FIELD(Player, extraOrder),
    SAVED_FIELD(Player, artxeOrder),
    SAVED_FIELD_AS(Player, gap238, SAVED_ZERO),
    SAVED_FIELD(Player, levelShown),
    SAVED_FIELD_AS(Player, hasLetterA, SAVED_FLAG),
    SAVED_FIELD_AS(Player, suckerFlagC, SAVED_FLAG),
    SAVED_FIELD(Player, armour),
    SAVED_FIELD_AS(Player, freezeUntil, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, hasLetterT, SAVED_FLAG),
    SAVED_FIELD_AS(Player, x2Until, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, x5Until, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, mirrorUntil, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, drunkUntil, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, scoopUntil, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, shieldUntil, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, suckerFlagA, SAVED_FLAG),
    SAVED_FIELD(Player, nextAutoFireAt),
    SAVED_FIELD(Player, autoFireInterval),
    SAVED_FIELD_AS(Player, leftEscortUsed, SAVED_FLAG),
    SAVED_FIELD(Player, leftEscortAlien),
    SAVED_FIELD_AS(Player, rightEscortUsed, SAVED_FLAG),
    SAVED_FIELD(Player, rightEscortAlien),
    SAVED_FIELD(Player, weapon),
    SAVED_FIELD(Player, bullets),
    SAVED_FIELD(Player, shotsInFlight),
    SAVED_FIELD_AS(Player, gap322, SAVED_ZERO),
    SAVED_FIELD(Player, bulletSpeed),
    SAVED_FIELD_AS(Player, spare328, SAVED_ZERO),
    SAVED_FIELD(Player, powerSeconds),
    SAVED_FIELD_AS(Player, destroyed, SAVED_FLAG),
    SAVED_FIELD_AS(Player, respawnAt, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, hurryAt, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, shopPurchases, SAVED_COUNT),
    SAVED_FIELD(Player, warpLevel),
    SAVED_FIELD(Player, warpSteps),
    SAVED_FIELD(Player, hurryCount),
    SAVED_FIELD(Player, memoryColumns),
    SAVED_FIELD(Player, memoryRows),
    SAVED_FIELD_AS(Player, rocketsFired, SAVED_COUNT),
    SAVED_FIELD(Player, memoryBoardCount),
    SAVED_FIELD(Player, memoryBonus),
    SAVED_FIELD_AS(Player, markersCollected, SAVED_COUNT),
    SAVED_FIELD(Player, shieldGreen),
    SAVED_FIELD(Player, shieldBlue),
    SAVED_FIELD(Player, shieldGreenStep),
    SAVED_FIELD(Player, shieldBlueStep),
    SAVED_FIELD(Player, flameFrame),
    SAVED_FIELD_AS(Player, swarmLevel, SAVED_FLAG),
    SAVED_FIELD_AS(Player, bonusLevel, SAVED_FLAG),
    SAVED_FIELD_AS(Player, stormEntered, SAVED_FLAG),
    SAVED_FIELD_AS(Player, spare444, SAVED_ZERO),
    SAVED_FIELD(Player, counterCode),
    SAVED_FIELD(Player, swayX),
    SAVED_FIELD(Player, swayY),
    SAVED_FIELD(Player, swayVelocity),
    SAVED_FIELD(Player, swayAcceleration),
    SAVED_FIELD(Player, swayMax),
    SAVED_FIELD(Player, swayMin),
    SAVED_FIELD_AS(Player, spare508, SAVED_ZERO),
    SAVED_FIELD(Player, maxMoney),
    SAVED_FIELD(Player, formationAliens),
    SAVED_FIELD(Player, attackerAliens),
    SAVED_FIELD(Player, waveTotal),
    SAVED_FIELD(Player, breakUpRemaining),
    SAVED_FIELD(Player, waveKilled),
    SAVED_FIELD(Player, waveEscaped),
    SAVED_FIELD_AS(Player, waveDone, SAVED_FLAG),
    SAVED_FIELD_AS(Player, waveDoneAt, SAVED_DEADLINE),
    SAVED_FIELD_AS(Player, gap580, SAVED_ZERO),
    SAVED_FIELD(Player, swarmGroupBonus),
    SAVED_FIELD_AS(Player, getReadyDone, SAVED_FLAG),
    SAVED_FIELD(Player, starDriftX),
    SAVED_FIELD(Player, starFallSpeed),
    SAVED_FIELD(Player, starDepthSpeed),
    SAVED_FIELD(Player, stormStarFallBase),
    SAVED_FIELD(Player, warpPhase1),
    SAVED_FIELD(Player, warpPhase2),
    SAVED_FIELD(Player, warpPhase3),
    SAVED_FIELD(Player, warpPhaseLength),
    SAVED_FIELD(Player, warpRunning),
    SAVED_FIELD(Player, warpSave),
    SAVED_FIELD(Player, warpSpeed),
    SAVED_FIELD_AS(Player, warpPending, SAVED_FLAG),
    SAVED_FIELD_AS(Player, warpOwnsLevelEnd, SAVED_FLAG),
    SAVED_FIELD(Player, hurryIntervalMs),
    SAVED_FIELD_AS(Player, warpBonus, SAVED_FLAG),
    SAVED_FIELD_AS(Player, fireReleased, SAVED_FLAG),
    SAVED_FIELD_AS(Player, rocketReleased, SAVED_FLAG),
    SAVED_FIELD_AS(Player, pauseLatch, SAVED_FLAG),
    SAVED_FIELD_AS(Player, profileInfoLatch, SAVED_FLAG),
    SAVED_FIELD(Player, tallyShown),
    SAVED_FIELD(Player, tallyTickFrames),
    SAVED_FIELD(Player, tallyTickTimer),
    SAVED_FIELD(Player, tallyTextSize),
    SAVED_FIELD(Player, tallyTextStep),
    SAVED_FIELD_AS(Player, tallyPaid, SAVED_FLAG),
    SAVED_FIELD_AS(Player, tallyDone, SAVED_FLAG),
    SAVED_FIELD(Player, bonusLevelKills),
    SAVED_FIELD(Player, suckerBCount),
    SAVED_FIELD_AS(Player, gemCounterOn, SAVED_FLAG),
    SAVED_FIELD_AS(Player, scoreAtLevel100Flag, SAVED_FLAG),
    SAVED_FIELD(Player, suckerACount),
    SAVED_FIELD_AS(Player, blueMoneyOn, SAVED_FLAG),
    SAVED_FIELD(Player, suckerCCount),
    SAVED_FIELD_AS(Player, stormMultiplierOn, SAVED_FLAG),
    SAVED_FIELD_AS(Player, spare760, SAVED_ZERO),
    SAVED_FIELD_AS(Player, secretsFound, SAVED_FLAG),
    SAVED_FIELD(Player, secretsCount),
    SAVED_FIELD(Player, perfectBonusPoints),
    SAVED_FIELD(Player, perfectBonusCount),
    SAVED_FIELD(Player, stormPerfectStreak),
    SAVED_FIELD(Player, rockets),
    SAVED_FIELD_AS(Player, alienLock, SAVED_FLAG),
    SAVED_FIELD_AS(Player, gap1197, SAVED_ZERO),
    SAVED_FIELD(Player, memoryTries),
    SAVED_FIELD_AS(Player, centuryScoreLogged, SAVED_FLAG),
    SAVED_FIELD_AS(Player, gap1205, SAVED_ZERO),
    SAVED_FIELD(Player, medalCardWeight),
    SAVED_FIELD(Player, medalWeightCountdown),
    SAVED_FIELD(Player, stormLength),
    SAVED_FIELD(Player, difficultyPace),
    SAVED_FIELD_AS(Player, demotionMarkerBought, SAVED_FLAG),
    SAVED_FIELD_AS(Player, gap1225, SAVED_ZERO),
    SAVED_FIELD(Player, levelsAddedCooldown),
    SAVED_FIELD(Player, nextFireSoundAt),
    SAVED_FIELD_AS(Player, gap1236, SAVED_ZERO),
    SAVED_FIELD(Player, profileId),
};

constexpr SavedField kAlienFieldList[] = {
    SAVED_FIELD(Alien, active),
    SAVED_FIELD(Alien, x),
    SAVED_FIELD(Alien, y),
    SAVED_FIELD(Alien, bossHomeX),
    SAVED_FIELD(Alien, bossHomeY),
    SAVED_FIELD(Alien, vx),
    SAVED_FIELD(Alien, vy),
    SAVED_FIELD(Alien, ax),
    SAVED_FIELD(Alien, ay),
    SAVED_FIELD(Alien, speedFactor),
    SAVED_FIELD(Alien, stepElapsed),
    SAVED_FIELD(Alien, formationX),
    SAVED_FIELD(Alien, formationY),
    SAVED_FIELD(Alien, speedFactorX),
    SAVED_FIELD(Alien, speedFactorY),
    SAVED_FIELD(Alien, swayOffsetX),
    SAVED_FIELD(Alien, swayOffsetY),
    SAVED_FIELD(Alien, swarmDriftFactor),
    SAVED_FIELD(Alien, swarmDriftRate),
    SAVED_FIELD(Alien, swarmDriftAcc),
    SAVED_FIELD(Alien, escortOwner),
    SAVED_FIELD(Alien, escortOffsetX),
    SAVED_FIELD(Alien, escortSide),
    SAVED_FIELD(Alien, bossReturning),
    SAVED_FIELD(Alien, escortDocked),
    SAVED_FIELD(Alien, leaderHasEscorts),
    SAVED_FIELD(Alien, leaderIndex),
    SAVED_FIELD(Alien, leaderSavedFireDelay),
    SAVED_FIELD(Alien, leaderSavedHitPoints),
    SAVED_FIELD(Alien, knockVx),
    SAVED_FIELD(Alien, knockVy),
    SAVED_FIELD(Alien, startDelay),
    SAVED_FIELD(Alien, wanderTurnTimer),
    SAVED_FIELD(Alien, turnTimer),
    SAVED_FIELD_AS(Alien, spare136, SAVED_ZERO),
    SAVED_FIELD(Alien, mode),
    SAVED_FIELD(Alien, attackWave),
    SAVED_FIELD_AS(Alien, spare180, SAVED_ZERO),
    SAVED_FIELD(Alien, graphicSlot),
    SAVED_FIELD(Alien, cellY),
    SAVED_FIELD(Alien, cellX),
    SAVED_FIELD(Alien, wanderDirection),
    SAVED_FIELD(Alien, travelState),
    SAVED_FIELD(Alien, freeAttackReversal),
    SAVED_FIELD(Alien, freeAttackVx),
    SAVED_FIELD(Alien, freeAttackAx),
    SAVED_FIELD(Alien, retreatVy),
    SAVED_FIELD(Alien, retreatAy),
    SAVED_FIELD(Alien, retreatVx),
    SAVED_FIELD(Alien, retreatAx),
    SAVED_FIELD(Alien, zigzagCounter),
    SAVED_FIELD(Alien, zigzagPeriod),
    SAVED_FIELD(Alien, animFrame),
    SAVED_FIELD(Alien, frameDelay),
    SAVED_FIELD(Alien, frameDelayCounter),
    SAVED_FIELD(Alien, animDirection),
    SAVED_FIELD(Alien, hitFlashFrames),
    SAVED_FIELD_AS(Alien, gap264, SAVED_ZERO),
    SAVED_FIELD_AS(Alien, spare272, SAVED_ZERO),
    SAVED_FIELD_AS(Alien, sheet, SAVED_REF),
    SAVED_FIELD_AS(Alien, hitSheet, SAVED_REF),
    SAVED_FIELD_AS(Alien, prevSheet, SAVED_REF),
    SAVED_FIELD_AS(Alien, prevHitSheet, SAVED_REF),
    SAVED_FIELD_AS(Alien, hitMask, SAVED_REF),
    SAVED_FIELD(Alien, maskPitch),
    SAVED_FIELD(Alien, maskHeight),
    SAVED_FIELD(Alien, srcRect),
    SAVED_FIELD(Alien, blinkCounter),
    SAVED_FIELD(Alien, hitPoints),
    SAVED_FIELD(Alien, hitPointsPerLayer),
    SAVED_FIELD_AS(Alien, gap388, SAVED_ZERO),
    SAVED_FIELD(Alien, scoreValue),
    SAVED_FIELD(Alien, diveChance),
    SAVED_FIELD(Alien, diveChanceStep),
    SAVED_FIELD(Alien, fireDelay),
    SAVED_FIELD(Alien, fireDelayStep),
    SAVED_FIELD(Alien, waveEndBehaviour),
    SAVED_BOX(Alien, shotBox448),
    SAVED_BOX(Alien, shotBox480),
    SAVED_BOX(Alien, hitBox),
    SAVED_FIELD_AS(Alien, spare468, SAVED_ZERO),
    SAVED_FIELD(Alien, pathIndex),
    SAVED_FIELD(Alien, groupId),
    SAVED_FIELD(Alien, pathStep),
    SAVED_FIELD(Alien, animDivisor),
    SAVED_FIELD(Alien, malfunctionTurnPeriod),
    SAVED_FIELD(Alien, lastAnimFrame),
    SAVED_FIELD(Alien, pingPong),
    SAVED_FIELD(Alien, heldHeadingFrame),
    SAVED_FIELD(Alien, gunAliveA),
    SAVED_FIELD(Alien, gunAliveB),
    SAVED_FIELD(Alien, gunAliveC),
    SAVED_FIELD(Alien, gunXA),
    SAVED_FIELD(Alien, gunYA),
    SAVED_FIELD(Alien, gunXB),
    SAVED_FIELD(Alien, gunYB),
    SAVED_FIELD(Alien, gunXC),
    SAVED_FIELD(Alien, gunYC),
    SAVED_FIELD(Alien, explosionFlare),
    SAVED_FIELD(Alien, explosionSize),
    SAVED_FIELD(Alien, explosionColour),
    SAVED_FIELD(Alien, targetedByRocket),
    SAVED_FIELD(Alien, explosive),
    SAVED_FIELD(Alien, burning),
    SAVED_FIELD_AS(Alien, gap947, SAVED_ZERO),
    SAVED_FIELD(Alien, burnTime),
    SAVED_FIELD_AS(Alien, gap956, SAVED_ZERO),
};

constexpr SavedField kSessionFieldList[] = {
    SAVED_FIELD(GameSession, levelToActivate),
    SAVED_FIELD(GameSession, normalLevelActive),
    SAVED_FIELD(GameSession, levelAtStart),
    SAVED_FIELD(GameSession, escortLevelRight),
    SAVED_FIELD(GameSession, escortLevelLeft),
    SAVED_FIELD(GameSession, shopAwardGiven),
    SAVED_FIELD(GameSession, sidewaysAim),
    SAVED_FIELD(GameSession, fastBombs),
    SAVED_FIELD_AS(GameSession, gap23, SAVED_ZERO),
    SAVED_FIELD(GameSession, escortChance),
    SAVED_FIELD(GameSession, missileLifeBase),
    SAVED_FIELD(GameSession, missileLifeRandom),
    SAVED_FIELD(GameSession, hurryPressure),
    SAVED_FIELD(GameSession, missileSpeedMin),
    SAVED_FIELD(GameSession, missileSpeedMax),
    SAVED_FIELD(GameSession, missileSteerChance),
    SAVED_FIELD(GameSession, dropChance),
    SAVED_FIELD(GameSession, currentPlayer),
    SAVED_FIELD(GameSession, shopPlayer),
    SAVED_FIELD(GameSession, promotedPlayer),
    SAVED_FIELD(GameSession, memoryStationPlayer),
    SAVED_FIELD(GameSession, meteorStormPlayer),
    SAVED_FIELD(GameSession, saveFormatTag),
    SAVED_FIELD(GameSession, shotPowerStep),
    SAVED_FIELD(GameSession, shotBlinkFrames),
    SAVED_FIELD(GameSession, bombSpeed),
    SAVED_FIELD(GameSession, reserved5c),
    SAVED_FIELD(GameSession, aimedShotSpeed),
    SAVED_FIELD(GameSession, hurryShipHp),
    SAVED_FIELD(GameSession, moneySuckerHp),
    SAVED_FIELD(GameSession, hurryShipSpeedMax),
    SAVED_FIELD(GameSession, guardShipHp),
    SAVED_FIELD(GameSession, moneyShipHp),
    SAVED_FIELD(GameSession, shipSpeedBase),
    SAVED_FIELD(GameSession, shipSpeedStep),
    SAVED_FIELD(GameSession, shipSpeedMaxSteps),
    SAVED_FIELD(GameSession, superTripleMinSteps),
    SAVED_FIELD(GameSession, hurryIntervalMs),
    SAVED_FIELD(GameSession, meteorRateFactor),
    SAVED_FIELD(GameSession, levelGaugeLength),
    SAVED_FIELD(GameSession, stormBonusChance),
    SAVED_FIELD(GameSession, powerSecondsMax),
    SAVED_FIELD(GameSession, powerSecondsMin),
    SAVED_FIELD(GameSession, lastGuardShipLevel),
    SAVED_FIELD(GameSession, minDiveChance),
    SAVED_FIELD(GameSession, minFireDelay),
    SAVED_FIELD(GameSession, diveChanceBonus),
    SAVED_FIELD(GameSession, fireDelayBonus),
    SAVED_FIELD_AS(GameSession, gap180, SAVED_ZERO),
    SAVED_FIELD(GameSession, savedPlayTime),
    SAVED_FIELD(GameSession, perfectBonusStep),
    SAVED_FIELD(GameSession, perfectBonusArmed),
    SAVED_FIELD_AS(GameSession, shotsFiredTotal, SAVED_COUNT),
    SAVED_FIELD_AS(GameSession, aliensKilled, SAVED_COUNT),
    SAVED_FIELD(GameSession, gameMode),
    SAVED_FIELD(GameSession, gameModeBeforeDemo),
    SAVED_FIELD(GameSession, hallOfFameTable),
    SAVED_FIELD(GameSession, savedDifficulty),
    SAVED_FIELD_AS(GameSession, perfectBonusLevels, SAVED_COUNT),
    SAVED_FIELD_AS(GameSession, bonusLevelsPlayed, SAVED_COUNT),
};

constexpr SavedField kGameLogFieldList[] = {
    SAVED_FIELD(GameLogEntry, score),
    SAVED_FIELD(GameLogEntry, money),
    SAVED_FIELD(GameLogEntry, shotsFired),
    SAVED_FIELD(GameLogEntry, weapon),
    SAVED_FIELD(GameLogEntry, bonusesCollected),
    SAVED_FIELD(GameLogEntry, shopPurchases),
    SAVED_FIELD(GameLogEntry, livesGained),
    SAVED_FIELD(GameLogEntry, shipsLost),
    SAVED_FIELD(GameLogEntry, armourGained),
    SAVED_FIELD(GameLogEntry, armourHits),
    SAVED_FIELD(GameLogEntry, markersCollected),
    SAVED_FIELD(GameLogEntry, rank),
    SAVED_FIELD(GameLogEntry, bombsCollected),
    SAVED_FIELD(GameLogEntry, rocketsFired),
    SAVED_FIELD(GameLogEntry, levelFrames),
    SAVED_FIELD_AS(GameLogEntry, reserved, SAVED_ZERO),
};

#undef SAVED_BOX
#undef SAVED_FIELD
#undef SAVED_FIELD_AS
#undef SAVED_ELEMENT

// Every byte of the record belongs to exactly one listed member, in order.
template <size_t N>
constexpr bool CoversRecord(const SavedField (&fields)[N], size_t recordSize)
{
    size_t next = 0;
    for (const SavedField& f : fields) {
        if (f.offset != next) {
            return false;
        }
        next += static_cast<size_t>(f.elementSize) * f.count;
    }
    return next == recordSize;
}
// The bytes the image holds of a record: everything but the references.
template <size_t N>
constexpr size_t SavedBytes(const SavedField (&fields)[N])
{
    size_t bytes = 0;
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_REF) {
            bytes += static_cast<size_t>(f.elementSize) * f.count;
        }
    }
    return bytes;
}
static_assert(CoversRecord(kPlayerFieldList, sizeof(Player)));
static_assert(CoversRecord(kAlienFieldList, sizeof(Alien)));
static_assert(CoversRecord(kSessionFieldList, sizeof(GameSession)));
static_assert(CoversRecord(kGameLogFieldList, sizeof(GameLogEntry)));
// The references and the spare words before them shrink into the saved gap:
// the spare words stay, the rest of the gap holds no field.
static_assert(SavedBytes(kPlayerFieldList) + kSavedPlayerRefsGap - (offsetof(Player, shipSheet) - kPlayerRefsBegin) ==
              kSavedPlayerRecordSize);
static_assert(SavedBytes(kAlienFieldList) + kSavedAlienRefsGap - (offsetof(Alien, sheet) - kAlienRefsBegin) ==
              kSavedAlienRecordSize);

using OffsetMap = size_t (*)(size_t);
size_t SameOffset(size_t offset) { return offset; }
size_t PlayerImageOffset(size_t offset) { return SavedPlayerOffset(offset); }
size_t AlienImageOffset(size_t offset) { return SavedAlienOffset(offset); }

uint64_t LoadNative(const uint8_t* p, size_t size)
{
    switch (size) {
        case 1:
            return *p;
        case 2: {
            uint16_t v = 0;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            uint32_t v = 0;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            uint64_t v = 0;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

void StoreNative(uint8_t* p, size_t size, uint64_t value)
{
    switch (size) {
        case 1:
            *p = static_cast<uint8_t>(value);
            break;
        case 2: {
            const auto v = static_cast<uint16_t>(value);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<uint32_t>(value);
            std::memcpy(p, &v, 4);
            break;
        }
        default:
            std::memcpy(p, &value, 8);
            break;
    }
}

void PutLittleEndian(uint8_t* p, size_t size, uint64_t value)
{
    for (size_t i = 0; i < size; ++i) {
        p[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t GetLittleEndian(const uint8_t* p, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
    return value;
}

// The signed value of an integer element.
int64_t SignedValue(uint64_t bits, size_t size)
{
    switch (size) {
        case 1:
            return static_cast<int8_t>(bits);
        case 2:
            return static_cast<int16_t>(bits);
        case 4:
            return static_cast<int32_t>(bits);
        default:
            return static_cast<int64_t>(bits);
    }
}

void StoreRecord(const uint8_t* record, std::span<const SavedField> fields, uint8_t* out, OffsetMap map, uint32_t now)
{
    for (const SavedField& f : fields) {
        if (f.kind == SAVED_REF) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            const size_t at = f.offset + i * f.elementSize;
            uint64_t value = f.kind == SAVED_ZERO ? 0 : LoadNative(record + at, f.elementSize);
            if (f.kind == SAVED_DEADLINE) {
                value = static_cast<uint32_t>(EncodeSavedDeadline(static_cast<Deadline>(value), now));
            }
            PutLittleEndian(out + map(at), f.elementSize, value);
        }
    }
}

// Scratch records start zeroed: spare words and gaps are never read.
void LoadRecord(uint8_t* record, std::span<const SavedField> fields, const uint8_t* in, OffsetMap map, uint32_t now)
{
    for (const SavedField& f : fields) {
        if (f.kind == SAVED_REF || f.kind == SAVED_ZERO) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            const size_t at = f.offset + i * f.elementSize;
            uint64_t value = GetLittleEndian(in + map(at), f.elementSize);
            if (f.kind == SAVED_DEADLINE) {
                value = DecodeSavedDeadline(static_cast<int32_t>(static_cast<uint32_t>(value)), now);
            }
            StoreNative(record + at, f.elementSize, value);
        }
    }
}

// Copies every listed member but the references.
void CopyRecordFields(uint8_t* to, const uint8_t* from, std::span<const SavedField> fields)
{
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_REF) {
            std::memcpy(to + f.offset, from + f.offset, static_cast<size_t>(f.elementSize) * f.count);
        }
    }
}

// The first member that breaks its kind's rule (a float that is not finite,
// a negative count), null when none does.
const char* BrokenField(const uint8_t* record, std::span<const SavedField> fields)
{
    for (const SavedField& f : fields) {
        for (size_t i = 0; i < f.count; ++i) {
            const uint8_t* p = record + f.offset + i * f.elementSize;
            if (f.kind == SAVED_FLOAT) {
                float v = 0.0f;
                std::memcpy(&v, p, sizeof v);
                if (!std::isfinite(v)) {
                    return f.name;
                }
            } else if (f.kind == SAVED_COUNT && SignedValue(LoadNative(p, f.elementSize), f.elementSize) < 0) {
                return f.name;
            }
        }
    }
    return nullptr;
}

template <class Record>
const uint8_t* BytesOf(const Record& r)
{
    return reinterpret_cast<const uint8_t*>(&r);
}
template <class Record>
uint8_t* BytesOf(Record& r)
{
    return reinterpret_cast<uint8_t*>(&r);
}

// An escort's pictures come from its level's record when the game resumes.
bool EscortLevelUsable(int32_t level)
{
    if (level == -1) {
        return true;
    }
    if (level < 1) {
        return false;
    }
    const CachedLevelKey key = ChooseCachedLevel(level, GS_SHOP, MODE_ONE_PLAYER);
    return FindCachedLevel(key.kind, key.number) >= 0;
}

const char* SessionRefusal(const GameSession& s)
{
    if (s.gameMode != MODE_ONE_PLAYER) {
        return "it is not a one-player game";
    }
    // A one-player game plays player 0 alone, and the resume shops as him.
    if (s.currentPlayer != 0) {
        return "the session's currentPlayer is beyond what a game saved in the shop holds";
    }
    if (s.savedDifficulty < DIFFICULTY_EASY || s.savedDifficulty > DIFFICULTY_ACE) {
        return "the difficulty is out of range";
    }
    // Any table the title's hall of fame showed last, the time trial's too:
    // a game started with SPACE keeps it until its end.
    if (s.hallOfFameTable < 0 || s.hallOfFameTable >= kHiscoreTableCount) {
        return "the hall-of-fame table is out of range";
    }
    if (!EscortLevelUsable(s.escortLevelLeft) || !EscortLevelUsable(s.escortLevelRight)) {
        return "an escort's level cannot be made live";
    }
    return nullptr;
}

// No game reaches this level; a higher one would overflow as levels are
// counted on.
constexpr int32_t kHighestSavedLevel = 1000000;

void KeepLevelWithinReach(Player& p)
{
    p.level = std::min(p.level, kHighestSavedLevel);
    p.levelShown = std::clamp(p.levelShown, 0, kHighestSavedLevel);
}

// No game counts, scores or plays this far (2^60 ticks are 3,600 years);
// larger values would overflow as play goes on adding to them, and in the
// sums at the game's end.
constexpr int64_t kHighestSavedCount = 1000000000;
constexpr int64_t kHighestSavedScore = int64_t{1} << 60;
constexpr int64_t kLongestSavedPlayTime = int64_t{1} << 60;

void KeepCountsWithinReach(uint8_t* record, std::span<const SavedField> fields)
{
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_COUNT) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            uint8_t* p = record + f.offset + i * f.elementSize;
            if (SignedValue(LoadNative(p, f.elementSize), f.elementSize) > kHighestSavedCount) {
                StoreNative(p, f.elementSize, static_cast<uint64_t>(kHighestSavedCount));
            }
        }
    }
}

// The two clock times of the record: any value is a time of the clock.
bool IsClockTime(const SavedField& f)
{
    return std::strcmp(f.name, "nextAutoFireAt") == 0 || std::strcmp(f.name, "nextFireSoundAt") == 0;
}

// Flags, counters, timers and colour steps: none reaches a billion either
// way, and held there none overflows as play adds to it.
void KeepPlainValuesWithinReach(uint8_t* record, std::span<const SavedField> fields)
{
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_VALUE || f.elementSize != sizeof(int32_t) || IsClockTime(f)) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            int32_t v = 0;
            std::memcpy(&v, record + f.offset + i * sizeof v, sizeof v);
            v = static_cast<int32_t>(std::clamp<int64_t>(v, -kHighestSavedCount, kHighestSavedCount));
            std::memcpy(record + f.offset + i * sizeof v, &v, sizeof v);
        }
    }
}

// No deadline of a player runs longer than the longest timed power (a
// shield, x2, x5, the scoop, mirror and drunk powers); the ship's return, the
// hurry-up ship and the wave's end come sooner. A deadline past already is
// one the game ends at once. The freeze is cleared when the game resumes.
constexpr int64_t kLongestDeadlineMs = int64_t{kLongestPowerSeconds} * 1000;

void KeepDeadlinesWithinReach(uint8_t* record, std::span<const SavedField> fields, uint32_t now)
{
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_DEADLINE) {
            continue;
        }
        Deadline d = kDeadlineOff;
        std::memcpy(&d, record + f.offset, sizeof d);
        if (DeadlineRunning(d) && int64_t{d} - int64_t{now} > kLongestDeadlineMs) {
            d = static_cast<Deadline>(int64_t{now} + kLongestDeadlineMs);
            std::memcpy(record + f.offset, &d, sizeof d);
        }
    }
}

void KeepPlayerWithinReach(Player& p, uint32_t now)
{
    KeepDeadlinesWithinReach(BytesOf(p), kPlayerFieldList, now);
    KeepLevelWithinReach(p);
    KeepCountsWithinReach(BytesOf(p), kPlayerFieldList);
    KeepPlainValuesWithinReach(BytesOf(p), kPlayerFieldList);
    p.score = std::clamp(p.score, -kHighestSavedScore, kHighestSavedScore);
    // Results, bonuses and points still to be paid are added to the score.
    for (int64_t* points : {&p.stormResult, &p.stormScore, &p.memoryBonus, &p.swarmGroupBonus, &p.perfectBonusPoints}) {
        *points = std::clamp(*points, -kHighestSavedScore, kHighestSavedScore);
    }
    p.money = std::clamp(p.money, 0, std::max(p.maxMoney, 0));
    p.powerSeconds = std::clamp(p.powerSeconds, 0, kLongestPowerSeconds);
    // The most a player holds: only the computer's game, which saves nothing,
    // starts with more lives.
    ClampLivesToMax(p);
    ClampArmourToMax(p);
    p.autoFireInterval = std::clamp(p.autoFireInterval, kMinSuperAutoFireInterval, kAutoFireInterval);
}

// Far beyond the screen, the warp's stars and the tally's text, yet well
// within what an int holds when a position or a speed is cast to one.
constexpr float kLargestPlayerFloat = 1.0e7f;

// A flag that is neither 0 nor 1, null when none is.
const char* FlagOutOfReach(const uint8_t* record, std::span<const SavedField> fields)
{
    for (const SavedField& f : fields) {
        if (f.kind != SAVED_FLAG) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            const int64_t v =
                SignedValue(LoadNative(record + f.offset + i * f.elementSize, f.elementSize), f.elementSize);
            if (v != 0 && v != 1) {
                return f.name;
            }
        }
    }
    return nullptr;
}

// A value no game of the player's could have reached refuses the file: the
// record is not one the game wrote. Runs after the record was brought within
// its tables and its reach.
const char* PlayerValueOutOfReach(const Player& p)
{
    if (const char* flag = FlagOutOfReach(BytesOf(p), kPlayerFieldList)) {
        return flag;
    }
    // A lost ship always has the time it comes back; without one it never would.
    if (p.destroyed && !DeadlineRunning(p.respawnAt)) {
        return "destroyed";
    }
    for (const SavedField& f : kPlayerFieldList) {
        if (f.kind != SAVED_FLOAT) {
            continue;
        }
        for (size_t i = 0; i < f.count; ++i) {
            float v = 0.0f;
            std::memcpy(&v, BytesOf(p) + f.offset + i * sizeof v, sizeof v);
            if (!(std::fabs(v) <= kLargestPlayerFloat)) {
                return f.name;
            }
        }
    }
    // Every meteor storm, perfect bonus level and perfect bonus of a game
    // came with a level of its own.
    if (p.stormPerfectStreak > p.level) {
        return "stormPerfectStreak";
    }
    if (!(p.bonusLevelCount >= 0.0f && p.bonusLevelCount <= static_cast<float>(p.level))) {
        return "bonusLevelCount";
    }
    if (p.perfectBonusCount < 0 || p.perfectBonusCount > p.level) {
        return "perfectBonusCount";
    }
    return nullptr;
}

// The player who resumes stands in the shop: his bonus level's result table,
// if he had one, has ended, and the next one must be shown for the warp to
// start. His warp is over and his ship back on its row: nothing but a warp
// moves a ship up or down, so a ship saved above or below it stays there,
// where it never meets a shot; and a warp ramp above 0 with no warp running
// holds every shot and pickup still for good.
const char* ShopPlayerValueOutOfReach(const Player& p)
{
    if (p.tallyDone) {
        return "tallyDone";
    }
    if (!(p.y >= g_shipStartY - kWarpShipLift && p.y <= g_shipStartY)) {
        return "y";
    }
    if (p.warpRunning > 0.0f) {
        return "warpRunning";
    }
    return nullptr;
}

// Float sums of many steps land a little beside the value the steps aim at.
constexpr float kStepSlack = 0.01f;

// What the shop holds of the shopping player's other floats, brought back as
// the game itself would: the shop's entry puts the warp at rest, steering
// holds the ship (and the mirror's anchor while it runs) in the flight area,
// the speed keeps within the base and the most EXTRA SPEED steps (one step
// below the base when LESS SPEED took it from just above), the shots' speed
// within its upgrades, and the result table's text within its pulse.
void KeepShopPlayerWithinReach(Player& p, const GameSession& s)
{
    PutWarpAtRest(p);
    const float left = static_cast<float>(kShipMinX);
    const float right = static_cast<float>(kScreenWidth - kShipMaxXGap);
    p.x = std::clamp(p.x, left, right);
    if (DeadlineRunning(p.mirrorUntil)) {
        p.mirrorAnchorX = std::clamp(p.mirrorAnchorX, left, right);
    }
    const float slowest = s.shipSpeedBase - s.shipSpeedStep - kStepSlack;
    const float fastest = s.shipSpeedBase + s.shipSpeedMaxSteps * s.shipSpeedStep + kStepSlack;
    p.speed = std::clamp(p.speed, slowest, fastest);
    p.bulletSpeed = std::clamp(p.bulletSpeed, 1.0f, kMaxBulletSpeed);
    p.tallyTickTimer = std::clamp(p.tallyTickTimer, 0.0f, 1.0f);
    p.tallyTextSize = std::clamp(p.tallyTextSize, kTallyTextSmallest - kTallyTextStep - kStepSlack,
                                 kTallyTextLargest + kTallyTextStep + kStepSlack);
    p.tallyTextStep = p.tallyTextStep < 0.0f ? -kTallyTextStep : kTallyTextStep;
}

// Far beyond the screen and any alien's speed, timer or frame, as the
// player's floats; hit points grow with the levels as the session's ships'
// do, and are held where the counts are.
const char* AlienValueOutOfReach(const Alien& a)
{
    for (const SavedField& f : kAlienFieldList) {
        if (f.kind != SAVED_FLOAT) {
            continue;
        }
        const bool hitPoints = std::strcmp(f.name, "hitPoints") == 0 || std::strcmp(f.name, "hitPointsPerLayer") == 0 ||
                               std::strcmp(f.name, "leaderSavedHitPoints") == 0;
        const float most = hitPoints ? static_cast<float>(kHighestSavedCount) : kLargestPlayerFloat;
        for (size_t i = 0; i < f.count; ++i) {
            float v = 0.0f;
            std::memcpy(&v, BytesOf(a) + f.offset + i * sizeof v, sizeof v);
            if (!(std::fabs(v) <= most)) {
                return f.name;
            }
        }
    }
    return nullptr;
}

// True when something had to be brought in. The shop's every frame makes
// the one player the shopper, and the resume does so again. A station's,
// a storm's and a promotion's player are set by a duel before it reads them,
// and a duel earlier in the run leaves its second player there. Only the
// title reads the mode before a demo, after the game, and puts it in force:
// a player's game holds none, or the one-player mode of a start-up no title
// frame has seen yet. The reserved word stays as read: nothing reads it, and
// it is saved again as it stands.
bool KeepSessionWithinReach(GameSession& s)
{
    const GameSession before = s;
    KeepCountsWithinReach(BytesOf(s), kSessionFieldList);
    s.savedPlayTime = std::clamp<int64_t>(s.savedPlayTime, 0, kLongestSavedPlayTime);
    s.shopPlayer = s.currentPlayer;
    for (int32_t* player : {&s.promotedPlayer, &s.memoryStationPlayer, &s.meteorStormPlayer}) {
        *player = std::clamp(*player, 0, kPlayingPlayers - 1);
    }
    if (s.gameModeBeforeDemo != MODE_ONE_PLAYER) {
        s.gameModeBeforeDemo = kDemoModeNone;
    }
    return std::memcmp(&before, &s, sizeof s) != 0;
}

// Each guard ship sets its level, and a player's level only grows. True when
// it had to be brought in.
bool KeepGuardShipLevelWithinReach(GameSession& s, const Player& shopping)
{
    const int32_t before = s.lastGuardShipLevel;
    s.lastGuardShipLevel = std::min(s.lastGuardShipLevel, shopping.level);
    return s.lastGuardShipLevel != before;
}

// One scratch copy serves every check, so a check allocates nothing large.
SavedGameState s_checkState;

}  // namespace

std::span<const SavedField> SavedPlayerFields() { return kPlayerFieldList; }
std::span<const SavedField> SavedAlienFields() { return kAlienFieldList; }
std::span<const SavedField> SavedSessionFields() { return kSessionFieldList; }
std::span<const SavedField> SavedGameLogFields() { return kGameLogFieldList; }

int32_t EncodeSavedDeadline(Deadline d, uint32_t now)
{
    if (d == kDeadlineOff) {
        return 0;
    }
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    const int64_t left = static_cast<int64_t>(d) - static_cast<int64_t>(now);
    if (left >= 0) {
        return static_cast<int32_t>(std::min(left + 1, kMost));
    }
    return static_cast<int32_t>(std::max(left, -kMost));
}

Deadline DecodeSavedDeadline(int32_t stored, uint32_t now)
{
    if (stored == 0) {
        return kDeadlineOff;
    }
    const int64_t at = static_cast<int64_t>(now) + (stored > 0 ? static_cast<int64_t>(stored) - 1 : stored);
    // A running deadline is never 0, and one far past or far ahead stays within the clock.
    return static_cast<Deadline>(std::clamp<int64_t>(at, 1, std::numeric_limits<uint32_t>::max()));
}

int64_t SaveHeaderToken(std::span<const uint8_t, kSaveHeaderSize> header)
{
    return static_cast<int64_t>(GetLittleEndian(header.data() + kSaveTokenOffset, sizeof(int64_t)));
}

void CaptureGameState(std::span<uint8_t, kSaveImageSize> image, uint32_t now)
{
    std::fill(image.begin(), image.end(), uint8_t{0});
    std::copy(g_saveFileForProgram.header.begin(), g_saveFileForProgram.header.end(), image.begin());
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        StoreRecord(BytesOf(g_players[p]), kPlayerFieldList,
                    image.data() + kSavePlayersOffset + p * kSavedPlayerRecordSize, PlayerImageOffset, now);
    }
    for (size_t field = 0; field < kAlienFields; ++field) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            const size_t slot = field * kAlienFieldSize + a;
            StoreRecord(BytesOf(g_aliens[field][a]), kAlienFieldList,
                        image.data() + kSaveAliensOffset + slot * kSavedAlienRecordSize, AlienImageOffset, now);
        }
    }
    for (size_t e = 0; e < kGameLogEntries; ++e) {
        StoreRecord(BytesOf(g_gameLog[e]), kGameLogFieldList,
                    image.data() + kSaveGameLogOffset + e * sizeof(GameLogEntry), SameOffset, now);
    }
    StoreRecord(BytesOf(g_session), kSessionFieldList, image.data() + kSaveSessionOffset, SameOffset, now);
}

const char* WriteSaveFile(const char* path)
{
    // Games are saved seldom (in the shop): the image and its stream, well
    // over a megabyte together, are held only while the file is written.
    const std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[kSaveImageSize]);
    const std::unique_ptr<uint8_t[]> stream(new (std::nothrow) uint8_t[kSaveFileMaxBytes]);
    if (!image || !stream) {
        return "no memory for the image and its stream";
    }
    CaptureGameState(std::span<uint8_t, kSaveImageSize>(image.get(), kSaveImageSize), g_nowMs);
    uLongf length = static_cast<uLongf>(kSaveFileMaxBytes);
    if (compressBound(static_cast<uLong>(kSaveImageSize)) > kSaveFileMaxBytes ||
        compress(stream.get(), &length, image.get(), static_cast<uLong>(kSaveImageSize)) != Z_OK) {
        return "the image could not be compressed";
    }
    return SysWriteFileAtomic(path, stream.get(), length) ? nullptr : SysLastFileError();
}

const char* ReadSaveFile(const char* path, std::vector<uint8_t>& image)
{
    image.clear();
    const SysPathKind kind = CheckUserFile(path);
    if (kind == SYS_PATH_MISSING) {
        return nullptr;
    }
    if (kind != SYS_PATH_FILE) {
        return "it is not a regular file";
    }
    std::vector<uint8_t> stream;
    if (!SysReadDiskFilePrefix(path, kSaveFileMaxBytes, stream)) {
        return "it cannot be read";
    }
    if (stream.empty()) {
        return "it is empty";
    }
    image.assign(kSaveImageSize, 0);
    uLongf length = static_cast<uLongf>(image.size());
    uLong used = static_cast<uLong>(stream.size());
    if (uncompress2(image.data(), &length, stream.data(), &used) != Z_OK) {
        image.clear();
        return "it is not a zlib stream of a saved game";
    }
    if (length != kSaveImageSize) {
        image.clear();
        return "it holds an image of the wrong size";
    }
    if (!std::equal(std::begin(kSaveMagic), std::end(kSaveMagic), image.begin())) {
        image.clear();
        return "it does not start with SDY";
    }
    if (static_cast<int32_t>(GetLittleEndian(image.data() + kSaveFormatTagOffset, 4)) !=
        g_saveFileForProgram.formatTag) {
        image.clear();
        return "its format tag is not this game's";
    }
    return nullptr;
}

const char* RestoreGameState(std::span<const uint8_t, kSaveImageSize> image, SavedGameState& out, uint32_t now)
{
    // Zeroed record by record: the whole copy is too large for a temporary.
    out.header.fill(0);
    out.players.fill(Player{});
    for (AlienField& field : out.aliens) {
        field.fill(Alien{});
    }
    out.gameLog.fill(GameLogEntry{});
    out.session = GameSession{};
    std::copy(image.begin(), image.begin() + kSaveHeaderSize, out.header.begin());
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        LoadRecord(BytesOf(out.players[p]), kPlayerFieldList,
                   image.data() + kSavePlayersOffset + p * kSavedPlayerRecordSize, PlayerImageOffset, now);
    }
    for (size_t field = 0; field < kAlienFields; ++field) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            const size_t slot = field * kAlienFieldSize + a;
            LoadRecord(BytesOf(out.aliens[field][a]), kAlienFieldList,
                       image.data() + kSaveAliensOffset + slot * kSavedAlienRecordSize, AlienImageOffset, now);
        }
    }
    for (size_t e = 0; e < kGameLogEntries; ++e) {
        LoadRecord(BytesOf(out.gameLog[e]), kGameLogFieldList,
                   image.data() + kSaveGameLogOffset + e * sizeof(GameLogEntry), SameOffset, now);
    }
    LoadRecord(BytesOf(out.session), kSessionFieldList, image.data() + kSaveSessionOffset, SameOffset, now);

    if (BrokenField(BytesOf(out.session), kSessionFieldList) != nullptr) {
        return "a session value is not finite or negative";
    }
    for (const Player& p : out.players) {
        if (BrokenField(BytesOf(p), kPlayerFieldList) != nullptr) {
            return "a player value is not finite or negative";
        }
    }
    for (const AlienField& field : out.aliens) {
        for (const Alien& a : field) {
            if (BrokenField(BytesOf(a), kAlienFieldList) != nullptr) {
                return "an alien value is not finite";
            }
        }
    }
    if (const char* refusal = SessionRefusal(out.session)) {
        return refusal;
    }
    static char s_reason[96];
    if (const char* field = SessionValueOutOfReach(out.session, kHighestSavedLevel)) {
        std::snprintf(s_reason, sizeof s_reason, "the session's %s is beyond what a game reaches", field);
        return s_reason;
    }

    // Table indexes and counters out of range are brought in rather than
    // refused: the game plays on with the nearest valid value. A value no
    // game reaches refuses the file before anything is logged as brought in.
    bool sessionKept = KeepSessionWithinReach(out.session);
    static Player s_before;
    std::array<bool, kPlayerSlots> playerKept{};
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        s_before = out.players[p];
        KeepPlayerWithinTables(out.players[p]);
        KeepPlayerWithinReach(out.players[p], now);
        if (const char* field = PlayerValueOutOfReach(out.players[p])) {
            std::snprintf(s_reason, sizeof s_reason, "player %d's %s is beyond what a game reaches",
                          static_cast<int>(p), field);
            return s_reason;
        }
        playerKept[p] = std::memcmp(&s_before, &out.players[p], sizeof(Player)) != 0;
    }
    const int32_t shopper = out.session.currentPlayer;
    Player& shopping = out.players[static_cast<size_t>(shopper)];
    if (const char* field = ShopPlayerValueOutOfReach(shopping)) {
        std::snprintf(s_reason, sizeof s_reason, "player %d's %s is beyond what a game saved in the shop holds",
                      static_cast<int>(shopper), field);
        return s_reason;
    }
    sessionKept = KeepGuardShipLevelWithinReach(out.session, shopping) || sessionKept;
    s_before = shopping;
    KeepShopPlayerWithinReach(shopping, out.session);
    playerKept[static_cast<size_t>(shopper)] =
        playerKept[static_cast<size_t>(shopper)] || std::memcmp(&s_before, &shopping, sizeof(Player)) != 0;
    for (size_t field = 0; field < kAlienFields; ++field) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            if (const char* name = AlienValueOutOfReach(out.aliens[field][a])) {
                std::snprintf(s_reason, sizeof s_reason, "alien %d of field %d's %s is beyond what a game reaches",
                              static_cast<int>(a), static_cast<int>(field), name);
                return s_reason;
            }
        }
    }
    if (sessionKept) {
        WriteDebugLog("Saved game: the session was brought within reach\r\n");
    }
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        if (playerKept[p]) {
            WriteDebugLogF("Saved game: player %d was brought within the game's tables\r\n", static_cast<int>(p));
        }
    }
    Alien before{};
    for (size_t field = 0; field < kAlienFields; ++field) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            Alien& alien = out.aliens[field][a];
            before = alien;
            KeepAlienWithinTables(alien);
            // A free record holds nothing of the game: only one in play is worth a line.
            if (before.active && std::memcmp(&before, &alien, sizeof(Alien)) != 0) {
                WriteDebugLogF("Saved game: alien %d of field %d was brought within the game's tables\r\n",
                               static_cast<int>(a), static_cast<int>(field));
            }
        }
    }
    return nullptr;
}

bool ReadSavedGame(const char* path, SavedGameState& out, uint32_t now)
{
    static std::vector<uint8_t> image;
    const char* refusal = ReadSaveFile(path, image);
    if (refusal == nullptr && image.size() == kSaveImageSize) {
        refusal = RestoreGameState(std::span<const uint8_t, kSaveImageSize>(image.data(), kSaveImageSize), out, now);
        if (refusal == nullptr) {
            return true;
        }
    }
    if (refusal != nullptr) {
        WriteDebugLogF("Saved game %s is not offered: %s\r\n", path, refusal);
    }
    return false;
}

void CommitGameState(const SavedGameState& state)
{
    g_saveFileForProgram.header = state.header;
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        CopyRecordFields(BytesOf(g_players[p]), BytesOf(state.players[p]), kPlayerFieldList);
    }
    for (size_t field = 0; field < kAlienFields; ++field) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            CopyRecordFields(BytesOf(g_aliens[field][a]), BytesOf(state.aliens[field][a]), kAlienFieldList);
        }
    }
    for (size_t e = 0; e < kGameLogEntries; ++e) {
        CopyRecordFields(BytesOf(g_gameLog[e]), BytesOf(state.gameLog[e]), kGameLogFieldList);
    }
    CopyRecordFields(BytesOf(g_session), BytesOf(state.session), kSessionFieldList);
}

bool SaveFileIsValid(const char* path) { return ReadSavedGame(path, s_checkState, g_nowMs); }

bool SavedGamePath(char* out, size_t size, int profile)
{
    return ProfileFilePath(out, size, profile, kSavedGameFileExtension);
}

bool SavedGameExists(int profile)
{
    char path[kSavedGamePathSize];
    if (!IsProfileIndex(profile) || !SavedGamePath(path, sizeof path, profile)) {
        return false;
    }
    return SaveFileIsValid(path);
}

bool LoadSavedGame(const char* path)
{
    if (!ReadSavedGame(path, s_checkState, g_nowMs)) {
        return false;
    }
    CommitGameState(s_checkState);
    return true;
}
