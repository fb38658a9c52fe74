/*
 * Turns each player's keys, joystick or the autopilot into ship movement, shots, rockets and the
 * scoop and shield timers for each play frame. The Is* queries answer for one player from the keys
 * and joystick masks in the settings, or, while g_autoplay is set, from autopilot routines that
 * pick a gem, storm object, pickup or alien into g_autopilotForProgram and draw from the random
 * generator. ControlShipHuman asks those queries for g_session.currentPlayer and then steers,
 * fires and runs the timers; ControlShipsTogether runs it for each ship by setting the current
 * player, and ControlShipDemo drives the ship from its own random aim. The left and right queries
 * write g_joyAnalogFraction, which the step reads right after, so they must be asked before the
 * step is worked out.
 */
#include "playfield/control.h"

#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/slots.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/pickups.h"
#include "playfield/player.h"
#include "playfield/playershots.h"
#include "playfield/roundobjects.h"
#include "playfield/shipdraw.h"
#include "sound/effects.h"

#include <algorithm>
#include <array>

// ---- Whole program
float g_joyAnalogFraction = 1.0f;
// Nonzero sends the move, fire and rocket queries to the autopilot; up, down and weapon fire still
// fall back to the device when the autopilot says no.
int32_t g_autoplay = 0;
// Only together with g_autoplay: IsMenuFire then answers true on most draws, so menus advance
// without input.
uint8_t g_autoplayMenuFire = 0;
AutopilotForProgram g_autopilotForProgram{};
void ResetAutopilotForProgram() { g_autopilotForProgram = AutopilotForProgram{}; }

