/*
 * Keeps a profile's lifetime figures, records, shields, secrets and start-of-game rewards, always
 * through the profile store's working record. A change runs BeginProfileChange, edits
 * g_profileRecord, then either CommitProfileChange or DropProfileChange; a read runs ReadProfile
 * and must end with ClearProfileRecord before any other profile call, because every call decodes
 * into that same record. The formatters fill g_textBuffer with a screen text and g_statValue with
 * its number. ApplyProfileStartBonuses copies the record, clears it, then uses several formatters
 * for their side values. Shield and secret awards change the record and can chain into a second
 * change of their own.
 */
#include "persist/profilestats.h"

#include "core/bonusweights.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/ranks.h"
#include "core/saturating.h"
#include "core/session.h"
#include "engine/scorepopups.h"
#include "engine/strings.h"
#include "engine/timestamps.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "platform/window.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/soundstems.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

// The number behind the last formatted text; the formatters that format without owning a figure
// put back the value it held before their call.
int64_t g_statValue = 0;
// The rank FormatProfileHighestRank last settled on, 0 once a rank above the available ones was
// forgotten.
int32_t g_highestRankShown = 0;
uint8_t g_viewingOtherProfile = 0;

ProfileStatsForGame g_profileStatsForGame;

// Each field goes back to the value its declaration gives.
void ResetProfileStatsForGame() { g_profileStatsForGame = ProfileStatsForGame{}; }

// The play field records secrets through this; the store sits above it.
void (*g_recordGameSecretFn)(int pos) = RecordGameSecret;

namespace {

// Record times are ticks of 100 ns: 10000 per millisecond, 10,000,000 per second.
constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMs;
constexpr int64_t kMsPerMinute = 60000;
// The figure a missing fastest time leaves in g_statValue.
constexpr int64_t kNoTimeValue = 9999999999LL;
// A record still at its start value (kNoFastestTime) was never set: it reads
// as no time, not as the 1 M, 39.999 SEC its ticks would give.
constexpr char kNoTimeText[] = "--.--- SEC";
// Times with more whole minutes than these limits print as no time.
constexpr int kFastestLevelMaxMinutes = 43;
constexpr int kFastestStormMaxMinutes = 14;
constexpr int kMaxRanksAvailable = 32;
constexpr int kBonusShieldLevels = 500;
constexpr int kBonusShieldPercent = 74;
constexpr int kBonusLevelScale = 450;
constexpr int32_t kHighCreditCap = 999990;
// A shield reset costs this many credits, and only when the player holds more than it.
constexpr int32_t kShieldResetCreditsAbove = 500000;
constexpr int kBonusLevelShield = 4;
constexpr int kAllSecretsShield = 8;

void SetText(const char* text) { CopyTextCut(g_textBuffer, sizeof g_textBuffer, text); }

// Every formatter starts here: with no profile the text is empty and the
// value 0, so no screen reads a stale figure.
bool BeginFormat(int n)
{
    // Both are cleared before the read, so a false return still leaves an empty text and a 0
    // figure.
    g_textBuffer[0] = '\0';
    g_statValue = 0;
    return ReadProfile(n);
}

void FormatGrouped(int64_t value)
{
    FormatGroupedNumber(value, g_textBuffer, sizeof g_textBuffer);
    g_statValue = value;
}

// Only the six single bits 1 to 32 are shields; 0, combinations and larger bits are refused.
bool IsShieldBit(int bit) { return bit == 1 || bit == 2 || bit == 4 || bit == 8 || bit == 16 || bit == 32; }

int CountSetFlags(const uint8_t* flags, int count)
{
    return static_cast<int>(std::count_if(flags, flags + count, [](uint8_t f) { return f != 0; }));
}

bool TimeTrial() { return g_session.gameMode == MODE_TIME_TRIAL; }

void AddToScore(Player& p, int64_t points)
{
    // The player index is clamped to the table, so a stray currentPlayer reads the first or last
    // multiplier instead of memory past the table.
    const int64_t multiplier =
        g_scoreMultiplier[static_cast<size_t>(std::clamp(g_session.currentPlayer, 0, kPlayerSlots - 1))];
    int64_t gain = 0;
    // Either an overflowing product or an overflowing sum pins the score at the int64 maximum
    // rather than letting it wrap negative.
    if (__builtin_mul_overflow(points, multiplier, &gain) || __builtin_add_overflow(p.score, gain, &p.score)) {
        p.score = std::numeric_limits<int64_t>::max();
    }
}

// The big pop-up of the secrets and shields bonus at the screen's centre.
void PayBigBonus(Player& p)
{
    AddToScore(p, kSecretsBonusScore);
    SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, kSecretsBonusScore, true);
}

