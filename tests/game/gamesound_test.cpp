// The sound of a game in progress: GET READY spoken, the game's and the
// boss's music, the dive calls, the weapon and a lost ship, and what a pause
// does to all of it.
#include "core/gamestate.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "persist/playlist.h"
#include "platform/audio.h"
#include "playfield/alienshots.h"
#include "playfield/collisions.h"
#include "playfield/shipdraw.h"
#include "playfield/weapons.h"
#include "sound/effects.h"
#include "sound/music.h"

#include "audio_driver_scope.h"
#include "levelflow_fixture.h"
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace {

namespace fs = std::filesystem;

using fixture::AddAttackerGroup;
using fixture::AddFormation;
using fixture::FileLevel;
using fixture::GameFlow;
using fixture::NewLevel;

// Each test gets a game-flow fixture with sound running: a sound folder filled with complete data
// at 44100, voice messages on, MP3 as the music source, the pan and volume tables built, and then
// InitSound. The ASSERT on g_soundEnabled is fatal, so a failed device ends SetUp and gtest then
// skips the body; every test below can count on a working device.
struct GameSound : GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        const fs::path dir = fixture::UseSoundFolder("gamesound");
        fixture::WriteCompleteSoundData(dir, 44100);
        g_settings.voiceMessages = 1;
        g_settings.musicMode = MUSIC_SOURCE_MP3;
        BuildPanAndVolumeTables();
        InitSound(1);
        ASSERT_EQ(g_soundEnabled, 1);
    }
    void TearDown() override
    {
        // Sound is closed before the game-flow teardown, the reverse of the order SetUp opened
        // them.
        CloseSound();
        GameFlow::TearDown();
    }
    // Files three levels of one kind, one per loop pass. Each has a single formation whose entries
    // all take diveChance. Boss levels get 3 aliens on FORMATION_BOSS_PATH plus one attacker
    // group; any other kind gets 10 aliens. The default chance of 2000 serves the sound tests; the
    // silent game passes 50.
    void FileLevels(int32_t kind, int diveChance = 2000)
    {
        for (int n = 0; n < 3; ++n) {
            auto level = NewLevel(kind);
            // Enough aliens that the wave does not break up at once.
            AddFormation(*level, 0, -40, kind == LEVEL_BOSS ? 3 : 10, 1, kind == LEVEL_BOSS ? FORMATION_BOSS_PATH : 0);
            for (FormationEntry& e : level->formations[0].entries) {
                e.diveChance = diveChance;
            }
            if (kind == LEVEL_BOSS) {
                AddAttackerGroup(*level, 0, 0, 1, 500);
            }
            FileLevel(n, n + 1, *level);
        }
    }
    // Scans the live part of the queue, the first g_speechQueueCount entries, and matches by the
    // loaded sample handle of the voice, not by the voice id. An empty queue gives false.
    static bool Queued(VoiceId id)
    {
        for (int i = 0; i < g_speechQueueCount; ++i) {
            if (g_speechQueue[static_cast<size_t>(i)].sample == g_voiceSamples[static_cast<size_t>(id)]) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(GameSound, ANewGameSpeaksGetReadyAndPlaysTheGameMusic)
{
    FileLevels(LEVEL_FORMATION);
    StartNewGame(false);
    EXPECT_EQ(g_musicScene, MUSIC_GAME);
    ASSERT_NE(g_musicStreamAlt, 0u);
    EXPECT_TRUE(SysChannelPlaying(g_musicStreamAlt));
    EXPECT_NE(std::string(g_musicPath).find("data/music/valkoren.mp3"), std::string::npos);
    EXPECT_FALSE(SysAudioPaused());
    Frame();
    // The single message comes from one Frame after StartNewGame; the next Frame empties the queue
    // again.
    ASSERT_EQ(g_speechQueueCount, 1) << "one of the GET READY calls, no player in one-player games";
    EXPECT_TRUE(Queued(VOICE_GETREADY) || Queued(VOICE_GETREADY2) || Queued(VOICE_GETREADY3));
    Frame();
    EXPECT_EQ(g_speechQueueCount, 0) << "said";
}

TEST_F(GameSound, TwoPlayersHearWhoseTurnItIs)
{
    FileLevels(LEVEL_FORMATION);
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    StartNewGame(false);
    Frame();
    ASSERT_EQ(g_speechQueueCount, 2);
    EXPECT_TRUE(Queued(VOICE_PLAYERS));
    // The second message is timed from the first: if the first starts at 1000 ms, the second must
    // start at 1000 + 100 + 50 = 1150.
    EXPECT_EQ(g_speechQueue[1].startMs, g_speechQueue[0].startMs + 100 + 50) << "after the first and its gap";
}

TEST_F(GameSound, TakingTurnsNamesThePlayerWhoseTurnItIs)
{
    FileLevels(LEVEL_FORMATION);
    g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    StartNewGame(false);
    Frame();
    ASSERT_EQ(g_speechQueueCount, 2);
    EXPECT_TRUE(Queued(VOICE_PLAYER1));
    // Player 0 loses his ship: player 1's turn says his name after GET READY.
    g_gameState = GS_PLAYING;
    SwitchPlayer();
    ClearSpeechQueue();
    g_speechBusyUntil = kDeadlineOff;
    Frame();
    ASSERT_EQ(g_gameState, GS_TURN_GET_READY);
    ASSERT_EQ(g_speechQueueCount, 2);
    EXPECT_TRUE(Queued(VOICE_PLAYER2));
}

TEST_F(GameSound, ABossLevelPlaysTheBossMusicAndItsHum)
{
    FileLevels(LEVEL_BOSS);
    StartNewGame(false);
    Frame();
    EXPECT_EQ(g_musicScene, MUSIC_BOSS);
    EXPECT_NE(g_musicStreamAlt, 0u);
    int hums = 0;
    // Row 0 of the effect channels is counted for handles that are live and playing; the voice
    // count of SFX_BOSS then shows the one hum is the boss sample.
    for (SoundHandle h : g_effectChannels[0]) {
        hums += h != 0 && SysChannelPlaying(h) ? 1 : 0;
    }
    EXPECT_EQ(hums, 1);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_BOSS]), 1);

    // The next game forgets the hum and the boss's hold on the game song.
    g_savedGameMusicPos = 1234;
    StartNewGame(false);
    for (SoundHandle h : g_effectChannels[0]) {
        EXPECT_EQ(h, 0u);
    }
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_BOSS]), 0);
}