namespace {

// The autopilot aims at nothing whose x lies within this many pixels of either screen edge.
constexpr int kTargetMargin = 70;
// After a rocket, g_inputLockUntil is set this far ahead and g_inputLock raised; FireControl fires
// no weapon while the lock is raised.
constexpr uint32_t kRocketFireLockMs = 500;
// Reflects the ship's left edge across the screen: kMirrorWidth - x gives the mirrored image's x,
// and applying it twice gives x back.
constexpr float kMirrorWidth = static_cast<float>(kScreenWidth - kShipWidth);

bool ValidPlayer(int player) { return player >= 0 && player < kPlayerSlots; }

// Joystick n of INPUT_JOYSTICK_1 / _2, -1 for the keyboard, -2 for no device.
constexpr int kKeyboard = -1;
constexpr int kNoDevice = -2;
// Maps a device setting to a joystick index for the Read* calls, or to one of the two negative
// markers above.
int StickOf(int device)
{
    switch (device) {
        case INPUT_KEYBOARD:
            return kKeyboard;
        case INPUT_JOYSTICK_1:
            return 0;
        case INPUT_JOYSTICK_2:
            return 1;
        default:
            return kNoDevice;
    }
}

// Uses the device kept in the player's record; IsMenuFire reads the settings' device instead.
int PlayDevice(int player) { return StickOf(g_players[static_cast<size_t>(player)].inputDevice); }

// A key counts only when SysIsGameKey accepts it, whatever SysKeyDown says.
bool KeyHeld(int key) { return SysIsGameKey(key) && SysKeyDown(key); }

// -1 is the settings' "UNDEFINED" marker of a button: it matches no button.
bool ButtonHeld(int stick, int32_t mask)
{
    // All 32 buttons are read into one mask, so any button sharing a bit with the setting's mask
    // holds the control.
    return mask != -1 && (static_cast<uint32_t>(mask) & ReadJoystickButtons(stick)) != 0;
}

// The device answer of a button control: a key or a joystick mask.
bool ButtonControl(int player, const int32_t (&keys)[4], const int32_t (&masks)[4])
{
    // The key and mask arrays have four entries indexed by player, so a player outside the slots
    // answers false before any index.
    if (!ValidPlayer(player)) {
        return false;
    }
    const int stick = PlayDevice(player);
    if (stick == kKeyboard) {
        return KeyHeld(keys[player]);
    }
    // The no-device marker is negative and also answers false here.
    return stick >= 0 && ButtonHeld(stick, masks[player]);
}

// Also sets g_joyAnalogFraction, which ControlShipHuman uses to scale the step.
bool DeviceLeft(int player)
{
    if (!ValidPlayer(player)) {
        return false;
    }
    const int stick = PlayDevice(player);
    if (stick == kKeyboard) {
        // A key gives full speed.
        g_joyAnalogFraction = 1.0f;
        return KeyHeld(g_settings.leftKey[player]);
    }
    if (stick < 0) {
        return false;
    }
    const float x = static_cast<float>(ReadJoystickX(stick));
    if (x < kJoyAxisCentre - kJoyDeadZone) {
        // The fraction grows with the tilt: a stick read at half the centre value gives (C - C/2)
        // / C = 0.5 of the ship's speed.
        g_joyAnalogFraction = (kJoyAxisCentre - x) / kJoyAxisCentre;
        return true;
    }
    // Reset to full so a later keyboard or right move does not inherit a stale fraction.
    g_joyAnalogFraction = 1.0f;
    return false;
}

bool DeviceRight(int player)
{
    if (!ValidPlayer(player)) {
        return false;
    }
    const int stick = PlayDevice(player);
    if (stick == kKeyboard) {
        return KeyHeld(g_settings.rightKey[player]);
    }
    if (stick < 0) {
        return false;
    }
    const float x = static_cast<float>(ReadJoystickX(stick));
    if (x > kJoyAxisCentre + kJoyDeadZone) {
        // The same scale mirrored: a reading at 1.5 times the centre gives 0.5.
        g_joyAnalogFraction = (x - kJoyAxisCentre) / kJoyAxisCentre;
        return true;
    }
    g_joyAnalogFraction = 1.0f;
    return false;
}

bool DeviceUpDown(int player, bool up)
{
    if (!ValidPlayer(player)) {
        return false;
    }
    const int stick = PlayDevice(player);
    if (stick == kKeyboard) {
        return KeyHeld(up ? g_settings.upKey[player] : g_settings.downKey[player]);
    }
    if (stick < 0) {
        return false;
    }
    const float y = static_cast<float>(ReadJoystickY(stick));
    // Up is a reading below the centre less the dead zone, down one above it plus the dead zone;
    // readings inside the dead zone answer false both ways.
    return up ? y < kJoyAxisCentre - kJoyDeadZone : y > kJoyAxisCentre + kJoyDeadZone;
}

// An invalid player reads as x 0.
float ShipX(int player) { return ValidPlayer(player) ? g_players[static_cast<size_t>(player)].x : 0.0f; }

// Both bounds are strict: with the margin of 70, x = 70 is outside the band.
bool InsideTargetBand(float x) { return x > kTargetMargin && x < kScreenWidth - kTargetMargin; }

// In the gem drop it heads toward the chosen gem; in the meteor storm it moves away from the
// chosen storm object and keeps that direction for a drawn number of frames; elsewhere it heads
// for a pickup or an alien.
bool AutopilotLeft(int player)
{
    const float x = ShipX(player);
    if (g_gameState == GS_GEM_DROP) {
        ChooseAutoplayGemTarget();
        return g_autopilotForProgram.gemX != -1.0f && g_autopilotForProgram.gemX < x;
    }
    if (g_gameState == GS_METEOR_STORM) {
        // A held left move is used up one frame at a time before anything is drawn.
        if (g_autopilotForProgram.stormHoldLeft >= 1) {
            g_autopilotForProgram.stormHoldLeft -= 1;
            return true;
        }
        // While a right hold is still set, most draws keep the ship from turning left.
        if (RandInt(0, 100) > 14 && g_autopilotForProgram.stormHoldRight != 0) {
            return false;
        }
        ChooseAutoplayMeteorTarget();
        // The storm object lies to the right, so the ship turns left and holds that for a drawn
        // count.
        if (g_autopilotForProgram.meteorX > x) {
            g_autopilotForProgram.stormHoldLeft = RandInt(5, 50);
            return true;
        }
        return false;
    }
    ChooseAutoplayBonusTarget();
    ChooseAutoplayAlienTarget();
    // A pickup lower on the screen than the chosen alien wins, and the ship moves left toward it
    // when it lies to the left.
    if (g_autopilotForProgram.bonusY > g_autopilotForProgram.alienY && g_autopilotForProgram.bonusX != -1.0f &&
        g_autopilotForProgram.bonusX < x) {
        return true;
    }
    // Otherwise the ship follows the alien; with no alien (-1) it does not move left.
    return g_autopilotForProgram.alienX != -1.0f && x > g_autopilotForProgram.alienX;
}

bool AutopilotRight(int player)
{
    const float x = ShipX(player);
    if (g_gameState == GS_GEM_DROP) {
        ChooseAutoplayGemTarget();
        return g_autopilotForProgram.gemX != -1.0f && g_autopilotForProgram.gemX > x;
    }
    if (g_gameState == GS_METEOR_STORM) {
        if (g_autopilotForProgram.stormHoldRight >= 1) {
            g_autopilotForProgram.stormHoldRight -= 1;
            return true;
        }
        if (RandInt(0, 100) > 14 && g_autopilotForProgram.stormHoldLeft != 0) {
            return false;
        }
        ChooseAutoplayMeteorTarget();
        if (x > g_autopilotForProgram.meteorX) {
            g_autopilotForProgram.stormHoldRight = RandInt(5, 50);
            return true;
        }
        return false;
    }
    ChooseAutoplayBonusTarget();
    ChooseAutoplayAlienTarget();
    if (g_autopilotForProgram.bonusY > g_autopilotForProgram.alienY && g_autopilotForProgram.bonusX != -1.0f &&
        g_autopilotForProgram.bonusX > x) {
        return true;
    }
    return g_autopilotForProgram.alienX != -1.0f && g_autopilotForProgram.alienX > x;
}

// Shows the autoplay message on every call; each state test draws only when its state matches, so
// the number of draws per frame depends on the state.
bool AutopilotFire(int player)
{
    ShowCentreMessage("A U T O   P L A Y   G A M E", 2, kDemoMessageMs);
    const int state = g_gameState;
    if (state == GS_METEOR_STORM && RandInt(0, 100) < 90) {
        return true;
    }
    if (state == GS_MEMORY_STATION && RandInt(0, 100) < 100) {
        return true;
    }
    if (state == GS_SHOP && RandInt(0, 100) < 10) {
        return true;
    }
    if (PromotionWaitsForFire() && RandInt(0, 100) < 10) {
        return true;
    }
    if (state != GS_SHOP && state != GS_MEMORY_STATION) {
        ChooseAutoplayBonusTarget();
        ChooseAutoplayAlienTarget();
        // When the alien target is lower than the pickup, or on a quarter-chance draw, the answer
        // is a further draw, made only while an alien is targeted.
        if (g_autopilotForProgram.alienY > g_autopilotForProgram.bonusY || RandInt(0, 100) < 25) {
            return g_autopilotForProgram.alienX != -1.0f && RandInt(0, 100) < 70;
        }
    }
    // Otherwise the real fire control decides, so a person can still fire during autoplay.
    return IsFireWeaponOnDevice(player);
}

bool PlayerAlive(const Player& p) { return !p.destroyed && HasLivesLeft(p); }

// One move of the ship by `step` (negative to the left), with its bank; under
// the mirror power the anchor is steered and the ship follows it.
void SteerShip(Player& p, bool left, float step)
{
    const float dt = g_gameSpeed;
    if (left) {
        p.bank = std::max(0.0f, p.bank - kShipBankStep);
    } else {
        p.bank += kShipBankStep;
        // The bank stays below 11: reaching 11 or more sets it back to 10.
        if (p.bank >= 11.0f) {
            p.bank = 10.0f;
        }
    }
    const float move = (left ? -step : step) * dt;
    const float lo = static_cast<float>(kShipMinX);
    const float hi = static_cast<float>(kScreenWidth - kShipMaxXGap);
    // Under the mirror power the anchor is moved and clamped, and x copies it.
    if (DeadlineRunning(p.mirrorUntil)) {
        p.mirrorAnchorX = std::clamp(p.mirrorAnchorX + move, lo, hi);
        p.x = p.mirrorAnchorX;
    } else {
        p.x = std::clamp(p.x + move, lo, hi);
    }
}

void ExpireDrunk(Player& p)
{
    // Once the time has passed the deadline is switched off, so DeadlineRunning reports the drunk
    // state as over afterward.
    if (DeadlinePassed(p.drunkUntil, g_nowMs)) {
        p.drunkUntil = kDeadlineOff;
    }
}

// Both images of a mirrored ship fire, outside the cap.
void FireVolley(Player& p)
{
    // A plain ship fires under its bullet cap p.bullets; a mirrored one fires two volleys capped
    // only by the shot slots.
    if (!DeadlineRunning(p.mirrorUntil)) {
        FirePlayerWeapon(p.bullets, 1);
        return;
    }
    FirePlayerWeapon(kPlayerShotSlots, 0);
    // The second volley is fired with x reflected to the mirrored image, then x is reflected back
    // to where the ship is.
    p.x = kMirrorWidth - p.x;
    FirePlayerWeapon(kPlayerShotSlots, 0);
    p.x = kMirrorWidth - p.x;
}

// How many candidate entries each alien gets for a rocket's target. With one boss and two plain
// aliens there are 16 + 1 + 1 = 18 entries, and the draw lands on the boss in 16 of them.
int RocketWeight(int mode)
{
    switch (mode) {
        case ALIEN_WANDERER:
        case ALIEN_HURRY_UP:
        case ALIEN_MONEY_SUCKER:
        case ALIEN_MONEY_SHIP:
            return 8;
        case ALIEN_BOSS:
        case ALIEN_GUARD_SHIP:
            return 16;
        default:
            return 1;
    }
}

void FireRocket(Player& p, int player)
{
    // With no free shot slot nothing happens: no rocket is spent and no lock is set.
    const int slot = FirstFreeIndex(g_playerShots);
    if (slot < 0) {
        return;
    }
    AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(player))];
    std::array<int16_t, kRocketCandidates> candidates{};
    int count = 0;
    for (int i = 0; i < kAlienFieldSize; ++i) {
        const Alien& a = field[static_cast<size_t>(i)];
        // Only active aliens whose start delay has run out, that are neither escorts nor knocked
        // away and are not already chased by a rocket, are candidates.
        if (!a.active || !(a.startDelay < 1.0f) || a.mode == ALIEN_ESCORT || a.mode == ALIEN_KNOCKED_AWAY ||
            a.targetedByRocket) {
            continue;
        }
        // The list stops filling at kRocketCandidates, so aliens late in the field may get fewer
        // entries or none.
        for (int n = RocketWeight(a.mode); n > 0 && count < kRocketCandidates; --n) {
            candidates[static_cast<size_t>(count++)] = static_cast<int16_t>(i);
        }
    }
    // With no candidate the rocket is kept and nothing is locked.
    if (count == 0) {
        return;
    }
    // The clamp keeps the draw inside the filled part of the list.
    const int target = candidates[static_cast<size_t>(std::clamp(RandInt(0, count), 0, count - 1))];
    Alien& a = field[static_cast<size_t>(target)];
    // Several rockets may chase the big ships.
    a.targetedByRocket = (a.mode == ALIEN_BOSS || a.mode == ALIEN_GUARD_SHIP) ? 0 : 1;
    // Blocks weapon fire for 500 ms after a rocket.
    g_inputLockUntil = g_nowMs + kRocketFireLockMs;
    g_inputLock = 1;
    g_aliensForLevel.playerFiredThisWave = 1;
    p.rockets -= 1;
    p.rocketsFired += 1;

    PlayerShot& s = g_playerShots[static_cast<size_t>(slot)];
    s.active = 1;
    s.owner = player;
    s.baseKind = kRocketKind;
    s.kind = kRocketKind;
    s.target = target;
    s.power = 200.0f;
    s.rocketSpeed = 10.0f;
    s.direction = 1;
    s.life = 300.0f;
    s.frame = 0;
    s.frameDelay = static_cast<float>(RandInt(0, 3) + 4);
    s.frameCountdown = static_cast<float>(RandInt(0, 3) + 3);
    s.steerDelay = 1.0f;
    s.steerCountdown = 1.0f;
    s.width = 24;
    s.height = 24;
    // The rocket starts 9 pixels right of and 8 above the ship's corner.
    s.x = p.x + 9.0f;
    s.y = p.y - 8.0f;
    s.beam = 0;
    s.count = 0;
    s.child1 = -1;
    s.child2 = -1;
    s.dx = 0.0f;
    s.dy = 0.0f;
    s.frameTimer = 1.0f;
    // Called once kind and frame are set on the record.
    SetPlayerShotCell(s);
    PlaySample(g_effectSamples[SFX_ROCKET], kEffectRates[RATE_PLAYER_ROCKET].lowHz, 255, PanForX(s.x));
}