// The shields, secrets and order start over; the bonus-level figures are
// scaled down to 450 levels; the player pays for it in credits and is paid
// in score. On the working record.
void ResetShieldProgress(bool normalizeBonusLevels)
{
    // Works on a record the caller has already begun a change on; the caller commits it.
    ProfileRecord& r = g_profileRecord;
    r.shields = 0;
    std::memset(r.secretFound, 0, kSecretPictureCount);
    r.mostSecretsInOneGame = 0;
    std::fill(std::begin(r.shieldOrder), std::end(r.shieldOrder), int16_t{0});
    r.shieldOrderCount = 0;
    r.shieldOrderState = -1;
    if (normalizeBonusLevels) {
        NormalizeBonusLevelFigures(r);
    }
    Player& p = CurrentPlayer();
    // Example: 620,000 credits become 120,000, while 400,000 stay as they are.
    if (p.money > kShieldResetCreditsAbove) {
        p.money -= kShieldResetCreditsAbove;
    }
    PayBigBonus(p);
}

// The bit the order machine of shield stage 2 accepts next, 0 for none.
int NextShieldInOrder(int state)
{
    // The accepted order is 1, 2, 4, 8, 16, 32, with -1 as the start; 32 is handed out here only
    // as the step after 16, and every other state gives 0, which no shield bit matches.
    switch (state) {
        case -1:
            return 1;
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
            return state * 2;
        default:
            return 0;
    }
}

// steps counts speed increments above the session's base; a fractional step count is allowed.
void SetSpeed(Player& p, float steps) { p.speed = g_session.shipSpeedBase + steps * g_session.shipSpeedStep; }

// Only raises the weapon: a stronger one already held is kept.
void WeaponAtLeast(Player& p, int weapon) { p.weapon = static_cast<int16_t>(std::max<int>(p.weapon, weapon)); }

void SuperAutoFire(Player& p)
{
    p.superAutoFire = 1;
    p.autoFireInterval = kSuperAutoFireInterval;
    p.autoFire = 1;
}

}  // namespace

// ---- Totals

void AddProfileHits(int n, int64_t hits)
{
    if (BeginProfileChange(n)) {
        // SaturatingAdd keeps a long run of additions from wrapping the total.
        g_profileRecord.totalHits = SaturatingAdd(g_profileRecord.totalHits, hits);
        CommitProfileChange(n);
    }
}

void AddProfileShotsFired(int n, int64_t shots)
{
    if (BeginProfileChange(n)) {
        g_profileRecord.totalShotsFired = SaturatingAdd(g_profileRecord.totalShotsFired, shots);
        CommitProfileChange(n);
    }
}

void AddProfileLevelsPlayed(int n, int64_t levels)
{
    if (BeginProfileChange(n)) {
        g_profileRecord.totalLevelsPlayed = SaturatingAdd(g_profileRecord.totalLevelsPlayed, levels);
        CommitProfileChange(n);
    }
}

void AddProfileGamesPlayed(int n)
{
    if (BeginProfileChange(n)) {
        // The pending count is added and then zeroed, so a second call before more games are
        // counted adds nothing but still rewrites the file.
        g_profileRecord.totalGamesPlayed =
            SaturatingAdd(g_profileRecord.totalGamesPlayed, g_profileStatsForGame.gamesToCount);
        g_profileStatsForGame.gamesToCount = 0;
        CommitProfileChange(n);
    }
}

void AddProfileBonusLevels(int n, int64_t perfect, int64_t played)
{
    if (BeginProfileChange(n)) {
        g_profileRecord.perfectBonusLevels = SaturatingAdd(g_profileRecord.perfectBonusLevels, perfect);
        g_profileRecord.bonusLevelsPlayed = SaturatingAdd(g_profileRecord.bonusLevelsPlayed, played);
        // The session's bonus-level counters are zeroed once they are in the profile, so the same
        // levels are never added twice.
        g_session.perfectBonusLevels = 0;
        g_session.bonusLevelsPlayed = 0;
        CommitProfileChange(n);
    }
}

void AddProfilePlayTime(int n, int64_t stop, int64_t start, int64_t paused)
{
    if (!BeginProfileChange(n)) {
        return;
    }
    // Set before the record is saved, so the rest of the game can tell play time went in for this
    // game.
    g_profileStatsForGame.playTimeAdded = 1;
    g_profileRecord.totalPlayTime = SaturatingAdd(g_profileRecord.totalPlayTime, PlaySpan(stop, start, paused));
    CommitProfileChange(n);
}

