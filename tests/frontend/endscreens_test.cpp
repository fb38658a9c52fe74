// The game-over pages: the tally's rows and their columns, the rank row with
// its stars, the blocks of one and two players, the tip, the bonus page
// holding its page open while the count runs, the duel's winner and the
// zooming skull with its voice once per game.
#include "frontend/endscreens.h"

#include "core/bursts.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/iconrow.h"
#include "engine/text.h"
#include "game/tally.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include "queue_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Colour index the tally's value rows are expected in; QueuedAt matches the colour exactly, so a
// row drawn in any other colour counts as not queued.
constexpr int kValueColour = 0;

// Builds a std::string from the row's buffer so whole rows compare with EXPECT_EQ;
// std::string(const char*) reads up to the first nul.
std::string Row(const TallyRow& row) { return std::string(row.data()); }

// Builds an expected row: the prefix, then the digits right-aligned in 13 columns, e.g.
// "1.234.567" (9 characters) gets 4 leading blanks.
std::string WithValue(const char* prefix, const char* digits)
{
    char value[16];
    // %13s only pads and never cuts, so digits longer than 13 characters push the row wider;
    // snprintf stops at the 15 characters the buffer holds.
    std::snprintf(value, sizeof value, "%13s", digits);
    return std::string(prefix) + value;
}

// Every test starts on the game-over state in one-player mode, with zero scores and ranks, empty
// tally entries, no tip and empty draw queues.
struct EndScreens : ::testing::Test {
    void SetUp() override
    {
        fixture::FakeHudPictures();
        g_settings.backgroundOn = 0;
        g_drawStarsFn = nullptr;
        g_gameState = GS_GAME_OVER;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_nowMs = 100000000;
        g_tallyForProgram.endTipIndex = 0;
        for (int i = 0; i < 2; ++i) {
            g_players[static_cast<size_t>(i)].score = 0;
            g_players[static_cast<size_t>(i)].rank = 0;
            g_tallyForProgram.entries[static_cast<size_t>(i)] = TallyEntry{};
        }
        // With stepAt equal to now and a 1000 ms step, no tally step is due on the first run; a
        // test that wants one moves stepAt back.
        g_tallyForProgram.stepAt = static_cast<int32_t>(g_nowMs);
        g_tallyForProgram.stepMs = 1000;
        g_tallyForProgram.counting = 0;
        // Empties the queues so QueuedAt sees only what the run under test queues.
        ResetDrawQueues();
    }

    // The y at which `text` was queued in the big font, centred, in the
    // colour given; -1 when it was not.
    static int QueuedAt(const std::string& text, int colour)
    {
        // Tries every y on the screen and, for each, asks QueuedAlike whether a centred big-font
        // draw of the text in that colour matches one in the queue; the first matching y is
        // returned.
        for (int y = 0; y < kScreenHeight; ++y) {
            if (fixture::QueuedAlike(false, [&] { DrawTextBig(text.c_str(), TEXT_CENTRE, y, colour); })) {
                return y;
            }
        }
        return -1;
    }
};

TEST_F(EndScreens, TheRankRowPutsTheTitleBeforeColumnThirtySevenAndTheStarsBesideIt)
{
    struct Case {
        int rank;
        const char* prefix;  // up to the points
        // The star count FormatRankLine writes through its out pointer.
        int stars;
        // Icon index handed to DrawIconRow; -1 where no stars are drawn.
        int icon;
    };
    // Every prefix is 39 columns, so with the 13-column value each row is 52; titles with stars
    // keep blanks after them for the stars.
    const Case cases[] = {
        {0, "                              ENSIGN = ", 0, -1},
        {4, "                             ADMIRAL = ", 0, -1},
        {5, "                           ADMIRAL   = ", 1, 0},
        {12, "                         ADMIRAL     = ", 2, 2},
        {19, "            VALKOREN GRANDMASTER     = ", 2, 2},
        {22, "                        VALKOREN GOD = ", 0, -1},
        {23, "                 VALKOREN GOD  PLUTO = ", 0, -1},
        {32, "                   VALKOREN GOD  SOL = ", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        // Starts at -1 so a FormatRankLine that never writes the count fails even the zero-star
        // cases.
        int stars = -1;
        const std::string line = Row(FormatRankLine(c.rank, 1234567, &stars));
        EXPECT_EQ(line, WithValue(c.prefix, "1.234.567"));
        EXPECT_EQ(stars, c.stars);

        // On the page: the row, and the stars 4 px above it, 19 px apart.
        ResetDrawQueues();
        // The bonus page takes the rank from the player and the points from the tally entry of
        // player 0.
        g_players[0].rank = c.rank;
        g_tallyForProgram.entries[0].rankPoints = 1234567;
        RunGameBonusesScreen();
        const int y = QueuedAt(line, kValueColour);
        ASSERT_GE(y, 0);
        // Counts the icon draws queued at y - 4; ranks without stars must queue none at that
        // height.
        const int icons = fixture::CountAt(false, g_texInterfaceIcons, static_cast<float>(y - 4));
        EXPECT_EQ(icons, c.stars);
        if (c.stars > 0) {
            // The row's last star sits at x 512 and each earlier one 19 px further left: two stars
            // start at 512 - 19 = 493.
            const int x = 512 - 19 * (c.stars - 1);
            EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawIconRow(x, y - 4, c.icon, c.stars); }));
        }
    }
}