bool RocketsHeldBack(int state)
{
    return state == GS_SHOP || state == GS_METEOR_STORM || state == GS_MEMORY_STATION || state == GS_METEOR_STORM_END ||
           state == GS_PROMOTION;
}

// One rocket per press: rocketReleased is raised while the control is up and cleared when a rocket
// is fired.
void RocketControl(Player& p, int player)
{
    if (!IsFireRocket(player)) {
        p.rocketReleased = 1;
        return;
    }
    // In these states a press neither fires nor touches the latch, so a rocket may fire once the
    // state ends if the control is still held.
    if (RocketsHeldBack(g_gameState)) {
        return;
    }
    if (!p.destroyed && p.rocketReleased && p.rockets > 0) {
        p.rocketReleased = 0;
        FireRocket(p, player);
    }
}

bool FireHeldBack(int state)
{
    return state == GS_SHOP || state == GS_WARP || state == GS_METEOR_STORM_END || state == GS_PROMOTION;
}

// A press fires once; holding the control with autoFire fires again each time nextAutoFireAt has
// passed.
void FireControl(Player& p, int player)
{
    // The fire test first: the autopilot's answer draws from the generator.
    if (!IsFireWeapon(player) || g_inputLock || FireHeldBack(g_gameState) ||
        DeadlineRunning(g_gameStateForGame.bonusResultsUntil)) {
        // Letting go of fire after the storm's countdown brakes the storm.
        if (g_gameState == GS_METEOR_STORM && StormCountdownOver(g_nowMs)) {
            BrakeStorm(g_gameSpeed, true);
        }
        p.fireReleased = 1;
        return;
    }
    // In the storm and the gem drop, holding fire speeds the storm up instead.
    if (g_gameState == GS_METEOR_STORM || g_gameState == GS_GEM_DROP) {
        // No weapon fires in the rounds.
        if (StormCountdownOver(g_nowMs)) {
            AccelerateStorm(g_gameSpeed);
        }
        return;
    }
    if (p.fireReleased) {
        if (PlayerAlive(p)) {
            FireVolley(p);
        }
        p.fireReleased = 0;
    }
    if (p.autoFire && PlayerAlive(p) && g_gameState != GS_METEOR_STORM && p.nextAutoFireAt < g_nowMs) {
        FireVolley(p);
        // A negative interval counts as 0, so the unsigned sum never wraps backward.
        p.nextAutoFireAt = g_nowMs + static_cast<uint32_t>(std::max(0, p.autoFireInterval));
    }
}

