// How the ships are steered and fired. One small test per game control
// (move left, right, up, down, fire weapon, fire rocket, pause, profile info,
// menu fire) reads the player's device: keyboard keys, or one of two
// joysticks with an analog stick and a 32-bit button mask. While the
// computer plays (g_autoplay), the steering and firing tests are answered by
// an autopilot that picks targets on the field instead.
//
// On the tests stand the three player-control routines the game installs per
// mode in g_playerControlFn: one human ship, both ships at once, and the
// attract demo's random flight. They steer with bank, fire volleys, auto fire
// and homing rockets, and keep the scoop and shield timers. A destroyed
// ship's return is the game flow's (it may end the game or hand the turn
// over): it follows the control routine in every frame table.
#pragma once

#include <cstdint>

// Joystick axes run 0..65535.
inline constexpr float kJoyAxisCentre = 32767.0f;
inline constexpr float kJoyDeadZone = 8000.0f;
inline constexpr float kShipBankStep = 0.5f;
inline constexpr float kShipMaxStep = 14.0f;  // the most a ship moves per unit of the movement factor
inline constexpr int kShipMinX = 64;          // ships are held within kShipMinX .. W - kShipMaxXGap
inline constexpr int kShipMaxXGap = 104;
inline constexpr int kRocketCandidates = 500;
inline constexpr int kDemoExitGuardFrames = 100;
// The centre message that names the computer's game shows this long.
inline constexpr uint32_t kDemoMessageMs = 5000;
// The movement factor while the computer plays.
inline constexpr float kAutoplaySpeed = 3.0f;

// ---- Whole program
// Steering strength of the last left or right test: 1 for keys, the stick's
// deflection for a joystick.
extern float g_joyAnalogFraction;
// The computer plays (fast, at game speed 3.0); the title sets it.
extern int32_t g_autoplay;
// Set when the autopilot starts a game; it then answers menu fire too.
extern uint8_t g_autoplayMenuFire;
// The autopilot's memory: its targets (-1 none), the burst and hold
// counters and the demo's aim, which persist across frames and games.
struct AutopilotForProgram {
    float gemX = -1.0f;
    float bonusX = -1.0f, bonusY = -1.0f;
    float meteorX = -1.0f;
    float alienX = -1.0f, alienY = -1.0f;
    int32_t upBurst = 5;        // frames left of an upward burst
    int32_t stormHoldLeft = 0;  // frames the storm dodge keeps one way
    int32_t stormHoldRight = 0;
    int32_t demoAim = 50;  // 0..99: left up to 32, right above 66
    bool operator==(const AutopilotForProgram&) const = default;
};
extern AutopilotForProgram g_autopilotForProgram;
void ResetAutopilotForProgram();

// ---- Device reads
uint32_t ReadJoystickButtons(int stick);
int ReadJoystickX(int stick);
int ReadJoystickY(int stick);

// ---- Control tests, by player index. A player outside 0..3 or a device
// other than the keyboard and the two joysticks answers false.
bool IsMoveLeft(int player);
bool IsMoveRight(int player);
bool IsMoveUp(int player);
bool IsMoveDown(int player);
bool IsFireWeapon(int player);
bool IsFireRocket(int player);
bool IsPauseGame(int player);
bool IsProfileInfo(int player);
// The title's fire, from the settings' device of the player.
bool IsMenuFire(int player);
// The device's own answer to fire, never the autopilot's: what a pause and
// the demo's exit wait for.
bool IsFireWeaponOnDevice(int player);
// The current player's pause control, once per press (Player.pauseLatch).
bool IsPauseGamePressed();

// ---- Autopilot targets: the lowest fitting object on the screen.
void ChooseAutoplayGemTarget();
void ChooseAutoplayBonusTarget();
void ChooseAutoplayMeteorTarget();
void ChooseAutoplayAlienTarget();

// ---- Player-control routines (g_playerControlFn)
void ControlShipHuman();
void ControlShipsTogether();
void ControlShipDemo();
