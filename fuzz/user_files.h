// The temporary user folder of the file-level fuzz targets: each process gets
// a fresh HOME of its own (removed at exit), so the game's loaders read and
// write exactly where they would for a player, and never in a real one.
#pragma once

#include "engine/debuglog.h"

#include "require.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fuzzfiles {

inline std::filesystem::path& HomeFolder()
{
    static std::filesystem::path home;
    return home;
}

// HOME before any SDL call: SDL keeps its own copy of the environment. No
// display either, so an error box fails at once instead of opening. The
// folder is in memory where the system has one: every save syncs its file,
// and on a disk the syncs would take most of each input's time.
inline void MakeUserHome(const char* target)
{
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0
            ? memory
            : std::filesystem::temp_directory_path();
    std::filesystem::path& home = HomeFolder();
    home = base / ("valkoren-" + std::string(target) + "-fuzz-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("HOME", home.c_str(), 1);
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    FUZZ_REQUIRE(std::string(GameUserFolder()).rfind(home.string(), 0) == 0);
    FUZZ_REQUIRE(EnsureUserFolder());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(HomeFolder(), ignored);
    });
}

inline std::filesystem::path UserFile(const char* name) { return std::filesystem::path(GameUserFolder()) / name; }

// Everything the previous input left in the game's folder (copies set aside,
// the log, profiles) goes, so each input starts from a first run's folder.
inline void EmptyUserFolder()
{
    for (const auto& entry : std::filesystem::directory_iterator(GameUserFolder())) {
        std::filesystem::remove_all(entry.path());
    }
}

// For targets that keep their folder: the debug log gets a line for most
// inputs, so it is started afresh once it passed a megabyte.
inline void KeepLogSmall()
{
    std::error_code ignored;
    const std::filesystem::path log = UserFile("valkoren.dbg");
    if (std::filesystem::file_size(log, ignored) > (1u << 20)) {
        std::filesystem::remove(log, ignored);
    }
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_REQUIRE(out.good());
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    WriteBytes(path, bytes.data(), bytes.size());
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With VALKOREN_FUZZ_SEEDS naming a folder, a target writes its seed inputs
// there (files the game's own writers made, in the target's input layout)
// instead of fuzzing.
inline const char* SeedFolder() { return std::getenv("VALKOREN_FUZZ_SEEDS"); }

inline void WriteSeed(const char* name, const std::vector<uint8_t>& input)
{
    WriteBytes(std::filesystem::path(SeedFolder()) / name, input);
}

// A seed: the header bytes of the target's layout, then a file.
inline std::vector<uint8_t> Seed(std::vector<uint8_t> header, const std::vector<uint8_t>& file)
{
    header.insert(header.end(), file.begin(), file.end());
    return header;
}

}  // namespace fuzzfiles
