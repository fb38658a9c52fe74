// The top line, the side panels, the boss bar and the pop-ups, drawn into
// the queues with fake picture handles and read back.
#include "levelflow_fixture.h"
#include "queue_text.h"

#include "bonus/meteorstorm.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "engine/debuglog.h"
#include "engine/scorepopups.h"
#include "engine/text.h"
#include "game/hud.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using fixture::CountAt;
using fixture::QueuedAlike;

// Fixture for the HUD tests. It builds on the level-flow fixture, fakes the HUD pictures and puts
// the game in play. It zeroes both panel refresh counters so the first DrawPlayerPanel rewrites
// money and gauges at once. It also switches the storm meter's deadline off and hides its slide,
// so no test meets the meter unless it sets these itself.
struct Hud : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        fixture::FakeHudPictures();
        g_gameState = GS_PLAYING;
        g_panelStateForProgram.moneyRefresh = 0;
        g_panelStateForProgram.barsRefresh = 0;
        g_meteorStormForProgram.meterUntil = kDeadlineOff;
        g_meteorStormForGame.meterSlide = kStormMeterHidden;
    }
    // Counts blits in the queue read with true, which the panels draw into, that use the interface
    // icon sheet at the given source corner. Counting by source cell lets a test count icons of
    // one kind wherever they were placed.
    static int PanelCells(int srcX, int srcY)
    {
        int n = 0;
        for (const BlitEntry& e : fixture::Queued(true)) {
            n += e.texture == g_texInterfaceIcons && e.srcX1 == srcX && e.srcY1 == srcY ? 1 : 0;
        }
        return n;
    }
};

TEST(HudTables, TheInsigniaRowAndIconsOfEveryRank)
{
    // Ranks 4 to 13 share row 40 and ranks 17 to 20 share row 80. The other ranks step by 10, from
    // 0 up to 200 at the last rank.
    const int rows[kRankCount] = {0,  10, 20, 30, 40, 40,  40,  40,  40,  40,  40,  40,  40,  40,  50,  60, 70,
                                  80, 80, 80, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200};
    // Only 21 entries are listed. The loop below expects no icons from rank 21 up, and it compares
    // the cell only when icons are expected.
    const RankIcons icons[kRankCount] = {{0, 0}, {0, 0},  {0, 0},  {0, 0},  {0, 0},  {1, 0},  {2, 0},
                                         {3, 0}, {1, 16}, {2, 16}, {3, 16}, {1, 32}, {2, 32}, {3, 32},
                                         {0, 0}, {0, 0},  {0, 0},  {0, 0},  {1, 32}, {2, 32}, {3, 32}};
    for (int rank = 0; rank < kRankCount; ++rank) {
        SCOPED_TRACE(rank);
        EXPECT_EQ(RankInsigniaRow(rank), rows[rank]);
        const RankIcons got = RankIconsFor(rank);
        const RankIcons want = rank < 21 ? icons[rank] : RankIcons{0, 0};
        EXPECT_EQ(got.count, want.count);
        if (want.count > 0) {
            EXPECT_EQ(got.cellX, want.cellX);
        }
    }
    // A damaged rank is held to the table.
    EXPECT_EQ(RankInsigniaRow(-5), 0);
    // A rank past the end gets the last row, 200, as -5 gets the first.
    EXPECT_EQ(RankInsigniaRow(99), 200);
}

