// The memory station on a game state built in the test: the deal over a
// sweep of seeds, the station's time, turning cards with FIRE (a joker first,
// a mismatch then a pair), the pointer and its buttons, kill time, the result
// banner and the bonus, and the prizes that need more than the table.
#include "frontend_scope.h"
#include "levelflow_fixture.h"

#include "bonus/bonuseffects.h"
#include "bonus/memorystation.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "engine/debuglog.h"
#include "game/bonusframes.h"
#include "persist/profiles.h"
#include "platform/input.h"
#include "playfield/control.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixture::GameFlow;

struct Station : GameFlow {
    // Fixture over GameFlow that drives the station for player 0. Each helper sets the globals
    // directly and runs UpdateMemoryStation for a single frame, so a test controls time only
    // through g_nowMs and input only through keys and the mouse globals.
    Player& P() { return g_players[0]; }
    void SetUp() override
    {
        GameFlow::SetUp();
        // Clears the station's state so that a board, deadline or banner left by an earlier test
        // cannot leak into this one.
        ResetMemoryStationForGame();
    }
    void Open()
    {
        // Open deals a fresh board with the tries set back to zero. The intro deadline is switched
        // off so that the first frames after the deal already accept input. The game state is set
        // last, after DealMemoryBoard has filled the board.
        P().memoryTries = 0;
        g_memoryStationForGame.introUntil = kDeadlineOff;
        DealMemoryBoard();
        g_memoryStationForGame.voiceStep = 11;
        g_gameState = GS_MEMORY_STATION;
    }
    // A 4 x 4 board with the kinds given row by row.
    void Lay(const int (&kinds)[16])
    {
        // kinds is read row by row, but cards is indexed [column][row]. So kinds[1] lands on card
        // (1, 0) and kinds[4] on card (0, 1). Only columns and rows 0 to 3 are written.
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                MemoryCard& card = g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)];
                card.kind = kinds[r * 4 + c];
                card.present = 1;
                card.faceDown = 1;
            }
        }
    }
    // FIRE on card (c, r) for one frame, then released.
    void Turn(int c, int r)
    {
        // Moves the cursor straight onto the card, skipping the arrow keys. FIRE is then held for
        // one frame and released, so the key is up again before the next Turn.
        g_memoryStationForGame.cursorCol = c;
        g_memoryStationForGame.cursorRow = r;
        SetFire(true);
        UpdateMemoryStation();
        SetFire(false);
    }
    // Writes into the key table at the scancode of the first fire binding in the settings.
    void SetFire(bool down) { keys[kDefaultKeyScancodes[g_settings.fireKey[0]]] = down; }
    // One frame with the pointer at (x, y) on the screen.
    void PointAt(int x, int y)
    {
        g_mouseX = x;
        g_mouseY = y;
        // Each PointAt is one frame of 16 ms, so the pointer's position is read on a fresh frame.
        g_nowMs += 16;
        UpdateMemoryStation();
    }
    // The pointer onto card (c, r) with the button up, then a frame with the
    // left button held.
    void Click(int c, int r)
    {
        g_mouseMode = 1;
        g_mouseIdleFrames = 0;
        g_mouseLeftDown = 0;
        // Cards are 64 pixels square, so the centre of card (c, r) lies 32 pixels into its cell.
        // For example c = 2 gives boardX + 160. This first frame, with the button up, only moves
        // the cursor.
        PointAt(g_memoryStationForGame.boardX + 64 * c + 32, g_memoryStationForGame.boardY + 64 * r + 32);
        g_mouseLeftDown = 1;
        g_nowMs += 16;
        UpdateMemoryStation();
        g_mouseLeftDown = 0;
    }
    void Wait(uint32_t ms)
    {
        // One frame after the whole wait, so any deadline that falls inside that span is seen on
        // this single update.
        g_nowMs += ms;
        UpdateMemoryStation();
    }
};

