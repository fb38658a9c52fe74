// The title page: the intro's stages come in a fixed order at fixed frames,
// each sound cue once; a flare sweep crosses the screen in 81 frames; the
// footer's prompt follows the first player's device; and the way back to the
// title puts back what a time trial changed and counts no demo as play.
#include "levelflow_fixture.h"
#include "core/mousemode.h"
#include "frontend/titlesettings.h"
#include "queue_text.h"

#include "bonus/shop.h"
#include "core/frontstate.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/starfield.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "frontend/guiwindows.h"
#include "frontend/menubuttons.h"
#include "frontend/titlescreen.h"
#include "game/endgame.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "game/videooptions.h"
#include "playfield/control.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

namespace {

using fixture::GameFlow;

struct TitleScreen : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        g_texInterfaceIcons = nullptr;
        g_drawStarsFn = nullptr;
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        g_debrisForProgram.fireworksLive = 0;
        InitGuiWindows();
        BuildMainMenu();
        g_mouseMode = 0;
        g_gameState = GS_MAIN_MENU;
        g_session.gameModeBeforeDemo = -1;
        g_playerControlFn = ControlShipHuman;
    }
    // Frame advances the shared fixture clock by 16 ms, copies it into g_nowMs and runs one title
    // frame. It then empties the draw queues, so hundreds of frames never pile their draws into
    // one queue and each test sees only what its last call queued.
    void Frame()
    {
        fixture::s_clock += 16;
        g_nowMs = fixture::s_clock;
        RunTitleScreen();
        ResetDrawQueues();
    }
};

// Runs 300 frames. For each intro stage it records the first frame its flag is set. For each sound
// cue it records the frame on which the cue goes from armed to unarmed, which is taken as the cue
// sounding.
TEST_F(TitleScreen, IntroStagesStartOnTheirFramesAndEachCueSoundsOnce)
{
    g_attractCycleForProgram.titleEntered = 1;
    struct Watch {
        const char* name;
        const uint8_t* flag;
    };
    const TitleIntro& t = g_titleScreenForProgram.intro;
    const Watch stages[] = {
        {"sword 1", &t.sword1}, {"sword 2", &t.sword2}, {"fighter", &t.fighter},
        {"shake", &t.shake},    {"logo", &t.logo},      {"glow", &t.glow},
    };
    std::map<std::string, int> started;
    std::array<int, TITLE_CUE_COUNT> cueFrame{};
    std::array<int, TITLE_CUE_COUNT> rearmed{};
    int landed = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        // The snapshot is taken before Frame runs, so an armed-to-unarmed change is credited to
        // the frame that caused it.
        const std::array<uint8_t, TITLE_CUE_COUNT> before = t.cueArmed;
        Frame();
        for (const Watch& w : stages) {
            if (*w.flag && !started.count(w.name)) {
                started[w.name] = frame;
            }
        }
        for (int c = 0; c < TITLE_CUE_COUNT; ++c) {
            if (before[static_cast<size_t>(c)] && !t.cueArmed[static_cast<size_t>(c)]) {
                cueFrame[static_cast<size_t>(c)] = frame;
            }
            // Frame 1 arms them all; none is armed again.
            if (frame > 1) {
                // Any unarmed-to-armed change after frame 1 is counted, so a cue that sounded
                // twice would show up here even though cueFrame keeps only its last sounding.
                rearmed[static_cast<size_t>(c)] +=
                    !before[static_cast<size_t>(c)] && t.cueArmed[static_cast<size_t>(c)];
            }
        }
        // The logo has landed once it is showing and its drop has counted down to 0. That happens
        // on frame 216, the same frame the logo thump must sound.
        if (!landed && t.logo && t.logoDrop == 0) {
            landed = frame;
        }
    }
    // The golden frames of this intro (frame 1 is the reset frame).
    EXPECT_EQ(started["sword 1"], 55);
    // Frame 1 resets the intro, so sword 1 at frame 55 means 54 frames (864 ms at 16 ms a frame)
    // after the reset.
    EXPECT_EQ(started["sword 2"], 79);
    EXPECT_EQ(started["fighter"], 102);
    EXPECT_EQ(started["logo"], 130);
    EXPECT_EQ(started["shake"], 133);
    EXPECT_EQ(started["glow"], 142);
    EXPECT_EQ(landed, 216);
    EXPECT_EQ(cueFrame[CUE_BIRD_THUMP], 55);
    EXPECT_EQ(cueFrame[CUE_BIRD_WHIP], 55);
    EXPECT_EQ(cueFrame[CUE_SWORD1_WHIP], 79);
    EXPECT_EQ(cueFrame[CUE_SWORD2_SWOOSH], 102);
    EXPECT_EQ(cueFrame[CUE_FIGHTER_METAL], 133);
    EXPECT_EQ(cueFrame[CUE_LOGO_THUMP], landed);
    // cueFrame starts at 0, so a value above 0 proves the cue sounded at least once in the 300
    // frames.
    for (int c = 0; c < TITLE_CUE_COUNT; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(cueFrame[static_cast<size_t>(c)], 0);
        EXPECT_EQ(rearmed[static_cast<size_t>(c)], 0);
    }
    // Stage order: bird, sword 1, sword 2, fighter, then shake and logo, glow.
    EXPECT_LT(started["sword 1"], started["sword 2"]);
    EXPECT_LT(started["sword 2"], started["fighter"]);
    EXPECT_LT(started["fighter"], started["glow"]);
    // CUE_SWORD1 has no golden frame of its own here. Only its order against the whip is fixed.
    EXPECT_LT(cueFrame[CUE_SWORD1], cueFrame[CUE_SWORD1_WHIP]);
    EXPECT_LT(cueFrame[CUE_LOGO_COMING], landed);
    // The final places.
    EXPECT_EQ(t.swords[0].xOffset, 18.0f);
    EXPECT_EQ(t.swords[1].xOffset, -18.0f);
    EXPECT_EQ(t.swords[0].halfSize, 230.0f);
    EXPECT_EQ(t.birdHalfSize, 180.0f);
    EXPECT_EQ(t.fighterYOffset, 0.0f);
    EXPECT_EQ(t.glowScale, 300.0f);
}