TEST(HudTables, TheTimeTrialClock)
{
    struct Case {
        int64_t msLeft;
        const char* text;
    };
    // 181000 ms reads "3:01" and 59900 reads "0:59", so part seconds are dropped. Exactly ten
    // minutes still shows "10:00", but 600001 falls back to "0:00", as negative values do.
    const Case cases[] = {
        {181000, "3:01"}, {59900, "0:59"},     {600000, "10:00"},
        {-1, "0:00"},     {-86400000, "0:00"},  // an off deadline: 0 minus the clock
        {600001, "0:00"}, {0, "0:00"},
    };
    for (const Case& c : cases) {
        // Sixteen bytes hold any of these texts with room to spare.
        char text[16];
        FormatTimeTrialClock(c.msLeft, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.msLeft;
    }
}

TEST_F(Hud, TheTimeTrialLineShowsTheClockAndNoMoney)
{
    g_session.gameMode = MODE_TIME_TRIAL;
    // A deadline 181 s ahead must show the same "3:01" as the table test.
    g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 181000;
    DrawTopLineTimeTrial();
    auto clock = [] { DrawDigitsBig("3:01", 328, 28); };
    // The clock is accepted from either queue, since only its text and place are checked.
    EXPECT_TRUE(QueuedAlike(false, clock) || QueuedAlike(true, clock));
    // An off deadline leaves a negative time left, which the clock shows as "0:00".
    g_frameDriverForProgram.timeTrialEndMs = kDeadlineOff;
    ResetDrawQueues();
    DrawTopLineTimeTrial();
    auto over = [] { DrawDigitsBig("0:00", 328, 28); };
    EXPECT_TRUE(QueuedAlike(false, over) || QueuedAlike(true, over));
    // The time-trial line draws no money, so the first panel's money text is never written.
    EXPECT_EQ(g_hudForProgram.panelMoneyTexts[0][0], '\0');
}

TEST_F(Hud, TheOnePlayerLineRaisesTheHiscoreToTheScore)
{
    g_hiscoresForProgram.topScore = 5000;
    g_players[0].score = 12345;
    DrawTopLineOnePlayer();
    // A score above the stored top score replaces it while the line is drawn.
    EXPECT_EQ(g_hiscoresForProgram.topScore, 12345);
    // "12.345" has 6 characters.
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("12.345", 400 - 36 + 12, 14, 1); }));
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("PL1", 400 - 36 - 36, 14, 2); }));
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("HISCORE", 400 - 36 - 60, 2, 2); }));
    g_players[0].score = 10;
    DrawTopLineOnePlayer();
    // A lower score never lowers the top score again.
    EXPECT_EQ(g_hiscoresForProgram.topScore, 12345);
}

TEST_F(Hud, TheMoneyCountDownWithOnePanel)
{
    g_players[0].money = 123;
    DrawPlayerPanel(0, 32, 768);  // the 0 that means at once
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$123");
    // The stored width is 16 for "$123", and the text is placed at the panel x minus that width:
    // 32 - 16 = 16.
    EXPECT_EQ(g_hudForProgram.panelMoneyWidths[0], 16);
    EXPECT_TRUE(QueuedAlike(true, [] { DrawTextSmallOnTop("$123", 32 - 16, 2, 3); }));
    g_players[0].money = 4567;
    // After the money changes, kPanelMoneyReload more draws still show the old text, and only the
    // next draw picks up "$4567".
    for (int frame = 0; frame < kPanelMoneyReload; ++frame) {
        DrawPlayerPanel(0, 32, 768);
        EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$123") << frame;
    }
    DrawPlayerPanel(0, 32, 768);
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$4567");
    g_players[0].money = 9;
    // Zeroing the counter forces the new money into the text on the very next draw, with no wait.
    g_panelStateForProgram.moneyRefresh = 0;  // what a caught coin asks for
    DrawPlayerPanel(0, 32, 768);
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$9");
}

TEST_F(Hud, WithTwoPanelsBothPlayersAreRefreshedInTurn)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[0].money = 1;
    g_players[1].money = 2;
    // Twice the one-panel wait is run, so each of the two panels gets its refresh turn within the
    // loop.
    for (int frame = 0; frame < 2 * (kPanelMoneyReload + 1); ++frame) {
        ResetDrawQueues();
        DrawTopLineTwoPlayersTogether();
    }
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$1");
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[1], "$2");
    g_players[0].money = 10;
    g_players[1].money = 20;
    for (int frame = 0; frame < 2 * (kPanelMoneyReload + 1); ++frame) {
        ResetDrawQueues();
        DrawTopLineTwoPlayersTogether();
    }
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[0], "$10");
    EXPECT_STREQ(g_hudForProgram.panelMoneyTexts[1], "$20");
    // The second panel's money is drawn in colour 4, right of centre at 800 - 12 - 32.
    EXPECT_TRUE(QueuedAlike(true, [] { DrawTextSmallOnTop("$20", 800 - 12 - 32, 2, 4); }));
}

