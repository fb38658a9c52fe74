// The real game from its start-up pictures to the end of a game, on the built
// data set, as a player goes through it: both splashes (the second skipped
// with SPACE), the PRESETS window, F9's input screen binding player one's
// fire to F, a game fired with F (where F's own hot key must stay quiet), and
// the quit window's RETIRE into the tally and rings pages. F7 screenshots of
// what the player sees are kept in the build folder to be looked at.
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/screenshot.h"
#include "frontend/dialogs.h"
#include "frontend/endscreens.h"
#include "frontend/guiwindows.h"
#include "frontend/inputconfig.h"
#include "frontend/splashscreens.h"
#include "game/tally.h"
#include "game/videooptions.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/player.h"
#include "playfield/playershots.h"

#include "gamemain_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using fixture::GameMainRun;

constexpr uint64_t kMs = 1000000ULL;
// A frame's wait is a whole frame period; the splash's wait for a released
// key polls in 1-ms waits.
constexpr uint64_t kShortestFrameWaitNs = 2 * kMs;
// A splash left alone lasts about 5 s + 1.8 s, some 420 frames.
constexpr int kSplashFrameBound = 1000;
// A press as a player gives it, and a key held on past the 500-ms input lock
// of a page turn.
constexpr int kPressFrames = 8;
constexpr int kLongHoldFrames = 40;

// ---- The splashes, watched through the clock's waits (they run before the
// main loop, where no step of the script runs).

enum Splash { NO_SPLASH = 0, COMPANY_SPLASH = 1, GAME_SPLASH = 2 };

struct SplashRun {
    uint64_t startNs = 0;
    uint64_t endNs = 0;
    int frames = 0;
};

struct SplashWatch {
    int showing = NO_SPLASH;
    std::array<SplashRun, 3> runs{};
    std::array<int, 3> order{};  // order[n]: the splash that came n-th (1, 2)
    int started = 0;
    bool spaceHeld = false;
    int spacePresses = 0;
    int spaceReleases = 0;
    int screenshots = 0;
};
SplashWatch s_splash;

void BeginSplash(int which)
{
    s_splash.showing = which;
    s_splash.runs[which].startNs = fixture::VirtualNowNs();
    s_splash.started += 1;
    if (s_splash.started < 3) {
        s_splash.order[s_splash.started] = which;
    }
}

void EndSplash(int which)
{
    s_splash.runs[which].endNs = fixture::VirtualNowNs();
    s_splash.showing = NO_SPLASH;
}

void WatchedCompanySplash()
{
    BeginSplash(COMPANY_SPLASH);
    ShowCompanySplash();
    EndSplash(COMPANY_SPLASH);
}

void WatchedGameSplash()
{
    BeginSplash(GAME_SPLASH);
    ShowGameSplash();
    EndSplash(GAME_SPLASH);
}

// The maker's splash runs its course; a picture of it is taken once it shows
// at full strength. SPACE goes down half a second into the game's splash and
// is held until the splash waits for its release.
void OnWait(uint64_t ns)
{
    if (s_splash.showing == NO_SPLASH || g_texSplash == nullptr) {
        return;
    }
    SplashRun& run = s_splash.runs[s_splash.showing];
    const uint64_t shownNs = fixture::VirtualNowNs() - run.startNs;
    if (ns < kShortestFrameWaitNs) {
        if (s_splash.spaceHeld) {
            fixture::PushKey(SDL_SCANCODE_SPACE, false);
            s_splash.spaceHeld = false;
            s_splash.spaceReleases += 1;
        }
        return;
    }
    run.frames += 1;
    if (run.frames == kSplashFrameBound) {
        // Its fade-out would have ended it long ago: end the run.
        ADD_FAILURE() << "splash " << s_splash.showing << " still up after " << kSplashFrameBound << " frames";
        SysRequestQuit();
    }
    if (s_splash.showing == COMPANY_SPLASH && shownNs >= 3000 * kMs && s_splash.screenshots == 0) {
        // F7 is no key of the splash loop: the picture is taken as F7 takes it.
        TakeScreenshot();
        s_splash.screenshots += 1;
    }
    if (s_splash.showing == GAME_SPLASH && shownNs >= 500 * kMs && s_splash.spacePresses == 0) {
        fixture::PushKey(SDL_SCANCODE_SPACE, true);
        s_splash.spaceHeld = true;
        s_splash.spacePresses += 1;
    }
}

