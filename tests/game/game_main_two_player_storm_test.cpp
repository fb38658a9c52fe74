// A meteor storm in each two-player mode, played through the real program and
// on for 15 s of game time past its end: the storm meter slides away while
// both side panels draw it, and the slide stops once the meter is off the
// screen. Run under the sanitizers, a slide that grew on would end the run
// where the panel casts it to a pixel row.
#include "bonus/bonuseffects.h"
#include "bonus/meteorstorm.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/starfield.h"
#include "playfield/control.h"
#include "playfield/pickups.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>

namespace {

using fixture::GameMainRun;

struct ModeRow {
    const char* name;
    SDL_Scancode key;  // the title's key that starts the mode
    int mode;
};

void PrintTo(const ModeRow& row, std::ostream* out) { *out << row.name; }

const ModeRow kModeRows[] = {
    {"Turns", SDL_SCANCODE_F2, MODE_TWO_PLAYERS_TURNS},
    {"Together", SDL_SCANCODE_F3, MODE_TWO_PLAYERS_TOGETHER},
};

// A player's storm is as long as the record says; a short one takes seconds
// of game time (a first storm is 30,000 long on NORMAL).
constexpr int32_t kShortStorm = 1000;
constexpr uint32_t kPastTheEndMs = 15000;
// 62.5 frames a second, and room.
constexpr int kPastTheEndFrames = 1500;

// What the run saw of the meter from the storm's end on.
struct MeterWatch {
    bool stormOver = false;
    int twoPanelPasses = 0;  // passes after which both panels draw the meter
    float mostSlide = 0.0f;
};

class GameMainTwoPlayerStorm : public ::testing::TestWithParam<ModeRow> {};

TEST_P(GameMainTwoPlayerStorm, TheMeterSlidesOffBothPanelsAndStopsThere)
{
    const ModeRow& row = GetParam();
    auto watch = std::make_shared<MeterWatch>();
    auto endMs = std::make_shared<uint32_t>(0);

    GameMainRun run;
    run.everyPass = [watch] {
        if (!watch->stormOver) {
            return;
        }
        watch->mostSlide = std::max(watch->mostSlide, g_meteorStormForGame.meterSlide);
        // Past 500 the play frame's top line draws both panels, and each
        // panel shows the meter while its time runs.
        const bool playFrame = g_gameState == GS_PLAYING || g_gameState == GS_GET_READY || g_gameState == GS_WARP;
        if (playFrame && g_nowMs < g_meteorStormForProgram.meterUntil && g_meteorStormForGame.meterSlide > 500.0f) {
            watch->twoPanelPasses += 1;
        }
    };
    fixture::title::ReachTheTitle(run);
    // The stars and flares of the slowest PRESETS: under the sanitizers the
    // software renderer takes a second a frame to stretch the storm banner's
    // flares.
    run.Do("the slowest machine's effects",
           [] {
               g_settings.starsAsPoints = 1;
               g_settings.flareEffects = 0;
               ChooseStarRoutine(STARS_SETTING_CHANGED);
           })
        .TapKey(row.key)
        .WaitForState(GS_GET_READY, 60)
        .Do("check the mode; the computer at the controls",
            [&row] {
                EXPECT_EQ(g_session.gameMode, row.mode);
                g_autoplay = 1;
            })
        .WaitForState(GS_PLAYING, 600)
        .Do("the current player catches a meteor storm",
            [] {
                CurrentPlayer().stormLength = kShortStorm;
                ApplyBonus(BONUS_METEOR_STORM);
                EXPECT_EQ(g_gameState, GS_METEOR_STORM);
            })
        .WaitForState(GS_METEOR_STORM_END, 3000)
        .WaitUntil([] { return g_gameState != GS_METEOR_STORM_END; }, 1000, "the storm's end")
        // The players take over: the computer would fly into the next storm.
        .Do("note the storm's end",
            [watch, endMs] {
                *endMs = g_nowMs;
                watch->stormOver = true;
                g_autoplay = 0;
            })
        .WaitUntil([endMs] { return g_nowMs - *endMs >= kPastTheEndMs; }, kPastTheEndFrames,
                   "15 s of game time past the storm's end")
        .Do("check the meter",
            [watch] {
                EXPECT_GT(watch->twoPanelPasses, 0) << "both panels drew the meter as it slid away";
                EXPECT_LE(watch->mostSlide, static_cast<float>(kStormMeterHeight))
                    << "the slide went on past the screen's top";
                EXPECT_EQ(g_meteorStormForGame.meterSlide, static_cast<float>(kStormMeterHeight))
                    << "the meter slid off the screen";
            })
        .Quit();

    EXPECT_EQ(run.Run(20000), 0);
    EXPECT_FALSE(run.aborted()) << run.abortReason();
}

INSTANTIATE_TEST_SUITE_P(EachMode, GameMainTwoPlayerStorm, ::testing::ValuesIn(kModeRows),
                         [](const ::testing::TestParamInfo<ModeRow>& info) { return info.param.name; });

}  // namespace
