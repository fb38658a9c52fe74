// The timed messages and the bonus level's result table, drawn into the
// queues with fake picture handles and read back glyph by glyph.
#include "levelflow_fixture.h"
#include "queue_text.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "engine/debris.h"
#include "engine/text.h"
#include "game/levelflow.h"
#include "game/messages.h"
#include "game/pauseddeadlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixture::CountAt;
using fixture::QueuedAlike;

// Every deadline the messages read starts off and the game is playing, so a test sees only the
// messages it shows itself.
struct Messages : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        fixture::FakeHudPictures();
        ResetMessagesForGame();
        g_levelFlowForGame.getReadyMessageUntil = kDeadlineOff;
        g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
        g_gameMessagesForProgram.bonusResultsStepMs = kDeadlineOff;
        g_gameState = GS_PLAYING;
    }
    // One frame of the messages at `now`, on empty queues.
    static void DrawAt(uint32_t now)
    {
        // The clock is set before drawing so that deadlines are compared with `now`. The queues
        // are emptied first, so every count comes from this one frame.
        g_nowMs = now;
        ResetDrawQueues();
        DrawTimedMessages();
    }
};

// Each plain kind, by the picture and row that only it uses.
struct PlainCase {
    const char* name;
    void (*show)(uint32_t ms);
    Deadline& (*until)();
    SysTexture* (*font)();
    float y;
};

// The font and row pairs are told apart: small font at row 1, big font at rows 300, 400 and 250.
const PlainCase kPlain[] = {
    {"hot key", [](uint32_t ms) { ShowHotkeyMessage("SOUND ON", ms); },
     []() -> Deadline& { return g_messagesForGame.hotkeyMessageUntil; }, [] { return g_texSmallFont; }, 1.0f},
    {"warning", [](uint32_t ms) { ShowBlinkMessage("WARP MALFUNCTION", ms); },
     []() -> Deadline& { return g_messagesForGame.blinkMessageUntil; }, [] { return g_texBigFont; }, 300.0f},
    {"centre", [](uint32_t ms) { ShowCentreMessage("D E M O", 2, ms); },
     []() -> Deadline& { return g_messagesForGame.centreMessageUntil; }, [] { return g_texBigFont; }, 400.0f},
    {"get ready",
     [](uint32_t ms) {
         // GET READY has no show call here, so its line and its deadline are filled in directly,
         // relative to the current clock.
         std::strcpy(g_levelFlowForGame.getReadyLines[0], "GET READY");
         g_levelFlowForGame.getReadyMessageUntil = g_nowMs + ms;
     },
     []() -> Deadline& { return g_levelFlowForGame.getReadyMessageUntil; }, [] { return g_texBigFont; }, 250.0f},
};

TEST_F(Messages, EachShowsThroughTheFrameOfItsDeadlineAndIsGoneAfter)
{
    for (const PlainCase& c : kPlain) {
        SCOPED_TRACE(c.name);
        const uint32_t start = g_nowMs;
        c.show(1000);
        // The deadline is inclusive: the message still draws at start + 1000, and at start + 1001
        // it is gone and its deadline is reset to off.
        DrawAt(start + 1000);  // the deadline's own frame
        EXPECT_GT(CountAt(false, c.font(), c.y), 0);
        EXPECT_EQ(c.until(), start + 1000);
        DrawAt(start + 1001);
        EXPECT_EQ(CountAt(false, c.font(), c.y), 0);
        EXPECT_EQ(c.until(), kDeadlineOff);
        // The clock is put back so that each kind starts from the same time.
        g_nowMs = start;
    }
}

