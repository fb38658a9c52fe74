// Every screen starts from black, on the built data set: a screen that does
// not cover the whole screen with a picture of its own must not let the last
// frame show through, or its additive effects pile up frame on frame until
// the screen is white. Each screen routine is drawn twice over a white
// picture and twice over a black one; wherever it drew nothing of its own
// (black over black), no white may be left. And the hiscore name entry, with
// its fireworks, stays dark through a few hundred frames.
#include "builtdata_game_fixture.h"

#include "bonus/promotion.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "frontend/endscreens.h"
#include "frontend/inputconfig.h"
#include "game/bonusframes.h"
#include "game/endgame.h"
#include "game/framelayers.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "game/tally.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "platform/sdl_handles.h"
#include "playfield/player.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;

struct Rgb {
    uint8_t r, g, b;
};

// The whole back buffer.
std::vector<Rgb> ReadScreen()
{
    std::vector<Rgb> pixels;
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    if (shot == nullptr) {
        ADD_FAILURE() << "no read-back: " << SDL_GetError();
        return pixels;
    }
    pixels.reserve(static_cast<size_t>(shot->w) * static_cast<size_t>(shot->h));
    for (int y = 0; y < shot->h; ++y) {
        for (int x = 0; x < shot->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(shot, x, y, &r, &g, &b, &a);
            pixels.push_back(Rgb{r, g, b});
        }
    }
    SDL_DestroySurface(shot);
    return pixels;
}

bool NearWhite(const Rgb& p) { return p.r >= 200 && p.g >= 200 && p.b >= 200; }
bool Black(const Rgb& p) { return p.r == 0 && p.g == 0 && p.b == 0; }

struct ScreensFromBlack : fixture::BuiltDataGame {
    void SetUp() override
    {
        SetUpBuiltData("screens from black", 2);
        LoadHiscoreFile();
        g_session.gameMode = MODE_ONE_PLAYER;
        StartNewGame(false);
        for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
    }
    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
    }
};

struct ScreenCase {
    const char* what;
    int state;
    void (*prepare)();
    void (*screen)();
};

void NoPreparation() {}
void OnePlayerNameEntry()
{
    g_currentProfile = -1;
    std::memset(g_hiscoresForProgram.nameEntry, '_', kHiscoreNameSize);
    g_hiscoresForProgram.nameEntry[kHiscoreNameSize] = '\0';
    g_hiscoresForProgram.nameEntryCursor = 0;
    g_demoExitGuard = 100;  // no key is taken
    // A sky already full of fireworks.
    for (int i = 0; i < 6; ++i) {
        LaunchFirework();
    }
}
void TallyOfPlayerOne() { PrepareTally(0, 0); }
void Duel()
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    PrepareTally(0, 0);
    PrepareTally(1, 1);
}
void NewRank()
{
    g_promotionForGame.bannerOn = 1;
    g_players[0].rank = 5;
}

const ScreenCase kScreens[] = {
    {"the hiscore name entry", GS_HISCORE_ENTRY, OnePlayerNameEntry, RunHiscoreEntryScreen},
    {"the bonus tally page", GS_GAME_OVER, TallyOfPlayerOne, RunGameBonusesScreen},
    {"the game-over rings", GS_GAME_OVER, TallyOfPlayerOne, RunGameOverRingsScreen},
    {"the duel's result", GS_GAME_OVER, Duel, RunDuelResultScreen},
    {"the blank screen", GS_GAME_OVER, NoPreparation, RunBlankScreen},
    {"the promotion", GS_PROMOTION, NewRank, DrawAfterShopFrame},
    {"the meteor storm's result", GS_METEOR_STORM_END, NoPreparation, DrawMeteorStormEndFrame},
    {"the gem drop", GS_GEM_DROP, NoPreparation, DrawGemDropFrame},
    {"the memory station", GS_MEMORY_STATION, NoPreparation, DrawMemoryStationFrame},
    {"the play field", GS_PLAYING, NoPreparation, DrawGameFrame},
    {"the input configuration", GS_INPUT_CONFIG, NoPreparation, RunInputConfigScreen},
};

// Two frames of the screen as the main loop draws them, over a screen of
// one colour, from the same state each time.
std::vector<Rgb> DrawTwiceOver(const ScreenCase& c, float shade)
{
    const int mode = g_session.gameMode;
    g_randomForProgram.x = 1;
    g_randomForProgram.y = 2;
    g_randomForProgram.z = 3;
    g_randomForProgram.w = 4;
    g_randomForProgram.t = 5;
    ClearSparks();
    ClearDebris();
    g_debrisForProgram.fireworks.fill(FireworkSpark{});
    g_debrisForProgram.fireworksLive = 0;
    g_backdropForProgram.backgroundScrollY = 0.0f;
    g_backdropForProgram.borderScrollY = 0.0f;
    g_gameState = c.state;
    c.prepare();
    g_screenCallback = c.screen;
    SysFillRect(0.0f, 0.0f, 800.0f, 600.0f, shade, shade, shade, 1.0f);
    for (int frame = 0; frame < 2; ++frame) {
        ResetDrawQueues();
        DrawMainLoopFrame();
    }
    std::vector<Rgb> pixels = ReadScreen();
    g_session.gameMode = mode;
    return pixels;
}

TEST_F(ScreensFromBlack, NoScreenLetsTheLastFrameShowThrough)
{
    for (int background : {0, 1}) {
        g_settings.backgroundOn = static_cast<uint8_t>(background);
        for (const ScreenCase& c : kScreens) {
            SCOPED_TRACE(std::string(c.what) + (background ? ", background picture on" : ", background off"));
            const std::vector<Rgb> overBlack = DrawTwiceOver(c, 0.0f);
            const std::vector<Rgb> overWhite = DrawTwiceOver(c, 1.0f);
            ASSERT_EQ(overBlack.size(), overWhite.size());
            ASSERT_FALSE(overBlack.empty());
            int leftWhite = 0;
            int firstX = -1, firstY = -1;
            for (size_t i = 0; i < overBlack.size(); ++i) {
                if (Black(overBlack[i]) && NearWhite(overWhite[i])) {
                    if (leftWhite++ == 0) {
                        firstX = static_cast<int>(i % 800);
                        firstY = static_cast<int>(i / 800);
                    }
                }
            }
            EXPECT_EQ(leftWhite, 0) << "white left where the screen draws nothing, first at (" << firstX << ", "
                                    << firstY << ")";
        }
    }
}

TEST_F(ScreensFromBlack, TheNameEntryStaysDarkThroughItsFireworks)
{
    g_settings.backgroundOn = 0;
    g_gameState = GS_HISCORE_ENTRY;
    g_screenCallback = RunHiscoreEntryScreen;
    OnePlayerNameEntry();
    int framesWithFireworks = 0;
    for (int i = 0; i < 400; ++i) {
        g_demoExitGuard = 100;
        Pass();
        ASSERT_EQ(g_gameState, GS_HISCORE_ENTRY);
        framesWithFireworks += g_debrisForProgram.fireworksLive ? 1 : 0;
    }
    EXPECT_GT(framesWithFireworks, 200);
    const std::vector<Rgb> pixels = ReadScreen();
    ASSERT_FALSE(pixels.empty());
    int nearWhite = 0;
    for (const Rgb& p : pixels) {
        nearWhite += NearWhite(p) ? 1 : 0;
    }
    const double share = static_cast<double>(nearWhite) / static_cast<double>(pixels.size());
    EXPECT_LT(share, 0.03) << "near-white share of the picture after 400 frames";
}

}  // namespace