// ---- Records

namespace {

template <typename T>
void KeepBest(int n, T ProfileRecord::*field, int64_t value)
{
    if (!BeginProfileChange(n)) {
        return;
    }
    // The stored field is compared in its own type, the new value first clamped to that type: with
    // an int32 field, 3,000,000,000 is held as 2,147,483,647.
    T& stored = g_profileRecord.*field;
    const int64_t held = std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    // An equal value is not a new best; the change is dropped, which still draws the filler a
    // write would.
    if (held <= stored) {
        DropProfileChange(n);
        return;
    }
    stored = static_cast<T>(held);
    CommitProfileChange(n);
}

// A fastest time: kept when ticks beat the stored one.
void KeepFastest(int n, int64_t ProfileRecord::*field, int64_t ticks)
{
    // Needs the change already begun by the caller, since it reads the working record directly; an
    // equal time is not kept.
    if (ticks >= g_profileRecord.*field) {
        DropProfileChange(n);
        return;
    }
    g_profileRecord.*field = ticks;
    CommitProfileChange(n);
}

void RaiseLevel100Flag(int64_t score)
{
    // The flag is raised from the value passed in, whether or not it beat the stored record, and
    // never in time trial.
    if (!TimeTrial() && score > kLevel100MedalScore) {
        CurrentPlayer().scoreAtLevel100Flag = 1;
    }
}

}  // namespace

void RecordProfileHighScore(int n, int64_t score) { KeepBest(n, &ProfileRecord::highScore, score); }
void RecordProfileStormScore(int n, int64_t score) { KeepBest(n, &ProfileRecord::stormHighScore, score); }
void RecordProfileTimeTrialScore(int n, int64_t score) { KeepBest(n, &ProfileRecord::timeTrialHighScore, score); }
void RecordProfileMoney(int n, int64_t credits) { KeepBest(n, &ProfileRecord::mostMoney, credits); }
void RecordProfileRank(int n, int rank) { KeepBest(n, &ProfileRecord::highestRank, rank); }
void RecordProfileLevelReached(int n, int level) { KeepBest(n, &ProfileRecord::highestLevel, level); }
// The last guard of a percentage the loader holds to 0..100: a larger one
// would be put back to 0 at the next start.
void RecordProfileHitPercent(int n, int percent)
{
    KeepBest(n, &ProfileRecord::bestHitPercent, std::clamp(percent, 0, 100));
}

void RecordProfileScoreAtLevel100(int n, int64_t score)
{
    // Without a profile KeepBest would do nothing, but the flag on the player would still be
    // raised; this check keeps both off.
    if (!IsProfileIndex(n)) {
        return;
    }
    KeepBest(n, &ProfileRecord::scoreAtLevel100, score);
    RaiseLevel100Flag(score);
}

void RecordProfileLevelTime(int n, int64_t ticks)
{
    // Times of 0 or below, or past kMaxRecordedLevelTicks, are dropped before any change begins,
    // so they draw no filler.
    if (ticks < 1 || ticks > kMaxRecordedLevelTicks || !BeginProfileChange(n)) {
        return;
    }
    KeepFastest(n, &ProfileRecord::fastestLevel, ticks);
}

void RecordProfileStormTime(int n, int64_t ticks)
{
    // A storm takes seconds: 0 ticks is a clock fault, and kept it would stand as a record no one could beat.
    if (ticks < 1 || !BeginProfileChange(n)) {
        return;
    }
    KeepFastest(n, &ProfileRecord::fastestStorm, ticks);
}

// ---- Simple reads and writes

namespace {

template <typename T, typename Read>
T ReadField(int n, T fallback, Read read)
{
    // No profile or an unreadable slot gives the fallback, and the record is already zero then.
    if (!ReadProfile(n)) {
        return fallback;
    }
    const T value = read(g_profileRecord);
    ClearProfileRecord();
    return value;
}

template <typename Change>
void ChangeProfile(int n, Change change)
{
    // The change callback runs on the decoded record and is always committed, whether or not it
    // changed anything.
    if (BeginProfileChange(n)) {
        change(g_profileRecord);
        CommitProfileChange(n);
    }
}

}  // namespace

int GetProfileShields(int n)
{
    return ReadField(n, 0, [](const ProfileRecord& r) { return static_cast<int>(r.shields); });
}

int GetProfileShieldStage(int n)
{
    return ReadField(n, 0, [](const ProfileRecord& r) { return static_cast<int>(r.shieldStage); });
}