// While a GUI window is open, each frame restarts the attract page timer at the present time with
// a 60000 ms length, so the page never times out. The intro flags stay as they were. Once the
// window is gone, the next frame restarts the intro: titleEntered drops to 0, bird turns on and
// glow turns off.
TEST_F(TitleScreen, AnOpenWindowHoldsTheTitleAndTheIntroWaitsForItToClose)
{
    g_attractCycleForProgram.titleEntered = 1;
    g_titleScreenForProgram.intro.bird = 0;
    g_titleScreenForProgram.intro.glow = 1;
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 100, 50, kSlidingFrame);
    ASSERT_GE(slot, 0);
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(g_attractCycleForProgram.pageStart, static_cast<int>(g_nowMs));
        EXPECT_EQ(g_attractCycleForProgram.pageDuration, 60000);
    }
    EXPECT_EQ(g_attractCycleForProgram.titleEntered, 1);
    EXPECT_EQ(g_titleScreenForProgram.intro.glow, 1);
    InitGuiWindows();  // gone at once, not sliding out
    Frame();
    EXPECT_EQ(g_attractCycleForProgram.titleEntered, 0);
    EXPECT_EQ(g_titleScreenForProgram.intro.bird, 1);
    EXPECT_EQ(g_titleScreenForProgram.intro.glow, 0);
}