TEST_F(Messages, APauseHidesThreeKindsAndKeepsTheirTimeButNotGetReady)
{
    const uint32_t start = g_nowMs;
    for (const PlainCase& c : kPlain) {
        c.show(1000);
    }
    PauseGame();
    // Long past every deadline, still paused: nothing expires, GET READY shows.
    DrawAt(start + 900);
    // Even before any deadline has passed, the pause hides the hot key, warning and centre lines.
    EXPECT_EQ(CountAt(false, g_texSmallFont, 1.0f), 0);
    EXPECT_EQ(CountAt(false, g_texBigFont, 300.0f), 0);
    EXPECT_EQ(CountAt(false, g_texBigFont, 400.0f), 0);
    EXPECT_GT(CountAt(false, g_texBigFont, 250.0f), 0);
    DrawAt(start + 5000);
    // At start + 5000, still paused, all three deadlines still read start + 1000, because nothing
    // expires during the pause.
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, start + 1000);
    EXPECT_EQ(g_messagesForGame.blinkMessageUntil, start + 1000);
    EXPECT_EQ(g_messagesForGame.hotkeyMessageUntil, start + 1000);
    EXPECT_EQ(CountAt(false, g_texBigFont, 400.0f), 0);

    // The resume is timed by the fixture clock, 5000 ms after start. Each message's remaining 1000
    // ms is added to it, which gives start + 6000.
    fixture::s_clock = start + 5000;
    ResumeGame();
    // The second they had left when the pause began is still theirs.
    for (Deadline d : {g_messagesForGame.centreMessageUntil, g_messagesForGame.blinkMessageUntil,
                       g_messagesForGame.hotkeyMessageUntil}) {
        EXPECT_EQ(d, start + 6000);
    }
    // This draw is 100 ms before the shifted deadlines, so all three kinds show again.
    DrawAt(start + 5900);
    EXPECT_GT(CountAt(false, g_texSmallFont, 1.0f), 0);
    EXPECT_GT(CountAt(false, g_texBigFont, 300.0f), 0);
    EXPECT_GT(CountAt(false, g_texBigFont, 400.0f), 0);
}

TEST_F(Messages, EveryMessageDeadlineIsOnThePauseList)
{
    // Deadlines are matched by their name strings, so each one must be registered under exactly
    // this spelling.
    std::set<std::string> names;
    for (const PausedDeadline& d : PausedDeadlines()) {
        names.insert(d.name);
    }
    for (const char* name : {"g_messagesForGame.centreMessageUntil", "g_messagesForGame.blinkMessageUntil",
                             "g_messagesForGame.hotkeyMessageUntil", "g_gameMessagesForProgram.bonusResultsStepMs",
                             "g_gameStateForGame.bonusResultsUntil"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST_F(Messages, TheHotKeyLineSitsByModeAndTheWarningBlinks)
{
    ShowHotkeyMessage("SOUND ON", 2000);
    for (int mode : {MODE_ONE_PLAYER, MODE_TIME_TRIAL, MODE_TWO_PLAYERS_TURNS, MODE_TWO_PLAYERS_TOGETHER}) {
        SCOPED_TRACE(mode);
        g_session.gameMode = mode;
        DrawAt(g_nowMs);
        const bool two = mode == MODE_TWO_PLAYERS_TURNS || mode == MODE_TWO_PLAYERS_TOGETHER;
        // In the two two-player modes the line is centred on row 15; in the other modes it sits at
        // x 67 on row 1, always in colour 4.
        EXPECT_TRUE(QueuedAlike(false, [&] { DrawTextSmall("SOUND ON", two ? TEXT_CENTRE : 67, two ? 15 : 1, 4); }));
    }

    ShowBlinkMessage("WARNING", 2000);
    // Forcing phase 0 with a toggle at the current time makes the blink sequence known. The toggle
    // at start + 1 gives colour 0, and start + 72 is 71 ms after that toggle, which is past 70, so
    // the colour changes to 2.
    g_messagesForProgram.blinkMessagePhase = 0;
    g_messagesForProgram.blinkMessageToggleMs = g_nowMs;
    const uint32_t start = g_nowMs;
    DrawAt(start + 1);  // past the toggle: phase 1, colour 0
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("WARNING", TEXT_CENTRE, 300, 0); }));
    DrawAt(start + 70);  // within 70 ms: unchanged
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("WARNING", TEXT_CENTRE, 300, 0); }));
    DrawAt(start + 72);
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("WARNING", TEXT_CENTRE, 300, 2); }));
}

