/*
 * Tests the end of a game: the bookkeeping that EndGame does for each mode with and without a
 * profile, the end tip it draws, the hiscore name entry, and the profile file written by the
 * statistics. Each test drives the real screens in order: EndGame puts the game in GS_GAME_OVER,
 * RunGameOver hands over once gameOverTallyDone is set, and each RunHiscoreEntryScreen call is one
 * name-entry frame reading the fixture's key array. All of these share global state (players,
 * session, settings, tally, hiscore work copy, profile slots), so every test sets the globals it
 * relies on before the first call.
 */
#include "game/endgame.h"

#include "bonus/bonuseffects.h"
#include "bonus/promotion.h"
#include "bonus/shop.h"
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "game/framedriver.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "game/tally.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/files.h"
#include "playfield/control.h"

#include "levelflow_fixture.h"
#include "profile_fixture.h"
#include "pushed_input.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fixture::GameFlow;

// What the store holds for profile 0 now.
ProfileRecord Stored()
{
    // Reads profile 0 from the store into g_profileRecord, copies it out, then clears the global
    // record, so the copy is the only thing the read leaves behind.
    EXPECT_TRUE(ReadProfile(0));
    const ProfileRecord r = g_profileRecord;
    ClearProfileRecord();
    return r;
}

// Compares every byte of the two records, padding included, so two records count as the same only
// when the store gives back identical bytes.
bool SameRecord(const ProfileRecord& a, const ProfileRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct GameEnd : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        // No profile loaded and none current; a test that wants a profile creates slot 0 itself.
        g_profileCount = 0;
        g_currentProfile = -1;
        g_playerControlFn = ControlShipHuman;
        ResetEndGameForGame();
        LoadHiscoreFile();
        ResetProfileStatsForGame();
    }
    // Writing the returned flag is the same as holding that game key, through its default
    // scancode, in the fixture's key array that the entry screen reads.
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
    // A press and a release of a key, one name-entry frame each.
    void Tap(int gameKey)
    {
        // The frame with the key held is the press and the frame with it up is the release, so
        // typing the same letter twice gives each press its own pair of frames.
        Key(gameKey) = true;
        RunHiscoreEntryScreen();
        Key(gameKey) = false;
        RunHiscoreEntryScreen();
    }
    void TypeText(const std::string& text)
    {
        for (char c : text) {
            // Blank maps to GK_SPACE, a digit to GK_0 plus its value, and anything else to GK_A
            // plus its offset from 'A' ('C' gives GK_A + 2), so the text may hold only capitals,
            // digits and blanks.
            Tap(c == ' ' ? GK_SPACE : (c >= '0' && c <= '9') ? GK_0 + (c - '0') : GK_A + (c - 'A'));
        }
    }
    // The game ends and its pages are over: the hand-over frame.
    void EndAndHandOver()
    {
        EndGame();
        // Marks the tally pages as shown, so this RunGameOver goes straight to the hand-over
        // instead of paging.
        g_tallyForGame.gameOverTallyDone = 1;
        RunGameOver();
        // The frame driver would count this guard down; no driver runs here, so it is zeroed for
        // the entry screen to take keys at once.
        g_demoExitGuard = 0;
        RunHiscoreEntryScreen();  // a frame with no key held arms the typing keys
    }
    std::vector<HiscoreEntry> Table(int t)
    {
        // Decodes the hiscore work copy, copies the kHiscoreEntries rows of table t, then clears
        // the work copy again.
        EXPECT_TRUE(DecodeHiscores());
        std::vector<HiscoreEntry> table(HiscoreTable(t), HiscoreTable(t) + kHiscoreEntries);
        ClearHiscoreWorkCopy();
        return table;
    }
    // Keeps all the bytes of the fixed-width name, trailing blanks included, so a full name
    // compares as a 30-character string.
    static std::string NameOf(const HiscoreEntry& e) { return std::string(e.name, sizeof e.name); }
    static std::string HisPath() { return std::string(GameUserFolder()) + "/" + kHiscoreFileName; }
    static std::vector<char> FileBytes()
    {
        std::ifstream in(HisPath(), std::ios::binary);
        // An unopened file yields an empty vector, which is how a test tells that nothing was
        // written.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(GameEnd, TheBookkeepingOfEachKindOfGame)
{
    struct Case {
        const char* name;
        int mode;
        bool profile;
    };
    const Case cases[] = {
        {"one player", MODE_ONE_PLAYER, false},
        {"one player with a profile", MODE_ONE_PLAYER, true},
        {"time trial", MODE_TIME_TRIAL, false},
        {"time trial with a profile", MODE_TIME_TRIAL, true},
    };
    // One profile, PILOT, in slot 0, shared by all four cases; each case reads its own
    // before-record, so the deltas count only that case's game.
    ASSERT_EQ(CreateProfile("PILOT", "", false), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEndGameForGame();
        ResetProfileStatsForGame();
        const ProfileRecord before = Stored();
        g_currentProfile = c.profile ? 0 : -1;
        g_session.currentPlayer = 0;
        g_session.gameMode = c.mode;
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_settings.difficultyPace = 70;
        // ACE differs from the NORMAL set just above, so the time-trial cases can show that the
        // difficulty from before the trial comes back.
        g_newGameForProgram.difficultyBeforeTimeTrial = DIFFICULTY_ACE;
        g_settings.totalPlayTime = 1000;
        g_timestampsForProgram.gameStartTime = 0;
        g_timestampsForGame.pausedPlayTime = 0;
        g_session.shotsFiredTotal = 40;
        g_session.aliensKilled = 30;
        g_levelFlowForGame.levelsPlayedThisGame = 6;
        g_bonusForGame.mostMoneyThisGame = c.mode == MODE_ONE_PLAYER ? 300 : 400;
        // A live deadline five seconds ahead, which EndGame must switch off to kDeadlineOff.
        g_frameDriverForProgram.timeTrialEndMs = g_nowMs + 5000;
        Player& p = g_players[0];
        p.level = 30;
        p.score = 4567;
        p.hits = 30;
        p.shotsFired = 40;
        p.rank = 5;
        g_shopForGame.leftOnce = 0;
        g_promotionForGame.planetOn = 1;

        EndGame();
        // The play time EndGame measured; the settings' total and the profile's total must each
        // grow by this much exactly once.
        const int64_t played = g_hiscoresForProgram.playStopTicks - g_hiscoresForProgram.playStartTicks;
        EXPECT_GT(played, 0);
        EXPECT_EQ(g_shopForGame.leftOnce, 1) << "a save from the game over uses one of the profile's";
        EXPECT_EQ(g_promotionForGame.planetOn, 0);
        EXPECT_EQ(g_settings.totalPlayTime, 1000 + played);
        EXPECT_EQ(g_gameState, GS_GAME_OVER);
        EXPECT_EQ(g_frameDriverForProgram.timeTrialEndMs, kDeadlineOff);
        EXPECT_EQ(g_tallyForProgram.page, 1);
        EXPECT_EQ(g_tallyForProgram.gameOverPageMs, 3000);
        if (c.mode == MODE_TIME_TRIAL) {
            EXPECT_EQ(g_settings.difficulty, DIFFICULTY_ACE) << "the difficulty from before the trial";
        } else {
            EXPECT_EQ(g_settings.difficulty, DIFFICULTY_NORMAL);
        }
        EXPECT_EQ(g_settings.difficultyPace, 60) << "NORMAL's pace after every game";
        const ProfileRecord after = Stored();
        if (c.profile) {
            const bool onePlayer = c.mode == MODE_ONE_PLAYER;
            EXPECT_EQ(after.totalPlayTime - before.totalPlayTime, played);
            EXPECT_EQ(after.totalShotsFired - before.totalShotsFired, 40);
            EXPECT_EQ(after.totalHits - before.totalHits, 30);
            EXPECT_EQ(after.mostMoney, g_bonusForGame.mostMoneyThisGame);
            EXPECT_EQ(g_session.shotsFiredTotal, 0) << "handed over";
            EXPECT_EQ(g_session.aliensKilled, 0);
            EXPECT_EQ(onePlayer ? after.highScore : after.timeTrialHighScore, 4567);
            EXPECT_EQ(onePlayer ? after.timeTrialHighScore : after.highScore,
                      onePlayer ? before.timeTrialHighScore : before.highScore)
                << "the other mode's best stays";
            if (onePlayer) {
                // 30 hits of 40 shots fired gives 75 percent.
                EXPECT_EQ(after.bestHitPercent, 75);
                EXPECT_EQ(after.highestLevel, 30);
                EXPECT_EQ(after.highestRank, 5);
                EXPECT_EQ(after.totalLevelsPlayed - before.totalLevelsPlayed, 6);
                EXPECT_EQ(after.totalGamesPlayed - before.totalGamesPlayed, 1);
                // The levels of this game go into the profile and the game's own count starts
                // again at zero.
                EXPECT_EQ(g_levelFlowForGame.levelsPlayedThisGame, 0);
            } else {
                EXPECT_EQ(after.totalLevelsPlayed, before.totalLevelsPlayed) << "the trial plays no levels";
                EXPECT_EQ(after.totalGamesPlayed, before.totalGamesPlayed);
            }
        } else {
            // Without a profile the store is left byte for byte as it was and the session counters
            // are not handed over.
            EXPECT_TRUE(SameRecord(after, before)) << "no profile plays";
            EXPECT_EQ(g_session.shotsFiredTotal, 40) << "kept without a profile";
        }

        // The statistics after the tally add no second play time, and the
        // settings' total is counted once.
        g_tallyForGame.gameOverTallyDone = 1;
        // A score raised before RunGameOver plays the part of the tally's bonus; the profile's
        // best must take it while its play time stays put.
        p.score = 99999;
        RunGameOver();
        const ProfileRecord tallied = Stored();
        EXPECT_EQ(tallied.totalPlayTime, after.totalPlayTime);
        if (c.profile) {
            EXPECT_EQ(c.mode == MODE_ONE_PLAYER ? tallied.highScore : tallied.timeTrialHighScore, 99999)
                << "the final score with the tally's bonus";
        }
        // A second EndGame must neither add the play time again to the settings nor to the
        // profile.
        EndGame();
        EXPECT_EQ(g_settings.totalPlayTime, 1000 + played);
        EXPECT_EQ(Stored().totalPlayTime, after.totalPlayTime);
        // Puts the state back to game over before the next case starts.
        g_gameState = GS_GAME_OVER;
    }
}

TEST_F(GameEnd, EachGameOverDrawsItsTipFromNoneToTheEighteenth)
{
    std::vector<int> seen(19, 0);
    // Four hundred seeds; the index starts at -1 each time, so an EndGame that drew no tip would
    // fail the lower bound.
    for (int seed = 1; seed <= 400; ++seed) {
        SeedRandom(seed);
        g_tallyForProgram.endTipIndex = -1;
        EndGame();
        ASSERT_GE(g_tallyForProgram.endTipIndex, 0);
        ASSERT_LE(g_tallyForProgram.endTipIndex, 18);
        seen[static_cast<size_t>(g_tallyForProgram.endTipIndex)] += 1;
    }
    for (int n = 0; n <= 18; ++n) {
        // Each of the 19 indexes, 0 through 18, must come up for at least one seed.
        EXPECT_GT(seen[static_cast<size_t>(n)], 0) << "tip " << n;
    }
}

TEST_F(GameEnd, TheFinalScoreReachesTheProfileEvenWithoutAPlace)
{
    ASSERT_EQ(CreateProfile("PILOT", "", false), 0);
    g_currentProfile = 0;
    ASSERT_TRUE(DecodeHiscores());
    for (int i = 0; i < kHiscoreEntries; ++i) {
        // Every NORMAL place holds 1000000, so a score of 500 earns no place in the table.
        HiscoreTable(DIFFICULTY_NORMAL)[i].score = 1000000;
    }
    ASSERT_TRUE(EncodeHiscores());
    g_players[0].score = 500;
    EndGame();
    ProfileRecord want = Stored();
    EXPECT_EQ(want.highScore, 500);
    // The expected best is the 500 from EndGame plus the 700 of tally points set below: 1200.
    want.highScore = 1200;
    g_tallyForProgram.entries[0].totalPoints = 700;  // as the pages counted it
    g_tallyForProgram.page = 2;
    g_tallyForProgram.gameOverNextPage = 1;
    // On page 2 with the next page asked for, this call ends the last page and sets the tally
    // done; the second call hands over.
    RunGameOver();  // the last page ends: the totals go on
    ASSERT_EQ(g_tallyForGame.gameOverTallyDone, 1);
    RunGameOver();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU) << "no place";
    EXPECT_TRUE(SameRecord(Stored(), want)) << "the best score takes the tally's bonus, and nothing else changes";
}