TEST_F(TitleScreen, FlareSweepCrossesInEightyOneFramesPeakingAtTheFortyFirst)
{
    // Every stage but the logo is cleared and the logo sits landed with no drop speed, so the
    // flare sweep is the only thing still changing.
    TitleIntro& t = g_titleScreenForProgram.intro;
    g_attractCycleForProgram.titleEntered = 0;
    t.bird = t.sword1 = t.sword2 = t.fighter = t.shake = t.glow = 0;
    t.logo = 1;
    t.logoDrop = 0;
    t.logoDropSpeed = 0.0f;
    // With a peak of 255, the first sample of 6.375 is 255/40. The alpha reaches 255 at index 40
    // (the 41st frame) and is back to 0 at index 80, the last frame before sweepActive clears.
    StartFlareSweep(255, 1.0f, -2.0f, 3.0f);
    std::array<float, 100> alpha{};
    int frames = 0;
    // The cap of 100 matches the sample array and stops the loop if the sweep never ends.
    while (t.sweepActive && frames < 100) {
        Frame();
        alpha[static_cast<size_t>(frames)] = t.sweepAlpha;
        frames += 1;
    }
    EXPECT_EQ(frames, 81);
    EXPECT_EQ(alpha[0], 6.375f);
    EXPECT_EQ(alpha[40], 255.0f);
    EXPECT_EQ(alpha[80], 0.0f);
    for (int i = 0; i < 80; ++i) {
        EXPECT_GE(alpha[static_cast<size_t>(i)], 0.0f);
        EXPECT_LE(alpha[static_cast<size_t>(i)], 255.0f);
    }
}

// The footer prompt is compared with what DrawTextBig itself queues for the same text, centred 42
// pixels above the bottom at size 5. Keyboard players see SPACE and both joysticks see FIRE.
TEST_F(TitleScreen, FooterPromptFollowsThePlayersDeviceAndHidesUnderAWindow)
{
    fixture::FakeHudPictures();
    g_rendererInUse = ValidRendererIndex(g_settings.renderer);
    g_titleSettingsForProgram.restartNeeded = 0;
    struct Case {
        int device;
        const char* text;
    };
    const Case cases[] = {
        {INPUT_KEYBOARD, "PRESS SPACE TO PLAY"},
        {INPUT_JOYSTICK_1, "PRESS FIRE TO PLAY"},
        {INPUT_JOYSTICK_2, "PRESS FIRE TO PLAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_settings.inputDevice[0] = c.device;
        g_shopForProgram.blinkOn = 0;
        g_shopForProgram.blinkTime = 0;  // the phase turns on now
        ResetDrawQueues();
        DrawTitleFooter();
        EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextBig(c.text, TEXT_CENTRE, kScreenHeight - 42, 5); }));
    }
    // The off phase and an open window show nothing.
    ResetDrawQueues();
    g_shopForProgram.blinkOn = 0;
    // With blinkOn cleared and blinkTime set to the present time, the blink is in its off phase,
    // so nothing is queued.
    g_shopForProgram.blinkTime = g_nowMs;
    DrawTitleFooter();
    EXPECT_EQ(g_blitQueueCount, 0);
    OpenGuiWindow(kGuiCentre, kGuiCentre, 100, 50, kSlidingFrame);
    // The blink is put back into its on phase. This way the open window alone accounts for the
    // empty queue.
    g_shopForProgram.blinkOn = 0;
    g_shopForProgram.blinkTime = 0;
    DrawTitleFooter();
    EXPECT_EQ(g_blitQueueCount, 0);
}

// Leaving a time trial puts back the difficulty stored before it started, and the pace goes from
// 80 to 60 along with it. The title state is rebuilt: page 0 with a 30000 ms page length, an idle
// deadline 120000 ms ahead, an exit guard of 100, input locked, the warp stopped with a phase
// length of 100, and human control.
TEST_F(TitleScreen, ReturnFromATimeTrialRestoresTheDifficultyAndTheTitle)
{
    g_session.gameMode = MODE_TIME_TRIAL;
    g_newGameForProgram.difficultyBeforeTimeTrial = DIFFICULTY_HARD;
    g_settings.difficulty = DIFFICULTY_NORMAL;
    g_settings.difficultyPace = 80;
    g_gameState = GS_PLAYING;
    g_players[0].warpRunning = 3.0f;
    ReturnToTitle();
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_HARD);
    EXPECT_EQ(g_settings.difficultyPace, 60);
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_attractCycleForProgram.page, 0);
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 30000);
    EXPECT_EQ(g_idleDeadline, g_nowMs + 120000);
    EXPECT_EQ(g_demoExitGuard, 100);
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_EQ(g_players[0].warpRunning, 0.0f);
    EXPECT_EQ(g_players[0].warpPhaseLength, 100.0f);
    EXPECT_EQ(g_playerControlFn, ControlShipHuman);
    // The intro starts over.
    EXPECT_EQ(g_attractCycleForProgram.titleEntered, 0);
    EXPECT_EQ(g_titleScreenForProgram.intro.bird, 1);
    EXPECT_EQ(g_titleScreenForProgram.intro.birdHalfSize, 1.0f);
}