// Sweeps square boards of 4 to 8 cards a side over 40 seeds each. Even seeds give the medal card a
// weight of 20 and odd seeds a weight of 0. The board is centred: size 4 gives boardX =
// kScreenWidth / 2 - 128, half of four 64-pixel cards. Cells outside the size must not be present,
// and no card of kind 20, 21 or 22 is dealt.
TEST_F(Station, EveryDealHoldsAPairOnACentredBoardWithoutTheCursorKinds)
{
    for (int size = 4; size <= 8; ++size) {
        for (int seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::to_string(size) + " seed " + std::to_string(seed));
            SeedRandom(seed);
            P().memoryColumns = size;
            P().memoryRows = size;
            P().medalCardWeight = seed % 2 ? 0 : 20;
            Open();
            EXPECT_FALSE(BoardHasNoPair());
            EXPECT_EQ(g_memoryStationForGame.boardX, kScreenWidth / 2 - 32 * size);
            EXPECT_EQ(g_memoryStationForGame.boardY, kScreenHeight / 2 - 32 * size);
            for (int c = 0; c < 8; ++c) {
                for (int r = 0; r < 8; ++r) {
                    const MemoryCard& card = g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)];
                    EXPECT_EQ(card.present, c < size && r < size ? 1 : 0);
                    if (card.present) {
                        EXPECT_TRUE(card.kind < 20 || card.kind > 22) << card.kind;
                        // With a medal weight of 0 the medal kind must not appear; with a weight
                        // of 20 it may appear but need not.
                        if (P().medalCardWeight == 0) {
                            EXPECT_NE(card.kind, kMemoryMedalKind);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Station, ABoardOutsideItsSizesIsHeldTo4To8)
{
    // Out-of-range sizes, one too large and one negative, are written back by Open's deal clamped
    // into the range 4 to 8.
    P().memoryColumns = 99;
    P().memoryRows = -3;
    Open();
    EXPECT_EQ(P().memoryColumns, 8);
    EXPECT_EQ(P().memoryRows, 4);
}

TEST_F(Station, TheTimeIsOneAndAHalfTimesThePowerSecondsUpTo300)
{
    // 45 times 1.5 is 67.5, which truncates to 67. 250 times 1.5 is 375, which is capped at 300.
    EXPECT_EQ(MemoryStationSeconds(45), 67);
    EXPECT_EQ(MemoryStationSeconds(250), 300);
    P().powerSeconds = 45;
    Open();
    // The deadline is the seconds turned into milliseconds from the current clock: 67 s gives
    // g_nowMs + 67000.
    EXPECT_EQ(g_memoryStationForGame.deadline, g_nowMs + 67000);
}

// The card at (0, 0) is kind 1, which this test treats as the joker; kind 1 appears nowhere else
// on the board. The deadline is taken after Open, so the 15 s are measured from the dealt time.
TEST_F(Station, AJokerAsFirstCardCosts15SecondsAndNoTry)
{
    Open();
    Lay({1, 4, 4, 5, 5, 6, 6, 23, 23, 2, 2, 3, 3, 19, 19, 4});
    const Deadline deadline = g_memoryStationForGame.deadline;
    Turn(0, 0);
    // Waits 351 ms for the turned card to resolve before checking the deadline and the card.
    Wait(351);
    EXPECT_EQ(g_memoryStationForGame.deadline, deadline - 15000);
    EXPECT_EQ(P().memoryTries, 0);
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].present, 0);
}

// After a mismatch the next pair is found: the mismatch's pause ends once its
// cards are turned back, so a first card then stays up.
TEST_F(Station, AMismatchThenAPairFindsThePair)
{
    Open();
    // Row 0 holds 4, 5, 4, 5, so turning (0, 0) and then (1, 0) is a mismatch, and (2, 0) later
    // completes the pair of 4s. The board holds 8 pairs.
    Lay({4, 5, 4, 5, 6, 6, 23, 23, 2, 2, 3, 3, 19, 19, 36, 36});
    g_scoreMultiplier[0] = 1;
    Turn(0, 0);  // 4
    Turn(1, 0);  // 5: a mismatch
    EXPECT_EQ(P().memoryTries, 1);
    // 451 ms is long enough for the mismatched pair to be turned back and for revealUntil to be
    // switched off.
    Wait(451);
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].faceDown, 1);
    EXPECT_EQ(g_memoryStationForGame.cards[1][0].faceDown, 1);
    EXPECT_EQ(g_memoryStationForGame.revealUntil, kDeadlineOff);

    const int64_t score = P().score;
    Turn(0, 0);
    // An extra frame after the first card is turned: a leftover mismatch pause would turn the card
    // back here.
    g_nowMs += 16;
    UpdateMemoryStation();
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].faceDown, 0) << "the first card stays up";
    Turn(2, 0);  // the other 4
    Wait(151);
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].present, 0);
    EXPECT_EQ(g_memoryStationForGame.cards[2][0].present, 0);
    // At multiplier 1 a pair pays 100 points, and every second card turned counts as a try, so two
    // tries have been made. One of the 8 pairs is gone, which leaves 7.
    EXPECT_EQ(P().score - score, 100);
    EXPECT_EQ(P().memoryTries, 2);
    EXPECT_EQ(MemoryPairsLeft(), 7);
}