TEST_F(Messages, ACentreMessageOfStyleEightChangesAmongTheSevenColours)
{
    // The long duration keeps the message alive through 200 frames of 16 ms, 3200 ms in all.
    ShowCentreMessage("NEW RANK", kCentreStyleRandom, 100000);
    std::set<int> colours;
    for (int frame = 0; frame < 200; ++frame) {
        DrawAt(g_nowMs + 16);
        int found = -1;
        // Colours 0 to 9 are tried. A colour outside the seven is still found, and it then fails
        // the set comparison instead of the ASSERT.
        for (int c = 0; c < 10; ++c) {
            if (QueuedAlike(false, [c] { DrawTextBig("NEW RANK", TEXT_CENTRE, 400, c); })) {
                found = c;
            }
        }
        ASSERT_GE(found, 0);
        colours.insert(found);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(Messages, ShowingCutsALongTextToItsBuffer)
{
    const std::string longText(500, 'A');
    ShowCentreMessage(longText.c_str(), 0, 10);
    // The 500 characters are cut to the buffer size less one, which leaves room for the
    // terminator.
    EXPECT_EQ(std::strlen(g_messagesForProgram.centreMessage), kMessageSize - 1);
}

// ---- The result table

struct ResultTable : Messages {
    // A bonus level of `total` aliens of which `kills` were shot, the table
    // started as the frame driver starts it.
    static void StartTable(int player, int total, int kills)
    {
        // `tallyDone` set to 1, with a deadline of now + kBonusResultsMs, is what makes the
        // drawing run the table for this player.
        Player& p = g_players[static_cast<size_t>(player)];
        p.bonusLevel = 1;
        p.waveTotal = total;
        p.bonusLevelKills = kills;
        p.tallyShown = 0;
        p.tallyPaid = 0;
        p.tallyDone = 1;
        g_gameStateForGame.bonusResultsUntil = g_nowMs + kBonusResultsMs;
    }
    // Frames of 16 ms until the table ends; the frame of each event noted.
    struct Run {
        // A value of -1 means the event never happened during the run.
        int lastCountFrame = -1;
        int firstPerfectFrame = -1;
        int frames = 0;
    };
    // Row 290 is the single-player perfect line; the duel test looks at rows 260 and 380 instead.
    static Run RunTable(float perfectY = 290.0f)
    {
        Run run;
        int shown = -1;
        // The 3000-frame cap (48 s of 16 ms frames) stops a table that never ends; the EXPECT
        // after the loop reports it.
        for (int frame = 0; frame < 3000 && g_gameStateForGame.bonusResultsUntil != kDeadlineOff; ++frame) {
            DrawAt(g_nowMs + 16);
            // The last frame on which `tallyShown` changes is taken as the frame of the final
            // count.
            if (CurrentPlayer().tallyShown != shown) {
                shown = CurrentPlayer().tallyShown;
                run.lastCountFrame = frame;
            }
            if (run.firstPerfectFrame < 0 && CountAt(false, g_texBigFont, perfectY) > 0) {
                run.firstPerfectFrame = frame;
            }
            run.frames = frame;
        }
        EXPECT_EQ(g_gameStateForGame.bonusResultsUntil, kDeadlineOff) << "the table never ended";
        return run;
    }
    static std::string Amount(int player)
    {
        // The slice between the two amount indices, inclusive, is the right-aligned figure, for
        // example "    10.000".
        return std::string(g_gameMessagesForProgram.perfectBonusText[player] + kPerfectBonusAmountFirst,
                           kPerfectBonusAmountLast - kPerfectBonusAmountFirst + 1);
    }
};

TEST_F(ResultTable, ACompleteLevelCountsEveryAlienThenPaysThePerfectBonusOnce)
{
    g_scoreMultiplier[0] = 2;
    g_players[0].score = 0;
    g_session.perfectBonusArmed = 1;
    StartTable(0, 20, 20);
    const Run run = RunTable();
    const Player& p = g_players[0];
    EXPECT_EQ(p.tallyShown, 20);
    // With a multiplier of 2: 20 kills × 500 × 2 = 20000, plus the award 10000 × 2 = 20000, for
    // 40000 in all. The award then steps up to 25000 for the next perfect level.
    EXPECT_EQ(p.score, 20 * 500 * 2 + 10000 * 2);
    EXPECT_EQ(p.tallyPaid, 1);
    EXPECT_FLOAT_EQ(p.bonusLevelCount, 1.0f);
    EXPECT_EQ(g_session.perfectBonusLevels, 1);
    EXPECT_EQ(p.perfectBonusCount, 1);
    EXPECT_EQ(p.perfectBonusPoints, 25000);
    EXPECT_EQ(Amount(0), "    10.000");  // the unmultiplied amount paid
    // 20 counts four frames apart; the line one second after the last.
    EXPECT_GE(run.lastCountFrame, 19 * 4);
    EXPECT_LE(run.lastCountFrame, 21 * 4);
    EXPECT_GE((run.firstPerfectFrame - run.lastCountFrame) * 16, 1000);
    EXPECT_LE((run.firstPerfectFrame - run.lastCountFrame) * 16, 1040);
    // The table ends 4 s after the payment and frees the level's end.
    EXPECT_GE((run.frames - run.firstPerfectFrame) * 16, 4000);
    EXPECT_EQ(p.bonusLevel, 0);
    EXPECT_EQ(p.tallyDone, 0);
}

TEST_F(ResultTable, TheAwardGrowsOneStepPerPerfectLevel)
{
    const int64_t paid[] = {10000, 25000, 50000, 100000, 250000};
    const char* shown[] = {"    10.000", "    25.000", "    50.000", "   100.000", "   250.000"};
    g_players[0].score = 0;
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        g_session.perfectBonusArmed = 1;  // as every level start does
        const int64_t before = g_players[0].score;
        StartTable(0, 3, 3);
        RunTable();
        // Each table of 3 kills scores 3 × 500 = 1500, plus the award for that step.
        EXPECT_EQ(g_players[0].score - before, 3 * 500 + paid[level]);
        EXPECT_EQ(Amount(0), shown[level]);
    }
    EXPECT_EQ(g_players[0].perfectBonusCount, 5);
}

TEST_F(ResultTable, TheLastAwardStaysAtTenMillion)
{
    // Starting at the last award on step 9, a perfect level pays it but neither the amount nor the
    // step moves on.
    g_players[0].perfectBonusPoints = kLastPerfectBonus;
    g_session.perfectBonusStep = 9;
    g_session.perfectBonusArmed = 1;
    StartTable(0, 1, 1);
    RunTable();
    EXPECT_EQ(Amount(0), "10.000.000");
    EXPECT_EQ(g_players[0].perfectBonusPoints, kLastPerfectBonus);
    EXPECT_EQ(g_session.perfectBonusStep, 9);
}

TEST_F(ResultTable, AMissedAlienShowsNoPerfectBonusAndStartsTheRunAgain)
{
    g_players[0].perfectBonusPoints = 50000;
    g_players[0].perfectBonusCount = 2;
    g_session.perfectBonusStep = 2;
    g_session.perfectBonusArmed = 1;
    g_players[0].score = 0;
    StartTable(0, 20, 19);
    const Run run = RunTable();
    EXPECT_EQ(run.firstPerfectFrame, -1);
    // With 19 of 20 killed, only the kills score (9500). The award drops back to 10000, and the
    // count, the step and the arming all return to zero.
    EXPECT_EQ(g_players[0].score, 19 * 500);
    EXPECT_EQ(g_players[0].perfectBonusPoints, 10000);
    EXPECT_EQ(g_players[0].perfectBonusCount, 0);
    EXPECT_EQ(g_session.perfectBonusStep, 0);
    EXPECT_EQ(g_session.perfectBonusArmed, 0);
}

TEST_F(ResultTable, InTheDuelEachPlayerIsPaidHisOwnAmountUnderHisOwnLines)
{
    // Both players' tables run at once, each paid from its own `perfectBonusPoints`.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[0].perfectBonusPoints = 25000;
    g_players[1].perfectBonusPoints = 10000;
    g_players[0].score = g_players[1].score = 0;
    g_session.perfectBonusArmed = 1;
    StartTable(0, 4, 4);
    StartTable(1, 4, 4);
    bool bothLines = false;
    for (int frame = 0; frame < 3000 && g_gameStateForGame.bonusResultsUntil != kDeadlineOff; ++frame) {
        DrawAt(g_nowMs + 16);
        // The OR keeps the result once any single frame has shown both players' lines together.
        bothLines = bothLines || (CountAt(false, g_texBigFont, 260.0f) > 0 && CountAt(false, g_texBigFont, 380.0f) > 0);
    }
    EXPECT_TRUE(bothLines);
    EXPECT_EQ(g_players[0].score, 4 * 500 + 25000);
    EXPECT_EQ(g_players[1].score, 4 * 500 + 10000);
    EXPECT_EQ(Amount(0), "    25.000");
    EXPECT_EQ(Amount(1), "    10.000");
}

TEST_F(ResultTable, APausedTablePastItsTimeStaysAndNeitherCountsNorPays)
{
    g_players[0].score = 0;
    StartTable(0, 5, 5);
    DrawAt(g_nowMs + 16);
    const int shown = g_players[0].tallyShown;
    PauseGame();
    // Drawing 10 s later, while paused, must leave the deadline set, the title on row 150, and the
    // tally neither counted on nor paid.
    DrawAt(g_nowMs + 10000);
    EXPECT_NE(g_gameStateForGame.bonusResultsUntil, kDeadlineOff);
    EXPECT_GT(CountAt(false, g_texBigFont, 150.0f), 0);  // the title still shows
    EXPECT_EQ(g_players[0].tallyShown, shown);
    EXPECT_EQ(g_players[0].tallyPaid, 0);
}

TEST_F(ResultTable, MoreKillsThanTheWaveAreHeldToTheWave)
{
    // Kills of 9 against a wave of 5 are held to 5, both in the kills and in the count shown.
    StartTable(0, 5, 9);
    RunTable();
    EXPECT_EQ(g_players[0].bonusLevelKills, 5);
    EXPECT_EQ(g_players[0].tallyShown, 5);
}

}  // namespace

