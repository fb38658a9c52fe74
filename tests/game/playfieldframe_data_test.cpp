// The play frame on the built data set: a seeded one-player game started
// from code runs the real main-loop pass, whose screen routine is the play
// frame, for a minute of game time with the autopilot at the controls. The
// aliens it shoots die in particles and debris, or, with flare
// effects off, in explosions from the strip and no debris at all. A few of
// the frames are saved as pictures beside the build (test-pictures/) for a
// person to look at.
#include "builtdata_game_fixture.h"

#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "game/framelayers.h"
#include "game/gamemain.h"
#include "game/newgame.h"
#include "platform/sdl_handles.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kMinuteMs = 60000;

struct EffectsLive {
    int particles = 0;
    int debris = 0;
    int stripExplosions = 0;  // drawn from "explo.tga"
};

EffectsLive CountEffects()
{
    EffectsLive n;
    for (const Particle& p : g_explosionsForProgram.particles) {
        n.particles += p.active ? 1 : 0;
    }
    for (const Debris& d : g_debrisForProgram.debris) {
        n.debris += d.active ? 1 : 0;
    }
    for (const Explosion& e : g_explosionsForProgram.explosions) {
        n.stripExplosions += e.active && !e.flare && !e.smoke && e.kind != kMarkerKind ? 1 : 0;
    }
    return n;
}

struct PlayFieldFrame : fixture::BuiltDataGame {
    void SetUp() override
    {
        // The direction tables start-up builds, which the effects fly by.
        BuildFineTrigTables2();
        BuildScoopWidths();
        BuildDegreeTrigTables();
        SetUpBuiltData("play frame", 8);
    }

    void Pass()
    {
        fixture::s_clock += kFrameMs;
        RunMainLoopPass();
    }

    // The game puts the player's settings in force as it starts; flare
    // effects are chosen after that.
    void StartGame(bool flareEffects)
    {
        SeedRandom(20261213);
        g_autoplay = 1;
        StartNewGame(false);
        g_settings.flareEffects = flareEffects ? 1 : 0;
        for (int i = 0; i < 400 && g_gameState != GS_PLAYING; ++i) {
            Pass();
        }
        ASSERT_EQ(g_gameState, GS_PLAYING);
        ASSERT_EQ(g_screenCallback, DrawGameFrame);
    }

    // The frame drawn once more and read back before it is shown, saved as
    // a picture beside the build.
    static void SavePicture(const std::string& name)
    {
        DrawGameFrame();
        FlushAllDrawQueues();
        SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
        ASSERT_NE(shot, nullptr);
        const std::filesystem::path folder = VALKOREN_TEST_PICTURE_DIR;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(SDL_SaveBMP(shot, (folder / (name + ".bmp")).string().c_str())) << SDL_GetError();
        SDL_DestroySurface(shot);
    }

    // Plays a minute, or until what the test looks for has shown (the minute
    // is long under the sanitizers); after each pass in which aliens died,
    // what they left.
    struct Minute {
        int kills = 0;
        EffectsLive afterKills;  // summed over the passes that killed
        int mostDebris = 0;
        int stripQueued = 0;  // blits the explosions queued after kills
    };
    Minute PlayAMinute(const char* pictures, bool (*seenEnough)(const Minute&))
    {
        Minute m;
        const Player& p = g_players[0];
        const uint32_t end = g_nowMs + kMinuteMs;
        int saved = 0;
        while (g_nowMs < end && g_gameState != GS_GAME_OVER && !seenEnough(m)) {
            const int killedBefore = p.waveKilled;
            Pass();
            const int killed = std::max(0, p.waveKilled - killedBefore);
            const EffectsLive now = CountEffects();
            m.mostDebris = std::max(m.mostDebris, now.debris);
            if (killed > 0) {
                m.kills += killed;
                m.afterKills.particles += now.particles;
                m.afterKills.debris += now.debris;
                m.afterKills.stripExplosions += now.stripExplosions;
                ResetDrawQueues();
                DrawExplosions();
                m.stripQueued += g_blitQueueCount;
                ResetDrawQueues();
                // A frame shortly after a kill, while its effects run.
                if (saved < 3 && m.kills >= 4 * (saved + 1)) {
                    for (int i = 0; i < 4; ++i) {
                        Pass();
                    }
                    SavePicture(std::string(pictures) + "-" + std::to_string(saved));
                    ++saved;
                }
            }
        }
        return m;
    }
};

TEST_F(PlayFieldFrame, AMinuteOfAutoplayShowsDyingAliensInParticlesAndDebris)
{
    StartGame(true);
    // The computer flies the strong weapons, which clear level 1 well within
    // the minute.
    const Minute m = PlayAMinute("play-frame", [](const Minute& seen) {
        return g_players[0].level > 1 && seen.kills >= 16 && seen.afterKills.debris > 0;
    });
    EXPECT_GT(g_players[0].level, 1) << "the autopilot cleared level 1";
    EXPECT_GT(m.kills, 3);
    EXPECT_GT(m.afterKills.particles, 0);
    EXPECT_GT(m.afterKills.debris, 0);
    // Explosions spawned with flare effects are not drawn: their particles,
    // rings and flares are what shows.
    EXPECT_EQ(m.afterKills.stripExplosions, 0);
    EXPECT_EQ(m.stripQueued, 0);
    EXPECT_GT(g_frameLayersForProgram.colourCycle4, 0) << "the frame ran unpaused";
}

TEST_F(PlayFieldFrame, WithoutFlareEffectsDyingAliensExplodeFromTheStrip)
{
    StartGame(false);
    // Three pictures are saved by the twelfth kill.
    const Minute m = PlayAMinute("play-frame-no-flares", [](const Minute& seen) { return seen.kills >= 16; });
    EXPECT_GT(m.kills, 3);
    EXPECT_GT(m.afterKills.stripExplosions, 0);
    EXPECT_GT(m.stripQueued, 0) << "the strip explosions are drawn";
    EXPECT_GT(m.afterKills.particles, 0);
    EXPECT_EQ(m.mostDebris, 0) << "no debris without flare effects";
}

}  // namespace
