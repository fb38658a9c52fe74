// Feeds hostile profile files to the profile reader. Raw input is tried as a
// file as it is; it is also taken as the plain record of each layout the
// reader knows and compressed first, so the fuzzer reaches the upgrades and
// the range checks behind zlib. Whatever the reader makes of it must be in
// range (a second check changes nothing), and must survive an encode and a
// second decode unchanged.
#include "persist/profiles.h"

#include "engine/random.h"
#include "persist/settingsfile.h"

#include "require.h"

#include <SDL3/SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

namespace {

ProfileRecord s_first;
ProfileRecord s_second;
ProfileRecord s_check;

void CheckDecoded(std::span<const uint8_t> file)
{
    const ProfileImageResult result = DecodeProfileImage(file, 0, s_first);
    FUZZ_REQUIRE(result >= PROFILE_IMAGE_CURRENT && result <= PROFILE_IMAGE_DAMAGED);
    FUZZ_REQUIRE(s_first.version == kProfileVersion);
    s_check = s_first;
    FUZZ_REQUIRE(ValidateProfileRecord(s_check, 0) == 0);
    FUZZ_REQUIRE(std::memcmp(&s_check, &s_first, sizeof s_check) == 0);

    g_profileCount = 1;
    g_profileRecord = s_first;
    FUZZ_REQUIRE(EncodeProfileSlot(0));
    FUZZ_REQUIRE(DecodeProfileImage(std::span<const uint8_t>(g_profileSlots[0], kProfileImageSize), 0, s_second) ==
            PROFILE_IMAGE_CURRENT);
    FUZZ_REQUIRE(std::memcmp(&s_first, &s_second, sizeof s_first) == 0);
    FUZZ_REQUIRE(DecodeProfileSlot(0));
    FUZZ_REQUIRE(std::memcmp(&g_profileRecord, &s_first, sizeof s_first) == 0);
    ClearProfileRecord();
    g_profileCount = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // HOME before any SDL call: SDL keeps its own copy of the environment,
    // and nothing here may reach a real user folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "valkoren-profile-fuzz";
    std::filesystem::create_directories(dir);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir.c_str(), 1);
    SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL);
    SeedRandom(1);
    ResetSettingsToDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const uint8_t mode = data[0] % 5;
    std::span<const uint8_t> rest(data + 1, size - 1);
    if (mode == 0) {
        CheckDecoded(rest);
        return 0;
    }
    // The rest as a plain record of one of the known sizes (or its own size),
    // zero-padded, compressed as the game writes it.
    static const size_t kSizes[] = {kProfileImageSize, kProfileImageSizeV5, kProfileImageSizeV5Short, 0};
    const size_t plainSize = kSizes[mode - 1] ? kSizes[mode - 1] : rest.size();
    if (plainSize == 0) {
        return 0;
    }
    std::vector<uint8_t> plain(plainSize, 0);
    std::memcpy(plain.data(), rest.data(), std::min(plain.size(), rest.size()));
    std::vector<uint8_t> stream(compressBound(static_cast<uLong>(plain.size())));
    uLongf length = static_cast<uLongf>(stream.size());
    FUZZ_REQUIRE(compress(stream.data(), &length, plain.data(), static_cast<uLong>(plain.size())) == Z_OK);
    stream.resize(length);
    CheckDecoded(stream);
    return 0;
}