TEST_F(GameSound, ALostShipSilencesItsOwnHumsButNotTheBoss)
{
    FileLevels(LEVEL_BOSS);
    StartNewGame(false);
    Frame();
    g_gameState = GS_PLAYING;
    ASSERT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_BOSS]), 1);
    // Both hums are started by hand, so the ship's loss is the only thing that can stop them.
    g_shieldHumChannel = PlaySampleOnChannel(g_shieldHumChannel, g_effectSamples[SFX_SHIELDHUM], -1, 180, 0.0f);
    g_scopeHumChannel = PlaySampleOnChannel(g_scopeHumChannel, g_effectSamples[SFX_SCOPEHUM], -1, 150, 0.0f);
    ASSERT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_SHIELDHUM]), 1);
    ASSERT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_SCOPEHUM]), 1);

    // A bomb on an unshielded ship without armour or escorts.
    Player& p = g_players[0];
    // Simple collisions and a shield deadline that is off mean the bomb meets the bare ship. The
    // slot is reset with AlienShot{} first, so fields left by earlier frames cannot change the
    // hit.
    g_settings.collisionMode = kCollisionSimple;
    p.shieldUntil = kDeadlineOff;
    AlienShot& bomb = g_alienShots[0];
    bomb = AlienShot{};
    bomb.active = 1;
    bomb.kind = SHOT_BOMB;
    bomb.x = p.x;
    bomb.y = p.y - 10.0f;
    bomb.hitBox = HitBox{12, 3, 8, 18};
    CheckAlienShotsHitShip();
    ASSERT_EQ(p.destroyed, 1);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_SHIELDHUM]), 0);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_SCOPEHUM]), 0);
    // The handles themselves are zeroed, not just their sounds stopped.
    EXPECT_EQ(g_shieldHumChannel, 0u);
    EXPECT_EQ(g_scopeHumChannel, 0u);
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_BOSS]), 1) << "the boss hums on for the rest of the level";
}

