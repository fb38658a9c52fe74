// The end-of-game tally and the game-over pages. What a player still holds
// when his game ends (credits, rank, perfect bonus levels, hit percentage) is
// counted up into bonus points step by step, with a rhythm of its own, on the
// first of two timed pages; SPACE finishes the count and turns the page. After
// the second page the totals go onto the scores, and the game hands over to
// the hiscore name entry when someone placed, else to the title.
#pragma once

#include <array>
#include <cstdint>

struct TallyEntry {
    int32_t cashLeft = 0;       // credits still to count
    int32_t rankStepsLeft = 0;  // rank steps still to count
    int32_t perfectsLeft = 0;   // perfect bonus levels still to count
    int32_t hitShown = 0;       // hit percentage counted so far
    int32_t hitPercent = 0;     // 0..100
    int64_t totalPoints = 0;
    int64_t cashPoints = 0;
    int64_t perfectPoints = 0;
    int64_t perfectsCounted = 0;
    int64_t rankPoints = 0;
    int64_t rankStepsCounted = 0;  // also the next entry of g_tallyRankPoints
    int64_t hitPoints = 0;
    bool operator==(const TallyEntry&) const = default;
};

inline constexpr int kTallyRanks = 32;
inline constexpr int64_t kPerfectPoints = 100000;
inline constexpr int64_t kHitPercentPoints = 1000;
inline constexpr int64_t kCashPointsPerCredit = 100;
inline constexpr uint32_t kTallyFirstPageMs = 3000;
inline constexpr uint32_t kTallyPageMs = 5000;

// The points of each rank step; a player of rank r gets the first r.
extern const std::array<int64_t, kTallyRanks> g_tallyRankPoints;

// ---- Kept for the whole program: each game's end fills the tally before
// its pages read it, so a new game has nothing here to set back.
struct TallyForProgram {
    std::array<TallyEntry, 2> entries{};
    int32_t page = 1;  // 1 bonus tally, 2 rings or duel result
    int32_t gameOverNextPage = 0;
    int32_t gameOverPageStart = 0;  // ms of the frame clock
    int32_t stepMs = 0;             // delay before the next step
    int32_t stepAt = 0;             // time of the last step
    int32_t counting = 0;           // StepTally's last result
    // The tip the bonus page shows, 1..18; 0 shows none.
    int32_t endTipIndex = 0;
    int32_t gameOverPageMs = 30000;
    bool operator==(const TallyForProgram&) const = default;
};
extern TallyForProgram g_tallyForProgram;
void ResetTallyForProgram();
// ---- Reset for each game
struct TallyForGame {
    // The pages are over and the totals are on the scores.
    int32_t gameOverTallyDone = 0;
    bool operator==(const TallyForGame&) const = default;
};
extern TallyForGame g_tallyForGame;
void ResetTallyForGame();

// Fills tally slot from player record `player`; a player who never fired is
// given one shot, so his percentage is 0.
void PrepareTally(int slot, int player);
// One counting step for the first `players` entries; true when any entry
// counted something.
bool StepTally(int players);
// One frame of GS_GAME_OVER.
void RunGameOver();
