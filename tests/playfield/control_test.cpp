// The control tests and the routines that fly a ship: steering with keys and
// joystick, the autopilot's answers and the draws they make, the target
// chooser's bounds, rockets and the fire rules.
#include "ship_fixture.h"

#include "core/messages.h"
#include "playfield/pickups.h"
#include "playfield/roundobjects.h"
#include "playfield/shipdraw.h"

#include <cmath>

namespace {

using fixture::DrawsSince;
using fixture::RandomState;
using fixture::ShipTest;

// Tests for ship control, driven through shared globals: each test sets the key table, joystick
// state, clock, game state or player record, calls the control routine for a frame, then reads
// back position, bank, shots and autopilot fields. ControlShipHuman is the frame entry; it asks
// the IsMove, IsFire and IsPause predicates, which answer from the keyboard, a joystick or, under
// autoplay, the autopilot. The autopilot's answers and choosers fill target fields that later
// answers steer by. RandomState::Now with DrawsSince counts random draws, and Restore replays a
// draw so a test can know a random pick in advance.
struct Steering : ShipTest {};

// One frame of ControlShipHuman with the given keys held.
TEST_F(Steering, KeysMoveTheShipByTheCappedSpeedWithBankAndLimits)
{
    // One row per steering frame; left and right are the held keys and the want fields are the
    // position and bank after one ControlShipHuman call.
    struct Case {
        const char* name;
        bool left, right;
        float speed, x, bank;
        int drunk;   // drunk power running
        int mirror;  // mirror power running, anchor at x
        float wantX, wantBank;
    };
    // Right-hand limit for the ship's x; the left limit, seen in the table, is 64.
    const float hi = static_cast<float>(kScreenWidth - kShipMaxXGap);
    const Case cases[] = {
        {"left and right together steer left", true, true, 8.0f, 300.0f, 5.0f, 0, 0, 292.0f, 4.5f},
        {"right", false, true, 8.0f, 300.0f, 5.0f, 0, 0, 308.0f, 5.5f},
        {"speed 20 moves 14", false, true, 20.0f, 300.0f, 5.0f, 0, 0, 314.0f, 5.5f},
        {"drunk swaps the way", false, true, 8.0f, 300.0f, 5.0f, 1, 0, 292.0f, 5.5f},
        {"bank stays at 0", true, false, 8.0f, 300.0f, 0.0f, 0, 0, 292.0f, 0.0f},
        {"bank 10.5 to the right becomes 10", false, true, 8.0f, 300.0f, 10.5f, 0, 0, 308.0f, 10.0f},
        {"held at 64", true, false, 8.0f, 66.0f, 5.0f, 0, 0, 64.0f, 4.5f},
        {"held at W - 104", false, true, 8.0f, hi - 2.0f, 5.0f, 0, 0, hi, 5.5f},
        {"the mirror steers its anchor", true, false, 8.0f, 300.0f, 5.0f, 0, 1, 292.0f, 4.5f},
        {"nothing held: the bank relaxes", false, false, 8.0f, 300.0f, 7.0f, 0, 0, 300.0f, 6.5f},
        {"nothing held: from below", false, false, 8.0f, 300.0f, 3.0f, 0, 0, 300.0f, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player& p = P();
        p.speed = c.speed;
        // With the mirror running, x starts at 500, away from the anchor, so expecting 292 for
        // both shows the step moves the anchor (300 - 8) and x follows it.
        p.x = c.mirror ? 500.0f : c.x;
        p.mirrorAnchorX = c.x;
        p.bank = c.bank;
        // A deadline one second ahead keeps the power running for this frame; kDeadlineOff marks
        // it as not running.
        p.drunkUntil = c.drunk ? g_nowMs + 1000 : kDeadlineOff;
        p.mirrorUntil = c.mirror ? g_nowMs + 1000 : kDeadlineOff;
        keys[SDL_SCANCODE_LEFT] = c.left;
        keys[SDL_SCANCODE_RIGHT] = c.right;
        ControlShipHuman();
        // Worked rows: speed 20 moves only 14, so the step is capped; the bank moves 0.5 toward
        // the steering side, is held at 10 and does not go below 0; with no key it eases 0.5
        // toward 5 from either side.
        EXPECT_FLOAT_EQ(p.x, c.wantX);
        EXPECT_FLOAT_EQ(p.bank, c.wantBank);
        if (c.mirror) {
            EXPECT_FLOAT_EQ(p.mirrorAnchorX, c.wantX);
        }
    }
}

// With speed untouched, the 20-pixel step is the table's 8-pixel step times the 2.5 game speed.
TEST_F(Steering, TheMovementFactorScalesTheStepAndAnExpiredDrunkPowerEnds)
{
    Player& p = P();
    p.x = 300.0f;
    g_gameSpeed = 2.5f;
    // A drunk deadline already past is cleared during the frame and no longer swaps the direction,
    // so the right key still moves right.
    p.drunkUntil = g_nowMs - 1;
    keys[SDL_SCANCODE_RIGHT] = true;
    ControlShipHuman();
    EXPECT_EQ(p.drunkUntil, kDeadlineOff);
    EXPECT_FLOAT_EQ(p.x, 320.0f);
}

TEST_F(Steering, AJoystickMovesByItsDeflectionOutsideAStrictDeadZone)
{
    Player& p = P();
    p.inputDevice = INPUT_JOYSTICK_2;
    p.speed = 10.0f;
    p.x = 300.0f;
    // Joystick 2 reads sticks[1]; a value exactly on the dead-zone edge counts as centred, so the
    // ship stays put and the fraction resets to 1.
    sticks[1].axes[0] = 24767;  // exactly centre - dead zone
    ControlShipHuman();
    EXPECT_FLOAT_EQ(p.x, 300.0f);
    EXPECT_FLOAT_EQ(g_joyAnalogFraction, 1.0f);

    sticks[1].axes[0] = 24766;
    ControlShipHuman();
    // One unit past the edge gives a fraction of about 0.2441, and at speed 10 the step left is
    // 0.2441 × 10 = 2.441.
    EXPECT_NEAR(g_joyAnalogFraction, 0.2441f, 0.0001f);
    EXPECT_NEAR(p.x, 300.0f - 2.441f, 0.001f);

    // Full deflection gives a fraction of 1; the second axis at 0 reads as up and not down.
    sticks[1].axes[0] = 65535;
    EXPECT_TRUE(IsMoveRight(0));
    EXPECT_NEAR(g_joyAnalogFraction, 1.0f, 0.0001f);
    sticks[1].axes[1] = 0;
    EXPECT_TRUE(IsMoveUp(0));
    EXPECT_FALSE(IsMoveDown(0));
    EXPECT_FALSE(IsMoveLeft(1)) << "player 1 is on the keyboard";
}

TEST_F(Steering, ButtonsAndDevicesOfEachControl)
{
    P().inputDevice = INPUT_JOYSTICK_1;
    // Buttons are bit masks matched against the stick's button bits.
    g_settings.joyFireButton[0] = 1 << 3;
    g_settings.joyPauseButton[0] = -1;  // "UNDEFINED"
    sticks[0].buttons = 1u << 3;
    EXPECT_TRUE(IsFireWeapon(0));
    EXPECT_FALSE(IsPauseGame(0)) << "an undefined button matches none";
    // The raw button mask is returned unchanged.
    EXPECT_EQ(ReadJoystickButtons(0), 1u << 3);

    // Menu fire reads the settings' device, play tests the record's.
    g_settings.inputDevice[0] = INPUT_KEYBOARD;
    // The keyboard's fire key is left control; unpressed, menu fire is false.
    EXPECT_FALSE(IsMenuFire(0));
    keys[SDL_SCANCODE_LCTRL] = true;
    EXPECT_TRUE(IsMenuFire(0));

    // A device value matching no input answers false for every control, as does a player index out
    // of range.
    P().inputDevice = 3;
    EXPECT_FALSE(IsFireWeapon(0)) << "a device that is none answers false";
    EXPECT_FALSE(IsMoveLeft(0));
    EXPECT_FALSE(IsFireWeapon(7));

    // The pause control acts once per press.
    P().inputDevice = INPUT_KEYBOARD;
    // Pause fires on the press edge: true once, false while held, and true again only after a
    // release.
    EXPECT_FALSE(IsPauseGamePressed());
    keys[SDL_SCANCODE_P] = true;
    EXPECT_TRUE(IsPauseGamePressed());
    EXPECT_FALSE(IsPauseGamePressed());
    keys[SDL_SCANCODE_P] = false;
    EXPECT_FALSE(IsPauseGamePressed());
    keys[SDL_SCANCODE_P] = true;
    EXPECT_TRUE(IsPauseGamePressed());
}

// ---- The autopilot

struct Autopilot : ShipTest {
    void SetUp() override
    {
        // Autoplay on, with no pending up burst or storm hold, so each answer's draws come only
        // from its own test.
        ShipTest::SetUp();
        g_autoplay = 1;
        g_autopilotForProgram.upBurst = 0;
        g_autopilotForProgram.stormHoldLeft = 0;
        g_autopilotForProgram.stormHoldRight = 0;
    }
};

TEST_F(Autopilot, EachAnswerMakesItsDrawsOnlyWhenItsStateTestPasses)
{
    struct Case {
        const char* name;
        int state;
        bool (*test)(int);
        int draws;
    };
    // Zero-draw rows show answers that fall back to the device when the game state gives the
    // autopilot no say.
    const Case cases[] = {
        // Memory station: one draw, always true.
        {"fire in the memory station", GS_MEMORY_STATION, IsFireWeapon, 1},
        // Rocket: one draw, no device test.
        {"rocket", GS_PLAYING, IsFireRocket, 1},
        {"down", GS_PLAYING, IsMoveDown, 1},
        {"pause asks the device only", GS_PLAYING, IsPauseGame, 0},
        {"profile info asks the device only", GS_PLAYING, IsProfileInfo, 0},
        {"fire while paused asks the device only", GS_PAUSED, IsFireWeapon, 0},
        {"left in the gem drop: no gem yet", GS_GEM_DROP, IsMoveLeft, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_gameState = c.state;
        const RandomState before = RandomState::Now();
        c.test(0);
        EXPECT_EQ(DrawsSince(before), c.draws);
    }
    // In the memory station the autopilot's fire answer is true every time.
    g_gameState = GS_MEMORY_STATION;
    EXPECT_TRUE(IsFireWeapon(0));
}

TEST_F(Autopilot, MenuFireIsTheComputersOnlyInTheGamesItStarted)
{
    RandomState before = RandomState::Now();
    // Autoplay alone does not press menu fire; g_autoplayMenuFire must be set, and while it is not
    // no random draw is made.
    EXPECT_FALSE(IsMenuFire(0));
    EXPECT_EQ(DrawsSince(before), 0) << "no autoplay game started yet";
    g_autoplayMenuFire = 1;
    int yes = 0;
    for (int i = 0; i < 1000; ++i) {
        yes += IsMenuFire(0) ? 1 : 0;
    }
    // Between 850 and 950 of 1000 calls true: roughly nine in ten menu-fire draws press.
    EXPECT_GT(yes, 850);
    EXPECT_LT(yes, 950);
    // Once the computer stops playing, the title waits for the player again.
    g_autoplay = 0;
    before = RandomState::Now();
    EXPECT_FALSE(IsMenuFire(0));
    EXPECT_EQ(DrawsSince(before), 0);
}

TEST_F(Autopilot, FireAtTheLowestAlienInsideTheBand)
{
    g_gameState = GS_PLAYING;
    // No alien: the alien is not below the (missing) bonus, so the 25 % draw
    // decides; without an alien the answer is false at once.
    int yes = 0;
    // With no alien on the field no fire is answered in 200 tries.
    for (int i = 0; i < 200; ++i) {
        yes += IsFireWeapon(0) ? 1 : 0;
    }
    EXPECT_EQ(yes, 0);

    PutAlien(0, 5, 300.0f, 200.0f);
    yes = 0;
    for (int i = 0; i < 1000; ++i) {
        const RandomState before = RandomState::Now();
        const bool fire = IsFireWeapon(0);
        yes += fire ? 1 : 0;
        // An alien present and below the bonus costs exactly one draw per call; 600 to 800 hits of
        // 1000 fit a 70 % chance.
        EXPECT_EQ(DrawsSince(before), 1) << "the alien is below the bonus: only the 70 % draw";
    }
    EXPECT_GT(yes, 600);
    EXPECT_LT(yes, 800);
}

TEST_F(Autopilot, SteersTowardTheAlienAndKeepsDrunkStepsStraight)
{
    Player& p = P();
    p.x = 400.0f;
    PutAlien(0, 0, 200.0f, 100.0f);
    // The alien lies at x 200, left of the ship at 400, so the autopilot steers left.
    EXPECT_TRUE(IsMoveLeft(0));
    EXPECT_FALSE(IsMoveRight(0));
    p.drunkUntil = g_nowMs + 1000;
    // The shop state keeps fire and rocket answers out of the frame so only steering acts.
    g_gameState = GS_SHOP;  // no fire, no rocket
    ControlShipHuman();
    // 400 - 8 = 392: the drunk power would swap the step to the right, but autopilot steering is
    // not swapped.
    EXPECT_FLOAT_EQ(p.x, 392.0f) << "the computer is never drunk";
}

TEST_F(Autopilot, UpBurstsAndTheStormDodge)
{
    // A pending burst of 2 answers up twice without drawing and counts down to 0.
    g_autopilotForProgram.upBurst = 2;
    RandomState before = RandomState::Now();
    EXPECT_TRUE(IsMoveUp(0));
    EXPECT_TRUE(IsMoveUp(0));
    EXPECT_EQ(DrawsSince(before), 0);
    EXPECT_EQ(g_autopilotForProgram.upBurst, 0);

    g_gameState = GS_METEOR_STORM;
    // A storm hold answers its direction once without drawing and is decremented.
    g_autopilotForProgram.stormHoldLeft = 1;
    before = RandomState::Now();
    EXPECT_TRUE(IsMoveLeft(0));
    EXPECT_EQ(g_autopilotForProgram.stormHoldLeft, 0);
    EXPECT_EQ(DrawsSince(before), 0);
    // No meteor chosen yet (-1): a dodge to the right starts a hold.
    P().x = 300.0f;
    g_autopilotForProgram.stormHoldLeft = 0;
    bool right = false;
    // The dodge is random, so up to 100 tries are allowed for a right answer.
    for (int i = 0; i < 100 && !right; ++i) {
        right = IsMoveRight(0);
    }
    EXPECT_TRUE(right);
}

TEST_F(Autopilot, TheAlienChooserKeepsStrictBounds)
{
    struct Case {
        const char* name;
        float x, y;
        int mode;
        bool chosen;
    };
    const float w = static_cast<float>(kScreenWidth);
    // An alien is chosen only strictly inside x 70 to W - 70 and y 0 to 500, and only in
    // formation; every edge value and an escort are rejected.
    const Case cases[] = {
        {"at x 70", 70.0f, 100.0f, ALIEN_IN_FORMATION, false},
        {"at x 71", 71.0f, 100.0f, ALIEN_IN_FORMATION, true},
        {"at W - 70", w - 70.0f, 100.0f, ALIEN_IN_FORMATION, false},
        {"at y 500", 300.0f, 500.0f, ALIEN_IN_FORMATION, false},
        {"at y 0", 300.0f, 0.0f, ALIEN_IN_FORMATION, false},
        {"an escort", 300.0f, 100.0f, ALIEN_ESCORT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slot 3 is cleared between rows so the previous row's alien cannot be chosen.
        g_aliens[0][3] = Alien{};
        PutAlien(0, 3, c.x, c.y, c.mode);
        // A sentinel of 123 shows the chooser writes -1 itself when nothing qualifies.
        g_autopilotForProgram.alienX = 123.0f;
        ChooseAutoplayAlienTarget();
        EXPECT_EQ(g_autopilotForProgram.alienX, c.chosen ? c.x : -1.0f);
    }
    // The lowest wins; an equal y does not replace the kept one.
    g_aliens[0][3] = Alien{};
    // Slots 1 and 2 share y 300, the lowest; slot 1 comes first and is kept because an equal y
    // does not replace it.
    PutAlien(0, 1, 200.0f, 300.0f);
    PutAlien(0, 2, 250.0f, 300.0f);
    PutAlien(0, 4, 260.0f, 100.0f);
    ChooseAutoplayAlienTarget();
    EXPECT_EQ(g_autopilotForProgram.alienX, 200.0f);
    EXPECT_EQ(g_autopilotForProgram.alienY, 300.0f);
    // The player's own field, also with two ships at once.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_session.currentPlayer = 1;
    ChooseAutoplayAlienTarget();
    EXPECT_EQ(g_autopilotForProgram.alienX, -1.0f);
}

TEST_F(Autopilot, TheGemBonusAndMeteorChoosersAimOnlyAtWhatIsOnTheScreen)
{
    struct Case {
        const char* name;
        float y;  // the gem's and the bonus's top, the meteor's bottom
        bool chosen;
    };
    const Case cases[] = {
        {"above the screen", -20.0f, false},
        {"at the top edge", 0.0f, false},
        {"just on the screen", 1.0f, true},
        {"well down", 300.0f, true},
    };
    // The ship is low at y 500 so every tested object lies above it.
    g_players[0].y = 500.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The gem target is its centre: 300 + 40 / 2 = 320; any y above 0 counts as on screen.
        g_roundObjectsForProgram.dropGems.fill(DropGem{});
        DropGem& gem = g_roundObjectsForProgram.dropGems[2];
        gem.active = 1;
        gem.x = 300.0f;
        gem.y = c.y;
        gem.width = 40;
        ChooseAutoplayGemTarget();
        EXPECT_EQ(g_autopilotForProgram.gemX, c.chosen ? 320.0f : -1.0f);

        for (Pickup& p : g_pickupsForProgram.pickups) {
            p = Pickup{};
        }
        Pickup& bonus = g_pickupsForProgram.pickups[5];
        bonus.active = 1;
        bonus.collectible = 1;
        bonus.x = 300.0f;
        bonus.y = c.y;
        // The bonus target is its x and y as stored, not a centre.
        ChooseAutoplayBonusTarget();
        EXPECT_EQ(g_autopilotForProgram.bonusX, c.chosen ? 300.0f : -1.0f);
        EXPECT_EQ(g_autopilotForProgram.bonusY, c.chosen ? c.y : -1.0f);

        g_roundObjectsForProgram.stormObjects.fill(StormObject{});
        StormObject& meteor = g_roundObjectsForProgram.stormObjects[4];
        meteor.active = 1;
        meteor.x = 280.0f;
        meteor.width = 40;
        meteor.height = 30;
        // The meteor's bottom is y - 30 + 30 = c.y, and its target x is the centre 280 + 40 / 2 =
        // 300.
        meteor.y = c.y - 30.0f;
        ChooseAutoplayMeteorTarget();
        EXPECT_EQ(g_autopilotForProgram.meteorX, c.chosen ? 300.0f : -1.0f);
    }
    // The shared object arrays are cleared so later tests do not see these objects.
    g_roundObjectsForProgram.dropGems.fill(DropGem{});
    g_roundObjectsForProgram.stormObjects.fill(StormObject{});
    for (Pickup& p : g_pickupsForProgram.pickups) {
        p = Pickup{};
    }
}

// ---- Rockets

struct Rockets : ShipTest {
    void SetUp() override
    {
        ShipTest::SetUp();
        // Five rockets with the control released, so the first press can fire.
        P().rockets = 5;
        P().rocketReleased = 1;
    }
    void PressRocket()
    {
        // Left shift is the rocket key; it is held for one frame only.
        keys[SDL_SCANCODE_LSHIFT] = true;
        ControlShipHuman();
        keys[SDL_SCANCODE_LSHIFT] = false;
    }
    static const PlayerShot* Rocket()
    {
        // Returns the first active rocket shot, or null when none is in flight.
        for (const PlayerShot& s : g_playerShots) {
            if (s.active && s.baseKind == kRocketKind) {
                return &s;
            }
        }
        return nullptr;
    }
};

TEST_F(Rockets, NoCandidateUsesNothingButTheControlMustBeReleased)
{
    // An escort, an alien still waiting to start and one already targeted are all skipped as
    // candidates.
    PutAlien(0, 0, 300.0f, 100.0f, ALIEN_ESCORT);
    PutAlien(0, 1, 300.0f, 100.0f).startDelay = 1.0f;
    PutAlien(0, 2, 300.0f, 100.0f).targetedByRocket = 1;
    PressRocket();
    EXPECT_EQ(Rocket(), nullptr);
    EXPECT_EQ(P().rockets, 5);
    // A failed press still uses up the release, yet sets no input lock and spends no rocket.
    EXPECT_EQ(P().rocketReleased, 0);
    EXPECT_EQ(g_inputLock, 0);
    PutAlien(0, 3, 300.0f, 100.0f);
    PressRocket();
    EXPECT_EQ(Rocket(), nullptr) << "not released since";
    // A frame with the key up restores the release so the next press can fire.
    ControlShipHuman();
    PressRocket();
    ASSERT_NE(Rocket(), nullptr);
    EXPECT_EQ(Rocket()->target, 3);
    EXPECT_EQ(g_aliens[0][3].targetedByRocket, 1);
    EXPECT_EQ(P().rockets, 4);
    EXPECT_EQ(P().rocketsFired, 1);
    // The rocket starts 9 right of and 8 above the ship; its target is marked so another rocket
    // skips it.
    EXPECT_FLOAT_EQ(Rocket()->x, P().x + 9.0f);
    EXPECT_FLOAT_EQ(Rocket()->y, P().y - 8.0f);
    EXPECT_EQ(fixture::ShotCountsDiffer(), "");
}

TEST_F(Rockets, ABossCountsSixteenEntriesAndStaysFree)
{
    PutAlien(0, 0, 300.0f, 100.0f, ALIEN_BOSS);
    PutAlien(0, 1, 300.0f, 100.0f);
    const RandomState before = RandomState::Now();
    // Draw the pick, then restore the random state so PressRocket makes the same draw; entries 0
    // to 15 belong to the boss in slot 0, the next to slot 1.
    const int pick = RandInt(0, 17);
    before.Restore();
    PressRocket();
    ASSERT_NE(Rocket(), nullptr);
    EXPECT_EQ(Rocket()->target, pick < 16 ? 0 : 1);
    // A boss can be hit by many rockets, so it is not marked as targeted.
    EXPECT_EQ(g_aliens[0][0].targetedByRocket, 0);
}

TEST_F(Rockets, TheListStopsAt500Entries)
{
    for (int i = 0; i < kAlienFieldSize; ++i) {
        PutAlien(0, i, 300.0f, 100.0f, ALIEN_GUARD_SHIP);
    }
    const RandomState before = RandomState::Now();
    // Every slot is a guard ship worth 16 entries, and the list is capped at kRocketCandidates; a
    // pick of 37 would give slot 37 / 16 = 2.
    const int pick = RandInt(0, kRocketCandidates);
    before.Restore();
    PressRocket();
    ASSERT_NE(Rocket(), nullptr);
    EXPECT_EQ(Rocket()->target, pick / 16);
}

TEST_F(Rockets, ARocketBlocksWeaponFireFor500ms)
{
    PutAlien(0, 0, 300.0f, 100.0f);
    keys[SDL_SCANCODE_LSHIFT] = true;
    keys[SDL_SCANCODE_LCTRL] = true;
    P().fireReleased = 1;
    // Rocket and fire held in the same frame: the rocket fires first and sets the lock.
    ControlShipHuman();
    ASSERT_NE(Rocket(), nullptr);
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_EQ(g_inputLockUntil, g_nowMs + 500);
    EXPECT_EQ(ActiveShots(), 1) << "no volley while the lock holds";
    // The locked fire press is not spent, so fire can act once the lock ends.
    EXPECT_EQ(P().fireReleased, 1);
}

// ---- Fire

TEST_F(ShipTest, OneVolleyPerPressAndAutoFireByItsInterval)
{
    // Left control held with the release set fires one volley; holding it fires no more.
    keys[SDL_SCANCODE_LCTRL] = true;
    P().fireReleased = 1;
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 1);
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 1) << "held: no second volley";
    P().autoFire = 1;
    P().nextAutoFireAt = 0;
    // Auto-fire due at time 0 fires now and schedules the next shot 100 ms on; a second frame at
    // the same time fires nothing.
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 2);
    EXPECT_EQ(P().nextAutoFireAt, g_nowMs + 100);
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 2);

    // A destroyed ship and the bonus results hold fire.
    keys[SDL_SCANCODE_LCTRL] = false;
    // A frame with fire up makes the release ready again.
    ControlShipHuman();
    keys[SDL_SCANCODE_LCTRL] = true;
    // While the bonus results show, fire is held and the press is kept.
    g_gameStateForGame.bonusResultsUntil = g_nowMs + 10;
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 2);
    EXPECT_EQ(P().fireReleased, 1);
    g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
    // A destroyed ship fires nothing but spends the press.
    P().destroyed = 1;
    ControlShipHuman();
    EXPECT_EQ(ActiveShots(), 2);
    EXPECT_EQ(P().fireReleased, 0) << "the press is used up";
    EXPECT_EQ(fixture::ShotCountsDiffer(), "");
}