int GetProfileRanksAvailable(int n)
{
    // A profile that cannot be read reports 20 available ranks.
    return ReadField(n, 20, [](const ProfileRecord& r) { return static_cast<int>(r.ranksAvailable); });
}

int64_t GetProfileScoreAtLevel100(int n)
{
    return ReadField(n, int64_t{0}, [](const ProfileRecord& r) { return r.scoreAtLevel100; });
}

bool HasAllProfileShields(int n) { return (GetProfileShields(n) & kAllShields) == kAllShields; }

bool IsProfileSecretFound(int n, int pos)
{
    // Positions are 1-based, and anything outside 1..kProfileSecretFlags reads as not found
    // without touching the store.
    if (pos < 1 || pos > kProfileSecretFlags) {
        return false;
    }
    return ReadField(n, false, [pos](const ProfileRecord& r) { return r.secretFound[pos - 1] != 0; });
}

void SetProfileRanksAvailable(int n, int count)
{
    ChangeProfile(n, [count](ProfileRecord& r) { r.ranksAvailable = count; });
}

void SetProfileHighCreditCap(int n)
{
    ChangeProfile(n, [](ProfileRecord& r) { r.highCreditCap = 1; });
}

void AdvanceProfileShieldStage(int n)
{
    // The stage stops at 3, so further calls only rewrite the same value.
    ChangeProfile(n, [](ProfileRecord& r) { r.shieldStage = std::min(r.shieldStage + 1, 3); });
}

void ClearProfileSecrets(int n)
{
    ChangeProfile(n, [](ProfileRecord& r) { std::memset(r.secretFound, 0, kSecretPictureCount); });
}

void ClearProfileShieldOrder(int n)
{
    ChangeProfile(n, [](ProfileRecord& r) {
        std::fill(std::begin(r.shieldOrder), std::end(r.shieldOrder), int16_t{0});
        r.shieldOrderCount = 0;
    });
}

void ClearProfileShields(int n, int mask)
{
    ChangeProfile(n, [mask](ProfileRecord& r) {
        // The order machine restarts at -1 as well.
        r.shieldOrderState = -1;
        // mask ^ kAllShields keeps the shield bits mask does not name; any bit outside kAllShields
        // survives only if mask names it.
        r.shields &= mask ^ kAllShields;
    });
}

void NormalizeProfileBonusLevelStats(int n)
{
    ChangeProfile(n, [](ProfileRecord& r) { NormalizeBonusLevelFigures(r); });
}

// ---- Texts

// The time texts count the real milliseconds and days of the ticks: read as
// a calendar date, a time past an hour or a month would wrap into its fields.
int64_t FormatRecordTime(int64_t ticks, int maxMinutes, char* out, int outSize)
{
    // Negative ticks count as 0. Example: 653,210,000 ticks are 65,321 ms: 1 minute, 5 seconds and
    // 321 ms, printed "1 M, 5.321 SEC".
    const int64_t ms = std::max<int64_t>(ticks, 0) / kTicksPerMs;
    const int64_t minutes = ms / kMsPerMinute;
    const int seconds = static_cast<int>(ms / 1000 % 60);
    const int millis = static_cast<int>(ms % 1000);
    if (minutes > maxMinutes) {
        std::snprintf(out, static_cast<size_t>(outSize), "--.--- SEC");
    } else if (minutes > 0) {
        std::snprintf(out, static_cast<size_t>(outSize), "%d M, %d.%03d SEC", static_cast<int>(minutes), seconds,
                      millis);
    } else {
        std::snprintf(out, static_cast<size_t>(outSize), "%d.%03d SEC", seconds, millis);
    }
    // The whole milliseconds are returned even when the text says no time, so callers can still
    // compare the figure.
    return ms;
}

void FormatPlayTime(int64_t ticks, char* out, int outSize)
{
    // Example: 37,250,000,000 ticks are 3,725 seconds: 0 days, 1 hour, 2 minutes, 5 seconds,
    // printed " 1H,  2M,  5SEC".
    const int64_t seconds = std::max<int64_t>(ticks, 0) / kTicksPerSecond;
    const int64_t days = seconds / 86400;
    const int hours = static_cast<int>(seconds / 3600 % 24);
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int secs = static_cast<int>(seconds % 60);
    const size_t size = static_cast<size_t>(outSize);
    if (days > 0) {
        std::snprintf(out, size, "%1" PRId64 "D,%2dH,%2dM,%2dSEC", days, hours, minutes, secs);
    } else if (hours > 0) {
        std::snprintf(out, size, "%2dH, %2dM, %2dSEC", hours, minutes, secs);
    } else if (minutes > 0) {
        std::snprintf(out, size, "%2d M, %2d SEC", minutes, secs);
    } else {
        std::snprintf(out, size, "%2d SECONDS", secs);
    }
}