// The warp values are zeroed. The two star speeds are then set to the sine of the star field's
// second and third axis angles, not kept at the values play left.
TEST_F(TitleScreen, ReturnFromAWarpLeavesTheTitleStarsToTheStarField)
{
    Player& one = g_players[0];
    one.warpPhase1 = 100.0f;
    one.warpPhase2 = 40.0f;
    one.warpRunning = 140.0f;
    one.warpSpeed = 6.0f;
    one.starFallSpeed = 30.0f;
    one.starDepthSpeed = 4.0f;
    ReturnToTitle();
    EXPECT_EQ(one.warpPhase1, 0.0f);
    EXPECT_EQ(one.warpPhase2, 0.0f);
    EXPECT_EQ(one.warpRunning, 0.0f);
    EXPECT_EQ(one.warpSpeed, 0.0f);
    // The title's stars turn on the star field's axes, not at play's rest speeds.
    EXPECT_FLOAT_EQ(one.starFallSpeed, SinOfWholeDegree(g_starfieldAxes[1].angle));
    EXPECT_FLOAT_EQ(one.starDepthSpeed, SinOfWholeDegree(g_starfieldAxes[2].angle));
}

// A return while the demo runs leaves the play time and the added flag alone. A return from a real
// game adds the time since gameStartTime (0 here, so the amount is above 0) and sets
// settingsPlayTimeAdded, which stops the third call from adding again.
TEST_F(TitleScreen, ReturnFromTheDemoAddsNoPlayTimeButFromAGameItDoes)
{
    g_session.gameMode = MODE_ONE_PLAYER;
    g_settings.difficulty = DIFFICULTY_EASY;
    g_settings.totalPlayTime = 1000;
    g_endGameForGame.settingsPlayTimeAdded = 0;
    g_timestampsForProgram.gameStartTime = 0;
    g_timestampsForGame.pausedPlayTime = 0;
    g_demoRunning = true;
    ReturnToTitle();
    EXPECT_EQ(g_settings.totalPlayTime, 1000);
    EXPECT_EQ(g_endGameForGame.settingsPlayTimeAdded, 0);
    // Only a time trial changes the difficulty back.
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_EASY);

    g_demoRunning = false;
    ReturnToTitle();
    EXPECT_GT(g_settings.totalPlayTime, 1000);
    EXPECT_EQ(g_endGameForGame.settingsPlayTimeAdded, 1);
    const int64_t once = g_settings.totalPlayTime;
    ReturnToTitle();  // counted once per game
    EXPECT_EQ(g_settings.totalPlayTime, once);
}

// Pages 0 and 5 put back gameModeBeforeDemo only once the demo has stopped, and they mark it used
// with -1. Page 3 never does this, so the mode stays ONE_PLAYER until page 5 is drawn.
TEST_F(TitleScreen, PagesZeroAndFiveTakeBackTheModeTheDemoChanged)
{
    g_session.gameModeBeforeDemo = MODE_TWO_PLAYERS_TOGETHER;
    g_session.gameMode = MODE_ONE_PLAYER;
    // The demo's first frame still draws the title: the demo keeps its mode.
    g_demoRunning = true;
    DrawPageBackdrop(0);
    DrawPageBackdrop(5);
    EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
    EXPECT_EQ(g_session.gameModeBeforeDemo, MODE_TWO_PLAYERS_TOGETHER);
    g_demoRunning = false;  // the demo is over
    DrawPageBackdrop(3);
    EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
    DrawPageBackdrop(5);
    EXPECT_EQ(g_session.gameMode, MODE_TWO_PLAYERS_TOGETHER);
    EXPECT_EQ(g_session.gameModeBeforeDemo, -1);
}

