// The settings file through the game's own routines: hostile bytes as
// "ValKoren.inf" in a temporary user folder, LoadSettings, then the round
// trip. Whatever was loaded must be in range (a second check changes
// nothing); a save must write a file that loads back to the same settings,
// and saving again must write the same bytes (what a longer file held
// beyond the record included).
#include "persist/settingsfile.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/random.h"

#include "require.h"
#include "user_files.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using fuzzfiles::ReadBytes;

Settings s_loaded;

// The settings file as SaveSettings writes it: the defaults, and after a
// player changed a few options and played.
void MakeSeeds()
{
    const auto path = fuzzfiles::UserFile(kSettingsFileName);
    ResetSettingsToDefaults();
    FUZZ_REQUIRE(SaveSettings());
    fuzzfiles::WriteSeed("defaults.inf", ReadBytes(path));
    g_settings.difficulty = DIFFICULTY_HARD;
    g_settings.musicMode = MUSIC_SOURCE_MP3;
    g_settings.windowed = g_settings.windowed ? 0 : 1;
    g_settings.starCount = 1200.0f;
    g_settings.explosionSparks = 40.0f;
    g_settings.gamesPlayed = 17;
    g_settings.totalPlayTime = 5400000;
    g_settings.defaultProfile = 2;
    FUZZ_REQUIRE(SaveSettings());
    fuzzfiles::WriteSeed("played.inf", ReadBytes(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("settings");
    SeedRandom(1);
    if (fuzzfiles::SeedFolder()) {
        MakeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfiles::EmptyUserFolder();
    const auto path = fuzzfiles::UserFile(kSettingsFileName);
    fuzzfiles::WriteBytes(path, data, size);
    // A fresh start: nothing of the previous input's settings is left.
    g_settings = Settings{};
    LoadSettings();

    s_loaded = g_settings;
    FUZZ_REQUIRE(ValidateSettings(s_loaded, "fuzz") == 0);
    FUZZ_REQUIRE(std::memcmp(&s_loaded, &g_settings, sizeof s_loaded) == 0);
    FUZZ_REQUIRE(g_settingsForProgram.alienGfxLimit == g_settings.alienGfxBuffers);

    FUZZ_REQUIRE(SaveSettings());
    const std::vector<uint8_t> written = ReadBytes(path);
    FUZZ_REQUIRE(written.size() >= kSettingsImageSize);
    FUZZ_REQUIRE(std::memcmp(written.data(), &g_settings, kSettingsImageSize) == 0);
    s_loaded = g_settings;

    g_settings = Settings{};
    LoadSettings();
    FUZZ_REQUIRE(std::memcmp(&s_loaded, &g_settings, sizeof s_loaded) == 0);
    FUZZ_REQUIRE(SaveSettings());
    FUZZ_REQUIRE(ReadBytes(path) == written);
    return 0;
}
