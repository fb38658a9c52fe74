// The timed texts of the play field and the bonus level's result table. The
// play-field screens call DrawTimedMessages once a frame as one of their
// layers; it draws every message whose deadline runs (core/messages.h and
// the GET READY lines) and runs the table: the count of the aliens killed,
// their points and the PERFECT BONUS, whose award grows from one perfect
// bonus level to the next.
#pragma once

#include "core/deadlines.h"

#include <array>
#include <cstdint>

inline constexpr int kPerfectBonusTextSize = 33;  // 32 characters
inline constexpr int kPerfectBonusAmountFirst = 14;
inline constexpr int kPerfectBonusAmountLast = 23;
inline constexpr int kPerfectBonusAwardCount = 10;
inline constexpr int64_t kFirstPerfectBonus = 10000;
inline constexpr int64_t kLastPerfectBonus = 10000000;
inline constexpr int kTablePlayers = 2;

// ---- Kept for the whole program
// The PERFECT BONUS line of each player of the table; the amount field
// (characters 14..23) shows what he was paid. One text per player, so that
// in the duel each line shows its own amount.
extern char g_perfectBonusText[kTablePlayers][kPerfectBonusTextSize];
// Thousands of points, by the session's perfect-bonus step.
extern const std::array<int64_t, kPerfectBonusAwardCount> g_perfectBonusAwards;
// The perfect-bonus line waits until this has passed since the last count.
extern Deadline g_bonusResultsStepMs;
// The flares that sweep over the table, never reset.
extern float g_resultsFlareX;
extern float g_resultsFlareSpeed;

// Draws the hot-key confirmation, the blinking warning, the centre message,
// the GET READY lines and the result table, in this order.
void DrawTimedMessages();