TEST_F(GameSound, PausingSilencesEverythingAndTenSecondsLeaveTheTimesAsTheyWere)
{
    FileLevels(LEVEL_FORMATION);
    // A song of the player's list: it has an end, which the pause must keep.
    const std::string list = "Gdata/music/valkoren.mp3\r\n";
    ParsePlaylist(std::span(reinterpret_cast<const uint8_t*>(list.data()), list.size()),
                  (fs::path(std::getenv("HOME")) / "gamesound").string().c_str());
    StartNewGame(false);
    Frame();
    ASSERT_NE(g_songEndMs, kDeadlineOff);
    // A second message is queued behind GET READY, so that one is still waiting when the pause
    // starts.
    QueueSpeech(g_voiceSamples[VOICE_MONEY], 50, 1);
    ASSERT_EQ(g_speechQueueCount, 2);
    // Time left is kept rather than absolute times, because g_nowMs moves on while paused. A
    // message due 300 ms from now before the pause must still be 300 ms away after ResumeGame.
    const uint32_t speechLeft = g_speechQueue[1].startMs - g_nowMs;
    const uint32_t busyLeft = g_speechBusyUntil - g_nowMs;
    const uint32_t songLeft = g_songEndMs - g_nowMs;
    PauseGame();
    EXPECT_TRUE(SysAudioPaused());
    // 625 frames of 16 ms make 10,000 ms of paused time.
    for (int i = 0; i < 625; ++i) {
        Frame(16);
    }
    // The message already due went to the paused device; the waiting one waits.
    ASSERT_EQ(g_speechQueueCount, 1);
    ResumeGame();
    EXPECT_FALSE(SysAudioPaused());
    // Index 0 is now the message that waited, because the one already due left the queue.
    EXPECT_EQ(g_speechQueue[0].startMs - g_nowMs, speechLeft);
    EXPECT_EQ(g_speechBusyUntil - g_nowMs, busyLeft);
    EXPECT_EQ(g_songEndMs - g_nowMs, songLeft);
}

TEST_F(GameSound, TheWeaponSoundsWhenFiredAndALostShipExplodes)
{
    FileLevels(LEVEL_FORMATION);
    StartNewGame(false);
    Frame();
    g_gameState = GS_PLAYING;
    Player& p = g_players[0];
    p.weapon = WEAPON_TRIPLE_SHOT;
    p.nextFireSoundAt = 0;
    const SoundHandle fire = g_shotSamples[WEAPON_TRIPLE_SHOT];
    ASSERT_NE(fire, 0u);
    // Voices already playing are counted first, so the check looks only at the rise that this shot
    // causes.
    const int firing = SysSampleVoicesPlaying(fire);
    FirePlayerWeapon(8, 1);
    ASSERT_GT(p.shotsInFlight, 0);
    EXPECT_EQ(SysSampleVoicesPlaying(fire), firing + 1);

    // A bomb on an unshielded ship without armour or escorts.
    g_settings.collisionMode = kCollisionSimple;
    p.shieldUntil = kDeadlineOff;
    AlienShot& bomb = g_alienShots[0];
    bomb = AlienShot{};
    bomb.active = 1;
    bomb.kind = SHOT_BOMB;
    bomb.x = p.x;
    bomb.y = p.y - 10.0f;
    bomb.hitBox = HitBox{12, 3, 8, 18};
    ASSERT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_EXPLO4]), 0);
    CheckAlienShotsHitShip();
    ASSERT_EQ(p.destroyed, 1);
    // The test expects exactly two voices of SFX_EXPLO4 from the one lost ship.
    EXPECT_EQ(SysSampleVoicesPlaying(g_effectSamples[SFX_EXPLO4]), 2);
}

TEST(GameWithoutSound, AOnePlayerGameRunsSilentlyThroughItsSoundCalls)
{
    const fixture::AudioDriverForScope noDevice("no-such-driver");
    // Silent derives from GameSound only to reach FileLevels and Frame; gtest needs a TestBody, so
    // it has an empty one. GameSound::SetUp is bypassed because its ASSERT needs a device, and
    // GameFlow::SetUp and TearDown are called directly instead.
    struct Silent : GameSound {
        void TestBody() override {}
    };
    // The game flow fixture without a device.
    Silent game;
    game.GameFlow::SetUp();
    const fs::path dir = fixture::UseSoundFolder("silent");
    fixture::WriteCompleteSoundData(dir);
    InitSound(1);
    EXPECT_EQ(g_soundEnabled, 0);
    // A dive chance of 50 is used, and the game must still be running after 400 frames.
    game.FileLevels(LEVEL_FORMATION, 50);
    StartNewGame(false);
    for (int frame = 0; frame < 400; ++frame) {
        game.Frame();
        // The pause at frame 200 and the resume at frame 220 run both calls with no device open.
        if (frame == 200) {
            PauseGame();
        }
        if (frame == 220) {
            ResumeGame();
        }
    }
    EXPECT_NE(g_gameState, GS_GAME_OVER);
    EXPECT_EQ(g_speechQueueCount, 0);
    EXPECT_EQ(g_musicStream, 0u);
    EXPECT_EQ(g_musicStreamAlt, 0u);
    // Loading voices after a failed InitSound still leaves the handles at 0.
    LoadVoiceSamples(2);
    EXPECT_EQ(g_voiceSamples[VOICE_WELCOME], 0u);
    game.GameFlow::TearDown();
}

}  // namespace