// Moves the bank one step toward 5 when the ship is not steered; both tests run in one call, the
// second on the value the first left.
void RelaxBank(Player& p)
{
    if (p.bank > 5.0f) {
        p.bank -= kShipBankStep;
    }
    if (p.bank < 5.0f) {
        p.bank += kShipBankStep;
    }
}

void ScoopAndShieldTimers(Player& p)
{
    if (DeadlineRunning(p.scoopUntil)) {
        // When the scoop's time runs out the deadline is switched off and the hum's channel is
        // stopped; StopChannel's result replaces the stored channel.
        if (DeadlinePassed(p.scoopUntil, g_nowMs)) {
            p.scoopUntil = kDeadlineOff;
            g_scopeHumChannel = StopChannel(g_scopeHumChannel);
        }
        // Each beam segment waits out its delay, then shrinks; when it reaches 0 it restarts at
        // the current beam length with a newly drawn shrink rate.
        for (ScoopBeamSegment& s : g_scoopBeamSegments) {
            if (s.delay != 0) {
                s.delay -= 1;
                continue;
            }
            s.size -= s.shrink;
            if (s.size <= 0.0f) {
                s.size = static_cast<float>(g_scoopBeamLength);
                s.shrink = RandFloat(0.2f, 1.3f);
            }
        }
        // The beam grows by one each frame while the scoop runs, up to 45.
        if (g_scoopBeamLength < 45) {
            g_scoopBeamLength += 1;
        }
    }
    if (DeadlinePassed(p.shieldUntil, g_nowMs)) {
        p.shieldUntil = kDeadlineOff;
        g_shieldHumChannel = StopChannel(g_shieldHumChannel);
    }
}

}  // namespace