// The rocket key kills the time that is left. With 1000 ms left, the payment lies between 100 and
// 1000 points in whole hundreds.
TEST_F(Station, KillTimeAtOneSecondLeftPaysOnceAndTheTimeIsOut)
{
    Open();
    P().score = 0;
    g_memoryStationForGame.deadline = g_nowMs + 1000;
    keys[kDefaultKeyScancodes[g_settings.rocketKey[0]]] = true;
    UpdateMemoryStation();
    EXPECT_GT(P().score, 0);
    EXPECT_LE(P().score, 1000);
    EXPECT_EQ(P().score % 100, 0);
    const int64_t paid = P().score;
    // A second frame with the key still held pays nothing more, because the time is already out.
    // The station then returns to GS_PLAYING.
    g_nowMs += 16;
    UpdateMemoryStation();
    EXPECT_EQ(P().score, paid);
    EXPECT_EQ(g_gameState, GS_PLAYING) << "the time is out, with no board bonus";
}

// The time running out while the result banner shows: the banner announced
// the bonus, and the bonus is paid.
TEST_F(Station, TheBoardBonusShownIsPaidAlsoWhenTheTimeRunsOutUnderTheBanner)
{
    Open();
    // Kind 4 is the only kind that appears twice on this board, so finding (0, 0) and (1, 0)
    // leaves no pair and sets allFound.
    Lay({4, 4, 0, 1, 11, 38, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13});
    g_scoreMultiplier[0] = 2;
    P().memoryBonus = 25000;
    Turn(0, 0);
    Turn(1, 0);
    Wait(151);
    ASSERT_EQ(g_memoryStationForGame.allFound, 1) << "no kind is left twice";
    ASSERT_EQ(g_memoryStationForGame.banner.count, 3);
    EXPECT_STREQ(g_memoryStationForGame.banner.lines[0].text, "C O N G R A T U L A T I O N S");
    EXPECT_STREQ(g_memoryStationForGame.banner.lines[1].text, "YOU FOUND ALL THE PAIRS");
    // The banner shows memoryBonus as it stands, 25000, before the multiplier of 2 is applied.
    EXPECT_STREQ(g_memoryStationForGame.banner.lines[2].text, "25000 POINTS BONUS");
    // The deadline runs out while the banner is showing. 1000 ms later the banner is still on;
    // another 2100 ms later the station has ended.
    g_memoryStationForGame.deadline = g_nowMs + 10;
    const int64_t score = P().score;
    g_nowMs += 1000;
    FinishMemoryStation();
    EXPECT_EQ(g_memoryStationForGame.resultOn, 1);
    g_nowMs += 2100;
    FinishMemoryStation();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    // The bonus is paid at 25000 × 2 = 50000, and memoryBonus is left holding the paid amount.
    EXPECT_EQ(P().score - score, 50000);
    EXPECT_EQ(P().memoryBonus, 50000);
}