void FormatProfileHighScore(int n)
{
    if (BeginFormat(n)) {
        FormatGrouped(g_profileRecord.highScore);
        ClearProfileRecord();
    }
}

void FormatProfileTimeTrialScore(int n)
{
    if (BeginFormat(n)) {
        FormatGrouped(g_profileRecord.timeTrialHighScore);
        ClearProfileRecord();
    }
}

void FormatProfileScoreAtLevel100(int n)
{
    if (BeginFormat(n)) {
        const int64_t score = g_profileRecord.scoreAtLevel100;
        // The record is cleared before the flag is raised, as RaiseLevel100Flag works on the
        // player, not the store.
        ClearProfileRecord();
        FormatGrouped(score);
        RaiseLevel100Flag(score);
    }
}

void FormatProfileHitPercent(int n)
{
    if (BeginFormat(n)) {
        g_statValue = g_profileRecord.bestHitPercent;
        ClearProfileRecord();
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%d %%", static_cast<int>(g_statValue));
    }
}

void FormatProfilePerfectBonusRatio(int n)
{
    // This text owns no figure: g_statValue is saved before BeginFormat zeroes it and is put back
    // after, so the caller's previous figure survives.
    const int64_t kept = g_statValue;
    if (BeginFormat(n)) {
        // PercentOf turns the two counts into a whole percentage for the text.
        const int64_t percent = PercentOf(g_profileRecord.perfectBonusLevels, g_profileRecord.bonusLevelsPlayed);
        ClearProfileRecord();
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%" PRId64 " %%", percent);
        g_statValue = kept;
    }
}

void FormatProfileSecretsFound(int n)
{
    if (BeginFormat(n)) {
        // Counts the non-zero flags among the first 30, those with a picture, and keeps that count
        // as the figure.
        g_statValue = CountSetFlags(g_profileRecord.secretFound, kSecretPictureCount);
        ClearProfileRecord();
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%d OUT OF %d", static_cast<int>(g_statValue),
                      kSecretPictureCount);
    }
}

void FormatProfileMostSecrets(int n)
{
    if (BeginFormat(n)) {
        g_statValue = g_profileRecord.mostSecretsInOneGame;
        ClearProfileRecord();
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%d", static_cast<int>(g_statValue));
    }
}

void FormatProfileLevelsPlayed(int n)
{
    if (BeginFormat(n)) {
        g_statValue = g_profileRecord.totalLevelsPlayed;
        ClearProfileRecord();
        // The figure is printed through int, so only its int value appears on screen.
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%d", static_cast<int>(g_statValue));
    }
}

void FormatProfilePlayTime(int n)
{
    const int64_t kept = g_statValue;
    if (BeginFormat(n)) {
        const int64_t ticks = g_profileRecord.totalPlayTime;
        ClearProfileRecord();
        FormatPlayTime(ticks, g_textBuffer, sizeof g_textBuffer);
        g_statValue = kept;
    }
}

void FormatProfileFastestLevel(int n)
{
    if (!BeginFormat(n)) {
        return;
    }
    const int64_t ticks = g_profileRecord.fastestLevel;
    ClearProfileRecord();
    // No time and a time past the limit both leave kNoTimeValue when no record exists; a real
    // record replaces it below with its milliseconds.
    g_statValue = kNoTimeValue;
    if (ticks >= kNoFastestTime) {
        SetText(kNoTimeText);
        return;
    }
    g_statValue = FormatRecordTime(ticks, kFastestLevelMaxMinutes, g_textBuffer, sizeof g_textBuffer);
    if (!TimeTrial()) {
        // A side effect for the coming game: a fastest level of at most 1 second raises the
        // power-up time limit to kLongestPowerSeconds, one of at most 2 seconds to 60; slower
        // records leave it unchanged, and time trial never changes it.
        if (g_statValue <= 1000) {
            g_session.powerSecondsMax = kLongestPowerSeconds;
        } else if (g_statValue <= 2000) {
            g_session.powerSecondsMax = 60;
        }
    }
}

