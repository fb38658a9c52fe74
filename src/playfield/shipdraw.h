// Drawing the ships and firing their weapons. A ship is drawn with its
// exhaust, scoop beam, navigation lights, warp flares, shield and the small
// timer bars of its running powers; the same routine also lifts and lowers
// every ship through the warp, which is why the warp heights move once per
// ship drawn. Firing sends one volley of the current weapon, and one from
// each docked escort, within the player's cap of shots in flight.
//
// Everything here works on the current player (g_session.currentPlayer); the two
// per-mode draw routines switch it per ship.
#pragma once

#include "playfield/player.h"

#include <array>
#include <cstdint>

// A flare of the warp behind the ships: a rising one climbs and fades, a
// still one only fades.
struct ShipFlare {
    int32_t active = 0;
    float spread = 0.0f;        // extra width on each side
    float spreadGrowth = 0.0f;  // per unit of the movement factor
    uint8_t red = 0, green = 0, blue = 0;
    float alpha = 0.0f;
    float decay = 0.0f;  // alpha lost per unit of the movement factor
    float yOffset = 0.0f;
    float rise = 0.0f;  // 0 for a still flare
    bool operator==(const ShipFlare&) const = default;
};
inline constexpr int kShipFlares = 12;
inline constexpr int kNavLights = 4;

// ---- Kept for the whole program: shared by every ship drawn, in any game;
// the flares fade out by themselves.
struct ShipDrawForProgram {
    std::array<ShipFlare, kShipFlares> flares{};
    // Strength of the warp glow, 0..100: the chance per drawing that the free
    // flares start.
    int32_t boostGlow = 0;
    float shieldAngle = 0.0f;  // degrees
    // The nav lights' brightness and period counters, and the engine
    // emitters' timers per player and side (mirror twin). Debris follows the
    // x of its emitter here, so these stay in static storage.
    int navBrightness[kNavLights] = {};
    int navCounters[kNavLights] = {1000, 1, 1000, 1};
    uint32_t flameTimer[kPlayerSlots][2] = {};
    uint32_t scoopTimer[kPlayerSlots][2] = {};
    int flameFollowX[kPlayerSlots][2] = {};
    int scoopFollowX[kPlayerSlots][2] = {};
    int timerSlotX = 0;
    bool operator==(const ShipDrawForProgram&) const = default;
};
extern ShipDrawForProgram g_shipDrawForProgram;
void ResetShipDrawForProgram();

// The ship frame 0..10 a bank picks: (int) bank mod 11.
int ShipFrame(float bank);
// The ship frame's cell in its sheet, into shipSrcRect; the drawing and the
// hit tests both read it there.
void SetShipCell(Player& p);

// Draws the current player's ship; `mirrored` selects the engine state of
// the mirror twin.
void DrawPlayerShip(bool mirrored);
// The per-mode ship drawers (g_drawShipsFn): the current ship with its
// mirror twin while the mirror runs; or both ships, player 1 first.
void DrawShipOnePlayer();
void DrawShipsTogether();

// One volley of the current player's weapon and of his docked escorts,
// unless maxInFlight of his shots fly already; each main shot adds `count`
// to his shots in flight, escort shots add nothing.
void FirePlayerWeapon(int maxInFlight, int count);
