/*
 * Counts what each player still holds at the end of a game (credits, rank, perfect bonus levels,
 * hit percentage) into bonus points one step at a time, and drives the two game-over pages.
 * PrepareTally fills an entry from a player record. StepTally moves every active entry on by one
 * step and leaves the shortest delay asked for in stepMs, for the caller that paces the count.
 * Each frame, RunGameOver lets SkipWithSpace finish the count and turn the page, then RunPages
 * times the pages, picks the screen and, after the second page, adds the totals to the scores.
 * Once gameOverTallyDone is set, the next frame leads to name entry or the title.
 */
#include "game/tally.h"

#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/saturating.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "game/endgame.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <algorithm>
#include <cmath>

// Step k pays entry k, so rank r earns the sum of the first r entries. Rank 10, for example, earns
// 20000 + 30000 + … + 90000 + 100000 + 200000 = 740000.
const std::array<int64_t, kTallyRanks> g_tallyRankPoints = {
    20000,    30000,    40000,    50000,    60000,    70000,    80000,    90000,     // 0..7
    100000,   200000,   300000,   400000,   500000,   600000,   700000,   800000,    // 8..15
    1000000,  2000000,  3000000,  4000000,  5000000,                                 // 16..20
    10000000, 10000000, 10000000, 10000000, 10000000, 10000000, 10000000, 10000000,  // 21..28
    10000000, 10000000, 50000000,                                                    // 29..31
};

TallyForProgram g_tallyForProgram{};
// Sets every field back to its in-class default, including page 1 and the 30000 ms page length.
void ResetTallyForProgram() { g_tallyForProgram = TallyForProgram{}; }
TallyForGame g_tallyForGame;

void ResetTallyForGame() { g_tallyForGame = TallyForGame{}; }