// ---- The name entry

TEST_F(GameEnd, TypingKeepsTwentyNineCharactersAndTheLastPositionBlank)
{
    g_players[0].score = 5000;
    // The entry's level comes from levelShown, checked as 14 below.
    g_players[0].levelShown = 14;
    EndAndHandOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry), std::string(30, '_'));

    Tap(GK_SPACE);
    // A blank as the first character is ignored and the cursor stays at 0.
    EXPECT_EQ(g_hiscoresForProgram.nameEntryCursor, 0) << "no blank at the start";
    TypeText("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");  // 35
    // Of 35 typed keys only 29 go in; the cursor stops at 29, so the 30th place keeps its '_'.
    EXPECT_EQ(g_hiscoresForProgram.nameEntryCursor, 29);
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012_");
    Tap(GK_RETURN);

    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    const std::vector<HiscoreEntry> t = Table(DIFFICULTY_NORMAL);
    // The stored name has the unused '_' turned into a blank.
    EXPECT_EQ(NameOf(t[0]), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012 ");
    EXPECT_EQ(t[0].score, 5000);
    EXPECT_EQ(t[0].level, 14);
    EXPECT_EQ(t[0].isNew, 1);
    EXPECT_NE(t[0].date.year, 0);
    EXPECT_EQ(g_session.hallOfFameTable, DIFFICULTY_NORMAL);
    EXPECT_FALSE(FileBytes().empty()) << "written at once";
}

