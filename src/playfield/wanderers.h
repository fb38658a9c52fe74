// The alien modes that fly no formation path: the free-roaming attackers of
// a level's attacker groups (also the warp malfunction's), aliens knocked
// away by a ship's scoop, aliens captured by the scoop that ride beside the
// ship as escorts, and the climb that ends the paths of swarm levels. They
// share the Alien record and the frame loop of the alien update, which calls
// one of these per alien and frame; the money ship borrows the wanderer's
// flight and steering.
#pragma once

#include "playfield/aliens.h"

#include <array>

inline constexpr int kWanderDirections = 40;  // 9-degree steps, 0 up, clockwise

// Direction d moves by (sin(9 d degrees), -cos(9 d degrees)) per unit of speed.
extern const std::array<float, kWanderDirections> g_wanderDirX;
extern const std::array<float, kWanderDirections> g_wanderDirY;

// Wanderer travel states.
inline constexpr int32_t kTurnCounterClockwise = 1;
inline constexpr int32_t kTravelStraight = 2;
inline constexpr int32_t kTurnClockwise = 3;

void RunKnockedAway(Alien& alien, const AlienFrame& frame);
void RunWanderer(Alien& alien, const AlienFrame& frame);
void RunEscort(Alien& alien);
void RunRetreat(Alien& alien, const AlienFrame& frame);

// The wanderer's flight along its direction with its speeds, wrapping round
// the screen's edges.
void MoveWanderer(Alien& alien, float s);
// The wanderer's steering: now and then a new way to turn, away from the
// edges it heads for; then the one-step turn whenever turnTimer runs out,
// reloaded with `turnPeriod`.
void SteerWanderer(Alien& alien, float s, float turnPeriod);

// The sound of an alien shot: it takes the alien-shot slot of the waiting
// positional sounds (a later shot of the frame replaces it). One draw: the
// rate.
void QueueAlienShotSound(float x, float y);
// The ship an alien aims at: the current one, or with two ships at once
// one drawn at random (the other when the drawn one has no life left).
int ChooseAlienTarget();
