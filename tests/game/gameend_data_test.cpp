// A whole game's end on the built data set: a one-player game loses its last
// ship, the tally pages run with SPACE, a name is typed with key presses
// through the real main-loop pass, and after the hiscores are read again from
// the file (as at the next start) the NORMAL table's first place holds the
// name, the score, the level and the game's log.
#include "builtdata_game_fixture.h"

#include "core/gamestate.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "persist/gamelog.h"
#include "persist/hiscores.h"
#include "platform/input.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kFrameMs = 16;

struct GameEndData : fixture::BuiltDataGame {
    void SetUp() override
    {
        SetUpBuiltData("game end", 4);
        LoadHiscoreFile();
    }
    bool& Key(int gameKey) { return keys[kDefaultKeyScancodes[gameKey]]; }
    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
    }
    void Press(int gameKey)
    {
        Key(gameKey) = true;
        Pass();
        Key(gameKey) = false;
        Pass();
    }
};

TEST_F(GameEndData, AnEndedGamesNameScoreLevelAndLogAreInTheTableAfterARestart)
{
    g_session.gameMode = MODE_ONE_PLAYER;
    g_settings.difficulty = DIFFICULTY_NORMAL;
    StartNewGame(false);
    for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
        Pass();
    }
    ASSERT_EQ(g_gameState, GS_PLAYING);

    // The last ship is lost.
    Player& p = g_players[0];
    p.score = 123450;
    p.money = 77;
    p.levelShown = 3;
    SetLifeCount(p, 1);
    p.destroyed = 1;
    p.respawnAt = g_nowMs;
    for (int i = 0; i < 100 && g_gameState != GS_GAME_OVER; ++i) {
        Pass();
    }
    ASSERT_EQ(g_gameState, GS_GAME_OVER);

    // SPACE counts the tally out, then turns the pages.
    for (int i = 0; i < 400 && g_gameState == GS_GAME_OVER; ++i) {
        Key(GK_SPACE) = i % 50 < 3;
        Pass();
    }
    Key(GK_SPACE) = false;
    ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
    const int64_t finalScore = p.score;
    EXPECT_EQ(finalScore, 123450 + 7700) << "the credits' bonus";
    const GameLogEntry lastEntry = g_gameLog[static_cast<size_t>(GameLogIndex(p.level))];
    EXPECT_EQ(lastEntry.score, 123450) << "the game's end wrote its log entry";

    for (int i = 0; i < 40; ++i) {
        Pass();  // the guard of the frames after the tally runs out
    }
    for (int key : {GK_N, GK_O, GK_V, GK_A, GK_SPACE, GK_7}) {
        Press(key);
    }
    Press(GK_RETURN);
    ASSERT_EQ(g_gameState, GS_MAIN_MENU);

    // The next start reads the file.
    std::memset(g_hiscoreImage, 0, sizeof g_hiscoreImage);
    g_hiscoreImageLen = 0;
    LoadHiscoreFile();
    ASSERT_TRUE(DecodeHiscores());
    const HiscoreEntry& first = HiscoreTable(DIFFICULTY_NORMAL)[0];
    EXPECT_EQ(std::string(first.name, sizeof first.name), "NOVA 7" + std::string(24, ' '));
    EXPECT_EQ(first.score, finalScore);
    EXPECT_EQ(first.level, 3);
    EXPECT_EQ(first.isNew, 1);
    EXPECT_EQ(std::memcmp(g_hiscoreLogs[DIFFICULTY_NORMAL].data(), g_gameLog.data(), sizeof g_gameLog), 0);
    ClearHiscoreWorkCopy();
}

}  // namespace