void FormatProfileFastestStorm(int n)
{
    if (BeginFormat(n)) {
        const int64_t ticks = g_profileRecord.fastestStorm;
        ClearProfileRecord();
        if (ticks >= kNoFastestTime) {
            g_statValue = kNoTimeValue;
            SetText(kNoTimeText);
            return;
        }
        g_statValue = FormatRecordTime(ticks, kFastestStormMaxMinutes, g_textBuffer, sizeof g_textBuffer);
    }
}

void FormatProfileHighestRank(int n)
{
    // Like the ratio and play-time texts, this one hands back the figure it found.
    const int64_t kept = g_statValue;
    if (!BeginFormat(n)) {
        return;
    }
    g_statValue = kept;
    g_highestRankShown = g_profileRecord.highestRank;
    const bool aboveAvailable = g_profileRecord.ranksAvailable < g_highestRankShown;
    // The record must be zero before ChangeProfile, which decodes the slot afresh into the same
    // working record.
    ClearProfileRecord();
    if (aboveAvailable) {
        // A rank the profile cannot hold any more is forgotten.
        ChangeProfile(n, [](ProfileRecord& r) { r.highestRank = 0; });
        g_highestRankShown = 0;
    }
    if (g_viewingOtherProfile && g_highestRankShown > kFirstPictureRank) {
        SetText("???");
    } else {
        std::snprintf(g_textBuffer, sizeof g_textBuffer, "%s", RankTitle(g_highestRankShown));
    }
}

// ---- Rewards

ProfileStartRewards ApplyProfileStartBonuses()
{
    // With no readable profile the rewards come back at their defaults and the player is not
    // touched.
    ProfileStartRewards rewards;
    const int n = ProfileWhoseChoicesApply();
    if (!ReadProfile(n)) {
        return rewards;
    }
    // A copy lets the record be cleared at once, since the formatters and awards below decode into
    // the working record themselves.
    const ProfileRecord r = g_profileRecord;
    ClearProfileRecord();
    Player& p = CurrentPlayer();
    const GameSession& s = g_session;
    const bool timeTrial = TimeTrial();

    if (r.highCreditCap) {
        p.maxMoney = kHighCreditCap;
    }
    if (!timeTrial) {
        const int64_t best = r.highScore;
        // The thresholds are cumulative and run in rising order, so a later one can override an
        // earlier one: a best of 300,000,000 gets 10 bullets, speed 3, auto-fire, weapon 1, one
        // armour and 1000 credits, the 1000 replacing the 500.
        if (best > 4999999) {
            p.bullets = 10;
        }
        if (best > 7499999) {
            SetSpeed(p, 3.0f);
        }
        if (best > 9999999) {
            p.autoFire = 1;
        }
        if (best > 19999999) {
            WeaponAtLeast(p, 1);
        }
        if (best > 49999999) {
            SetArmourCount(p, 1);
        }
        if (best > 99999999) {
            p.money = 500;
        }
        if (best > 249999999) {
            p.money = 1000;
        }
        if (best > 499999999) {
            SetArmourCount(p, 2);
        }
        if (best > 999999999) {
            WeaponAtLeast(p, 2);
        }
    } else {
        const int64_t best = r.timeTrialHighScore;
        const size_t player = static_cast<size_t>(std::clamp(g_session.currentPlayer, 0, kPlayerSlots - 1));
        // Each deadline is taken from the player's power seconds at the moment it is set; the 30
        // seconds given above 8,999,999 come after both multiplier deadlines.
        const auto powerEnd = [&p] { return g_nowMs + static_cast<uint32_t>(std::max(p.powerSeconds, 0)) * 1000u; };
        if (best > 4999999) {
            g_scoreMultiplier[player] = 2;
            p.x2Until = powerEnd();
            p.x5Until = kDeadlineOff;
        }
        if (best > 5999999) {
            p.scoopUntil = powerEnd();
            RestartScoopBeam();
        }
        if (best > 6999999) {
            // The x5 multiplier replaces x2 and turns the x2 deadline off.
            g_scoreMultiplier[player] = 5;
            p.x5Until = powerEnd();
            p.x2Until = kDeadlineOff;
        }
        if (best > 7999999) {
            p.autoFire = 1;
        }
        if (best > 8999999) {
            SetSpeed(p, 3.0f);
            p.powerSeconds = 30;
        }
        if (best > 9999999) {
            SetSpeed(p, 6.0f);
        }
        if (best > 14999999) {
            SuperAutoFire(p);
        }
        if (best > 16999999) {
            SetSpeed(p, s.shipSpeedMaxSteps);
        }
        if (best > 19999999) {
            rewards.longTimeTrialClock = true;
        }
    }

    // Called for their side effects, not their texts: the fastest-level one can change the
    // session's power limit, and the secrets one leaves the found count in g_statValue for the
    // check below.
    FormatProfilePerfectBonusRatio(n);
    FormatProfilePlayTime(n);
    FormatProfileFastestLevel(n);
    FormatProfileFastestStorm(n);
    FormatProfileSecretsFound(n);
    // With all 30 pictured secrets a player already at full armour gets 2000 credits instead of
    // more armour.
    if (!timeTrial && g_statValue == kSecretPictureCount) {
        if (ArmourCount(p) == kMaxArmour) {
            p.money = 2000;
        } else {
            SetArmourCount(p, kMaxArmour);
        }
        WeaponAtLeast(p, 4);
    }

    if (!timeTrial) {
        if (r.scoreAtLevel100 > kLevel100MedalScore) {
            p.scoreAtLevel100Flag = 1;
        }
        // Levels played unlock rewards cumulatively; from 10,000 on, some single, double and
        // triple shot bonuses lose their weight and so stop appearing.
        const int32_t levels = r.totalLevelsPlayed;
        if (levels > 999) {
            p.autoFireKept = 1;
        }
        if (levels > 2499) {
            p.aimDrawReduction = kAimDrawReward;
        }
        if (levels > 4999) {
            p.gemCounterOn = 1;
        }
        if (levels > 9999) {
            g_bonusWeights[BONUS_SINGLE_SHOT] = 0;
        }
        if (levels > 14999) {
            g_bonusWeights[BONUS_DOUBLE_SHOT] = 0;
        }
        if (levels > 19999) {
            p.blueMoneyOn = 1;
        }
        if (levels > 24999) {
            g_bonusWeights[BONUS_TRIPLE_SHOT] = 0;
        }
        if (levels > 34999) {
            p.stormMultiplierOn = 1;
        }
        if (levels > 49999) {
            WeaponAtLeast(p, 3);
        }
        if (levels > 74999) {
            p.bulletSpeed = std::max(p.bulletSpeed, 1.25f);
        }
        if (levels > 99999) {
            SetSpeed(p, 0.5f * s.shipSpeedMaxSteps);
            p.bullets = 25;
            // Half of the session's power limit, which FormatProfileFastestLevel may just have
            // raised.
            p.powerSeconds = s.powerSecondsMax / 2;
            p.money = 5000;
        }
    }

    // Run for g_highestRankShown, which is 0 if the stored rank was just forgotten.
    FormatProfileHighestRank(n);
    if (g_highestRankShown == kHighestRank) {
        p.powerSeconds = s.powerSecondsMax;
        p.money = 25000;
        p.bulletSpeed = 1.5f;
        p.weapon = 8;
        p.alienLock = 1;
        SuperAutoFire(p);
    }
    return rewards;
}