TEST_F(EndScreens, EveryRowIsFiftyTwoColumnsWithItsValueEndingAtTheLast)
{
    struct Case {
        const char* left;
        int64_t value;
        const char* expected;
    };
    // Each expected row is exactly 52 characters, including the one whose 25-digit value runs over
    // the "=" and the blanks before it (27 blanks + 25 characters).
    const Case cases[] = {
        {"12 X 100 =", 1200, "                            12 X 100 =         1.200"},
        // The widest cash a player can hold: the count takes a column more
        // on the left, the points still end at column 52.
        {"999990 X 100 =", 99999000, "                        999990 X 100 =    99.999.000"},
        {"=", 0, "                                     =             0"},
        // Wider than its 13 columns: cut on the left, never past the row.
        {"=", INT64_MAX, "                           9.223.372.036.854.775.807"},
        {"=", -5, "                                     =            -5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const std::string row = Row(FormatTallyValueRow(c.left, c.value));
        // Checked first on its own so a wrong width shows as a size mismatch rather than a long
        // string diff.
        EXPECT_EQ(row.size(), 52u);
        EXPECT_EQ(row, c.expected);
    }

    // On the page, with 999,990 credits counted.
    g_tallyForProgram.entries[0].cashPoints = 99999000;
    g_tallyForProgram.entries[0].totalPoints = 99999000;
    // The total row shows the score plus the tally's totalPoints: 1 + 99,999,000 = 99,999,001.
    g_players[0].score = 1;
    RunGameBonusesScreen();
    EXPECT_GE(QueuedAt("                        999990 X 100 =    99.999.000", kValueColour), 0);
    EXPECT_GE(QueuedAt("                                     =    99.999.001", kValueColour), 0) << "total score";
}

TEST_F(EndScreens, OnePlayerHasOneBlockAtOneHundredFiftyTwoPlayersHaveTwoHeadedBlocks)
{
    struct Case {
        int mode;
        int firstLabelY;  // -1: no block
        bool headings;
    };
    // Mode 99 is no known mode: no block is drawn, yet the page title is still expected at y 10.
    const Case cases[] = {
        {MODE_ONE_PLAYER, 150, false},
        {MODE_TIME_TRIAL, 150, false},
        {MODE_TWO_PLAYERS_TURNS, 55 + 12, true},
        {MODE_TWO_PLAYERS_TOGETHER, 55 + 12, true},
        {99, -1, false},
    };
    // Centred in the gap of its rule.
    const char* bonusLabel = "BONUS POINTS";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_session.gameMode = c.mode;
        ResetDrawQueues();
        RunGameBonusesScreen();
        // Holds for every case, the unknown mode included.
        EXPECT_EQ(QueuedAt("GAME BONUSES", 2), 10);
        const int player1 = QueuedAt("PLAYER 1", 0);
        const int player2 = QueuedAt("PLAYER 2", 0);
        if (c.headings) {
            EXPECT_EQ(player1, 50);
            ASSERT_GT(player2, player1);
            // The heading at 50 is 12 px tall, so the label lands at 50 + 12 + 5 = 67, the same y
            // as 55 + 12.
            EXPECT_EQ(QueuedAt(bonusLabel, 6), player1 + 12 + 5) << "5 px under the heading";
        } else {
            EXPECT_EQ(player1, -1);
            EXPECT_EQ(player2, -1);
            EXPECT_EQ(QueuedAt(bonusLabel, 6), c.firstLabelY);
        }
    }
}