// Asks for each of the 32 buttons on its own and collects the held ones into one mask.
uint32_t ReadJoystickButtons(int stick)
{
    uint32_t mask = 0;
    for (int n = 0; n < 32; ++n) {
        if (SysJoystickButtons(stick, static_cast<int>(1u << n))) {
            mask |= 1u << n;
        }
    }
    return mask;
}

int ReadJoystickX(int stick) { return SysJoystickX(stick, false); }
int ReadJoystickY(int stick) { return SysJoystickY(stick, false); }

bool IsMoveLeft(int player)
{
    if (g_autoplay) {
        return AutopilotLeft(player);
    }
    return DeviceLeft(player);
}

bool IsMoveRight(int player)
{
    if (g_autoplay) {
        return AutopilotRight(player);
    }
    return DeviceRight(player);
}

// The autopilot sometimes starts a burst of up moves lasting a drawn number of frames.
bool IsMoveUp(int player)
{
    if (g_autoplay) {
        if (g_autopilotForProgram.upBurst > 0) {
            g_autopilotForProgram.upBurst -= 1;
            return true;
        }
        if (RandInt(0, 100) < 2) {
            g_autopilotForProgram.upBurst = RandInt(5, 40);
            return true;
        }
    }
    return DeviceUpDown(player, true);
}

