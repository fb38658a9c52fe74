// The debug log as a test reads it: the whole text, and how often a line
// or part of one stands in it.
#pragma once

#include "engine/debuglog.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fixture {

inline std::string DebugLogText()
{
    std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline int CountOccurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace fixture
