// Levels built in the test and filed straight into the level cache, so a
// level start makes them live the way the game does; a frame clock the test
// moves by hand, with the wall clock held to it; and a fresh game state for
// each test.
#pragma once

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"
#include "game/framedriver.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "playfield/aliens.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"
#include "playfield/player.h"

#include "held_wall_clock.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fixture {

inline constexpr uint32_t kTestClockStart = 100000000;
inline uint32_t s_clock = kTestClockStart;
inline uint32_t TestClock() { return s_clock; }
inline int64_t TestClockNsSinceStart() { return (int64_t{s_clock} - kTestClockStart) * 1000000; }

// A level file image with nothing in it yet, of the given kind.
inline std::unique_ptr<LevelFileImage> NewLevel(int32_t kind, const char* name = "TEST LEVEL")
{
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    level->kind = kind;
    EXPECT_TRUE(SetLevelName(*level, name));
    return level;
}

// Formation f at (x, y) relative to the centre with `entries` aliens of
// graphic slot `slot`, each 20 px further right, and an entry path of one
// point that ends it (stop, duration 100).
inline void AddFormation(LevelFileImage& level, int x, int y, int entries, int slot = 1, int32_t kind = 0)
{
    const int f = level.formationCount++;
    FileFormation& form = level.formations[static_cast<size_t>(f)];
    form.x = x;
    form.y = y;
    form.startDelay = 10;
    form.delayStep = 5;
    form.entryCount = entries;
    form.startVx = 256;  // 1 px per frame
    form.startVy = 512;
    form.groupId = f % kFormationGroupIds;
    form.kind = kind;
    for (int e = 0; e < entries; ++e) {
        FormationEntry& entry = form.entries[static_cast<size_t>(e)];
        entry.x = -100 + 20 * e;
        entry.y = 80;
        entry.slot = slot;
        entry.hitPoints = 3;
        entry.fireDelay = 900;
        entry.fireDelayStep = 2;
        entry.diveChance = 2000;
        entry.diveChanceStep = 4;
    }
    level.pathPointCounts[static_cast<size_t>(f)] = 1;
    FilePathPoint& point = level.paths[static_cast<size_t>(f)][0];
    point.accelX = 64;
    point.accelY = -32;
    point.command = PATH_STOP;
    point.duration = 100;
}

inline void AddAttackerGroup(LevelFileImage& level, int g, int count, int slot, int hitPoints, int frames = 4)
{
    AttackerGroup& group = level.groups[static_cast<size_t>(g)];
    group.count = count;
    group.slot = slot;
    group.hitPoints = hitPoints;
    group.fireDelay = 700;
    group.fireDelayStep = 3;
    level.anims[static_cast<size_t>(g)].frameCount = frames;
}

// Files the level as record `record` for classic level `number` (or the
// kind given), with the scores of its file.
inline void FileLevel(int record, int number, const LevelFileImage& level, int kind = LEVELFILE_CLASSIC)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(WriteLevelFile(level, bytes, &reason)) << reason;
    LevelCacheRecord& rec = g_levelCache[static_cast<size_t>(record)];
    rec = LevelCacheRecord{};
    rec.kind = static_cast<int16_t>(kind);
    rec.number = number;
    rec.image = CompressLevelImage(bytes);
    rec.imageSize = static_cast<int32_t>(rec.image.size());
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        rec.formationScore[static_cast<size_t>(s)] = level.formationScores[static_cast<size_t>(s)];
        rec.attackerScore[static_cast<size_t>(s)] = level.attackerScores[static_cast<size_t>(s)];
    }
}

// Stand-in pictures for the six active slots.
inline SysTexture s_sheets[kAlienGfxSlots] = {};
inline SysTexture s_flashSheets[kAlienGfxSlots] = {};

struct GameFlow : ::testing::Test {
    bool keys[SDL_SCANCODE_COUNT] = {};
    const HeldWallClock wallClock_{TestClockNsSinceStart};

    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        g_windowedAtStart = 1;
        s_clock = kTestClockStart;
        SetFrameClockForTesting(TestClock);
        g_nowMs = s_clock;
        SeedRandom(1234);
        InitCounterCodes();
        SetGameSessionDefaults();
        ResetSettingsToDefaults();
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_timeTrialLevelCount = 0;
        ClearLevelCacheRecords();
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            g_slotSheets[static_cast<size_t>(s)] = AlienGfxSlot{&s_sheets[s], &s_flashSheets[s]};
            ResetAlienHitBoxes(s);
        }
        for (int p = 0; p < kPlayerSlots; ++p) {
            InitPlayer(p, 0);
        }
        g_gameState = GS_GET_READY;
    }
    void TearDown() override
    {
        SetFrameClockForTesting(nullptr);
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        g_slotSheets.fill(AlienGfxSlot{});
    }
    // One frame of the driver, the clock moved on first.
    void Frame(uint32_t advanceMs = 16)
    {
        s_clock += advanceMs;
        RunFrame();
    }
    static int ActiveAliens(int field)
    {
        int n = 0;
        for (const Alien& a : g_aliens[static_cast<size_t>(field)]) {
            n += a.active ? 1 : 0;
        }
        return n;
    }
};

}  // namespace fixture