TEST_F(EndScreens, TheDuelNamesTheWinnerOrADrawOnlyOnEqualTotals)
{
    struct Case {
        int64_t score0, bonus0, score1, bonus1;
        const char* text;
        int colour;
    };
    // The winner goes by score plus totalPoints: 1001 beats 1000 with equal scores, 500 loses to
    // 501, and 700 + 300 equals 1000 + 0, which is a draw.
    const Case cases[] = {
        {1000, 1, 1000, 0, "P L A Y E R   O N E   I S   T H E   W I N N E R", 1},
        {500, 0, 0, 501, "P L A Y E R   T W O   I S   T H E   W I N N E R", 4},
        {700, 300, 1000, 0, "I T   W A S   A   D R A W ,   S O   Y O U   B O T H   W I N", 2},
    };
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_gameState = GS_PAUSED;  // no fireworks drawn at random
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_players[0].score = c.score0;
        g_tallyForProgram.entries[0].totalPoints = c.bonus0;
        g_players[1].score = c.score1;
        g_tallyForProgram.entries[1].totalPoints = c.bonus1;
        ResetDrawQueues();
        RunDuelResultScreen();
        // Each verdict is expected centred at y 300 in its own colour.
        EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextBig(c.text, TEXT_CENTRE, 300, c.colour); }));
    }
}

TEST_F(EndScreens, TheBonusPageHoldsItsPageWhileTheTallyCounts)
{
    // Gives the tally cash to count so that StepTally has steps to take.
    g_players[0].money = 3;
    PrepareTally(0, 0);
    g_tallyForProgram.gameOverPageStart = 5;
    // Two seconds back is past the 1000 ms step, so this run takes one step, starts the count,
    // moves stepAt to now and pushes the page start to now.
    g_tallyForProgram.stepAt = static_cast<int32_t>(g_nowMs - 2000);
    RunGameBonusesScreen();
    EXPECT_EQ(g_tallyForProgram.counting, 1);
    EXPECT_EQ(g_tallyForProgram.stepAt, static_cast<int32_t>(g_nowMs));
    EXPECT_EQ(g_tallyForProgram.gameOverPageStart, static_cast<int32_t>(g_nowMs)) << "the page waits for the count";

    // Before the step's delay has passed nothing more is counted.
    const int64_t cash = g_tallyForProgram.entries[0].cashPoints;
    // 10 ms is well short of the 1000 ms step, so the run must count nothing.
    g_nowMs += 10;
    RunGameBonusesScreen();
    EXPECT_EQ(g_tallyForProgram.entries[0].cashPoints, cash);

    // Once everything is counted the page start stays where it was.
    while (StepTally(1)) {
    }
    // Marked as counting again so the run below is the one that finds the count over and clears
    // the flag.
    g_tallyForProgram.counting = 1;
    g_nowMs += 5000;
    const int32_t before = static_cast<int32_t>(g_nowMs - 100);
    g_tallyForProgram.gameOverPageStart = before;
    RunGameBonusesScreen();
    EXPECT_EQ(g_tallyForProgram.counting, 0);
    EXPECT_EQ(g_tallyForProgram.gameOverPageStart, before);
}

TEST_F(EndScreens, TipZeroShowsNothingAndEveryTipFitsSixtySixColumnsOfTheBigFont)
{
    // SetUp left endTipIndex at 0, so no tip heading may be queued.
    RunGameBonusesScreen();
    EXPECT_EQ(QueuedAt("A TIP FROM OUTER SPACE", 0), -1);

    for (int n = 1; n <= kEndTipCount; ++n) {
        SCOPED_TRACE(n);
        const EndTip& tip = EndTipText(n);
        ASSERT_GT(std::strlen(tip.first), 0u);
        for (const char* line : {tip.first, tip.second}) {
            EXPECT_LE(std::strlen(line), static_cast<size_t>(kEndTipMaxChars)) << line;
            // Also checked in pixels: the line's width in big-font cells must fit the screen.
            EXPECT_LE(static_cast<int>(std::strlen(line)) * kBigFontCellW, kScreenWidth);
            for (const char* p = line; *p != '\0'; ++p) {
                // Blanks and '0' pass without a glyph; every other character must have a nonzero
                // BigFontGlyph.
                EXPECT_TRUE(*p == ' ' || *p == '0' || BigFontGlyph(*p) != 0) << "no glyph for " << *p;
            }
            // Tips of this game on Linux name no other system's software.
            for (const char* word : {"WINAMP", "DIRECTX", "WINDOWS"}) {
                EXPECT_EQ(std::strstr(line, word), nullptr) << line;
            }
        }
        g_tallyForProgram.endTipIndex = n;
        ResetDrawQueues();
        RunGameBonusesScreen();
        // The heading sits at 530 in colour 0, the tip's lines at 550 and 565 in colour 5; a tip
        // with an empty second line has only one.
        EXPECT_EQ(QueuedAt("A TIP FROM OUTER SPACE", 0), 530);
        EXPECT_EQ(QueuedAt(tip.first, 5), 550);
        if (tip.second[0] != '\0') {
            EXPECT_EQ(QueuedAt(tip.second, 5), 565);
        }
    }
    // Index 19 and a negative index both give an empty first line, which the page shows as no tip.
    EXPECT_STREQ(EndTipText(19).first, "");
    EXPECT_STREQ(EndTipText(-1).first, "");
}