TEST_F(GameEnd, BackspaceTakesBackTheLastCharacter)
{
    g_players[0].score = 5000;
    EndAndHandOver();
    TypeText("AB");
    Tap(GK_BACKSPACE);
    // A then B put the cursor at 2; BACKSPACE takes it back to 1 and turns the B into '_'.
    EXPECT_EQ(g_hiscoresForProgram.nameEntryCursor, 1);
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry, 3), "A__");
    g_demoExitGuard = 0;  // the frame driver counts it down
    TypeText(" C");
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry, 4), "A C_") << "a blank after the first character is fine";
    Tap(GK_BACKSPACE);
    Tap(GK_BACKSPACE);
    // The first BACKSPACE removes the C (cursor 3 to 2); the second falls within the guard and is
    // ignored.
    EXPECT_EQ(g_hiscoresForProgram.nameEntryCursor, 2) << "the guard holds a second BACKSPACE for a few frames";
}

TEST_F(GameEnd, KeysTypedWithinOneFrameEnterTheNameOnceEachInTheirOrder)
{
    g_players[0].score = 5000;
    EndAndHandOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    // SDL's key events from here on, as a player gives them.
    SysSetKeyboardStateForTesting(nullptr, 0);
    SysInit();
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "name entry", nullptr));
    SysNextInputFrame();
    for (SDL_Scancode scancode :
         {SDL_SCANCODE_P, SDL_SCANCODE_W, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_P, SDL_SCANCODE_BACKSPACE}) {
        fixture::PushKey(scancode, true);
        fixture::PushKey(scancode, false);
    }
    SysNextInputFrame();
    RunHiscoreEntryScreen();
    // Two entry frames on the same input frame and a third after the next one show that each
    // queued key is taken only once.
    RunHiscoreEntryScreen();
    SysNextInputFrame();
    RunHiscoreEntryScreen();
    // P W 1 2 P put the cursor at 5; the BACKSPACE removes the second P, leaving cursor 4 and a
    // '_' in its place.
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry, 6), "PW12__");
    EXPECT_EQ(g_hiscoresForProgram.nameEntryCursor, 4);
    SysNextInputFrame();
    SysCloseWindow();
}

