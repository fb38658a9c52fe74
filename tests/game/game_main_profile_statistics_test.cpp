// A logged-in profile's statistics after real play: the whole game on the
// built data set, the log-in through the title's profile list with a typed
// password, two one-player games flown by the computer and retired through
// the QUIT GAME? window (the first once its first level is cleared, the
// second still on its first level), the end pages passed as a player passes
// them, and then the profile file read back from disk: every figure the
// profile window shows must tell of those two games. A game counts among the
// games played only when it ended past its first level.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/strings.h"
#include "engine/timestamps.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"
#include "gui_window_probe.h"
#include "profile_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

using fixture::GameMainRun;
using fixture::WindowWithButton;
using fixture::title::OnTitle;

constexpr int kGames = 2;
// Game time the computer is given to clear the first level: five minutes at
// the play's 60 frames a second.
constexpr int kFirstLevelFrames = 5 * 60 * 60;
// The second game's two seconds of play on its first level.
constexpr int kShortGameFrames = 2 * 60;

// The pointer onto the middle of a window's button, then a press and a
// release there, as a player clicks it.
void ClickWindowButton(GameMainRun& run, int id)
{
    auto at = std::make_shared<std::array<float, 2>>();
    run.WaitUntil([id] { return WindowWithButton(id) >= 0; }, 60, "a window with button " + std::to_string(id))
        .WaitFrames(30)  // slid in and laid out
        .Do("point at button " + std::to_string(id),
            [id, at] {
                const int slot = WindowWithButton(id);
                ASSERT_GE(slot, 0);
                const GuiWindow& w = g_guiWindowsForProgram.windows[slot];
                for (int i = 0; i <= w.lastButton; ++i) {
                    const GuiButton& b = w.buttons[i];
                    if (b.id == id) {
                        (*at)[0] = static_cast<float>(w.x + b.x + b.width / 2);
                        (*at)[1] = static_cast<float>(w.y + b.y + b.height / 2);
                    }
                }
                fixture::PushMouseMotion((*at)[0], (*at)[1]);
            })
        .WaitFrames(2)
        .Do("press", [at] { fixture::PushMouseButton(SDL_BUTTON_LEFT, true, (*at)[0], (*at)[1]); })
        .WaitFrames(2)
        .Do("release", [at] { fixture::PushMouseButton(SDL_BUTTON_LEFT, false, (*at)[0], (*at)[1]); });
}

// The focused text field's text in the answering windows, or "".
std::string FocusedFieldText()
{
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (w.active && w.acceptsInput && w.focusedTextField >= 0) {
            return w.textFields[w.focusedTextField].text;
        }
    }
    return "";
}

// The end pages as a player passes them: SPACE on the tally and rings
// pages, RETURN on the name entry (an empty name enters none), a press
// every half second until the title is back.
void PassTheEndPagesToTheTitle(GameMainRun& run)
{
    auto frame = std::make_shared<int>(0);
    auto held = std::make_shared<SDL_Scancode>(SDL_SCANCODE_UNKNOWN);
    run.Then("pass the end pages to the title", [frame, held] {
        ++*frame;
        if (*held != SDL_SCANCODE_UNKNOWN && *frame % 30 == 5) {
            fixture::PushKey(*held, false);
            *held = SDL_SCANCODE_UNKNOWN;
        }
        if (OnTitle() && *held == SDL_SCANCODE_UNKNOWN) {
            return true;
        }
        if (*frame % 30 == 0 && *held == SDL_SCANCODE_UNKNOWN && g_inputLock == 0) {
            *held = g_gameState == GS_HISCORE_ENTRY ? SDL_SCANCODE_RETURN : SDL_SCANCODE_SPACE;
            fixture::PushKey(*held, true);
        }
        if (*frame > 6000) {
            ADD_FAILURE() << "no title after the end pages (state " << g_gameState << ")";
            SysRequestQuit();
            return true;
        }
        return false;
    });
}

struct GameSeen {
    int level = 0;  // the level being played at the retire
    int64_t score = 0;
};