TEST_F(Hud, TheGaugesAreHeldToTheirCells)
{
    Player& p = g_players[0];
    p.speed = 1000.0f;
    p.bullets = kMaxBullets + 20;
    // Each of the four inputs is pushed past its top, so every gauge must stop at kGaugeMax.
    p.powerSeconds = g_session.powerSecondsMax + 4;
    p.bulletSpeed = 2.5f;
    DrawPlayerPanel(0, 32, 768);
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(g_hudForProgram.panelGauges[0][g], kGaugeMax) << g;
    }
    EXPECT_EQ(PanelCells(45, 22), 1);
    bool fullBar = false;
    for (const BlitEntry& e : fixture::Queued(true)) {
        // The full bar is cut from source x 45, y 28, and it is kGaugeMax + 6 px wide.
        fullBar = fullBar || (e.srcX1 == 45 && e.srcY1 == 28 && e.srcX2 - e.srcX1 == kGaugeMax + 6);
    }
    EXPECT_TRUE(fullBar);

    p.speed = -5.0f;
    p.bullets = 0;
    p.powerSeconds = -3;
    p.bulletSpeed = 0.0f;
    // Zeroing the bar counter makes the panel read the new, too low values at once.
    g_panelStateForProgram.barsRefresh = 0;
    ResetDrawQueues();
    DrawPlayerPanel(0, 32, 768);
    EXPECT_EQ(g_hudForProgram.panelGauges[0][0], 0);
    EXPECT_EQ(g_hudForProgram.panelGauges[0][2], 0);
    EXPECT_EQ(g_hudForProgram.panelGauges[0][3], 0);
    // At a bullet speed of 0, no cell from (43, 40) is drawn at all.
    EXPECT_EQ(PanelCells(43, 40), 0);  // no bullet-speed bar at 0
}

TEST_F(Hud, LivesAndArmourShowUpToTheirIconCounts)
{
    struct Case {
        int lives, armour, current, lifeIcons, armourIcons;
    };
    const Case cases[] = {
        {3, 0, 0, 2, 0},  // the ship in play is one of them
        {3, 1, 1, 3, 1},  // the player waiting for his turn
        {9, 2, 0, 4, 2},
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lives);
        ResetDrawQueues();
        Player& p = g_players[0];
        SetLifeCount(p, c.lives);
        SetArmourCount(p, c.armour);
        g_session.currentPlayer = c.current;
        DrawPlayerPanel(0, 32, 768);
        EXPECT_EQ(PanelCells(0, 0), c.lifeIcons);
        EXPECT_EQ(PanelCells(96, 0), c.armourIcons);
    }
}

TEST_F(Hud, ThePanelEndsAPassedMultiplierAndFreeze)
{
    Player& p = g_players[0];
    g_scoreMultiplier[0] = 2;
    p.x2Until = g_nowMs + 100;
    p.freezeUntil = g_nowMs + 5000;
    DrawPlayerPanel(0, 32, 768);
    // While both deadlines lie ahead, the multiplier icon (16, 0) and the freeze icon (0, 64) are
    // drawn once each.
    EXPECT_EQ(PanelCells(16, 0), 1);
    EXPECT_EQ(PanelCells(0, 64), 1);
    // 5001 ms later both deadlines have passed. The panel then resets the multiplier to 1,
    // switches both deadlines off and drops both icons.
    g_nowMs += 5001;
    ResetDrawQueues();
    DrawPlayerPanel(0, 32, 768);
    EXPECT_EQ(g_scoreMultiplier[0], 1);
    EXPECT_EQ(p.x2Until, kDeadlineOff);
    EXPECT_EQ(p.freezeUntil, kDeadlineOff);
    EXPECT_EQ(PanelCells(16, 0), 0);
    EXPECT_EQ(PanelCells(0, 64), 0);
    g_scoreMultiplier[0] = 3;  // no such multiplier
    DrawPlayerPanel(0, 32, 768);
    // A multiplier of 3 with no deadline running is also put back to 1.
    EXPECT_EQ(g_scoreMultiplier[0], 1);
}