TEST_F(GameEnd, EscapeInsertsNothingAndLeavesTheFileAsItWas)
{
    g_gameLog.fill(GameLogEntry{});
    // A nonzero log score is written to the file first, so the test can show that Escape neither
    // rewrites the file nor keeps a log without its entry.
    g_gameLog[1].score = 31337;
    ASSERT_TRUE(WriteHiscoreFile());
    const std::vector<char> before = FileBytes();
    g_players[0].score = 5000;
    EndAndHandOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    TypeText("QUIT");
    Tap(GK_ESCAPE);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Table(DIFFICULTY_NORMAL)[0].score, 0);
    ASSERT_TRUE(DecodeHiscores());
    EXPECT_EQ(g_hiscoreLogs[DIFFICULTY_NORMAL][1].score, 0) << "no log without its entry";
    ClearHiscoreWorkCopy();

    // The screen stays installed until the title replaces it; keys do nothing now.
    Tap(GK_RETURN);
    EXPECT_EQ(Table(DIFFICULTY_NORMAL)[0].score, 0);
}

TEST_F(GameEnd, TwoPlayersTakingTurnsEnterTheirNamesOneAfterTheOther)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    ASSERT_TRUE(DecodeHiscores());
    // A score of 850 at the top of the table lies between the players' 900 and 800.
    HiscoreTable(DIFFICULTY_NORMAL)[0].score = 850;  // between the two
    ASSERT_TRUE(EncodeHiscores());
    g_players[0].score = 900;
    g_players[1].score = 800;
    EndAndHandOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    EXPECT_EQ(g_session.currentPlayer, 0);
    // Place index 1 for the second player: below the 850 before the first name goes in.
    EXPECT_EQ(g_hiscoresForProgram.place[1], 1) << "before the first name: below 850";
    TypeText("ONE");
    Tap(GK_RETURN);

    EXPECT_EQ(g_gameState, GS_HISCORE_ENTRY);
    EXPECT_EQ(g_session.currentPlayer, 1);
    // With ONE at 900 on top, the second player's place moves down to 2.
    EXPECT_EQ(g_hiscoresForProgram.place[1], 2) << "looked up again after the first entry went in";
    EXPECT_EQ(std::string(g_hiscoresForProgram.nameEntry), std::string(30, '_'));
    g_demoExitGuard = 0;
    TypeText("TWO");
    Tap(GK_RETURN);

    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    const std::vector<HiscoreEntry> t = Table(DIFFICULTY_NORMAL);
    EXPECT_EQ(NameOf(t[0]).substr(0, 4), "ONE ");
    EXPECT_EQ(t[0].score, 900);
    EXPECT_EQ(t[1].score, 850);
    EXPECT_EQ(NameOf(t[2]).substr(0, 4), "TWO ");
    EXPECT_EQ(t[2].score, 800);
}

