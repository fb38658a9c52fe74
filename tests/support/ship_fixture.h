// A one-player game state for the ship's control, shots and drawing: a
// seeded generator, a fixed frame clock, synthetic keys and joysticks, the
// ship's keys on the arrows and Ctrl, an empty alien field and no shot in
// flight. Also the rule every frame must keep: each player's shots in
// flight are the sum of the counts of his active shots.
#pragma once

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/playershots.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace fixture {

// The generator's whole state, to count the draws a call makes.
struct RandomState {
    uint32_t x, y, z, w, t;
    static RandomState Now()
    {
        return {g_randomForProgram.x, g_randomForProgram.y, g_randomForProgram.z, g_randomForProgram.w,
                g_randomForProgram.t};
    }
    void Restore() const
    {
        g_randomForProgram.x = x;
        g_randomForProgram.y = y;
        g_randomForProgram.z = z;
        g_randomForProgram.w = w;
        g_randomForProgram.t = t;
    }
    bool operator==(const RandomState&) const = default;
};

// Draws made between `before` and now (-1 beyond 50); the state is left as
// it was found.
inline int DrawsSince(const RandomState& before)
{
    const RandomState after = RandomState::Now();
    before.Restore();
    int n = 0;
    while (!(RandomState::Now() == after) && n <= 50) {
        RandInt(0, 2);
        ++n;
    }
    after.Restore();
    return n > 50 ? -1 : n;
}

// Empty when each player's shotsInFlight equals the counts of his active
// shots, else what differs.
inline std::string ShotCountsDiffer()
{
    std::array<int, kPlayerSlots> sums{};
    for (const PlayerShot& s : g_playerShots) {
        if (s.active && s.owner >= 0 && s.owner < kPlayerSlots) {
            sums[static_cast<size_t>(s.owner)] += s.count;
        }
    }
    std::string why;
    for (int p = 0; p < kPlayerSlots; ++p) {
        if (sums[static_cast<size_t>(p)] != g_players[static_cast<size_t>(p)].shotsInFlight) {
            why += "player " + std::to_string(p) + ": " +
                   std::to_string(g_players[static_cast<size_t>(p)].shotsInFlight) + " in flight, active counts " +
                   std::to_string(sums[static_cast<size_t>(p)]) + "\n";
        }
    }
    return why;
}

struct ShipTest : ::testing::Test {
    bool keys[SDL_SCANCODE_COUNT] = {};
    SysJoystickTestState sticks[kJoystickCount] = {};

    void SetUp() override
    {
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        for (int s = 0; s < kJoystickCount; ++s) {
            sticks[s] = SysJoystickTestState{{kJoystickCentre, kJoystickCentre, kJoystickCentre, kJoystickCentre}, 0};
            SysSetJoystickStateForTesting(s, &sticks[s]);
        }
        g_nowMs = 100000000;
        SeedRandom(77);
        InitCounterCodes();
        SetGameSessionDefaults();
        g_settings = Settings{};
        g_settings.difficultyPace = 60;
        for (int p = 0; p < 4; ++p) {
            g_settings.inputDevice[p] = INPUT_KEYBOARD;
            g_settings.leftKey[p] = GK_LEFT;
            g_settings.rightKey[p] = GK_RIGHT;
            g_settings.upKey[p] = GK_UP;
            g_settings.downKey[p] = GK_DOWN;
            g_settings.fireKey[p] = GK_LCTRL;
            g_settings.rocketKey[p] = GK_LSHIFT;
            g_settings.pauseKey[p] = GK_P;
            g_settings.profileKey[p] = GK_TAB;
        }
        g_session.gameMode = MODE_ONE_PLAYER;
        g_gameState = GS_PLAYING;
        g_session.currentPlayer = 0;
        g_gameSpeed = 1.0f;
        g_autoplay = 0;
        g_autoplayMenuFire = 0;
        g_inputLock = 0;
        g_inputLockUntil = kDeadlineOff;
        g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
        g_playerControlFn = ControlShipHuman;
        for (AlienField& field : g_aliens) {
            for (Alien& a : field) {
                a = Alien{};
            }
        }
        g_playerShots.fill(PlayerShot{});
        for (int p = 0; p < kPlayerSlots; ++p) {
            g_players[static_cast<size_t>(p)].counterCode = 0;
            InitPlayer(p, 0);
            g_players[static_cast<size_t>(p)].speed = 8.0f;
        }
        g_clipRect = ClipRect{0, kScreenHeight, 0, kScreenWidth};
        ResetDrawQueues();
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        for (int s = 0; s < kJoystickCount; ++s) {
            SysSetJoystickStateForTesting(s, nullptr);
        }
        g_playerControlFn = nullptr;
        g_demoRunning = false;
        g_autoplay = 0;
    }
    Player& P(int i = 0) { return g_players[static_cast<size_t>(i)]; }
    // An alien in play in field `field` at (x, y).
    static Alien& PutAlien(int field, int index, float x, float y, int mode = ALIEN_IN_FORMATION)
    {
        Alien& a = g_aliens[static_cast<size_t>(field)][static_cast<size_t>(index)];
        a.active = 1;
        a.x = x;
        a.y = y;
        a.mode = mode;
        a.startDelay = 0.0f;
        return a;
    }
    static int ActiveShots()
    {
        int n = 0;
        for (const PlayerShot& s : g_playerShots) {
            n += s.active ? 1 : 0;
        }
        return n;
    }
};

}  // namespace fixture