TEST_F(Hud, TheStormMeterSlidesInOnTheOtherSide)
{
    g_meteorStormForProgram.meterUntil = g_nowMs + 1000;
    g_meteorStormForGame.meterSlide = 100.0f;
    g_meteorStormForProgram.meterSlideSpeed = 10.0f;
    g_meteorStormForProgram.meterSlidingIn = 1;
    // With a length of 0, the marker's place must still be finite.
    g_players[0].stormLength = 0;  // a divisor of 0 counts as 1
    g_meteorStormForProgram.distance = 200.0f;
    DrawPlayerPanel(0, 32, 768);
    // Sliding in at speed 10 moves the slide from 100 to 90, and the speed shrinks by the factor
    // 0.935 to 9.35.
    EXPECT_FLOAT_EQ(g_meteorStormForGame.meterSlide, 90.0f);
    EXPECT_FLOAT_EQ(g_meteorStormForProgram.meterSlideSpeed, 9.35f);
    // The meter 100 px up, cut at the screen's top; the marker by the
    // distance left.
    int meter = 0, marker = 0;
    for (const BlitEntry& e : fixture::Queued(true)) {
        if (e.texture != g_texMeteorMeter) {
            continue;
        }
        // Every meter blit lies on the far side from the panel at x 32: 768 - 32 = 736.
        EXPECT_EQ(e.dstX, 768.0f - 32.0f);
        meter += e.srcY1 == 100 && e.dstY == 0.0f ? 1 : 0;
        // The marker, cut from source y 619, lands at 200 - 100 + 67 = 167.
        marker += e.srcY1 == 619 && e.dstY == 200.0f - 100.0f + 67.0f ? 1 : 0;
    }
    EXPECT_EQ(meter, 1);
    EXPECT_EQ(marker, 1);
    g_nowMs = g_meteorStormForProgram.meterUntil;  // shown only while now is below it
    ResetDrawQueues();
    DrawPlayerPanel(0, 32, 768);
    EXPECT_EQ(CountAt(true, g_texMeteorMeter, 0.0f), 0);
}

TEST_F(Hud, TheBossBarFollowsTheBossesEnergy)
{
    g_aliensForProgram.bossAlienIndex = -1;
    DrawBossBar();
    // With no boss index (-1), nothing at all is queued.
    EXPECT_EQ(g_blitQueueCount, 0);

    g_aliensForProgram.bossAlienIndex = 3;
    Alien& boss = CurrentAlienField()[3];
    struct Case {
        float hitPoints, most;
        int cells, colourX;
    };
    // Cells are 40 times energy over maximum: 50 of 100 gives 20 cells, 30 gives 12. The colour
    // cell moves from x 80 when full to 64 at half and 48 at 30 %. The last case, 0.5 over a
    // maximum taken as 1, gives 20.
    const Case cases[] = {
        {100.0f, 100.0f, 40, 80}, {50.0f, 100.0f, 20, 64},
        {30.0f, 100.0f, 12, 48},  {900.0f, 100.0f, 40, 80},  // above its maximum: a full bar, no more
        {0.5f, 0.0f, 20, 64},                                // a maximum of 0 counts as 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hitPoints);
        ResetDrawQueues();
        boss.hitPoints = c.hitPoints;
        boss.hitPointsPerLayer = c.most;
        DrawBossBar();
        // The frame of 15 cells sits at y 30 in every case, whatever the energy.
        EXPECT_EQ(CountAt(false, g_texInterfaceIcons, 30.0f), 15);
        int cells = 0;
        for (const BlitEntry& e : fixture::Queued(false)) {
            cells += e.texture == g_texInterfaceIcons && e.dstY == 32.0f && e.srcX1 == c.colourX ? 1 : 0;
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_TRUE(QueuedAlike(false, [] { DrawTextSmall("BOSS", 88, 33, 1); }));
    }
}

TEST_F(Hud, TheFrameRateIsShownAtMost150)
{
    g_hudForProgram.fps = 0;
    g_hudForProgram.fpsLastMs = SysGetTicks();
    // With no rate measured and the last measure just taken, nothing is drawn.
    DrawFps();
    EXPECT_EQ(g_blitQueueCount, 0);  // nothing measured yet
    g_hudForProgram.fps = 900;
    DrawFps();
    // A rate of 900 is stored back as 150 before it is shown.
    EXPECT_EQ(g_hudForProgram.fps, 150);
    EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("150 FPS", 375, 30, 0); }));
}