// With mouse mode on, drawing page 1's tail hides every button whose page field is 3 or 1,
// including the added hall-of-fame button. Drawing page 3's tail then makes more than 40 active
// buttons with page field 1 visible.
TEST_F(TitleScreen, TheHallOfFameButtonAnswersOnItsOwnPageOnly)
{
    AddMenuButton(300, 500, "ONLINE HALL OF FAME", 3, MENU_ONLINE_HALL_OF_FAME, -1, 1);
    g_mouseMode = 1;
    DrawPageTail(1);
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        if (b.page == 3 || b.page == 1) {
            EXPECT_EQ(b.visible, 0) << b.id;
        }
    }
    DrawPageTail(3);  // the controls page shows its setting arrows
    int arrows = 0;
    for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
        arrows += b.active && b.page == 1 && b.visible ? 1 : 0;
    }
    EXPECT_GT(arrows, 40);
}

}  // namespace

namespace {

// Each heading queues its title centred at y 22 in size 2, plus exactly two ornaments from the
// icon texture. Each ornament is 48 pixels wide, taken from rows 286 to 330 and placed at y 4. The
// one cut from srcX1 0 goes left. For example, ABOUT puts its ornaments at x 256 and 498.
TEST_F(TitleScreen, HeadingsSitCentredBetweenTheirOrnaments)
{
    fixture::FakeHudPictures();
    struct Case {
        int page;
        const char* title;
        int left, right;
    };
    const Case cases[] = {
        {1, "ABOUT", 400 - 144, 400 + 98},        {2, "THE MISSION", 400 - 123, 400 + 77},
        {3, "CONTROLS", 400 - 137, 400 + 91},     {4, "BONUSES", 400 - 179, 400 + 133},
        {5, "HALL OF FAME", 400 - 130, 400 + 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ResetDrawQueues();
        DrawPageHeading(c.page, c.title);
        EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextBig(c.title, TEXT_CENTRE, 22, 2); }));
        int ornaments = 0;
        for (const BlitEntry& e : fixture::Queued(false)) {
            if (e.texture != g_texInterfaceIcons) {
                continue;
            }
            ornaments += 1;
            EXPECT_EQ(e.dstY, 4.0f);
            EXPECT_EQ(e.srcY1, 286);
            EXPECT_EQ(e.srcY2, 286 + 44);
            EXPECT_EQ(e.srcX2 - e.srcX1, 48);
            EXPECT_EQ(e.dstX, e.srcX1 == 0 ? c.left : c.right);
        }
        EXPECT_EQ(ornaments, 2);
    }
    // A page outside 1..5 has no ornaments to look up.
    ResetDrawQueues();
    DrawPageHeading(9, nullptr);
    DrawPageHeading(-1, nullptr);
    EXPECT_EQ(g_blitQueueCount, 0);
}

TEST_F(TitleScreen, SparksAgeFadeAndMove)
{
    ClearTitleSparks();
    TitleSpark& s = g_titleScreenForProgram.sparks[0];
    // Only active, x, y and alpha are checked afterwards. One update moves the spark from (400,
    // 350) to (402, 347) and holds its alpha at 0.
    s = TitleSpark{1, 400.0f, 350.0f, 2.0f, -3.0f, 60.0f, 90, 255, 10, 20, 4.0f, 5.0f, 1.5f};
    UpdateTitleSparks();
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(s.alpha, 0.0f);  // not below 0
    EXPECT_EQ(s.x, 402.0f);
    EXPECT_EQ(s.y, 347.0f);
    // Two more updates end its life. After that, further updates leave x where it was.
    UpdateTitleSparks();
    UpdateTitleSparks();
    EXPECT_EQ(s.active, 0);  // its life ran out
    const float x = s.x;
    UpdateTitleSparks();
    EXPECT_EQ(s.x, x);  // a dead spark stays where it went out
}

}  // namespace
