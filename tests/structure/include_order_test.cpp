// The layers of src/, lowest first. A unit may include its own layer and the
// layers below it; a call upwards goes through a hook (the front end's
// table in core/frontendroutines.h, the per-mode hooks of core/gamestate.h, g_screenCallback). Only the platform
// layer talks to SDL. The README's "Where things are" gives the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 9> kLayers = {
    "platform", "core", "engine", "sound", "playfield", "persist", "bonus", "game", "frontend",
};

// Deliberate includes up the order: the including file (relative to src/),
// the included header and why the design needs it.
struct UpwardInclude {
    const char* file;
    const char* header;
    const char* reason;
};
constexpr std::array<UpwardInclude, 0> kAllowedUpward{};

int LayerOf(std::string_view folder)
{
    const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? -1 : static_cast<int>(it - kLayers.begin());
}

bool Allowed(const std::string& file, const std::string& header)
{
    return std::any_of(kAllowedUpward.begin(), kAllowedUpward.end(),
                       [&](const UpwardInclude& u) { return file == u.file && header == u.header; });
}

struct Finding {
    std::string where;  // file:line
    std::string text;
};

// Every include of every source file under src/ that breaks a rule.
std::vector<Finding> CheckTree(const fs::path& src)
{
    static const std::regex kQuoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex kSdl(R"(^\s*#\s*include\s*<SDL3)");
    std::vector<Finding> findings;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp" && ext != ".in") {
            continue;
        }
        const std::string file = fs::relative(entry.path(), src).generic_string();
        const std::string folder = file.substr(0, file.find('/'));
        const int own = LayerOf(folder);
        if (own < 0) {
            findings.push_back({file, "lies in no layer folder"});
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const std::string where = file + ":" + std::to_string(number);
            std::smatch m;
            if (std::regex_search(line, m, kQuoted)) {
                const std::string header = m[1];
                const int target = LayerOf(header.substr(0, header.find('/')));
                if (target > own && !Allowed(file, header)) {
                    findings.push_back({where, "includes \"" + header + "\" from a higher layer"});
                }
            } else if (own != LayerOf("platform") && std::regex_search(line, kSdl)) {
                findings.push_back({where, "includes SDL outside the platform layer"});
            }
        }
    }
    return findings;
}

TEST(Layers, NoUnitIncludesAHigherLayer)
{
    const fs::path src = fs::path(VALKOREN_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    for (const Finding& f : CheckTree(src)) {
        ADD_FAILURE() << f.where << ": " << f.text;
    }
}

TEST(Layers, EveryDeliberateExceptionStillExists)
{
    const fs::path src = fs::path(VALKOREN_SOURCE_DIR) / "src";
    for (const UpwardInclude& u : kAllowedUpward) {
        std::ifstream in(src / u.file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("\"") + u.header + "\""), std::string::npos)
            << u.file << " no longer includes " << u.header << ": drop the exception";
    }
}

// The check itself, on a small tree: an upward include and SDL outside the
// platform are named with their file and line; the same layer, a lower one
// and system headers pass.
TEST(Layers, TheCheckNamesTheFileAndLineOfAnUpwardInclude)
{
    const fs::path root = fs::temp_directory_path() / "valkoren_layers_fixture";
    fs::remove_all(root);
    fs::create_directories(root / "engine");
    fs::create_directories(root / "platform");
    std::ofstream(root / "engine" / "effects.cpp") << "#include \"engine/effects.h\"\n"
                                                      "#include \"core/gamestate.h\"\n"
                                                      "#include <vector>\n"
                                                      "#include \"game/framedriver.h\"\n"
                                                      "#include <SDL3/SDL.h>\n";
    std::ofstream(root / "platform" / "window.cpp") << "#include <SDL3/SDL.h>\n";
    fs::create_directories(root / "misc");
    std::ofstream(root / "misc" / "x.h") << "\n";

    std::vector<std::string> seen;
    for (const Finding& f : CheckTree(root)) {
        seen.push_back(f.where + " " + f.text);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "engine/effects.cpp:4 includes \"game/framedriver.h\" from a higher layer",
                        "engine/effects.cpp:5 includes SDL outside the platform layer",
                        "misc/x.h lies in no layer folder",
                    }));
    fs::remove_all(root);
}

}  // namespace