TEST_F(ShipTest, TheMirrorFiresFromBothImagesOutsideTheCap)
{
    P().mirrorUntil = g_nowMs + 1000;
    P().x = 100.0f;
    P().shotsInFlight = 0;
    P().bullets = 0;
    // With no bullets and no shots in flight, this direct call adds no shot.
    FirePlayerWeapon(P().bullets, 1);
    EXPECT_EQ(ActiveShots(), 0);
    keys[SDL_SCANCODE_LCTRL] = true;
    P().fireReleased = 1;
    P().mirrorAnchorX = 100.0f;
    ControlShipHuman();
    // Through the control, the mirror fires from both images, each shot 20 - 2 right of its image;
    // shotsInFlight stays 0, so these shots fall outside the cap.
    ASSERT_EQ(ActiveShots(), 2);
    EXPECT_FLOAT_EQ(g_playerShots[0].x, 100.0f + 20.0f - 2.0f);
    EXPECT_FLOAT_EQ(g_playerShots[1].x, 660.0f + 20.0f - 2.0f);
    EXPECT_FLOAT_EQ(P().x, 100.0f);
    EXPECT_EQ(P().shotsInFlight, 0);
}

TEST_F(ShipTest, ScoopAndShieldTimersEnd)
{
    P().scoopUntil = g_nowMs - 1;
    P().shieldUntil = g_nowMs - 1;
    // The beam is restarted before the frame; after it, the beam is one segment long and that
    // segment's delay is 4.
    RestartScoopBeam();
    ControlShipHuman();
    // Past deadlines are cleared to kDeadlineOff.
    EXPECT_EQ(P().scoopUntil, kDeadlineOff);
    EXPECT_EQ(P().shieldUntil, kDeadlineOff);
    EXPECT_EQ(g_scoopBeamLength, 1);
    EXPECT_EQ(g_scoopBeamSegments[0].delay, 4);
}