// How the play went, pass by pass: the level records count only a wave
// killed or escaped to its end in play, not one a bonus round counts as done,
// and only a storm flown to its end.
struct PlaySeen {
    int game = 0;  // 1 or 2 once the computer flies it
    int previousState = -1;
    int previousWaveDone = 0;
    bool stationOnFirstLevel = false;  // of the first game
    int wavesDoneInPlay = 0;
    int storms = 0;
};

TEST(GameMainProfileStatistics, TwoGamesOfALoggedInProfileAreCountedInItsFile)
{
    // No profile logged in, as at a first start: the program's reset leaves
    // the profile store alone, and a run before in the process ends logged
    // into the profile it made.
    g_currentProfile = -1;
    auto games = std::make_shared<std::array<GameSeen, kGames>>();
    auto play = std::make_shared<PlaySeen>();
    GameMainRun run;
    run.everyPass = [play] {
        const Player& p = g_players[0];
        if (play->game == 1 && p.level == 1 && g_gameState == GS_MEMORY_STATION) {
            play->stationOnFirstLevel = true;
        }
        if (play->game > 0 && p.waveDone && !play->previousWaveDone && g_gameState == GS_PLAYING &&
            play->previousState == GS_PLAYING) {
            ++play->wavesDoneInPlay;
        }
        play->storms += play->previousState == GS_METEOR_STORM && g_gameState != GS_METEOR_STORM ? 1 : 0;
        play->previousState = g_gameState;
        play->previousWaveDone = p.waveDone;
    };
    // The lightest preset keeps the frames cheap: the computer has a whole
    // level to fly. Its offer of a profile is declined; the profile is made
    // by the store and logged into as a player does.
    fixture::title::PlainFrames(run);
    run.WaitUntil([] { return OnTitle() && AnyGuiWindowOpen(); }, 3000, "PRESETS window on a first start");
    ClickWindowButton(run, DLG_PRESET_FIRST);
    ClickWindowButton(run, DLG_CREATE_PROFILE_NO);
    run.WaitUntil(fixture::title::TitleTakesKeys, 300, "title taking keys after PRESETS")
        .Do("the lightest preset", [] { EXPECT_EQ(g_settings.backgroundOn, 0); })
        .Do("a profile to log into", [] { ASSERT_EQ(CreateProfile("PILOT", "PW", false), 0); })
        // A: the profile list; USE PROFILE; the password typed; RETURN.
        .TapKey(SDL_SCANCODE_A);
    ClickWindowButton(run, DLG_USE_PROFILE_BASE);
    run.WaitUntil([] { return WindowWithButton(DLG_LOGIN_OK) >= 0; }, 60, "the password window")
        .WaitFrames(30)
        .TapKey(SDL_SCANCODE_P)
        .WaitFrames(3)
        .TapKey(SDL_SCANCODE_W)
        .WaitUntil([] { return FocusedFieldText() == "PW"; }, 30, "PW typed into the password field")
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil([] { return g_currentProfile == 0; }, 30, "profile 0 logged in");
    // The profile window the log-in opens, closed with its CLOSE.
    ClickWindowButton(run, DLG_CLOSE_ALL);
    run.WaitUntil(fixture::title::TitleTakesKeys, 300, "title taking keys after the log-in");

    for (int game = 0; game < kGames; ++game) {
        const std::string which = "game " + std::to_string(game + 1);
        run.TapKey(SDL_SCANCODE_F1).WaitForState(GS_GET_READY, 30).Do(which + " flown by the computer", [play, game] {
            EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
            EXPECT_EQ(g_currentProfile, 0) << "still logged in";
            g_autoplay = 1;
            play->game = game + 1;
        });
        if (game == 0) {
            // Spent credits: the warp leads straight on to the next level,
            // not into the shop, where the computer would browse a while.
            run.WaitUntil([] { return g_players[0].level >= 2; }, kFirstLevelFrames, which + ": the first level cleared")
                .Do(which + ": no credits for the shop", [] { g_players[0].money = 0; })
                .WaitUntil([] { return g_players[0].level >= 2 && g_gameState == GS_PLAYING; }, kFirstLevelFrames,
                           which + ": the second level under way");
        } else {
            run.WaitForState(GS_PLAYING, 600).WaitFrames(kShortGameFrames).WaitUntil(
                [] { return g_gameState == GS_PLAYING; }, 600, which + ": still playing");
        }
        run.Do(which + ": the player takes over",
                [games, game] {
                    g_autoplay = 0;
                    (*games)[game] = GameSeen{g_players[0].level, g_players[0].score};
                })
            .TapKey(SDL_SCANCODE_ESCAPE)
            .WaitUntil([] { return g_quitGameDialogOpen != 0; }, 20, which + ": QUIT GAME? on ESC")
            .WaitFrames(20)
            .TapKey(SDL_SCANCODE_DOWN)
            .WaitFrames(5)
            .TapKey(SDL_SCANCODE_RETURN)
            .WaitForState(GS_GAME_OVER, 60);
        PassTheEndPagesToTheTitle(run);
        run.WaitUntil(fixture::title::TitleTakesKeys, 600, which + ": title taking keys again");
    }
    run.Quit();

    EXPECT_EQ(run.Run(60000), 0);
    ASSERT_FALSE(run.aborted()) << run.abortReason();

    // What the two games were.
    ASSERT_GE((*games)[0].level, 2);
    ASSERT_EQ((*games)[1].level, 1) << "the second game ended on its first level";
    int levelsCleared = 0;
    int highestLevel = 0;
    int64_t bestScore = 0;
    for (const GameSeen& g : *games) {
        levelsCleared += g.level - 1;
        highestLevel = std::max(highestLevel, g.level);
        bestScore = std::max(bestScore, g.score);
    }

    // The profile as the disk has it.
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_STREQ(r.name, "PILOT");
    EXPECT_EQ(r.totalGamesPlayed, 1) << "TOTAL GAMES PLAYED: the game that ended past its first level";
    EXPECT_EQ(r.totalLevelsPlayed, levelsCleared) << "TOTAL LEVEL PLAYED";
    EXPECT_EQ(r.highestLevel, highestLevel) << "HIGHEST LEVEL REACHED";
    EXPECT_GE(r.highScore, bestScore) << "HIGHEST POINTS SCORED IN THE GAME";
    EXPECT_GT(r.highScore, 0);
    EXPECT_GT(r.totalPlayTime, 0) << "TOTAL GAME TIME";
    // The run is the same at every start (the held clocks and the fixed
    // seed): the computer's first level ends in a memory station, which
    // counts its wave as done, and no wave of either game is done in play;
    // neither game flies a meteor storm. So the profile holds no level time
    // and no storm time.
    ASSERT_TRUE(play->stationOnFirstLevel) << "the run no longer plays as it did: its level records below follow it";
    ASSERT_EQ(play->wavesDoneInPlay, 0);
    ASSERT_EQ(play->storms, 0);
    EXPECT_EQ(r.fastestLevel, kNoFastestTime) << "FASTEST CLEARING OF LEVEL";
    EXPECT_EQ(r.fastestStorm, kNoFastestTime) << "FASTEST METEOR STORM";
    EXPECT_GT(r.totalShotsFired, 0) << "TOTAL HIT PERCENTAGE's shots";
    EXPECT_GT(r.totalHits, 0) << "TOTAL HIT PERCENTAGE's hits";
    EXPECT_GE(r.mostMoney, 0) << "HIGHEST AMOUNT OF MONEY";
    EXPECT_EQ(r.bestHitPercent, 0) << "counted only above level 25";
    EXPECT_EQ(r.timeTrialHighScore, 0);
    EXPECT_GE(r.bonusLevelsPlayed, r.perfectBonusLevels);

    // And as the profile window words it.
    g_profileCount = 0;
    ASSERT_EQ(LoadAllProfiles(), 1);
    FormatProfileFastestLevel(0);
    EXPECT_STREQ(g_textBuffer, "--.--- SEC") << "no level cleared in play has no time";
    FormatProfileFastestStorm(0);
    EXPECT_STREQ(g_textBuffer, "--.--- SEC") << "a storm never flown has no time";
    FormatProfileLevelsPlayed(0);
    EXPECT_EQ(std::string(g_textBuffer), std::to_string(levelsCleared));
    FormatProfilePlayTime(0);
    EXPECT_STRNE(g_textBuffer, " 0 SECONDS");
}

}  // namespace