void AwardProfileShield(int n, int bit)
{
    if (!IsShieldBit(bit) || !BeginProfileChange(n)) {
        return;
    }
    ProfileRecord& r = g_profileRecord;
    bool orderCompleted = false;
    // Only stage 2 runs the order machine: a wrong bit sends it back to -1, the right one moves it
    // on, and 32 right after 16 completes it.
    if (r.shieldStage == 2) {
        if (r.shieldOrderState == 16 && bit == 32) {
            orderCompleted = true;
        } else if (bit == NextShieldInOrder(r.shieldOrderState)) {
            r.shieldOrderState = bit;
        } else {
            r.shieldOrderState = -1;
        }
    }

    if (orderCompleted) {
        r.shieldStage = 3;
        // On completion the bonus-level figures are scaled only if more than 450 bonus levels were
        // played; the bit 32 itself is not added to the shields.
        ResetShieldProgress(r.bonusLevelsPlayed > kBonusLevelScale);
        ShowCentreMessage("**** *  PLANET RANKS NOW AVAILABLE  * ****", kCentreStyleRandom, 7000);
        for (const int voice : {VOICE_PLANET, VOICE_RANK, VOICE_AVAILABLE}) {
            QueueSpeech(g_voiceSamples[voice], 40, 1);
        }
    } else {
        // A shield already held is not listed again; the order list only grows while it has room.
        if ((r.shields & bit) == 0) {
            r.shields |= bit;
            if (r.shieldOrderCount >= 0 && r.shieldOrderCount < kProfileShieldOrderSize) {
                r.shieldOrder[r.shieldOrderCount] = static_cast<int16_t>(bit);
                r.shieldOrderCount += 1;
            }
        }
        // At stage 3, holding every shield earns one more planet rank, up to 32, and starts the
        // shields over.
        if (r.shieldStage == 3 && (r.shields & kAllShields) == kAllShields && r.ranksAvailable < kMaxRanksAvailable) {
            ResetShieldProgress(true);
            const bool secondShip = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER && g_session.currentPlayer == 1;
            ShowCentreMessage("NEW PLANET RANK AVAILABLE", secondShip ? 4 : 1, 5000);
            const int voices[][2] = {{VOICE_NEW, 40}, {VOICE_PLANET, 40}, {VOICE_RANK, 200}, {VOICE_AVAILABLE, 40}};
            for (const auto& [voice, gap] : voices) {
                QueueSpeech(g_voiceSamples[voice], gap, 1);
            }
            // Raised after ResetShieldProgress, which leaves ranksAvailable alone.
            r.ranksAvailable = std::min(r.ranksAvailable + 1, kMaxRanksAvailable);
        }
    }
    // Every accepted bit is committed, even one that changed nothing.
    CommitProfileChange(n);
}

