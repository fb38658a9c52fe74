// What a caught pickup does. Every kind of bonus item, coin, gem and rank
// marker goes through ApplyBonus, which changes the current player's record:
// letters and their words, weapons and upgrades, timed powers, bombs, the
// SUCKER items, money, the gem count with its gem drops, the rank markers
// with their order rewards, and the items that open the meteor storm and the
// memory station. The secrets found on the way are recorded here too, for
// the bonus effects and for the rest of the play field.
#pragma once

#include "playfield/player.h"

#include <cstdint>

// ---- Kept for the whole program: the shots' top speed is the same in
// every game, and each pickup sets the pop-up's offset before it reads it.
struct BonusForProgram {
    // The fastest a player's shots fly (EXTRA BULLET SPEED stops here).
    float maxBulletSpeed = kMaxBulletSpeed;
    // 0, or 50 after a SUPER word so the full set's pop-up sits below it.
    int32_t letterPopupOffset = 0;
    bool operator==(const BonusForProgram&) const = default;
};
extern BonusForProgram g_bonusForProgram;
void ResetBonusForProgram();

// ---- Reset for each game (ResetBonusForGame)
struct BonusForGame {
    int32_t mostMoneyThisGame = 0;  // the most money held; the profile keeps it
    uint8_t superGemDrop = 0;       // the gem drop under way is a super gem drop
    int32_t recursionGuard = 0;     // set while RANDOM applies the kind it drew
    bool operator==(const BonusForGame&) const = default;
};
extern BonusForGame g_bonusForGame;
// The mode's start weights of the drops, the most money and the recursion
// guard; StartNewGame calls it after the time trial's own settings and
// before the profile's start rewards change weights.
void ResetBonusForGame();

// The player message: a centre message in the current player's colour (the
// second ship's with two ships at once).
inline constexpr uint32_t kPlayerMessageMs = 1000;
void PlayerMessage(const char* text, uint32_t ms = kPlayerMessageMs);

// The effect of a caught pickup (a BonusKind) on the current player.
void ApplyBonus(int kind);

// g_collectPickupsFn: every catchable pickup touching the current ship is
// freed and applied (ApplyBonus). The two-ship form runs it for both ships.
void CollectPickups();
void CollectPickupsBothShips();

// Adds gems one at a time: every hundredth starts a gem drop; the one that
// makes the count 1,000 starts a super gem drop and the count starts again at
// 1, the rest of the steps counting on from there.
void AddGemSteps(int steps);
// The gems a bonus round pays (the storm's big gems, the memory station's gem
// cards), added one at a time; when any new count is a multiple of 100 a gem
// drop starts. Its message only changes its text (the round's own message
// keeps its time), and a count then above 999 makes it a super gem drop
// with 1,000 taken off the count.
void AddRoundGemSteps(int steps);

// The x2 or x5 multiplier for the power time, as the item gives it: the
// other multiplier's time ends and the panel shows the new one.
void StartScoreMultiplier(Player& p, int64_t factor);
// What holding all five letters pays: a life (with the fanfare), else armour,
// else 1,000,000 x multiplier, each counted in the wave's gains; the letters
// and the word runs are left to the caller.
void PayFullLetterSet(Player& p);

// The current player's escorts leave (unless his rocket lock holds them).
void ReleaseEscorts();

// The warp values kept while a bonus round runs, then reset for the round.
void SaveWarpState(Player& p);
