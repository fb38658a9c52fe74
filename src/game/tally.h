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
    int32_t cashLeft;       // credits still to count
    int32_t rankStepsLeft;  // rank steps still to count
    int32_t perfectsLeft;   // perfect bonus levels still to count
    int32_t hitShown;       // hit percentage counted so far
    int32_t hitPercent;     // 0..100
    int64_t totalPoints;
    int64_t cashPoints;
    int64_t perfectPoints;
    int64_t perfectsCounted;
    int64_t rankPoints;
    int64_t rankStepsCounted;  // also the next entry of g_tallyRankPoints
    int64_t hitPoints;
};

inline constexpr int kTallyRanks = 32;
inline constexpr int64_t kPerfectPoints = 100000;
inline constexpr int64_t kHitPercentPoints = 1000;
inline constexpr int64_t kCashPointsPerCredit = 100;
inline constexpr uint32_t kTallyFirstPageMs = 3000;
inline constexpr uint32_t kTallyPageMs = 5000;

// The points of each rank step; a player of rank r gets the first r.
extern const std::array<int64_t, kTallyRanks> g_tallyRankPoints;

// ---- Each game end: EndGame fills them, the pages read them.
extern std::array<TallyEntry, 2> g_tally;
extern int32_t g_tallyPage;  // 1 bonus tally, 2 rings or duel result
extern int32_t g_gameOverNextPage;
extern int32_t g_gameOverPageStart;  // ms of the frame clock
extern int32_t g_tallyStepMs;        // delay before the next step
extern int32_t g_tallyStepAt;        // time of the last step
extern int32_t g_tallyCounting;      // StepTally's last result
// The tip the bonus page shows, 1..18; 0 shows none.
extern int32_t g_endTipIndex;
// ---- Kept for the whole program
extern int32_t g_gameOverPageMs;  // 30,000 at program start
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