bool IsMoveDown(int player)
{
    // Under autoplay half the draws answer down at once.
    if (g_autoplay && RandInt(0, 100) < 50) {
        return true;
    }
    return DeviceUpDown(player, false);
}

bool IsFireWeaponOnDevice(int player) { return ButtonControl(player, g_settings.fireKey, g_settings.joyFireButton); }

bool IsFireWeapon(int player)
{
    // A paused game waits for the player: the autopilot would resume it at
    // once after a focus loss.
    if (g_autoplay && g_gameState != GS_PAUSED) {
        return AutopilotFire(player);
    }
    return IsFireWeaponOnDevice(player);
}

bool IsFireRocket(int player)
{
    if (g_autoplay) {
        // The autopilot fires a rocket on a few draws in 100.
        return RandInt(0, 100) < 4;
    }
    return ButtonControl(player, g_settings.rocketKey, g_settings.joyRocketButton);
}

bool IsPauseGame(int player) { return ButtonControl(player, g_settings.pauseKey, g_settings.joyPauseButton); }

bool IsProfileInfo(int player) { return ButtonControl(player, g_settings.profileKey, g_settings.joyProfileButton); }

bool IsMenuFire(int player)
{
    // Here the draw is made only when both flags are set.
    if (g_autoplay && g_autoplayMenuFire && RandInt(0, 100) < 90) {
        return true;
    }
    if (!ValidPlayer(player)) {
        return false;
    }
    // Reads the settings' device, not the player's record, so it works before a game has set up
    // its players.
    const int stick = StickOf(g_settings.inputDevice[player]);
    if (stick == kKeyboard) {
        return KeyHeld(g_settings.fireKey[player]);
    }
    return stick >= 0 && ButtonHeld(stick, g_settings.joyFireButton[player]);
}

// True only on the frame the pause control goes down after having been up; pauseLatch is raised
// while it is up.
bool IsPauseGamePressed()
{
    Player& p = CurrentPlayer();
    if (!IsPauseGame(g_session.currentPlayer)) {
        p.pauseLatch = 1;
        return false;
    }
    if (p.pauseLatch) {
        p.pauseLatch = 0;
        return true;
    }
    return false;
}