TEST_F(ShipTest, TheDemoFliesAtRandomAndEndsOnFire)
{
    g_demoRunning = true;
    g_playerControlFn = ControlShipDemo;
    // Near the left edge the demo aims at 90 and moves 8 right, 100 to 108.
    P().x = 100.0f;  // near the left edge the aim turns right
    ControlShipDemo();
    // The first demo frame shows a centred message in style 2 for 5000 ms.
    EXPECT_STREQ(g_messagesForProgram.centreMessage, "D E M O");
    EXPECT_EQ(g_messagesForProgram.centreMessageStyle, 2);
    EXPECT_EQ(g_messagesForGame.centreMessageUntil, g_nowMs + 5000);
    EXPECT_EQ(g_autopilotForProgram.demoAim, 90);
    EXPECT_FLOAT_EQ(P().x, 108.0f);
    g_demoExitGuard = 0;
    keys[SDL_SCANCODE_LCTRL] = true;
    const float x = P().x;
    // Fire during the demo sets the exit guard to its full frame count and skips all other
    // movement that frame.
    ControlShipDemo();
    EXPECT_EQ(g_demoExitGuard, kDemoExitGuardFrames);
    EXPECT_FLOAT_EQ(P().x, x) << "nothing else happens";
    // The autopilot does not answer the exit test.
    keys[SDL_SCANCODE_LCTRL] = false;
    // With autoplay on, the fire key being up leaves the guard untouched, so autopilot answers
    // cannot end the demo.
    g_autoplay = 1;
    g_demoExitGuard = 0;
    ControlShipDemo();
    EXPECT_EQ(g_demoExitGuard, 0);
}

