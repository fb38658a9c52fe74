// The timed texts of the play field and the bonus level's result table. The
// play-field screens call DrawTimedMessages once a frame as one of their
// layers; it draws every message whose deadline runs (core/messages.h and
// the GET READY lines) and runs the table: the count of the aliens killed,
// their points and the PERFECT BONUS, whose award grows from one perfect
// bonus level to the next.
#pragma once

#include "core/deadlines.h"
#include "core/session.h"

#include <array>
#include <cstdint>

inline constexpr int kPerfectBonusTextSize = 33;  // 32 characters
inline constexpr int kPerfectBonusAmountFirst = 14;
inline constexpr int kPerfectBonusAmountLast = 23;
inline constexpr int kPerfectBonusAwardCount = kPerfectBonusStepCount;
inline constexpr int64_t kFirstPerfectBonus = 10000;
inline constexpr int64_t kLastPerfectBonus = 10000000;
inline constexpr int kTablePlayers = 2;

// Thousands of points, by the session's perfect-bonus step.
extern const std::array<int64_t, kPerfectBonusAwardCount> g_perfectBonusAwards;

// ---- Kept for the whole program: the result table writes its line and its
// step as it counts, and its flares sweep on from where they were.
struct GameMessagesForProgram {
    // The PERFECT BONUS line of each player of the table; the amount field
    // (characters 14..23) shows what he was paid. One text per player, so that
    // in the duel each line shows its own amount.
    char perfectBonusText[kTablePlayers][kPerfectBonusTextSize] = {"PERFECT BONUS     10.000  POINTS",
                                                                   "PERFECT BONUS     10.000  POINTS"};
    // The perfect-bonus line waits until this has passed since the last count.
    Deadline bonusResultsStepMs = kDeadlineOff;
    // The flares that sweep over the table, never reset by a game.
    float resultsFlareX = 100.0f;
    float resultsFlareSpeed = 14.0f;
    bool operator==(const GameMessagesForProgram&) const = default;
};
extern GameMessagesForProgram g_gameMessagesForProgram;
void ResetGameMessagesForProgram();

// The centre message while it lasts (the title's pages show it too).
void DrawCentreMessage();
// Draws the hot-key confirmation, the blinking warning, the centre message,
// the GET READY lines and the result table, in this order.
void DrawTimedMessages();