TEST_F(GameEnd, ASecondPlayerWhoPlacedAloneGetsHisEntry)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[0].score = 0;
    g_players[1].score = 700;
    EndAndHandOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    // The first player's score of 0 places nowhere, so the entry starts with the second player.
    EXPECT_EQ(g_session.currentPlayer, 1);
    TypeText("SOLO");
    Tap(GK_RETURN);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    const std::vector<HiscoreEntry> t = Table(DIFFICULTY_NORMAL);
    EXPECT_EQ(NameOf(t[0]).substr(0, 5), "SOLO ");
    EXPECT_EQ(t[0].score, 700);
}

TEST_F(GameEnd, AProfileGameTakesTheProfilesNameAtOnce)
{
    ASSERT_EQ(CreateProfile("ACE PILOT", "", false), 0);
    g_currentProfile = 0;
    g_players[0].score = 3000;
    EndGame();
    g_tallyForGame.gameOverTallyDone = 1;
    RunGameOver();
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    RunHiscoreEntryScreen();
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    // The profile name of 9 characters is padded with 21 blanks to the 30 of the entry.
    EXPECT_EQ(NameOf(Table(DIFFICULTY_NORMAL)[0]), "ACE PILOT" + std::string(21, ' '));
}

// The profile's file after the statistics of a game end, byte for byte, and
// the game's next draws: the filler of the file comes from the game's own
// generator, so a change in how the end writes the profile would show here
// as a different file or as different later draws.
TEST_F(GameEnd, TheProfileFileAfterAGameEndIsTheSameToTheLastByte)
{
    struct Case {
        const char* name;
        int mode;
        // When false, the records set below lie above anything this game reaches, so none of them
        // is beaten.
        bool beaten;       // the game beats the profile's records
        uint32_t fileCrc;  // of the whole file
        int nextDraw;
    };
    const Case cases[] = {
        {"one player with records and a shield", MODE_ONE_PLAYER, true, 4099252079u, 739589656},
        {"one player that beats nothing", MODE_ONE_PLAYER, false, 3417504850u, 394601484},
        {"time trial", MODE_TIME_TRIAL, true, 3556496358u, 1063544199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRecord r = fixture::ValidRecord("PILOT", 77);
        r.bonusLevelsPlayed = 600;
        r.perfectBonusLevels = 450;
        if (!c.beaten) {
            r.highScore = 900000;
            r.stormHighScore = 900000;
            r.timeTrialHighScore = 900000;
            r.mostMoney = 900000;
            r.highestRank = 30;
            r.highestLevel = 90;
            r.bestHitPercent = 99;
            r.fastestLevel = 10;
            r.fastestStorm = 10;
            r.shields = 4;
        }
        fixture::WriteProfileFixture(0, r);
        g_profileCount = 0;
        ASSERT_EQ(LoadAllProfiles(), 1);
        ResetProfileStatsForGame();
        // A fixed generator state, so the file's filler and the draw after the write come out the
        // same on every run.
        g_randomForProgram.x = 4711;
        g_randomForProgram.y = 815;
        g_randomForProgram.z = 42;
        g_randomForProgram.w = 7;
        g_randomForProgram.t = 0;
        g_currentProfile = 0;
        g_session.currentPlayer = 0;
        g_session.gameMode = c.mode;
        // Start and stop ticks and the paused time together give the play time that the statistics
        // add.
        g_hiscoresForProgram.playStartTicks = 1000000;
        g_hiscoresForProgram.playStopTicks = 9000000;
        g_timestampsForGame.pausedPlayTime = 500000;
        g_session.perfectBonusLevels = 40;
        g_session.bonusLevelsPlayed = 50;
        g_session.shotsFiredTotal = 400;
        g_session.aliensKilled = 300;
        g_timestampsForGame.fastestLevelTime = 250000000;
        g_timestampsForGame.fastestMeteorStormTime = 350000000;
        g_levelFlowForGame.levelsPlayedThisGame = 29;
        g_bonusForGame.mostMoneyThisGame = 12345;
        Player& p = g_players[0];
        p.level = 30;
        p.score = 45678;
        p.stormScore = 2345;
        p.hits = 300;
        p.shotsFired = 400;
        p.rank = 7;

        const uint64_t writesBefore = SysFilesWritten();
        RecordProfileGameStatistics();
        // Exactly one file write for the whole statistics update.
        EXPECT_EQ(SysFilesWritten() - writesBefore, 1u) << "one write of the profile";
        if (c.mode == MODE_ONE_PLAYER && c.beaten) {
            EXPECT_EQ(fixture::ReadProfileFixture(0).shields, 4) << "the bonus levels' shield, a change of its own";
        }
        const fixture::Bytes file = fixture::ReadFileBytes(fixture::ProfileFile(0));
        ASSERT_EQ(file.size(), kProfileImageSize);
        // The file must hold exactly the in-memory slot image for profile 0.
        EXPECT_EQ(0, std::memcmp(file.data(), g_profileSlots[0], kProfileImageSize)) << "the file holds the slot";
        // zlib's CRC-32 of the whole file, started from 0.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, file.data(), static_cast<uInt>(file.size())));
        // Drawn after the write, so it shows how many draws the write took from the generator.
        const int next = RandInt(0, 1 << 30);
        EXPECT_EQ(crc, c.fileCrc);
        EXPECT_EQ(next, c.nextDraw) << "the game's later draws";
    }
}

}  // namespace