TEST_F(Hud, TheLetterIconsStepAndWrap)
{
    g_hudForProgram.iconTimer = 0;
    g_hudForProgram.iconFrames[kLetterIconFirst] = 9;
    // With the timer at 0 the icon steps at once, and frame 9 wraps to 0.
    AnimateHudIcons();
    EXPECT_EQ(g_hudForProgram.iconFrames[kLetterIconFirst], 0);
    // The next kIconFrameDelay calls only count the timer down, and the call after them steps to
    // frame 1. A step therefore takes kIconFrameDelay + 1 calls.
    for (int i = 0; i < kIconFrameDelay; ++i) {
        AnimateHudIcons();
    }
    EXPECT_EQ(g_hudForProgram.iconFrames[kLetterIconFirst], 0);
    AnimateHudIcons();
    EXPECT_EQ(g_hudForProgram.iconFrames[kLetterIconFirst], 1);
}

TEST_F(Hud, AnnouncingANewRankShowsItsCentreMessage)
{
    AnnounceNewRank();
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "******  NEW RANK IS NOW AVAILABLE  ******");
    EXPECT_EQ(g_messagesForProgram.centreMessageStyle, kCentreStyleRandom);
    // The message stays up for 5000 ms from now.
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, g_nowMs + 5000);
}

// Which side panels a top line drew, by their LEVEL label.
std::pair<bool, bool> PanelsDrawn()
{
    // The left panel's LEVEL label is drawn at x 12 in colour 3 and the right one at x 748 in
    // colour 4. Finding these exact draws tells which panels a top line drew.
    return {QueuedAlike(true, [] { DrawTextSmallOnTop("LEVEL", 12, 580, 3); }),
            QueuedAlike(true, [] { DrawTextSmallOnTop("LEVEL", 748, 580, 4); })};
}

