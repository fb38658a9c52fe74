// What a profile collects and gives back: lifetime totals and best values,
// the game's secrets, the six shields with their planet ranks, the texts the
// profile screens show, and the start rewards a profile's records earn at
// the beginning of each game. Each operation takes a profile index n; no
// profile (-1 or any index outside the loaded ones) does nothing and reads
// as 0 or the stated default. A change decodes the profile, changes it,
// encodes it and rewrites its file (persist/profiles.h), unless a caller
// gathers its changes for one write (HoldProfileWrites); a record that is not
// beaten writes nothing. The callers decide
// when a game counts: only a logged-in profile playing one player or the
// time trial outside the demo.
//
// Profiles are outside input: totals saturate at their field's maximum and
// every ratio is computed in 64 bits or double, so a hostile profile cannot
// overflow anything.
#pragma once

#include <cstdint>

// The value of the statistic formatted last (the start rewards and the
// profile window's lamps compare it with their thresholds); the text is in
// g_textBuffer (engine/strings.h).
extern int64_t g_statValue;
// The rank read by the last FormatProfileHighestRank.
extern int32_t g_highestRankShown;
// The profile window shows another player's profile: ranks above 21 stay
// hidden.
extern uint8_t g_viewingOtherProfile;

// ---- Reset for each game
struct ProfileStatsForGame {
    int32_t gamesToCount = 1;   // games waiting to be added to the profile
    uint8_t playTimeAdded = 0;  // this game's play time is in the profile
    bool operator==(const ProfileStatsForGame&) const = default;
};
extern ProfileStatsForGame g_profileStatsForGame;
void ResetProfileStatsForGame();

inline constexpr int kShieldBitCount = 6;
inline constexpr int kAllShields = 63;
// A fastest time above this is no time.
inline constexpr int64_t kMaxRecordedLevelTicks = 9999999998LL;
// A score at level 100 above this earns the level-100 medals.
inline constexpr int64_t kLevel100MedalScore = 199999999;
inline constexpr int64_t kSecretsBonusScore = 250000000;

// ---- Totals (each saturates at its field's maximum, never below 0)
void AddProfileHits(int n, int64_t hits);
void AddProfileShotsFired(int n, int64_t shots);
void AddProfileLevelsPlayed(int n, int64_t levels);
// Adds g_profileStatsForGame.gamesToCount, which becomes 0.
void AddProfileGamesPlayed(int n);
// Also zeroes the game's two bonus-level counters of the session.
void AddProfileBonusLevels(int n, int64_t perfect, int64_t played);
// The play between start and stop less the pauses (all in ticks); sets
// g_profileStatsForGame.playTimeAdded. A negative span adds nothing.
void AddProfilePlayTime(int n, int64_t stop, int64_t start, int64_t paused);

// ---- Records (each keeps the best)
void RecordProfileHighScore(int n, int64_t score);
void RecordProfileStormScore(int n, int64_t score);
void RecordProfileTimeTrialScore(int n, int64_t score);
void RecordProfileMoney(int n, int64_t credits);
void RecordProfileRank(int n, int rank);
void RecordProfileLevelReached(int n, int level);
void RecordProfileHitPercent(int n, int percent);
// Outside the time trial a score above kLevel100MedalScore also raises the
// current player's scoreAtLevel100Flag.
void RecordProfileScoreAtLevel100(int n, int64_t score);
// Ticks 1..kMaxRecordedLevelTicks below the stored time.
void RecordProfileLevelTime(int n, int64_t ticks);
// Ticks of at least 1 below the stored time.
void RecordProfileStormTime(int n, int64_t ticks);

// ---- Simple reads and writes
int GetProfileShields(int n);
int GetProfileShieldStage(int n);
int GetProfileRanksAvailable(int n);  // 20 for no profile
// 0 for no profile.
int64_t GetProfileScoreAtLevel100(int n);
bool HasAllProfileShields(int n);
// Secret pos, 1-based; false for a position outside the flags.
bool IsProfileSecretFound(int n, int pos);
void SetProfileRanksAvailable(int n, int count);
void SetProfileHighCreditCap(int n);
void AdvanceProfileShieldStage(int n);  // at most 3
void ClearProfileSecrets(int n);        // the first kSecretPictureCount flags
void ClearProfileShieldOrder(int n);
// The shields outside mask stay; any bit above 32 goes too.
void ClearProfileShields(int n, int mask);
void NormalizeProfileBonusLevelStats(int n);

// ---- Texts for the profile screens, into g_textBuffer. With no profile the
// text is empty and g_statValue 0.
void FormatProfileHighScore(int n);
void FormatProfileTimeTrialScore(int n);
void FormatProfileScoreAtLevel100(int n);
void FormatProfileHitPercent(int n);
void FormatProfilePerfectBonusRatio(int n);
void FormatProfileSecretsFound(int n);
void FormatProfileMostSecrets(int n);
void FormatProfileLevelsPlayed(int n);
void FormatProfilePlayTime(int n);
// Outside the time trial a fastest level of at most 2 s raises the game's
// power time to 60 s, of at most 1 s to 90 s.
void FormatProfileFastestLevel(int n);
void FormatProfileFastestStorm(int n);
void FormatProfileHighestRank(int n);

// The texts of a time in ticks, as the formatters write them (out holds at
// least 32 characters): "--.--- SEC" above maxMinutes whole minutes, else
// "%d M, %d.%03d SEC" or "%d.%03d SEC". Returns the time in whole
// milliseconds.
int64_t FormatRecordTime(int64_t ticks, int maxMinutes, char* out, int outSize);
// Days, hours, minutes and seconds of a play time in ticks.
void FormatPlayTime(int64_t ticks, char* out, int outSize);

// ---- Rewards
// The start rewards of the logged-in profile for the current player, when
// its choices apply (one player or the time trial, no demo). The rewards
// that belong to units above the profile store come back for the caller.
struct ProfileStartRewards {
    bool longTimeTrialClock = false;  // the time trial ends at now + 241 s
};
inline constexpr uint32_t kLongTimeTrialMs = 241000;
ProfileStartRewards ApplyProfileStartBonuses();
// Awards shield bit (1, 2, 4, 8, 16 or 32) and follows the order machine of
// shield stage 2; other bits do nothing.
void AwardProfileShield(int n, int bit);
// 500 bonus levels with more than 74 % perfect earn shield 4.
void CheckBonusLevelShield(int n);
// Secret pos (1-based) found by the current player in this game.
void MarkProfileSecretFound(int n, int pos);
// The x of a shield's medal picture: 2 -> 64 .. 32 -> 320, else 0.
int GetShieldIconX(int bit);

// The logged-in profile plays one player outside the demo: the game's
// secrets count for it. Records secret pos (1-based) in the current player's
// record and in the profile; does nothing otherwise.
void RecordGameSecret(int pos);