// The result banner takes the pointer away for as long as it shows, even from
// a player who keeps moving it; before and after it the pointer stays.
TEST_F(Station, TheResultBannerTurnsMouseModeOff)
{
    Open();
    Lay({4, 4, 0, 1, 11, 38, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13});
    g_mouseMode = 1;
    // With no banner showing, FinishMemoryStation leaves mouse mode as it was.
    FinishMemoryStation();
    EXPECT_EQ(g_mouseMode, 1) << "no banner yet";
    Turn(0, 0);
    Turn(1, 0);
    Wait(151);
    ASSERT_EQ(g_memoryStationForGame.allFound, 1);
    for (int frame = 0; frame < 3; ++frame) {
        // Mouse mode is set to 1 before every frame, yet each frame of the banner forces it back
        // to 0.
        g_mouseMode = 1;  // as the frame driver sets it for a moved pointer
        g_nowMs += 16;
        FinishMemoryStation();
        ASSERT_EQ(g_memoryStationForGame.resultOn, 1);
        EXPECT_EQ(g_mouseMode, 0) << "frame " << frame << " of the banner";
    }
    // 3100 ms later the banner is gone and the station is over, and a mouse mode set to 1 is no
    // longer cleared.
    g_nowMs += 3100;
    g_mouseMode = 1;
    FinishMemoryStation();
    EXPECT_EQ(g_memoryStationForGame.resultOn, 0);
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_mouseMode, 1) << "the banner is gone";
}