// The flares over the table leave four pieces of debris each frame, at the
// four corners the sweep's x and its mirror make, before the sweep moves on.
TEST_F(ResultTable, TheSweepLeavesDebrisAtItsFourCorners)
{
    // Flare effects on, game speed 1, and no debris to start with, so that only this frame's four
    // pieces are found.
    g_settings.flareEffects = 1;
    g_gameSpeed = 1.0f;
    ClearDebris();
    g_gameMessagesForProgram.resultsFlareX = 150.7f;
    g_gameMessagesForProgram.resultsFlareSpeed = 4.0f;
    // With 0 kills the table has no perfect line and no count to wait for, so the first frame
    // already draws the sweep.
    StartTable(0, 20, 0);
    DrawAt(g_nowMs + 16);
    std::vector<std::pair<int, int>> corners;
    for (const Debris& d : g_debrisForProgram.debris) {
        if (d.active) {
            corners.emplace_back(static_cast<int>(d.x), static_cast<int>(d.y));
            EXPECT_EQ(d.blue, 255);
            EXPECT_LE(d.red, 100);
            EXPECT_LE(d.green, 100);
            EXPECT_GT(d.life, 0.0f);
        }
    }
    std::sort(corners.begin(), corners.end());
    // The pieces land at x 150 (150.7 cut to an int) and its mirror 650, on rows 130 and 172.
    const std::vector<std::pair<int, int>> expected = {{150, 130}, {150, 172}, {650, 130}, {650, 172}};
    EXPECT_EQ(corners, expected);
    // The sweep then moves by its speed of 4: 150.7 + 4 = 154.7.
    EXPECT_FLOAT_EQ(g_gameMessagesForProgram.resultsFlareX, 154.7f);

    // Without flare effects there is no debris at all.
    ClearDebris();
    g_settings.flareEffects = 0;
    DrawAt(g_nowMs + 16);
    EXPECT_TRUE(std::none_of(g_debrisForProgram.debris.begin(), g_debrisForProgram.debris.end(),
                             [](const Debris& d) { return d.active != 0; }));
}
