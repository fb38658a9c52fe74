// Flies level and wave paths the way the game flies them: the same float
// arithmetic, the same step timing and the same commands, at any movement
// factor. The data builder uses it to turn designed shapes into path points
// and to check what it wrote; the tests use it on the built pack.
#pragma once

#include <vector>

#include "playfield/levelformat.h"

namespace levels {

// Movement factors the game runs at: 1 on EASY and NORMAL, 7/6 on HARD and in
// the time trial, 4/3 on ACE, each + 0.12 per hundred levels; 3 while the
// computer plays a demo.
inline constexpr float kSpeedNormal = 1.0f;
inline constexpr float kSpeedHard = 1.1666666f;
inline constexpr float kSpeedAce = 1.3333334f;
inline constexpr float kSpeedHundredStep = 0.12f;
inline constexpr float kSpeedDemo = 3.0f;

// Where an alien is, in the game's own coordinates (top-left of its sprite).
struct SimPos {
    float x = 0;
    float y = 0;
};

// How an entry ended.
enum class EntryEnd {
    Place,   // PATH_STOP of duration 100: the path end
    Leave,   // PATH_LEAVE
    RanOut,  // no end command before point 150 (a fault)
};

struct EntryResult {
    EntryEnd end = EntryEnd::RanOut;
    SimPos at;       // top-left where the path ended
    int frames = 0;  // frames flown
    // Extremes of the flight, top-left.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::vector<SimPos> trace;  // every frame's position when asked for
};

// Flies entry path f of a level as StartLevel places and UpdateAliens moves an
// alien: from the formation's start (mirrored when asked), start delay
// ignored. entry picks the formation entry whose swarm drift applies in a
// swarm level (-1: none).
EntryResult SimulateEntry(const LevelFileImage& level, int f, float speed, bool mirrored, int entry = -1,
                          bool keepTrace = false);

struct DiveResult {
    bool ended = false;  // reached its duration-0 point
    bool left = false;   // PATH_LEAVE freed the alien
    SimPos at;           // where it ended, relative to where it started
    int frames = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // relative extremes
    std::vector<SimPos> trace;
};

// Flies an attack wave from (0, 0) as a diving alien flies it.
DiveResult SimulateDive(const AttackWave& wave, float speed, bool keepTrace = false);

struct BossResult {
    bool entered = false;  // the kind-4 path reached its duration-0 end
    SimPos home;           // where the boss came to rest: its home
    bool looped = false;   // one round of the kind-5 path ended
    SimPos loopEnd;        // where that round ended, before the jump home
    int entryFrames = 0, loopFrames = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;  // boss x, y over the return path
    std::vector<SimPos> trace;
};

// Flies a boss level's own path (formation 0) and then one round of its
// return path (formation 1), as the boss flies them.
BossResult SimulateBoss(const LevelFileImage& level, float speed, bool keepTrace = false);

}  // namespace levels
