// Games saved in the shop as play leaves them: one-player games on the built
// data set, one per difficulty, flown by the autopilot from their start
// through their levels and first warp into the shop, every frame drawn (the
// warp lifts the ship in its drawing). In the shop the game is saved as F1
// saves it, as it opens and again and again as the computer buys; each file
// must be offered and read back with no value refused or brought in: the
// saved game's checks hold every value to what a game saved in the shop can
// hold, and these are such games.
#include "builtdata_game_fixture.h"
#include "log_fixture.h"
#include "savegame_driver.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "game/savedgame.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kBufferedLevels = 40;
constexpr uint32_t kFrameMs = 16;
// The game time each game gets to reach its first shop, and the shop's
// frames between two saves.
constexpr uint32_t kPlayMsPerGame = 5 * 60 * 1000;
constexpr int kFramesBetweenSaves = 15;

struct ShopSaves : fixture::BuiltDataGame {
    std::vector<uint8_t> captured = std::vector<uint8_t>(kSaveImageSize);
    std::vector<uint8_t> recaptured = std::vector<uint8_t>(kSaveImageSize);
    std::unique_ptr<SavedGameState> readBack = std::make_unique<SavedGameState>();

    void SetUp() override
    {
        SetUpBuiltData("shop saves", kBufferedLevels);
        g_profileCount = 0;
        ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
        ASSERT_TRUE(LoadAllProfiles() == 1);
        g_currentProfile = 0;
    }
    void TearDown() override
    {
        g_currentProfile = -1;
        fixture::BuiltDataGame::TearDown();
    }

    static void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
    }

    // The game saved as the shop's F1 saves it, then offered and read back:
    // true when the reader takes it as it stands and the game is unchanged.
    bool SavesAndReadsBackUnchanged(std::string& why)
    {
        char path[kSavedGamePathSize];
        if (!SavedGamePath(path, sizeof path, 0)) {
            why = "no path";
            return false;
        }
        const std::string before = fixture::DebugLogText();
        // The save's token mixes the local time into the generator; the
        // game goes on from the draws it had.
        const RandomForProgram draws = g_randomForProgram;
        const bool saved = SaveGame(0);
        g_randomForProgram = draws;
        if (!saved) {
            why = "the save failed";
            return false;
        }
        CaptureGameState(std::span<uint8_t, kSaveImageSize>(captured.data(), kSaveImageSize), g_nowMs);
        const bool offered = SavedGameExists(0);
        const bool read = ReadSavedGame(path, *readBack, g_nowMs);
        std::filesystem::remove(path);
        const std::string log = fixture::DebugLogText().substr(before.size());
        if (!offered || !read) {
            why = "refused: " + log;
            return false;
        }
        if (log.find("brought within") != std::string::npos) {
            why = "brought in: " + log;
            return false;
        }
        CommitGameState(*readBack);
        CaptureGameState(std::span<uint8_t, kSaveImageSize>(recaptured.data(), kSaveImageSize), g_nowMs);
        // The players and the session, where the checks of the shop's values
        // are (a free alien record is tidied without a line).
        for (const auto& [from, size] : {std::pair{kSavePlayersOffset, kPlayerSlots * kSavedPlayerRecordSize},
                                         std::pair{kSaveSessionOffset, sizeof(GameSession)}}) {
            for (size_t at = from; at < from + size; ++at) {
                if (captured[at] != recaptured[at]) {
                    why = "the game read back differs at byte " + std::to_string(at) + ", " + savegamedriver::FieldAt(at);
                    return false;
                }
            }
        }
        return true;
    }
};

struct ShopSavesOnEachDifficulty : ShopSaves, ::testing::WithParamInterface<int32_t> {};

TEST_P(ShopSavesOnEachDifficulty, AGameSavedInItsShopReadsBackAsItStands)
{
    const int32_t difficulty = GetParam();
    // Every drawn frame costs the software renderer; what the warp and the
    // shop hold depends on none of these.
    g_settings.flareEffects = 0;
    g_settings.starCount = 50;
    g_settings.backgroundOn = 0;
    g_settings.scrollingBorder = 2;
    g_settings.difficulty = difficulty;
    g_session.gameMode = MODE_ONE_PLAYER;
    // The whole generator: the seed sets three of its five words, and the
    // profile's creation mixed the local time into all of them.
    ResetRandomForProgram();
    SeedRandom(static_cast<uint32_t>(7 + difficulty));
    StartNewGame(true);
    // The frames follow the test's clock: the display's pace would only wait.
    SysSetFrameRate(0);
    SysSetVSync(false);
    // A player's game, flown by the computer from its start on.
    g_autoplay = 1;
    float highest = g_shipStartY;
    const uint32_t start = g_nowMs;
    while (g_gameState != GS_SHOP && g_nowMs - start < kPlayMsPerGame) {
        Pass();
        ASSERT_TRUE(g_gameState != GS_MAIN_MENU && g_gameState != GS_GAME_OVER && g_gameState != GS_HISCORE_ENTRY)
            << "the game ended at level " << g_players[0].level;
        highest = std::min(highest, g_players[0].y);
    }
    ASSERT_EQ(g_gameState, GS_SHOP) << "no shop after " << (g_nowMs - start) / kFrameMs << " frames";
    std::fprintf(stderr, "the shop of level %d after %u frames\n", g_players[0].level, (g_nowMs - start) / kFrameMs);
    EXPECT_LT(highest, g_shipStartY) << "the warp lifted the ship";
    // Saved as the shop opens, and as the computer goes on buying.
    int saves = 0;
    for (int frame = 0; g_gameState == GS_SHOP; ++frame) {
        if (frame % kFramesBetweenSaves == 0) {
            std::string why;
            ASSERT_TRUE(SavesAndReadsBackUnchanged(why))
                << "in the shop of level " << g_players[0].level << " at its frame " << frame << ": " << why;
            ++saves;
        }
        Pass();
    }
    std::fprintf(stderr, "%d saves in the shop\n", saves);
    EXPECT_GT(saves, 1);
}

INSTANTIATE_TEST_SUITE_P(EachDifficulty, ShopSavesOnEachDifficulty,
                         ::testing::Values(DIFFICULTY_EASY, DIFFICULTY_NORMAL, DIFFICULTY_HARD, DIFFICULTY_ACE));

}  // namespace