// ---- The script's helpers

using fixture::title::Screenshot;

void TapTimes(GameMainRun& run, SDL_Scancode scancode, int times)
{
    for (int i = 0; i < times; ++i) {
        run.TapKey(scancode).WaitFrames(2);
    }
}

bool TakingKeys() { return g_inputLock == 0 && g_demoExitGuard <= 0; }

// The keyboard focus of the quit window is on the button `id`.
bool QuitWindowFocuses(int id)
{
    if (g_quitGameDialogOpen == 0 || g_dialogsForProgram.quitGameWindow < 0 ||
        g_dialogsForProgram.quitGameWindow >= kGuiWindowSlots) {
        return false;
    }
    const GuiWindow& w = g_guiWindowsForProgram.windows[static_cast<size_t>(g_dialogsForProgram.quitGameWindow)];
    for (int i = 0; i <= w.lastButton; ++i) {
        if (w.buttons[static_cast<size_t>(i)].focused) {
            return w.buttons[static_cast<size_t>(i)].id == id;
        }
    }
    return false;
}

int ShotsInFlight(int owner)
{
    int count = 0;
    for (const PlayerShot& shot : g_playerShots) {
        count += shot.active && shot.owner == owner ? 1 : 0;
    }
    return count;
}

// F's own hot key (flare effects) has neither acted nor said so.
void ExpectFlaresUntouched(int32_t flaresBefore)
{
    EXPECT_EQ(g_settings.flareEffects, flaresBefore);
    EXPECT_EQ(std::strstr(g_messagesForProgram.hotkeyMessage, "FLARE"), nullptr) << g_messagesForProgram.hotkeyMessage;
}