namespace {

// Subtracted from the page start so that the hall of fame page after the tally counts as already
// 10 s old.
constexpr int kHallOfFameLeadMs = 10000;
constexpr int kHallOfFameAfterTallyMs = 5000;
// Delays in milliseconds that StepEntry asks for: a longer pause closes each category and a
// shorter one separates the steps inside it.
constexpr int32_t kCashLastDelay = 300;
constexpr int32_t kCashDelay = 100;
constexpr int32_t kRankDelay = 300;
constexpr int32_t kPerfectDelay = 150;
constexpr int32_t kHitDelay = 75;
constexpr int32_t kCategoryEndDelay = 300;
constexpr int32_t kIdleDelay = 500;
// What StepTally leaves in stepMs when no entry is looked at (players is 0).
constexpr int32_t kNoStepDelay = 1000;

int TallyPlayers()
{
    // Both two-player modes tally two entries; every other mode tallies entry 0 only.
    return g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? 2 : 1;
}

// One step of one entry: the delay it asks for, or 0 when it had nothing
// left to count.
int32_t StepEntry(TallyEntry& t)
{
    // Categories are counted in a fixed order: cash, then rank, then perfects, then hits. Each
    // call advances only the first one that still has something left.
    if (t.cashLeft > 0) {
        // The chunk is the largest power of ten up to 10,000,000 that does not exceed the credits
        // left. For 250 credits the steps are 100 and 100, then five of 10. Each step is worth 100
        // points per credit, and the step that reaches 0 asks for the longer delay.
        int32_t chunk = 10000000;
        while (chunk > t.cashLeft) {
            chunk /= 10;
        }
        t.cashLeft -= chunk;
        const int64_t points = kCashPointsPerCredit * chunk;
        t.cashPoints += points;
        t.totalPoints += points;
        return t.cashLeft == 0 ? kCashLastDelay : kCashDelay;
    }
    if (t.rankStepsLeft > 0) {
        // A damaged saved game can carry a rank past the table.
        const size_t step = static_cast<size_t>(std::clamp<int64_t>(t.rankStepsCounted, 0, kTallyRanks - 1));
        const int64_t points = g_tallyRankPoints[step];
        t.rankStepsCounted += 1;
        t.rankStepsLeft -= 1;
        t.rankPoints += points;
        t.totalPoints += points;
        return kRankDelay;
    }
    if (t.perfectsLeft > 0) {
        t.perfectsCounted += 1;
        t.perfectsLeft -= 1;
        t.perfectPoints += kPerfectPoints;
        t.totalPoints += kPerfectPoints;
        return t.perfectsLeft == 0 ? kCategoryEndDelay : kPerfectDelay;
    }
    // The shown percentage climbs by one per step until it equals hitPercent. Each point is worth
    // kHitPercentPoints.
    if (t.hitShown != t.hitPercent) {
        t.hitShown += 1;
        t.hitPoints += kHitPercentPoints;
        t.totalPoints += kHitPercentPoints;
        return t.hitShown == t.hitPercent ? kCategoryEndDelay : kHitDelay;
    }
    return 0;
}

// Sets up every burst sprite, centred on the screen, for the rings page. Sprite i has size 20 /
// 1.5^i and alpha 255 − 25i, floored at 0, so sprite 2 has size about 8.9 and alpha 205. Each
// sprite gets a random tint.
void ArmRingsPage()
{
    const float cx = kScreenWidth / 2.0f;
    const float cy = kScreenHeight / 2.0f;
    for (int i = 0; i < kBurstSprites; ++i) {
        BurstSprite& s = g_burstsForProgram.sprites[static_cast<size_t>(i)];
        s.active = 1;
        s.picture = g_texGameover;
        s.size = 20.0f / static_cast<float>(std::pow(1.5, i));
        s.height = 1.0f;
        s.x = cx;
        s.y = cy;
        s.alpha = static_cast<float>(std::max(0, 255 - 25 * i));
        s.red = RandInt(0, 255);
        s.green = RandInt(0, 255);
        s.blue = RandInt(0, 255);
    }
    // The first two sprites are overridden afterwards: sprite 0 becomes an opaque, untinted skull
    // and sprite 1 keeps its ring picture but loses the random tint.
    BurstSprite& skull = g_burstsForProgram.sprites[0];
    skull.picture = g_texSkull;
    skull.red = skull.green = skull.blue = 255;
    skull.alpha = 255.0f;
    BurstSprite& white = g_burstsForProgram.sprites[1];
    white.red = white.green = white.blue = 255;
}

void SkipWithSpace()
{
    Player& p0 = g_players[0];
    // While SPACE is up or input is locked, the key counts as released. A held SPACE therefore
    // acts only once, after a release.
    if (!SysKeyDown(GK_SPACE) || g_inputLock != 0) {
        p0.fireReleased = 1;
        return;
    }
    if (!p0.fireReleased) {
        return;
    }
    const int players = TallyPlayers();
    // Runs the rest of the count in one go, so every total is final before the page turns.
    do {
        g_tallyForProgram.counting = StepTally(players) ? 1 : 0;
    } while (g_tallyForProgram.counting);
    // Locks input and clears fireReleased, so the same press cannot also skip the next page.
    SetInputLock();
    g_tallyForProgram.gameOverNextPage = 1;
    p0.fireReleased = 0;
}

// True when the frame ends here.
bool RunPages()
{
    // Turning a page restarts the starfield and the rings and stamps the page start. Pages 1 and 2
    // then run for kTallyPageMs.
    if (g_tallyForProgram.gameOverNextPage) {
        g_tallyForProgram.gameOverNextPage = 0;
        g_attractCycleForProgram.advance = 0;  // the attract pages do not advance meanwhile
        ResetStarfield();
        g_tallyForProgram.gameOverPageStart = static_cast<int32_t>(g_nowMs);
        ArmRingsPage();
        g_tallyForProgram.page += 1;
        if (g_tallyForProgram.page <= 2) {
            g_tallyForProgram.gameOverPageMs = kTallyPageMs;
            return true;
        }
        // Leaving page 2 adds each tallied total to its player's score, saturating rather than
        // overflowing. It then resets page to 1 for the next game and marks the tally done.
        g_players[0].score = SaturatingAdd(g_players[0].score, g_tallyForProgram.entries[0].totalPoints);
        if (TallyPlayers() == 2) {
            g_players[1].score = SaturatingAdd(g_players[1].score, g_tallyForProgram.entries[1].totalPoints);
        }
        g_screenCallback = g_frontEnd.runBlankScreen;
        g_tallyForProgram.page = 1;
        g_tallyForGame.gameOverTallyDone = 1;
        ResetDrawQueues();
        return true;
    }
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past the
    // stored start.
    const uint32_t since = g_nowMs - static_cast<uint32_t>(g_tallyForProgram.gameOverPageStart);
    if (since > static_cast<uint32_t>(g_tallyForProgram.gameOverPageMs)) {
        SetInputLock();
        g_tallyForProgram.gameOverNextPage = 1;
    }
    ResetDrawQueues();
    if (g_tallyForProgram.page == 1) {
        g_screenCallback = g_frontEnd.runGameBonusesScreen;
    } else {
        // Page 2 shows the duel result when both ships played together, and the rings otherwise.
        g_screenCallback = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_frontEnd.runDuelResultScreen
                                                                           : g_frontEnd.runGameOverRingsScreen;
    }
    return false;
}

}  // namespace

void PrepareTally(int slot, int player)
{
    // A slot or player index out of range leaves the tally untouched.
    if (slot < 0 || slot >= static_cast<int>(g_tallyForProgram.entries.size()) || player < 0 ||
        player >= kPlayerSlots) {
        return;
    }
    g_tallyForProgram.stepAt = static_cast<int32_t>(g_nowMs);
    Player& p = g_players[static_cast<size_t>(player)];
    TallyEntry& t = g_tallyForProgram.entries[static_cast<size_t>(slot)];
    t = TallyEntry{};
    // Negative money counts as no credits. Rank is clamped into 0..kTallyRanks.
    t.cashLeft = std::max(0, p.money);
    t.rankStepsLeft = std::clamp(p.rank, 0, kTallyRanks);
    // The float count of perfect levels is truncated into 0..1,000,000. NaN and infinity count as
    // 0.
    t.perfectsLeft =
        std::isfinite(p.bonusLevelCount) ? static_cast<int32_t>(std::clamp(p.bonusLevelCount, 0.0f, 1.0e6f)) : 0;
    // Writes into the player record itself, so later readers of shotsFired see at least 1.
    if (p.shotsFired == 0) {
        p.shotsFired = 1;
    }
    t.hitPercent = HitPercent(p.hits, p.shotsFired);
}

