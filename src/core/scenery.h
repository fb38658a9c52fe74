// What the scenery behind the action reads of the game: which background
// picture set the level shows, and how fast each player flies, which moves
// the star fields, the background picture and the side borders. The engine
// draws the scenery but may not look into the play field, so what it reads
// of the players comes through here.
// Stays in core: the engine that reads it sits below the player unit.
#pragma once

#include <array>

// ---- Kept for the whole program: each player's star speeds.
// They are fields of the player record (playfield/player.h), which saved
// games copy whole, so they stay there: the player unit points these views at
// its records when the program is loaded, so they are never null. Tests may
// point them at floats of their own.
struct StarSpeeds {
    float* driftX;      // sideways drift of the 3-D stars
    float* fallSpeed;   // the forward flight
    float* depthSpeed;  // motion in depth of the 3-D stars
};
inline constexpr int kStarSpeedPlayers = 4;  // one per player record
extern std::array<StarSpeeds, kStarSpeedPlayers> g_starSpeeds;

// Player 0..3's speeds; any other number (the current player of a damaged
// saved game) reads player 0's.
const StarSpeeds& StarSpeedsOf(int player);
// The current player's fall: it moves the streak stars, the background and
// the borders.
float CurrentStarFallSpeed();

// ---- Reset for each game
struct SceneryForGame {
    int backgroundZone = 1;  // background picture set 1..5; the level start sets it
    bool operator==(const SceneryForGame&) const = default;
};
extern SceneryForGame g_sceneryForGame;
void ResetSceneryForGame();