TEST_F(Hud, TwoPlayerLinesDrawBothPanelsButOnlyTheStormPlayersWhileTheMeterShows)
{
    struct Case {
        const char* name;
        int mode, state, current, stormPlayer;
        float slide;
        bool left, right;
    };
    // Each case ends with the expected pair (left drawn, right drawn). The plain play cases with
    // the meter hidden keep both, while a storm state or a slid-in meter leaves out the side the
    // table names.
    const Case cases[] = {
        {"turns", MODE_TWO_PLAYERS_TURNS, GS_PLAYING, 1, 0, kStormMeterHidden, true, true},
        {"turns, meter in", MODE_TWO_PLAYERS_TURNS, GS_PLAYING, 1, 0, 500.0f, false, true},
        {"turns, storm", MODE_TWO_PLAYERS_TURNS, GS_METEOR_STORM, 0, 1, kStormMeterHidden, true, false},
        {"together", MODE_TWO_PLAYERS_TOGETHER, GS_PLAYING, 0, 1, kStormMeterHidden, true, true},
        {"together, storm end", MODE_TWO_PLAYERS_TOGETHER, GS_METEOR_STORM_END, 0, 1, kStormMeterHidden, false, true},
        {"together, meter in", MODE_TWO_PLAYERS_TOGETHER, GS_PLAYING, 1, 0, 10.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDrawQueues();
        g_session.gameMode = c.mode;
        g_gameState = c.state;
        g_session.currentPlayer = c.current;
        g_session.meteorStormPlayer = c.stormPlayer;
        g_meteorStormForGame.meterSlide = c.slide;
        if (c.mode == MODE_TWO_PLAYERS_TURNS) {
            DrawTopLineTwoPlayersTurns();
        } else {
            DrawTopLineTwoPlayersTogether();
        }
        EXPECT_EQ(PanelsDrawn(), std::make_pair(c.left, c.right));
    }
}

// A storm that ends the level takes the meter down in the warp, before it
// has slid off: the next play frame gives the other player's panel back.
TEST_F(Hud, AMeterTakenDownBeforeItSlidOffLeavesBothPanels)
{
    for (const int mode : {MODE_TWO_PLAYERS_TURNS, MODE_TWO_PLAYERS_TOGETHER}) {
        SCOPED_TRACE(mode);
        g_session.gameMode = mode;
        g_session.currentPlayer = 1;
        g_session.meteorStormPlayer = 1;
        // The meter is fully in and sliding out, slowly, with a deadline equal to now, so it must
        // not show any more.
        g_meteorStormForGame.meterSlide = 12.0f;  // slid in
        g_meteorStormForProgram.meterSlideSpeed = 0.04f;
        g_meteorStormForProgram.meterSlidingIn = 0;
        g_meteorStormForProgram.meterUntil = g_nowMs;  // its time is up
        const auto drawTopLine = [mode] {
            ResetDrawQueues();
            if (mode == MODE_TWO_PLAYERS_TURNS) {
                DrawTopLineTwoPlayersTurns();
            } else {
                DrawTopLineTwoPlayersTogether();
            }
        };
        drawTopLine();
        // The first frame queues no meter, yet the left panel is still left out.
        EXPECT_EQ(PanelsDrawn(), std::make_pair(false, true));
        for (const BlitEntry& e : fixture::Queued(true)) {
            EXPECT_NE(e.texture, g_texMeteorMeter) << "the meter is not drawn";
        }
        drawTopLine();
        EXPECT_EQ(PanelsDrawn(), std::make_pair(true, true));
        // By the second frame the slide has been set back to kStormMeterHeight, and both panels
        // are drawn again.
        EXPECT_EQ(g_meteorStormForGame.meterSlide, static_cast<float>(kStormMeterHeight));
    }
}

TEST_F(Hud, TheTurnsLabelOfTheCurrentPlayerFlashes)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    g_session.currentPlayer = 1;
    g_players[1].score = 7;  // "7": one character
    std::set<int> colours;
    // 30 frames 16 ms apart span 480 ms. Within that time both colours, 0 and 2, must show up for
    // the current player's label.
    for (int frame = 0; frame < 30; ++frame) {
        ResetDrawQueues();
        g_nowMs += 16;
        DrawTopLineTwoPlayersTurns();
        // The waiting player's label keeps colour 2 on every frame.
        EXPECT_TRUE(QueuedAlike(false, [] { DrawTextBig("PL1", 80, 2, 2); }));
        for (int c : {0, 2}) {
            // With a one-character score, the label stands at 800 - 12 - 122.
            if (QueuedAlike(false, [c] { DrawTextBig("PL2", 800 - 12 - 122, 2, c); })) {
                colours.insert(c);
            }
        }
    }
    EXPECT_EQ(colours, (std::set<int>{0, 2}));
}

TEST_F(Hud, HeldLettersAndRankMarkersShowInTheirPlaces)
{
    Player& p = g_players[0];
    p.hasLetterE = 1;
    p.hasLetterA = 1;
    p.rankMarkers = 1.0f + 32.0f;
    g_hudForProgram.iconFrames[kLetterIconFirst + 4] = 3;
    DrawPlayerPanel(0, 32, 768);
    int letters = 0;
    for (const BlitEntry& e : fixture::Queued(true)) {
        if (e.texture == g_texBonuses) {
            ++letters;
            // E comes from source (0, 60) at y 85. A uses its icon frame 3, so it comes from (60,
            // 140) at y 169.
            const bool e0 = e.dstY == 85.0f && e.srcX1 == 0 && e.srcY1 == 60;
            const bool a4 = e.dstY == 169.0f && e.srcX1 == 60 && e.srcY1 == 140;
            EXPECT_TRUE(e0 || a4) << e.dstY;
        }
    }
    EXPECT_EQ(letters, 2);
    // A marker value of 1 + 32 gives one cell at (48, 0) and one at (80, 4), drawn at y 195 and
    // 225, and no other marker cell.
    EXPECT_EQ(PanelCells(48, 0), 1);
    EXPECT_EQ(PanelCells(80, 4), 1);
    EXPECT_EQ(CountAt(true, g_texInterfaceIcons, 195.0f) + CountAt(true, g_texInterfaceIcons, 225.0f), 2);
    EXPECT_EQ(PanelCells(64, 0) + PanelCells(64, 4) + PanelCells(48, 4) + PanelCells(80, 0), 0);
}