bool StepTally(int players)
{
    // Starts from kNoStepDelay and takes the minimum over entries. A finished entry contributes
    // kIdleDelay. Example: one entry stepping cash (100) and one finished (500) leave 100. Two
    // finished entries leave 500 and return false.
    g_tallyForProgram.stepMs = kNoStepDelay;
    bool stepped = false;
    const int count = std::clamp(players, 0, static_cast<int>(g_tallyForProgram.entries.size()));
    for (int i = 0; i < count; ++i) {
        const int32_t delay = StepEntry(g_tallyForProgram.entries[static_cast<size_t>(i)]);
        if (delay > 0) {
            stepped = true;
            g_tallyForProgram.stepMs = std::min(g_tallyForProgram.stepMs, delay);
        } else {
            g_tallyForProgram.stepMs = std::min(g_tallyForProgram.stepMs, kIdleDelay);
        }
    }
    return stepped;
}

void RunGameOver()
{
    // F7 is the frame's common step: a second one here took two pictures.
    SkipWithSpace();
    // Until the pages are over, the frame only counts and shows pages.
    if (!g_tallyForGame.gameOverTallyDone) {
        RunPages();
        return;
    }

    // The cycle leaves from the hall of fame, its time already up.
    g_attractCycleForProgram.page = kHallOfFamePage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs) - kHallOfFameLeadMs;
    g_attractCycleForProgram.pageDuration = kHallOfFameAfterTallyMs;
    // The hall of fame shows the time trial table after a time trial, and the table of the set
    // difficulty otherwise.
    g_session.hallOfFameTable = g_session.gameMode == MODE_TIME_TRIAL ? kTimeTrialTable : g_settings.difficulty;

    if (ProfileGameEnded()) {
        // The best score takes the tally's bonus whether or not the game placed.
        Player& p = CurrentPlayer();
        if (g_session.gameMode == MODE_ONE_PLAYER) {
            RecordProfileHighScore(g_currentProfile, p.score);
        }
        if (g_session.gameMode == MODE_TIME_TRIAL) {
            RecordProfileTimeTrialScore(g_currentProfile, p.score);
        }
    }

    // Autoplay games never look for places.
    bool placed = false;
    if (!g_autoplay) {
        if (TallyPlayers() == 2) {
            // Both players are looked up: the second call runs first and is not short-circuited,
            // so each player's place fields are filled.
            placed = FindHiscorePlaces(1);
            placed = FindHiscorePlaces(0) || placed;
        } else {
            placed = FindHiscorePlaces(0);
        }
    }
    if (placed && !DemoRunning()) {
        // Clears the new marks left in the tables by earlier games before the name entry inserts
        // this game's entries.
        if (DecodeHiscores()) {
            for (int p = 0; p < kHiscorePlayers; ++p) {
                ClearStormTableNewFlags(p);
            }
            // One loop for every mode: a time trial has one player, and those without a place clear nothing.
            for (int p = 0; p < kHiscorePlayers; ++p) {
                if (g_session.gameMode == MODE_TIME_TRIAL) {
                    ClearTimeTrialNewFlags(p);
                } else {
                    ClearModeTableNewFlags(p);
                }
            }
            EncodeHiscores();
        }
        // The name entry starts with the first player holding a mode place, then the first holding
        // a storm place, else player 0.
        int current = -1;
        for (int p = 0; p < kHiscorePlayers && current < 0; ++p) {
            current = g_hiscoresForProgram.placePlayer[p];
        }
        for (int p = 0; p < kHiscorePlayers && current < 0; ++p) {
            current = g_hiscoresForProgram.stormPlacePlayer[p];
        }
        g_session.currentPlayer = std::max(0, current);
        OpenNameEntry();
        if (ProfileGameEnded()) {
            RecordProfileGameStatistics();
        }
        ClearHiscoreWorkCopy();
        return;
    }

    // Without a place, the game returns to the title with input locked and the attract cycle set
    // to advance.
    g_gameState = GS_MAIN_MENU;
    g_attractCycleForProgram.titleEntered = 1;
    g_screenCallback = g_frontEnd.runTitleScreen;
    ConfineMouseUnlessWindowed();
    ResetDrawQueues();
    ResetStarfield();
    SetInputLock();
    g_attractCycleForProgram.advance = 1;  // the attract pages move on at the next frame
    ClearHiscoreWorkCopy();
}