void ChooseAutoplayGemTarget()
{
    // The lowest falling gem above 550 with its centre inside the band; one
    // still above the top of the screen is not aimed at.
    float keptY = 0.0f;
    g_autopilotForProgram.gemX = -1.0f;
    for (const DropGem& gem : g_roundObjectsForProgram.dropGems) {
        // The centre comes from the truncated x plus half the width in integers: x 100.7 with
        // width 25 gives 100 + 12 = 112.
        const float centreX = static_cast<float>(TruncToInt(gem.x) + gem.width / 2);
        if (gem.active == 0 || !(gem.y < 550.0f) || !InsideTargetBand(centreX)) {
            continue;
        }
        // Only a y above the kept one replaces it, so with keptY starting at 0 a gem at y 0 or
        // above the screen is never chosen, and ties keep the first gem found.
        if (gem.y > keptY) {
            keptY = gem.y;
            g_autopilotForProgram.gemX = centreX;
        }
    }
}

// Chooses the lowest collectible pickup inside the band that is still above the ship's y plus 32;
// with none, both bonus coordinates are -1.
void ChooseAutoplayBonusTarget()
{
    // The lowest one on the screen is the most urgent.
    const float below = CurrentPlayer().y + 32.0f;
    const Pickup* kept = nullptr;
    float keptY = 0.0f;
    for (const Pickup& p : g_pickupsForProgram.pickups) {
        if (p.active != 1 || p.collectible != 1 || !InsideTargetBand(p.x) || !(p.y < below)) {
            continue;
        }
        if (p.y > keptY) {
            keptY = p.y;
            kept = &p;
        }
    }
    g_autopilotForProgram.bonusX = kept ? kept->x : -1.0f;
    g_autopilotForProgram.bonusY = kept ? kept->y : -1.0f;
}

void ChooseAutoplayMeteorTarget()
{
    // The lowest storm object above 550 with its centre inside the band and
    // its bottom on the screen.
    float keptBottom = 0.0f;
    g_autopilotForProgram.meteorX = -1.0f;
    for (const StormObject& o : g_roundObjectsForProgram.stormObjects) {
        const float bottom = o.y + static_cast<float>(o.height);
        const float centreX = o.x + static_cast<float>(o.width) * 0.5f;
        if (o.active == 0 || !(bottom < 550.0f) || !InsideTargetBand(centreX)) {
            continue;
        }
        // The bottom edge, not the top, decides which object is lowest.
        if (bottom > keptBottom) {
            keptBottom = bottom;
            g_autopilotForProgram.meteorX = centreX;
        }
    }
}

void ChooseAutoplayAlienTarget()
{
    // The current player's own field, also with two ships at once.
    const int fieldIndex =
        g_session.currentPlayer >= 0 && g_session.currentPlayer < kAlienFields ? g_session.currentPlayer : 0;
    const AlienField& field = g_aliens[static_cast<size_t>(fieldIndex)];
    float keptY = 0.0f;
    int kept = -1;
    for (int i = 0; i < kAlienFieldSize; ++i) {
        const Alien& a = field[static_cast<size_t>(i)];
        // Escorts are never targets, nor aliens at y 500 or lower on the screen.
        if (a.active != 1 || a.mode == ALIEN_ESCORT || !(a.y < 500.0f) || !InsideTargetBand(a.x)) {
            continue;
        }
        if (a.y > keptY) {
            keptY = a.y;
            kept = i;
        }
    }
    // With no alien only alienX is reset; alienY keeps the last value found.
    if (kept < 0) {
        g_autopilotForProgram.alienX = -1.0f;
        return;
    }
    g_autopilotForProgram.alienX = field[static_cast<size_t>(kept)].x;
    g_autopilotForProgram.alienY = field[static_cast<size_t>(kept)].y;
}

