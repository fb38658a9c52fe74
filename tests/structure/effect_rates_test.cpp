// Every rate the game plays an effect at stands in the one table the data
// builder reads (kEffectRates in sound/soundstems.h), so each sample is made
// and checked for the rates it is heard at. Outside that table no code writes
// a rate as a number, and an effect of the table is never played at its own
// rate by "-1": the table lists that rate too and the place takes it from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "sound/soundstems.h"

namespace {

namespace fs = std::filesystem;

// The effect id of an SFX_ name, by its stem (SFX_EXPLO3 is "explo3"), or -1.
int EffectOfName(std::string name)
{
    name = name.substr(4);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return FindEffectStem(name);
}

bool InRateTable(int effect)
{
    return std::any_of(kEffectRates.begin(), kEffectRates.end(),
                       [&](const EffectRate& use) { return use.sample == effect; });
}

// Every place in one file that writes a rate of its own. A call names its
// sample and its rate on one line.
std::vector<std::string> RatesOutsideTheTable(const std::string& file, const std::string& text)
{
    // A rate is 8,000 Hz or more: smaller numbers drawn are times, chances and counts.
    static const std::string kRate = R"((?:[89]\d{3}|[1-9]\d{4,}))";
    static const std::regex kDrawn(R"(RandInt\(\s*)" + kRate + R"(\s*,\s*)" + kRate + R"(\s*\))");
    static const std::regex kLiteral(R"(g_effectSamples\[[^\]]+\]\s*,\s*\d+\b)");
    static const std::regex kConstant(R"(\b\w*(Hz|Pitch\w*)\s*=\s*)" + kRate + R"(\b)");
    static const std::regex kPending(R"(\.hz\s*=\s*\d)");
    static const std::regex kOwnRate(R"(g_effectSamples\[(SFX_\w+)\]\s*,\s*-1\b)");
    struct Rule {
        const char* cue;  // a line without it is not searched: the tree is large
        const std::regex* pattern;
    };
    const Rule rules[] = {{"RandInt(", &kDrawn},
                          {"g_effectSamples[", &kLiteral},
                          {"Hz", &kConstant},
                          {"Pitch", &kConstant},
                          {".hz", &kPending}};
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file + ":" + std::to_string(number) + ": ";
        std::smatch m;
        for (const Rule& r : rules)
            if (line.find(r.cue) != std::string::npos && std::regex_search(line, m, *r.pattern)) {
                found.push_back(where + m.str());
                break;
            }
        if (line.find("g_effectSamples[") != std::string::npos && std::regex_search(line, m, kOwnRate) &&
            InRateTable(EffectOfName(m[1])))
            found.push_back(where + m.str() + " (its own rate belongs in the table)");
    }
    return found;
}

std::vector<std::string> CheckTree(const fs::path& src)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), src).generic_string();
        if (file.rfind("sound/soundstems.", 0) == 0) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> f = RatesOutsideTheTable(file, text);
        found.insert(found.end(), f.begin(), f.end());
    }
    return found;
}

TEST(EffectRates, NoCodeOutsideTheTableWritesARate)
{
    const fs::path src = fs::path(VALKOREN_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    for (const std::string& f : CheckTree(src)) ADD_FAILURE() << f;
}

// The check itself: each way of writing a rate is named with its line; rates
// from the table, chances, the own rate of an effect the table does not
// know, and a loop's volume pass.
TEST(EffectRates, TheCheckNamesEachWayOfWritingARate)
{
    const std::string text =
        "const int hz = RandInt(28000, 32000);\n"
        "const int ms = RandInt(1000, 2000);\n"
        "PlaySample(g_effectSamples[SFX_ROCKET], 32000, 255, 0.0f);\n"
        "constexpr int kOpenSoundHz = 30000;\n"
        "slot.hz = RandInt(kEffectRates[RATE_ALIEN_SHOTS].lowHz, kEffectRates[RATE_ALIEN_SHOTS].highHz);\n"
        "slot.hz = 24000;\n"
        "PlaySample(g_effectSamples[SFX_EXPLO3], -1, volume, 0.0f);\n"
        "PlaySample(g_effectSamples[SFX_TAST], -1, kFullVolume, 0.0f);\n"
        "if (RandInt(0, 1000) < 6) {}\n"
        "constexpr int32_t kBossHumPitchMin = 15000;\n"
        "hum = PlaySampleOnChannel(hum, g_effectSamples[SFX_BOSS], kEffectRates[RATE_BOSS_HUM_START].lowHz, 250, "
        "0.0f);\n";
    const std::vector<std::string> found = RatesOutsideTheTable("x.cpp", text);
    std::vector<std::string> lines;
    for (const std::string& f : found) lines.push_back(f.substr(0, f.find(':', 6)));
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"x.cpp:1", "x.cpp:10", "x.cpp:3", "x.cpp:4", "x.cpp:6", "x.cpp:7"}))
        << ::testing::PrintToString(found);
}

}  // namespace
