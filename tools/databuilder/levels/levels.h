// The level step of the data builder: reads the written levels and attack
// waves, compiles them, checks every file against the rules the game relies
// on, and hands back the pack members. Optionally draws each level as it
// flies (paths, formation places, the aliens in their places) for a person
// to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levels/level_checks.h"

namespace databuilder {

struct LevelFile {
    std::string name;  // pack member name
    std::vector<uint8_t> bytes;
};

// False (with the reasons on stderr) when anything cannot be read or made,
// or when any file breaks a rule: then nothing is handed back. A draft run
// (for working on the levels) goes on past every fault and draws what it
// can, but hands back nothing either way.
bool BuildLevelFiles(const std::string& sourceFolder, const levels::MemberLookup& pack, std::vector<LevelFile>& out,
                     const std::string& drawingFolder, bool draft = false);

}  // namespace databuilder
