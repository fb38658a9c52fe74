// The levels and attack waves of the data set in their written form: the text
// files of assets/levels, read into descriptions and compiled into level and
// wave file images.
//
// The files are lines of words; '#' starts a comment. A block starts with one
// of the words path, wave, level, timetrial, malfunction or table at the
// start of a line and runs to the next block. The README in assets/levels
// describes every word.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "levels/level_checks.h"
#include "levels/paths.h"

namespace levels {

// One formation of a level: where its aliens sit and which path they fly in.
struct GroupSpec {
    std::string where;         // file:line
    std::vector<Vec2> places;  // centre of each alien's place (x from the screen centre)
    std::vector<int> slots;    // graphic slot of each alien
    std::string path;
    bool mirror = false;
    int delay = 0;  // frames before the first alien starts
    int step = 12;  // frames between aliens
    bool hasAnchor = false;
    Vec2 anchor;             // where the path leads (default: the middle of the places)
    int hp = -1, hpAdd = 0;  // hit points: absolute, or added to the level's
    int fire = -1, dive = -1;
    bool explosive = false;
    bool drift = false;
    int driftRate = 0;                  // swarm drift rate x 512
    double driftFrom = 0, driftTo = 0;  // drift factors, spread over the aliens
};

struct AttackerSpec {
    std::string where;
    int count = 0, slot = 1, hp = 10, fire = 1000, fireStep = 0;
    int frames = 7, pingPong = 0, score = 0;
};

struct PortSpec {
    int x = 0, y = 0;  // shot origin from the boss body's centre
    int speed = 3;     // pixels a frame
    std::vector<std::pair<int, int>> dirs;
};

struct LevelSpec {
    std::string where;
    LevelRole role = LevelRole::Classic;
    int number = 0;
    std::string name;
    int kind = LEVEL_FORMATION;
    std::vector<std::string> sets;  // stems of the alien sets, slot 1 first
    int difficulty = 0;             // level whose table values apply (default: its number)
    int hp = -1, hpAdd = 0, fire = -1, fireStep = -1, dive = -1, diveStep = -1;
    std::vector<int> scores;  // formation score per slot
    std::vector<GroupSpec> groups;
    std::vector<AttackerSpec> attackers;
    int animFrames = 7, pingPong = 0;
    // Boss levels.
    int boss = 0;
    std::string enter, loop;
    std::vector<PortSpec> ports;
    std::vector<Vec2> guns;
    int bossHp = 0, bossFire = 0, bossFireStep = 0, bossScore = 0;
};

struct WaveSpec {
    std::string where;
    int number = 0;
    std::string name;
    int endBehaviour = kWaveEndBackToPlace;
    int mirrorOf = 0;  // the mirror image of this wave number
    PathShape shape;
};

// A value that changes over the levels: linear between (level, value) keys.
struct Table {
    std::vector<std::pair<int, double>> keys;
    double At(int level) const;
};

struct LevelSource {
    std::map<std::string, PathShape> paths;
    std::vector<WaveSpec> waves;
    std::vector<LevelSpec> levels;
    std::map<std::string, Table> tables;
};

// Reads every .txt file of a folder (in name order). False with messages
// naming file and line when anything cannot be read.
bool ReadLevelSource(const std::string& folder, LevelSource& out, std::vector<std::string>& errors);

// Compiles one level into a file image (the checks are separate).
bool CompileLevel(const LevelSource& src, const LevelSpec& spec, LevelFileImage& out, std::vector<std::string>& errors);
bool CompileWave(const WaveSpec& spec, AttackWave& out, std::vector<std::string>& errors);

// The pack member name of a level: "classic_level_007.lvd" and so on.
std::string LevelMemberName(const LevelSpec& spec);

}  // namespace levels
