// The rules every level and attack wave of the data set must keep, because
// the game relies on them: the builder refuses to write a file that breaks
// one, and the tests run the same checks on the built pack. Each broken rule
// is reported as one line naming the rule.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "playfield/levelformat.h"

namespace levels {

// What a level file is used as decides some of the rules.
enum class LevelRole {
    Classic,      // "classic_level_%03d.lvd"
    TimeTrial,    // "timetrial_%02d.lvd"
    Malfunction,  // "malfunction_%02d.lvd": only its slots and attacker animation are used
};

// Looks a member of the pack up by name: its bytes, or null when it is not
// there.
using MemberLookup = std::function<const std::vector<uint8_t>*(const std::string& name)>;

// How far from its formation place an entry may end, in pixels from the box
// around its formation's places: at the movement factor 1 (the path is
// designed there) and at the others the game runs at (which cut every path
// point a little short).
inline constexpr float kNearAtDesignSpeed = 24.0f;
inline constexpr float kNearAtOtherSpeeds = 100.0f;
// No alien of a formation eases in from further than this.
inline constexpr float kFarthestPlace = 300.0f;

// The movement factors the checks fly every path at.
std::vector<float> CheckedSpeeds();

// Every broken rule of one level, one line each (empty: the level is sound).
std::vector<std::string> CheckLevel(const LevelFileImage& level, LevelRole role, const MemberLookup& pack);
// The same for an attack wave.
std::vector<std::string> CheckAttackWave(const AttackWave& wave);

// Whether a text can be a level name: at most 35 characters the big font
// draws (capitals, digits, space and its punctuation), not empty.
bool IsLevelNameText(const std::string& name);

// Reads the width and height of an uncompressed TGA; false when it is none.
bool TgaSize(std::span<const uint8_t> bytes, int& width, int& height);

}  // namespace levels