TEST_F(ShipTest, TwoShipsAtOnceAreControlledPlayerOneFirst)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    P(0).x = 300.0f;
    P(1).x = 500.0f;
    keys[SDL_SCANCODE_RIGHT] = true;
    // With the right key held, both ships take an 8-pixel step, player one first, and the current
    // player ends as 0.
    ControlShipsTogether();
    EXPECT_FLOAT_EQ(P(0).x, 308.0f);
    EXPECT_FLOAT_EQ(P(1).x, 508.0f);
    EXPECT_EQ(g_session.currentPlayer, 0);
    g_gameState = GS_METEOR_STORM;
    // During player two's storm only that ship moves, 508 to 516, and it stays the current player.
    g_session.meteorStormPlayer = 1;
    ControlShipsTogether();
    EXPECT_FLOAT_EQ(P(0).x, 308.0f) << "only the storm player";
    EXPECT_FLOAT_EQ(P(1).x, 516.0f);
    EXPECT_EQ(g_session.currentPlayer, 1);

    // The pause control is the current player's: in player two's storm only
    // player two's pauses.
    keys[SDL_SCANCODE_RIGHT] = false;
    P(0).inputDevice = P(1).inputDevice = INPUT_KEYBOARD;
    g_settings.pauseKey[0] = GK_O;
    g_settings.pauseKey[1] = GK_L;
    // Both latches are set alike so only the held key decides which pause counts.
    P(0).pauseLatch = P(1).pauseLatch = 1;
    // kDefaultKeyScancodes maps a game key to the scancode held in the key table.
    keys[kDefaultKeyScancodes[GK_O]] = true;
    EXPECT_FALSE(IsPauseGamePressed()) << "player one's pause in player two's storm";
    keys[kDefaultKeyScancodes[GK_O]] = false;
    keys[kDefaultKeyScancodes[GK_L]] = true;
    EXPECT_TRUE(IsPauseGamePressed()) << "player two's pause in player two's storm";
}

}  // namespace