TEST_F(Station, TheMoneyDoublerDoublesBelow450000AndStopsAtTheCap)
{
    // Each case gives the money and cap before the pair, the money expected after it, the points
    // paid at multiplier 3, and whether the malfunction message shows.
    struct Case {
        int32_t money;
        int32_t cap;
        int32_t moneyAfter;
        int64_t points;
        bool malfunction;
    };
    // 1000 doubles to 2000. 60000 doubled would pass the cap of 100000, so the money stops at
    // 100000 and 600000 points are paid. 449999 doubles to 899998, which is under the 999990 cap.
    // 450000 is left as it is and the malfunction message shows.
    const Case cases[] = {
        {1000, 100000, 2000, 0, false},
        {60000, 100000, 100000, 2 * 100000 * 3, false},
        {449999, 999990, 899998, 0, false},
        {450000, 999990, 450000, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        Open();
        Lay({7, 7, 0, 1, 11, 38, 0, 1, 11, 38, 12, 13, 14, 15, 16, 17});
        g_scoreMultiplier[0] = 3;
        P().money = c.money;
        P().maxMoney = c.cap;
        P().score = 0;
        g_bonusForGame.mostMoneyThisGame = 0;
        // The centre message is emptied first, so a message from an earlier case cannot match.
        g_messagesForProgram.centreMessage[0] = '\0';
        Turn(0, 0);
        Turn(1, 0);
        Wait(151);
        EXPECT_EQ(P().money, c.moneyAfter);
        EXPECT_EQ(g_bonusForGame.mostMoneyThisGame, c.moneyAfter);
        EXPECT_EQ(P().score, c.points);
        EXPECT_EQ(std::string(g_messagesForProgram.centreMessage) == "MONEY DOUBLER MALFUNCTION", c.malfunction);
    }
}

TEST_F(Station, AnExtraLifeBecomesArmourThenPoints)
{
    Open();
    // Five lives and one armour at the start. The first pair of kind 12 gives armour, up to two;
    // the second pays points instead.
    SetLifeCount(P(), 5);
    SetArmourCount(P(), 1);
    for (int round = 0; round < 2; ++round) {
        // The board is laid again in each round because the found pair is removed. The score is
        // reset each round, so only the second round's points remain.
        Lay({12, 12, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
        P().score = 0;
        Turn(0, 0);
        Turn(1, 0);
        Wait(151);
    }
    EXPECT_EQ(LifeCount(P()), 5);
    EXPECT_EQ(ArmourCount(P()), 2);
    EXPECT_EQ(P().score, 1000000 * g_scoreMultiplier[0]) << "at 5 lives and 2 armour";
}

TEST_F(Station, TheFifthLetterPaysTheFullSet)
{
    Open();
    SetLifeCount(P(), 3);
    // E, X, T and R are held and A is missing. The pair of kind 35 completes the set: at 3 lives
    // the set gives a fourth life, and all five letters are cleared.
    P().hasLetterE = P().hasLetterX = P().hasLetterT = P().hasLetterR = 1;
    P().hasLetterA = 0;
    Lay({35, 35, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
    Turn(0, 0);
    Turn(1, 0);
    Wait(151);
    EXPECT_EQ(LifeCount(P()), 4);
    EXPECT_EQ(P().hasLetterE + P().hasLetterX + P().hasLetterT + P().hasLetterR + P().hasLetterA, 0);
}

TEST_F(Station, TheFullSetPaysAsTheLetterItemsDoAndCountsInTheWave)
{
    struct Case {
        const char* name;
        int lives, armour;
        int livesAfter, armourAfter;
        int wavesLives, wavesArmour;  // the wave's gains
        int64_t points;
    };
    // Each case gives one reward of the full set: below five lives a life, at five lives with one
    // armour another armour, at five lives and two armour 1000000 points. The wave counters record
    // the matching gain.
    const Case cases[] = {
        {"a life below five", 3, 0, 4, 0, 1, 0, 0},
        {"armour at five lives", 5, 1, 5, 2, 0, 1, 0},
        {"points at five lives and two armour", 5, 2, 5, 2, 0, 0, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wave counters are reset per case so that each case sees only its own gain.
        ResetWaveLivesGained();
        ResetWaveArmourGained();
        Open();
        SetLifeCount(P(), c.lives);
        SetArmourCount(P(), c.armour);
        P().score = 0;
        P().hasLetterE = P().hasLetterX = P().hasLetterT = P().hasLetterR = 1;
        P().hasLetterA = 0;
        // The word run starts at 'R' and must not be moved by the set won on the board.
        P().extraOrder = 'R';
        Lay({35, 35, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
        Turn(0, 0);
        Turn(1, 0);
        Wait(151);
        EXPECT_EQ(LifeCount(P()), c.livesAfter);
        EXPECT_EQ(ArmourCount(P()), c.armourAfter);
        EXPECT_EQ(WaveLivesGained(), c.wavesLives);
        EXPECT_EQ(WaveArmourGained(), c.wavesArmour);
        EXPECT_EQ(P().score, c.points * g_scoreMultiplier[0]);
        EXPECT_EQ(P().hasLetterE + P().hasLetterX + P().hasLetterT + P().hasLetterR + P().hasLetterA, 0);
        EXPECT_EQ(P().extraOrder, 'R') << "the word runs are the letter items' own";
    }
}

TEST_F(Station, AMultiplierCardEndsTheOtherMultipliersTime)
{
    struct Case {
        int card;
        int64_t factor;
    };
    // Card kind 2 sets the multiplier to 2 and kind 3 sets it to 5. Each case starts with the
    // other factor running, with 60 s left on both deadlines.
    for (const Case& c : {Case{2, 2}, Case{3, 5}}) {
        SCOPED_TRACE(c.card);
        Open();
        P().powerSeconds = 20;
        // The other multiplier runs with more time left than the card gives.
        g_scoreMultiplier[0] = c.factor == 2 ? 5 : 2;
        P().x2Until = P().x5Until = g_nowMs + 60000;
        Lay({c.card, c.card, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
        Turn(0, 0);
        Turn(1, 0);
        Wait(151);
        EXPECT_EQ(g_scoreMultiplier[0], c.factor);
        const Deadline mine = c.factor == 2 ? P().x2Until : P().x5Until;
        const Deadline other = c.factor == 2 ? P().x5Until : P().x2Until;
        // The card's deadline is powerSeconds from now: 20 s gives g_nowMs + 20000.
        EXPECT_EQ(mine, g_nowMs + 20000);
        EXPECT_EQ(other, kDeadlineOff) << "a leftover deadline would reset the multiplier under the new bar";
    }
}

TEST_F(Station, AGemCardPassing1000OpensASuperGemDropAndKeepsTheMessagesTime)
{
    Open();
    // The station's own message is showing, and its deadline is kept for the check below.
    ShowCentreMessage("M E M O R Y", 1, 2000);
    const Deadline until = g_messagesForGame.centreMessageUntil;
    SetGemCount(P(), 999);
    // A pair of kind 24 adds two gems: 999 + 2 = 1001 passes 1000 and opens the super gem drop.
    Lay({24, 24, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
    Turn(0, 0);
    Turn(1, 0);
    Wait(151);
    ASSERT_EQ(g_gameState, GS_GEM_DROP);
    EXPECT_EQ(g_bonusForGame.superGemDrop, 1);
    EXPECT_EQ(GemCount(P()), 1) << "999 and two gems, less 1,000";
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "S U P E R   G E M   D R O P");
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, until);
}

// Counts the quit offers. It is a namespace-level variable so that the captureless lambda can
// increment it.
int s_quitOffers = 0;

TEST_F(Station, EscOffersToQuitWithThePointerInUse)
{
    // Installs a front-end hook for this test; the quit dialog opener is replaced so the call is
    // only counted.
    fixture::FrontEndScope frontEnd;
    g_frontEnd.openQuitGameDialog = [] { ++s_quitOffers; };
    s_quitOffers = 0;
    Open();
    g_playerControlFn = ControlShipHuman;
    g_demoExitGuard = 0;
    g_mouseMode = 0;
    g_profileWindowOpen = 1;
    // A frame with ESC up first, so that the press on the next frame is seen as a new press.
    UpdateMemoryStation();  // ESC up: the next press counts
    keys[kDefaultKeyScancodes[GK_ESCAPE]] = true;
    UpdateMemoryStation();
    keys[kDefaultKeyScancodes[GK_ESCAPE]] = false;
    EXPECT_EQ(s_quitOffers, 1);
    EXPECT_EQ(g_mouseMode, 1) << "the pointer shows at once";
    EXPECT_EQ(g_profileWindowOpen, 0);
    EXPECT_EQ(g_quitGameDialogOpen, 1);
    EXPECT_EQ(g_gameState, GS_PAUSED);
    // Closes the dialog flag so that later tests do not start with the quit dialog open.
    g_quitGameDialogOpen = 0;
}

TEST_F(Station, TheTenthMedalRaisesTheCreditCapAndNoMoreMedalsAreDealt)
{
    // A real profile is created and selected, so that the tenth medal can be written to it and
    // read back.
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    g_profileCount = 0;
    ASSERT_EQ(CreateProfile("PILOT", "", false), 0);
    g_currentProfile = 0;
    g_session.gameMode = MODE_ONE_PLAYER;
    g_playerControlFn = ControlShipHuman;
    Open();
    P().medals = 9;
    P().medalCardWeight = 25;
    // The card at (0, 0) is kind 38, the only card of that kind on this board, and it is turned
    // alone. 451 ms lets it resolve.
    Lay({38, 4, 4, 5, 5, 6, 6, 23, 23, 2, 2, 3, 3, 19, 19, 36});
    Turn(0, 0);
    Wait(451);
    EXPECT_EQ(P().medals, 10);
    // The tenth medal raises the credit cap to 999990 and sets the medal weight to 0.
    EXPECT_EQ(P().maxMoney, 999990);
    EXPECT_EQ(P().medalCardWeight, 0);
    // The profile read back from disk records the larger cap; the record is cleared afterwards so
    // later tests start without it.
    ASSERT_TRUE(ReadProfile(0));
    EXPECT_EQ(g_profileRecord.highCreditCap, 1) << "the profile's games start with the larger cap";
    ClearProfileRecord();
    // With the weight now 0, twenty fresh deals must contain no medal card.
    for (int seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        Open();
        for (const auto& column : g_memoryStationForGame.cards) {
            for (const MemoryCard& card : column) {
                EXPECT_TRUE(!card.present || card.kind != kMemoryMedalKind);
            }
        }
    }
}

TEST_F(Station, ThePointerPicksTheCardUnderItAndItsButtonsTurnCardsAndKillTime)
{
    Open();
    Lay({4, 5, 4, 5, 6, 6, 23, 23, 2, 2, 3, 3, 19, 19, 36, 36});
    g_mouseMode = 1;
    g_mouseIdleFrames = 0;
    g_mouseLeftDown = 0;
    const int x0 = g_memoryStationForGame.boardX, y0 = g_memoryStationForGame.boardY;
    struct Case {
        const char* name;
        int x, y;
        int col, row;  // the cursor after the frame
    };
    // Cards are 64 pixels: x0 + 160 falls in column 2 and y0 + 96 in row 1. x0 + 65 and y0 + 255
    // land just inside card (1, 3). x0 + 192 and y0 itself lie on the lines between cards, and x0
    // - 5 is off the board: these keep the cursor where the previous case left it, (1, 3). x0 +
    // 255 is the last pixel of card (3, 3).
    const Case cases[] = {
        {"the middle of a card", x0 + 2 * 64 + 32, y0 + 64 + 32, 2, 1},
        {"just inside a corner", x0 + 64 + 1, y0 + 3 * 64 + 63, 1, 3},
        {"the line between two cards is on neither", x0 + 3 * 64, y0 + 10, 1, 3},
        {"the board's top edge", x0 + 10, y0, 1, 3},
        {"beside the board", x0 - 5, y0 + 10, 1, 3},
        {"the last card", x0 + 4 * 64 - 1, y0 + 4 * 64 - 1, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointAt(c.x, c.y);
        EXPECT_EQ(g_memoryStationForGame.cursorCol, c.col);
        EXPECT_EQ(g_memoryStationForGame.cursorRow, c.row);
        EXPECT_EQ(g_memoryStationForGame.hoverCol, c.col);
        EXPECT_EQ(g_memoryStationForGame.hoverRow, c.row);
    }

    // The left button turns the card under the cursor, which stays while the
    // button is held.
    g_scoreMultiplier[0] = 1;
    const int64_t score = P().score;
    Click(0, 0);
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].faceDown, 0);
    // The button stays held while the pointer moves onto card (1, 0); the cursor must stay on card
    // (0, 0).
    g_mouseLeftDown = 1;
    PointAt(x0 + 64 + 32, y0 + 32);
    EXPECT_EQ(g_memoryStationForGame.cursorCol, 0) << "a held button keeps the cursor";
    g_mouseLeftDown = 0;
    Click(2, 0);
    // At multiplier 1 the pair of 4s pays 100 points, the same as with the keyboard.
    Wait(151);
    EXPECT_EQ(g_memoryStationForGame.cards[0][0].present, 0);
    EXPECT_EQ(g_memoryStationForGame.cards[2][0].present, 0);
    EXPECT_EQ(P().score - score, 100);

    // The right button kills time.
    const Deadline deadline = g_memoryStationForGame.deadline;
    // The right button held for one frame takes 1000 ms off the deadline.
    g_mouseRightDown = 1;
    PointAt(x0 + 32, y0 + 32);
    g_mouseRightDown = 0;
    EXPECT_EQ(g_memoryStationForGame.deadline, deadline - 1000);

    // A pointer left alone for more than 200 frames leaves mouse mode and
    // picks no more.
    g_mouseIdleFrames = 199;
    PointAt(x0 + 32, y0 + 32);
    EXPECT_EQ(g_mouseMode, 1);
    PointAt(x0 + 32, y0 + 32);
    EXPECT_EQ(g_mouseMode, 0);
    PointAt(x0 + 3 * 64 + 32, y0 + 32);
    EXPECT_EQ(g_memoryStationForGame.cursorCol, 0);
}

TEST_F(Station, ArmourWonOnTheBoardShowsTheArmourMessageInThePlayersColour)
{
    struct Case {
        const char* name;
        int32_t mode;
        int player;
        // Each case gives the game mode, the ship, the pair's kind, the lives and armour before
        // the pair, whether the ARMOUR message is expected and its style: 1 for the first ship and
        // 4 for the second.
        int first;  // the pair's kind: 12 extra life, 35 the letter A of a set
        int lives, armour;
        bool message;
        int style;
    };
    const Case cases[] = {
        {"an extra life at five lives", MODE_ONE_PLAYER, 0, 12, 5, 0, true, 1},
        {"the full letter set at five lives", MODE_ONE_PLAYER, 0, 35, 5, 1, true, 1},
        {"the second ship's extra life", MODE_TWO_PLAYERS_TOGETHER, 1, 12, 5, 1, true, 4},
        {"the first ship's full set", MODE_TWO_PLAYERS_TOGETHER, 0, 35, 5, 0, true, 1},
        {"an extra life below five lives is a life", MODE_ONE_PLAYER, 0, 12, 4, 0, false, 0},
        {"at five lives and two armour it is points", MODE_ONE_PLAYER, 0, 12, 5, 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_session.gameMode = c.mode;
        g_session.currentPlayer = c.player;
        // Both the current player and the station's player point to the case's ship, so the reward
        // goes to g_players[c.player].
        g_session.memoryStationPlayer = c.player;
        Player& p = g_players[static_cast<size_t>(c.player)];
        p.memoryColumns = 4;
        p.memoryRows = 4;
        SetLifeCount(p, c.lives);
        SetArmourCount(p, c.armour);
        p.hasLetterE = p.hasLetterX = p.hasLetterT = p.hasLetterR = 1;
        p.hasLetterA = 0;
        Open();
        Lay({c.first, c.first, 0, 1, 11, 38, 0, 1, 11, 38, 13, 14, 15, 16, 17, 18});
        // The message and its style are reset to values no reward sets, so a stale message cannot
        // pass.
        g_messagesForProgram.centreMessage[0] = '\0';
        g_messagesForProgram.centreMessageStyle = -1;
        // The pair is turned with the pointer here, so the pointer's path to the rewards is
        // covered as well.
        Click(0, 0);
        Click(1, 0);
        Wait(151);
        ASSERT_EQ(g_memoryStationForGame.cards[0][0].present, 0) << "the pair was found";
        EXPECT_EQ(ArmourCount(p), c.message ? c.armour + 1 : c.armour);
        EXPECT_EQ(std::string(g_messagesForProgram.centreMessage) == "ARMOUR", c.message)
            << g_messagesForProgram.centreMessage;
        if (c.message) {
            EXPECT_EQ(g_messagesForProgram.centreMessageStyle, c.style);
            // The ARMOUR message shows for 1000 ms.
            EXPECT_EQ(g_messagesForGame.centreMessageUntil, g_nowMs + 1000);
        }
    }
}

}  // namespace