void ControlShipHuman()
{
    const int player = ValidPlayer(g_session.currentPlayer) ? g_session.currentPlayer : 0;
    Player& p = g_players[static_cast<size_t>(player)];
    ExpireDrunk(p);

    bool steered = false;
    // Right is asked only when left is false, so left wins when both are held.
    const bool left = IsMoveLeft(player);
    if (left || IsMoveRight(player)) {
        // Speed 6 at a fraction of 0.5 gives a step of 3, unless kShipMaxStep is smaller.
        float step = std::min(kShipMaxStep, g_joyAnalogFraction * p.speed);
        if (DeadlineRunning(p.drunkUntil) && !g_autoplay) {
            // A negative step reverses the move while the bank still follows the pressed side; the
            // autopilot is never reversed.
            step = -step;
        }
        SteerShip(p, left, step);
        steered = true;
    }

    RocketControl(p, player);
    FireControl(p, player);
    // The bank relaxes only in frames without a steer.
    if (!steered) {
        RelaxBank(p);
    }
    ScoopAndShieldTimers(p);
}

void ControlShipsTogether()
{
    // In the storm only the storm's player is controlled, and the current player stays on that
    // ship.
    if (g_gameState == GS_METEOR_STORM) {
        g_session.currentPlayer = g_session.meteorStormPlayer == 1 ? 1 : 0;
        ControlShipHuman();
        return;
    }
    // Ship 1 runs first, so the current player is 0 when the call returns.
    g_session.currentPlayer = 1;
    ControlShipHuman();
    g_session.currentPlayer = 0;
    ControlShipHuman();
}

void ControlShipDemo()
{
    const int player = ValidPlayer(g_session.currentPlayer) ? g_session.currentPlayer : 0;
    Player& p = g_players[static_cast<size_t>(player)];
    ShowCentreMessage("D E M O", 2, kDemoMessageMs);
    // Space, Escape or fire on either device ends the demo; the guard's frames are set for the
    // title that follows.
    if (SysKeyDown(GK_SPACE) || SysKeyDown(GK_ESCAPE) || IsFireWeaponOnDevice(0) || IsFireWeaponOnDevice(1)) {
        g_frontEnd.returnToTitle();  // the demo ends and the title comes back
        g_demoExitGuard = kDemoExitGuardFrames;
        return;
    }
    ExpireDrunk(p);

    // The aim is redrawn on about 10 draws in 500; aims up to 32 steer left, above 66 steer right,
    // and those between leave the ship idle.
    if (RandInt(0, 500) <= 9) {
        g_autopilotForProgram.demoAim = RandInt(0, 100);
    }
    // Near an edge the aim is forced inward: at x 120 the aim becomes 90 and the ship steers
    // right.
    if (p.x < 130.0f) {
        g_autopilotForProgram.demoAim = 90;
    } else if (p.x > static_cast<float>(kScreenWidth - 130)) {
        g_autopilotForProgram.demoAim = 10;
    }
    bool steered = false;
    if (g_autopilotForProgram.demoAim <= 32 || g_autopilotForProgram.demoAim > 66) {
        // The demo steps at the full speed, without the joystick fraction; the drunk state
        // reverses the move.
        const float step = DeadlineRunning(p.drunkUntil) ? -p.speed : p.speed;
        SteerShip(p, g_autopilotForProgram.demoAim <= 32, step);
        steered = true;
    }

    // Most frames count as fire released, braking a running storm; on the rest the demo fires,
    // ignoring the input lock and the states in which FireControl holds fire back.
    if (RandInt(0, 100) > 2) {
        if (g_gameState == GS_METEOR_STORM && StormCountdownOver(g_nowMs)) {
            BrakeStorm(g_gameSpeed, false);
        }
        p.fireReleased = 1;
    } else {
        if (g_gameState == GS_METEOR_STORM && StormCountdownOver(g_nowMs)) {
            AccelerateStorm(g_gameSpeed);
        }
        if (p.fireReleased && PlayerAlive(p) && g_gameState != GS_METEOR_STORM) {
            FireVolley(p);
        }
        p.fireReleased = 0;
        if (p.autoFire && PlayerAlive(p) && g_gameState != GS_METEOR_STORM && p.nextAutoFireAt < g_nowMs) {
            FireVolley(p);
            p.nextAutoFireAt = g_nowMs + static_cast<uint32_t>(std::max(0, p.autoFireInterval));
        }
    }
    if (!steered) {
        RelaxBank(p);
    }
    ScoopAndShieldTimers(p);
}