std::string DebugLog()
{
    std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(GameMainFrontEndRun, SplashesThenF9BindsFireToFThenRetireLeadsThroughTheTallyPages)
{
    s_splash = SplashWatch{};  // nothing seen yet, whatever a run before in the process saw
    g_frontEnd.showCompanySplash = WatchedCompanySplash;
    g_frontEnd.showGameSplash = WatchedGameSplash;

    struct Seen {
        int32_t flaresBefore = -1;
        int shotsFiredBefore = -1;
        bool shotFlew = false;
        int endState = -1;
    };
    auto seen = std::make_shared<Seen>();

    GameMainRun run;
    run.everyWait = OnWait;
    run.Do("plain frames",
           [] {
               // In-between frames would multiply the slow software presents.
               g_settings.interpolation = 2;
               ApplyVideoSettings();
           })
        .WaitUntil([] { return g_gameState == GS_MAIN_MENU && AnyGuiWindowOpen(); }, 3000,
                   "PRESETS window on a first start")
        .WaitFrames(5)
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil([] { return !AnyGuiWindowOpen(); }, 300, "PRESETS closed by RETURN")
        .WaitUntil(TakingKeys, 300, "title taking keys")
        // F9: the input screen, its cursor on player one's device.
        .TapKey(SDL_SCANCODE_F9)
        .WaitForState(GS_INPUT_CONFIG, 10)
        .Do("the cursor starts on the device row", [] { EXPECT_EQ(g_inputConfigForProgram.cursorRow, 0); });
    // Rows 1..4 are the moves, row 5 FIRE WEAPON.
    TapTimes(run, SDL_SCANCODE_DOWN, 5);
    run.WaitUntil([] { return g_inputConfigForProgram.cursorRow == 5; }, 10, "cursor on player one's FIRE WEAPON")
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitUntil([] { return g_inputConfigForProgram.capturing != 0; }, 10, "the screen waiting for a key")
        .WaitFrames(3)
        .TapKey(SDL_SCANCODE_F)
        .WaitUntil([] { return g_inputConfigForProgram.capturing == 0; }, 10, "F taken")
        .Do("F is player one's keyboard fire",
            [] {
                EXPECT_EQ(g_settings.inputDevice[0], INPUT_KEYBOARD);
                EXPECT_EQ(g_settings.fireKey[0], GK_F);
                EXPECT_EQ(g_keyScancodes[GK_F], SDL_SCANCODE_F) << "the F key of the keyboard";
                EXPECT_EQ(g_gameState, GS_INPUT_CONFIG);
            })
        .WaitFrames(20);
    Screenshot(run, "the input screen with F as fire");
    run.TapKey(SDL_SCANCODE_ESCAPE)
        .WaitForState(GS_MAIN_MENU, 20)
        .Do("the binding stays after leaving", [] { EXPECT_EQ(g_settings.fireKey[0], GK_F); })
        .WaitUntil(TakingKeys, 300, "title taking keys after the input screen")
        .Do("the ESC that left the screen opened nothing on the title",
            [] {
                EXPECT_EQ(g_dialogsForProgram.quitProgramDialogOpen, 0);
                EXPECT_FALSE(AnyGuiWindowOpen());
            })
        // F1: a one-player game.
        .TapKey(SDL_SCANCODE_F1)
        .WaitForState(GS_GET_READY, 20)
        .Do("a one-player game", [] { EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER); })
        .WaitForState(GS_PLAYING, 600)
        .Do("note the flares and the shots",
            [seen] {
                seen->flaresBefore = g_settings.flareEffects;
                seen->shotsFiredBefore = g_players[0].shotsFired;
                EXPECT_EQ(ShotsInFlight(0), 0) << "nothing fired before F";
            })
        .Do("hold F", [] { fixture::PushKey(SDL_SCANCODE_F, true); })
        .WaitUntil(
            [seen] {
                seen->shotFlew = seen->shotFlew || ShotsInFlight(0) > 0;
                return seen->shotFlew && g_players[0].shotsFired > seen->shotsFiredBefore;
            },
            60, "a shot fired with F held")
        .WaitFrames(10)
        .Do("release F", [] { fixture::PushKey(SDL_SCANCODE_F, false); })
        .WaitFrames(5)
        .Do("the held F toggled no flares", [seen] { ExpectFlaresUntouched(seen->flaresBefore); })
        // A second press: an edge key would act on this one if the first
        // had been swallowed somewhere. Each press is checked on its own, as
        // two toggles would cancel out.
        .TapKey(SDL_SCANCODE_F, 4)
        .WaitFrames(5)
        .Do("the second F toggled no flares", [seen] { ExpectFlaresUntouched(seen->flaresBefore); })
        // ESC: QUIT GAME?; DOWN: RETIRE FROM GAME; RETURN: the tally.
        .TapKey(SDL_SCANCODE_ESCAPE)
        .WaitUntil([] { return g_quitGameDialogOpen != 0; }, 20, "QUIT GAME? window on ESC")
        .WaitUntil([] { return QuitWindowFocuses(DLG_QUIT_CURRENT_GAME); }, 5, "focus on QUIT CURRENT GAME")
        .WaitFrames(20)
        .TapKey(SDL_SCANCODE_DOWN)
        .WaitUntil([] { return QuitWindowFocuses(DLG_RETIRE); }, 10, "focus on RETIRE FROM GAME after DOWN")
        .TapKey(SDL_SCANCODE_RETURN)
        .WaitForState(GS_GAME_OVER, 60)
        .Do("the tally page",
            [] {
                EXPECT_EQ(g_tallyForProgram.page, 1);
                EXPECT_EQ(g_quitGameDialogOpen, 0);
            })
        .WaitUntil([] { return g_screenCallback == RunGameBonusesScreen; }, 5, "the bonus page drawn")
        .WaitFrames(20);
    Screenshot(run, "the tally page");
    // A player's press of SPACE, shorter than the 500-ms lock of the page
    // turn (a SPACE held past the lock turns the next page too).
    run.WaitUntil(TakingKeys, 60, "the tally page taking keys")
        .Do("still on the tally page", [] { EXPECT_EQ(g_tallyForProgram.page, 1) << "turned before SPACE"; })
        .Do("hold SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, true); })
        .WaitUntil([] { return g_tallyForProgram.page == 2 && g_screenCallback == RunGameOverRingsScreen; }, 10,
                   "the rings page on SPACE")
        .WaitFrames(kPressFrames)
        .Do("release SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, false); })
        .WaitFrames(40)
        .Do("one press turned one page", [] {
            EXPECT_EQ(g_gameState, GS_GAME_OVER);
            EXPECT_EQ(g_tallyForProgram.page, 2);
        });
    Screenshot(run, "the rings page");
    run.WaitUntil(TakingKeys, 60, "the rings page taking keys")
        .Do("still on the rings page", [] { EXPECT_EQ(g_tallyForProgram.page, 2) << "turned before SPACE"; })
        // Held on into the title or the name entry, where it must start nothing.
        .Do("hold SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, true); })
        .WaitUntil([] { return g_gameState == GS_HISCORE_ENTRY || g_gameState == GS_MAIN_MENU; }, 20,
                   "the name entry or the title after the rings page")
        .Do("note where the pages led", [seen] { seen->endState = g_gameState; })
        .WaitFrames(kLongHoldFrames)
        .Do("release SPACE", [] { fixture::PushKey(SDL_SCANCODE_SPACE, false); })
        .WaitFrames(20)
        .Do("the SPACE that ended the pages started nothing", [seen] { EXPECT_EQ(g_gameState, seen->endState); })
        .Quit();

    EXPECT_EQ(run.Run(20000), 0);
    g_frontEnd.showCompanySplash = ShowCompanySplash;
    g_frontEnd.showGameSplash = ShowGameSplash;
    EXPECT_FALSE(run.aborted()) << run.abortReason();

    // The splashes: the maker's first, run through its fade-out; the game's
    // held past its first second by SPACE and then skipped.
    EXPECT_EQ(s_splash.started, 2);
    EXPECT_EQ(s_splash.order[1], COMPANY_SPLASH);
    EXPECT_EQ(s_splash.order[2], GAME_SPLASH);
    const SplashRun& company = s_splash.runs[COMPANY_SPLASH];
    const SplashRun& game = s_splash.runs[GAME_SPLASH];
    EXPECT_GT(company.endNs - company.startNs, 5000 * kMs) << "the maker's splash stays five seconds, then fades";
    EXPECT_GE(company.frames, 300);
    EXPECT_EQ(s_splash.spacePresses, 1);
    EXPECT_EQ(s_splash.spaceReleases, 1) << "the skip waited for SPACE's release";
    EXPECT_GE(game.endNs - game.startNs, 1000 * kMs) << "no skip within the first second";
    EXPECT_LT(game.endNs - game.startNs, 1100 * kMs) << "SPACE held skips once the second is over";
    EXPECT_EQ(g_texSplash, nullptr);
    const std::string log = DebugLog();
    const size_t companyLine = log.find("Brelomatics splash is passed...\r\n");
    const size_t gameLine = log.find("Game splash is passed...\r\n");
    ASSERT_NE(companyLine, std::string::npos);
    ASSERT_NE(gameLine, std::string::npos);
    EXPECT_LT(companyLine, gameLine);

    EXPECT_EQ(seen->flaresBefore, 1) << "flares on by default, so a toggle would show";
    EXPECT_TRUE(seen->shotFlew);
    EXPECT_TRUE(seen->endState == GS_HISCORE_ENTRY || seen->endState == GS_MAIN_MENU) << seen->endState;
    EXPECT_EQ(fixture::KeepScreenshots("frontend-run"), 4);
}

}  // namespace