TEST_F(Hud, MedalsShowOnlyForAOnePlayerProfileThatScoredAtLevel100)
{
    ASSERT_TRUE(EnsureUserFolder());
    g_profileCount = 0;
    // The profile is created in the user folder, so the case loop can write its level-100 score.
    ASSERT_EQ(CreateProfile("Medals", "", false), 0);
    const auto scoreAtLevel100 = [](int64_t score) {
        // The score is written through a begin-and-commit pair on profile 0, so each case sees its
        // own value.
        ASSERT_TRUE(BeginProfileChange(0));
        g_profileRecord.scoreAtLevel100 = score;
        CommitProfileChange(0);
    };
    struct Case {
        const char* name;
        int32_t mode;
        int profile;
        bool demo;
        int panel;
        int medals;
        int64_t score;
        int plain, golden;  // medal cells drawn
    };
    // Medals show only for one player, with a profile, outside the demo, on panel 0, with a
    // level-100 score of at least 200,000,000. Three give 3 plain cells, ten give 10 golden cells,
    // and a count of 99 is held to 10 golden.
    const Case cases[] = {
        {"three medals", MODE_ONE_PLAYER, 0, false, 0, 3, 200000000, 3, 0},
        {"the tenth turns them all golden", MODE_ONE_PLAYER, 0, false, 0, 10, 200000000, 0, 10},
        {"a damaged count shows ten", MODE_ONE_PLAYER, 0, false, 0, 99, 200000000, 0, 10},
        {"no medals", MODE_ONE_PLAYER, 0, false, 0, 0, 200000000, 0, 0},
        {"a score at level 100 not above 199,999,999", MODE_ONE_PLAYER, 0, false, 0, 3, 199999999, 0, 0},
        {"no profile", MODE_ONE_PLAYER, -1, false, 0, 3, 200000000, 0, 0},
        {"the demo", MODE_ONE_PLAYER, 0, true, 0, 3, 200000000, 0, 0},
        {"two players", MODE_TWO_PLAYERS_TURNS, 0, false, 0, 3, 200000000, 0, 0},
        {"the second player's panel", MODE_TWO_PLAYERS_TURNS, 0, false, 1, 3, 200000000, 0, 0},
        {"the time trial", MODE_TIME_TRIAL, 0, false, 0, 3, 200000000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scoreAtLevel100(c.score);
        g_currentProfile = c.profile;
        g_session.gameMode = c.mode;
        g_demoRunning = c.demo;
        g_players[static_cast<size_t>(c.panel)].medals = c.medals;
        ResetDrawQueues();
        DrawPlayerPanel(c.panel, c.panel == 0 ? 32 : 768, c.panel == 0 ? 768 : 32);
        EXPECT_EQ(PanelCells(80, 254), c.plain);
        EXPECT_EQ(PanelCells(112, 254), c.golden);
    }

    // Two to a row, from (x - 20, 365), 20 apart across and 22 down.
    scoreAtLevel100(250000000);
    g_currentProfile = 0;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_demoRunning = false;
    g_players[0].medals = 3;
    ResetDrawQueues();
    DrawPlayerPanel(0, 32, 768);
    std::set<std::pair<float, float>> places;
    for (const BlitEntry& e : fixture::Queued(true)) {
        if (e.texture == g_texInterfaceIcons && e.srcX1 == 80 && e.srcY1 == 254) {
            EXPECT_EQ(e.srcX2 - e.srcX1, 19);
            EXPECT_EQ(e.srcY2 - e.srcY1, 20);
            places.emplace(e.dstX, e.dstY);
        }
    }
    // With a panel x of 32, the first medal is at 12, the second 20 px to its right, and the third
    // starts the next row 22 px down.
    const std::set<std::pair<float, float>> expected = {{12.0f, 365.0f}, {32.0f, 365.0f}, {12.0f, 387.0f}};
    EXPECT_EQ(places, expected);
}

// ---- Pop-ups drawn

struct PopupDraw : Hud {
    void SetUp() override
    {
        Hud::SetUp();
        // The pop-ups are cleared on top of the HUD setup, so each test starts with none.
        ResetScorePopupsForGame();
    }
};

TEST_F(PopupDraw, TheColourBandFollowsThePoints)
{
    struct Case {
        int64_t points;
        int band;
    };
    // Below 5000 points the band is 1, 5000 to 9999 give band 2 and 10000 gives band 3. 30000
    // falls back to band 0.
    const Case cases[] = {{4999, 1}, {5000, 2}, {9999, 2}, {10000, 3}, {30000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ResetScorePopupsForGame();
        ResetDrawQueues();
        SpawnScorePopup(100, 300, c.points, false);
        DrawScorePopups();
        ASSERT_GT(g_blitQueueCount, 0);
        const BlitEntry& first = g_blitQueue[0];
        EXPECT_EQ(first.texture, g_texNumbers);
        const int digit = std::to_string(c.points)[0] - '0';
        // A glyph is 8 px wide, with 21 to a band. 5000 starts at (2 * 21 + 5) * 8 = 376.
        EXPECT_EQ(first.srcX1, (c.band * 21 + digit) * 8);
        EXPECT_EQ(first.srcY1, 0);
        // Later characters come from the band's second half, 7 then 6 px on.
        EXPECT_EQ(g_blitQueue[1].dstX, 107.0f);
    }
}

TEST_F(PopupDraw, TheDigitsFadeInSevenStepsAndDotsAreNarrow)
{
    SpawnScorePopup(100, 500, 1000, false);  // "1.000"
    std::set<int> rows;
    // The first glyph's source row is recorded on each frame until the pop-up ends. The rows step
    // by 9 from 0 to 54, seven shades in all.
    while (g_scorePopupsForGame.popups[0].active) {
        ResetDrawQueues();
        DrawScorePopups();
        rows.insert(g_blitQueue[0].srcY1);
        UpdateScorePopups();
    }
    EXPECT_EQ(rows, (std::set<int>{0, 9, 18, 27, 36, 45, 54}));
    SpawnScorePopup(100, 500, 1000, false);
    ResetDrawQueues();
    DrawScorePopups();
    ASSERT_EQ(g_blitQueueCount, 5);
    // The advance is 7 px after the first digit, 4 after '.' and 6 after each later digit.
    const float xs[] = {100, 107, 111, 117, 123};  // after '.' only 4 px
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_blitQueue[i].dstX, xs[i]) << i;
    }
    // The dot is cut from band 1 at (21 + 10 + 10) * 8 = 328.
    EXPECT_EQ(g_blitQueue[1].srcX1, (21 + 10 + 10) * 8);  // the '.'
}

TEST_F(PopupDraw, ABigPopupIsCentredAndHiddenWhileItBlinksOff)
{
    SpawnScorePopup(400, 300, 10, true);  // "10": 16 + 4 + 33 + 4 = 57 wide
    DrawScorePopups();
    ASSERT_EQ(g_blitQueueCount, 2);
    EXPECT_EQ(g_blitQueue[0].texture, g_texSmallFont);
    // Half of the 57 px width, 28 in whole pixels, is taken off x, which centres the pop-up on
    // 400.
    EXPECT_EQ(g_blitQueue[0].dstX, 400.0f - 28.0f);
    EXPECT_EQ(g_blitQueue[0].srcX1, 35);
    EXPECT_EQ(g_blitQueue[1].dstX, 400.0f - 28.0f + 20.0f);
    EXPECT_EQ(g_blitQueue[1].srcX1, 326);
    g_scorePopupsForGame.popups[0].blinkPhase = 4;
    ResetDrawQueues();
    DrawScorePopups();
    // At blink phase 4, the big pop-up queues nothing.
    EXPECT_EQ(g_blitQueueCount, 0);
}

}  // namespace
