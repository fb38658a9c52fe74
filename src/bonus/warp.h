// The warp that ends a stage and the malfunction that can break into it.
//
// A warp runs in three timed phases (the stars speed up, stream at full
// speed, slow down); the frame driver's warp routine steps them here and
// decides at the end where the game goes next. While the stars stream fast a
// malfunction can throw the player into a fight with attackers of a
// malfunction level; once they are gone a new warp starts. The chance of a
// malfunction per frame is 4 in the interval held here, which shortens level
// by level.
#pragma once

#include "core/deadlines.h"

#include <cstdint>

struct Player;

// ---- Reset for each game
// The malfunctions: the interval the next one waits for.
// The interval starts at kMalfunctionIntervalBase plus a draw and shortens
// with every level completed or skipped.
inline constexpr int32_t kMalfunctionIntervalBase = 21000;
struct WarpForGame {
    int32_t malfunctionInterval = kMalfunctionIntervalBase;
    bool operator==(const WarpForGame&) const = default;
};
extern WarpForGame g_warpForGame;
// The record above, with the interval's draw.
void ResetWarpForGame();

// ---- Kept for the whole program: each malfunction sets them as it starts,
// so no game needs them set back.
struct WarpForProgram {
    Deadline malfunctionVoiceAt = kDeadlineOff;  // the warning is said again once the clock passes it
    int32_t malfunctionVoiceRepeats = 0;         // how many more times it is said
    bool operator==(const WarpForProgram&) const = default;
};
extern WarpForProgram g_warpForProgram;
void ResetWarpForProgram();

inline constexpr uint32_t kMalfunctionVoiceRepeatMs = 1600;

// ---- The warp's numbers (the record's own are in playfield/player.h)
inline constexpr float kWarpFallStep = 2.15f;  // per frame while speeding up and slowing down
inline constexpr float kWarpRunningStep = 0.01f;
inline constexpr float kWarpSpeedStep = 0.25f;
inline constexpr float kMalfunctionFallSpeed = 120.0f;  // a malfunction needs a faster fall
inline constexpr int kMaxWarpBonusSkips = 4;

// What one frame of the phases did.
struct WarpPhaseStep {
    bool speedingUp = false;  // phase 1 ran: the warp is under way
    bool ended = false;       // phase 3 ran out: the warp's end is due
};
// Phases 3, 2 and 1 of the player's warp in that order, each while its
// counter is above 0, so a phase that ends hands over on the next frame.
// The end of phase 2 marks the wave done (1.5 s) when it was not.
WarpPhaseStep AdvanceWarpPhases(Player& p, uint32_t now);

// The bookkeeping of a warp that has run out: the wave counts as killed and
// done (3 s) and every alien but the escorts leaves the field of `player`.
void SettleWarpEnd(Player& p, int player, uint32_t now);

// The stars and borders at rest again.
void RestStarSpeeds(Player& p);

// The 3-D stars in use move by the fall and depth steps, wrapping within
// their box.
void FlyWarpStars(float fall, float depth);

// Every level completed or skipped by a warp brings the next malfunction
// closer, but never closer than a few seconds.
void ShortenMalfunctionInterval();

// Says one of the five shop greetings now and then (a voice set without
// them widens the silent share of the draw).
void QueueShopVoice();

// Once per frame of GS_WARP: the chance of a malfunction, and its start.
void CheckWarpMalfunction();

// Places up to `count` malfunction attackers in the free records of the
// field of `player`, pictured by the live level, each one more in his wave.
// Returns how many were placed: none when the level has no pictures.
int PlaceMalfunctionAttackers(int player, int count);