void CheckBonusLevelShield(int n)
{
    if (!ReadProfile(n)) {
        return;
    }
    // Read first and cleared, since AwardProfileShield begins its own change on the working
    // record.
    const int32_t played = g_profileRecord.bonusLevelsPlayed;
    const int32_t perfect = g_profileRecord.perfectBonusLevels;
    ClearProfileRecord();
    // Needs at least 500 bonus levels and a perfect share above 74 percent.
    if (played >= kBonusShieldLevels && PercentOf(perfect, played) > kBonusShieldPercent &&
        (GetProfileShields(g_currentProfile) & kBonusLevelShield) == 0) {
        AwardProfileShield(n, kBonusLevelShield);
    }
}

void MarkProfileSecretFound(int n, int pos)
{
    if (!BeginProfileChange(n)) {
        return;
    }
    Player& p = CurrentPlayer();
    // The player's count is rebuilt from the first 30 flags of its per-game list, not taken from a
    // running total.
    p.secretsCount = static_cast<int32_t>(
        std::count_if(p.secretsFound, p.secretsFound + kSecretPictureCount, [](int32_t f) { return f != 0; }));

    ProfileRecord& r = g_profileRecord;
    bool newFlag = false;
    if (pos >= 1 && pos <= kProfileSecretFlags && r.secretFound[pos - 1] == 0) {
        r.secretFound[pos - 1] = 1;
        newFlag = true;
        QueueSpeech(g_voiceSamples[VOICE_SECRETFOUND], 50, 0);
    }
    bool newRecord = false;
    if (p.secretsCount > r.mostSecretsInOneGame) {
        r.mostSecretsInOneGame = p.secretsCount;
        newRecord = true;
    }
    // A most-secrets figure past 30 falls back to 0.
    if (r.mostSecretsInOneGame > kSecretPictureCount) {
        r.mostSecretsInOneGame = 0;
    }
    // The big bonus is paid only when this call's new flag completes all 30 in one game and that
    // game's count is a new record.
    if (newFlag && newRecord && p.secretsCount == kSecretPictureCount) {
        PayBigBonus(p);
        char message[kMessageSize];
        CopyTextCut(message, sizeof message, g_messagesForProgram.centreMessage);
        ShowCentreMessage(message, kCentreStyleRandom, 7000);
    }
    // Counted before the commit, which zeroes the record.
    const bool allFound = CountSetFlags(r.secretFound, kSecretPictureCount) == kSecretPictureCount;
    // The change must be committed before AwardProfileShield, which decodes the slot again and
    // would otherwise lose these flags.
    CommitProfileChange(n);
    if (allFound && (GetProfileShields(g_currentProfile) & kAllSecretsShield) == 0) {
        AwardProfileShield(n, kAllSecretsShield);
    }
}

int GetShieldIconX(int bit)
{
    // Icons sit 64 pixels apart by bit; bit 1 and every other value give 0.
    switch (bit) {
        case 2:
            return 64;
        case 4:
            return 128;
        case 8:
            return 192;
        case 16:
            return 256;
        case 32:
            return 320;
        default:
            return 0;
    }
}

void RecordGameSecret(int pos)
{
    // Only one-player games with a profile whose choices apply record secrets, and only positions
    // 1..kSecretSlots.
    if (g_session.gameMode != MODE_ONE_PLAYER || ProfileWhoseChoicesApply() < 0 || pos < 1 || pos > kSecretSlots) {
        return;
    }
    CurrentPlayer().secretsFound[pos - 1] = 1;
    MarkProfileSecretFound(g_currentProfile, pos);
}