TEST_F(EndScreens, TheSkullSaysGameOverOnceAPerGameAndBothPicturesZoomOnTime)
{
    // Sound state is saved here and restored at the end so later tests keep theirs.
    const int savedSound = g_soundEnabled;
    const SoundHandle savedVoice = g_voiceSamples[VOICE_GAMEOVER];
    g_soundEnabled = 1;
    g_settings.voiceMessages = 1;
    g_voiceSamples[VOICE_GAMEOVER] = 0x12345678;
    g_gameSpeed = 1.0f;
    ClearSpeechQueue();
    g_speechBusyUntil = kDeadlineOff;
    // Clears the per-game flag so the first rings page of this game may speak.
    ResetEndScreensForGame();

    // Resets every burst sprite, then sets the skull in slot 0 and the banner in slot 1; the
    // banner differs only in its second and fourth values.
    auto arm = [] {
        for (BurstSprite& s : g_burstsForProgram.sprites) {
            s = BurstSprite{};
        }
        BurstSprite& skull = g_burstsForProgram.sprites[0];
        skull = BurstSprite{1, 255.0f, 1.0f, 20.0f, g_texInterfaceIcons, 400.0f, 300.0f, 255, 255, 255};
        BurstSprite& banner = g_burstsForProgram.sprites[1];
        banner = BurstSprite{1, 230.0f, 1.0f, 20.0f / 1.5f, g_texInterfaceIcons, 400.0f, 300.0f, 255, 255, 255};
    };
    arm();
    int voiceFrame = 0, skullGone = 0, bannerFull = 0, bannerGone = 0;
    // 300 frames of 16 ms each; every counter keeps the first frame its event happened on, 0 if
    // never.
    for (int frame = 1; frame <= 300; ++frame) {
        ResetDrawQueues();
        g_nowMs += 16;
        RunGameOverRingsScreen();
        if (!voiceFrame && g_endScreensForGame.gameOverVoiceSaid) {
            voiceFrame = frame;
        }
        if (!skullGone && !g_burstsForProgram.sprites[0].active) {
            skullGone = frame;
        }
        if (!bannerFull && g_burstsForProgram.sprites[1].size >= 350.0f) {
            bannerFull = frame;
        }
        if (!bannerGone && g_burstsForProgram.sprites[1].alpha <= 0.0f) {
            bannerGone = frame;
        }
    }
    // Each frame is expected within one frame of these, so small timing changes in the zoom fail
    // here.
    EXPECT_NEAR(voiceFrame, 87, 1);
    EXPECT_NEAR(skullGone, 100, 1);
    EXPECT_NEAR(bannerFull, 46, 1);
    EXPECT_NEAR(bannerGone, 276, 1);
    // One voice in 300 frames: the flag stops it being queued again.
    EXPECT_EQ(g_speechQueueCount, 1);

    // The rings page again in the same game: no second voice.
    ClearSpeechQueue();
    g_speechBusyUntil = kDeadlineOff;
    arm();
    // DrawZoomRings alone, with the flag still set from above, must queue no voice.
    for (int frame = 1; frame <= 120; ++frame) {
        g_nowMs += 16;
        DrawZoomRings();
    }
    EXPECT_EQ(g_speechQueueCount, 0);

    // A new game may say it again.
    g_frontEnd.resetEndScreensForGame();
    arm();
    for (int frame = 1; frame <= 120; ++frame) {
        g_nowMs += 16;
        DrawZoomRings();
    }
    EXPECT_EQ(g_speechQueueCount, 1);

    ClearSpeechQueue();
    g_voiceSamples[VOICE_GAMEOVER] = savedVoice;
    g_soundEnabled = savedSound;
}

}  // namespace
