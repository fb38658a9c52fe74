// The profile folder through the game's own LoadAllProfiles: up to ten
// hostile profile files at any numbers (with gaps), some with a play list
// and a saved game beside them, and a default profile, in a temporary user
// folder. After the load every profile must be a current record in range,
// the numbers must be closed up with each profile's play list and saved game
// moved along, a refused file must be kept aside as it was, the default must
// follow its profile, and the files the load wrote must load back to the
// same records without setting anything aside.
#include "persist/profiles.h"

#include "core/settings.h"
#include "engine/random.h"
#include "persist/settingsfile.h"

#include "profile_inputs.h"
#include "require.h"
#include "user_files.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using fuzzfiles::ReadBytes;
using fuzzinput::ProfileFile;

std::array<ProfileRecord, kMaxProfiles> s_records;

std::vector<uint8_t> Marker(const char* kind, int n)
{
    const std::string text = std::string(kind) + std::to_string(n);
    return std::vector<uint8_t>(text.begin(), text.end());
}

size_t SetAsideCount()
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ProfileFile(0, "").parent_path())) {
        count += entry.path().string().find(kDamagedFileSuffix) != std::string::npos ? 1 : 0;
    }
    return count;
}

// One profile as the game wrote it; then three with gaps between them, one
// with a play list and a saved game, the default the last: the sound file,
// the same after a few games, and the sound record compressed anew.
void MakeSeeds()
{
    using fuzzfiles::Seed;
    const std::vector<uint8_t>& sound = fuzzinput::SoundProfile().file;
    fuzzfiles::WriteSeed("one", Seed({1, 0x01, 0x00, 0x00, 0x00}, fuzzinput::RawProfileInput(sound)));
    std::vector<uint8_t> gaps = {4, 0x8a, 0x00, 0x08, 0x00};
    for (const std::vector<uint8_t>& file : {fuzzinput::RawProfileInput(sound),
                                             fuzzinput::RawProfileInput(fuzzinput::PlayedProfileFile()),
                                             std::vector<uint8_t>{fuzzinput::PROFILE_INPUT_EDITS, 0}}) {
        gaps.insert(gaps.end(), file.begin(), file.end());
    }
    fuzzfiles::WriteSeed("gaps", gaps);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzfiles::MakeUserHome("profilefiles");
    SeedRandom(1);
    ResetSettingsToDefaults();
    g_currentProfile = -1;
    fuzzinput::SoundProfile();
    if (fuzzfiles::SeedFolder()) {
        MakeSeeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::InputReader in{data, size};
    fuzzfiles::EmptyUserFolder();
    FUZZ_REQUIRE(EnsureProfilesFolder());
    g_profileIdChangeCount = 0;
    // The default profile (-1 none), the numbers that have a file and those
    // with a play list and saved game, then the files in number order.
    const int defaultProfile = in.Byte() % (kMaxProfiles + 1) - 1;
    g_settings.defaultProfile = defaultProfile;
    const uint16_t present = in.Word() & 0x3ff;
    const uint16_t companions = in.Word();
    std::array<std::vector<uint8_t>, kMaxProfiles> files;
    std::vector<int> sources;
    for (int i = 0; i < kMaxProfiles; ++i) {
        if (present & (1u << i)) {
            files[i] = fuzzinput::ProfileFileFromInput(in);
            fuzzfiles::WriteBytes(ProfileFile(i, kProfileFileExtension), files[i]);
            sources.push_back(i);
            if (companions & (1u << i)) {
                fuzzfiles::WriteBytes(ProfileFile(i, kPlayListFileExtension), Marker("wpl", i));
                fuzzfiles::WriteBytes(ProfileFile(i, kSavedGameFileExtension), Marker("svg", i));
            }
        }
    }

    const int count = LoadAllProfiles();
    FUZZ_REQUIRE(count == static_cast<int>(sources.size()) && count == g_profileCount);
    int expectedDefault = -1;
    for (int t = 0; t < count; ++t) {
        const int source = sources[static_cast<size_t>(t)];
        expectedDefault = source == defaultProfile ? t : expectedDefault;
        // A current record in range.
        FUZZ_REQUIRE(ReadProfile(t));
        s_records[static_cast<size_t>(t)] = g_profileRecord;
        ClearProfileRecord();
        ProfileRecord check = s_records[static_cast<size_t>(t)];
        FUZZ_REQUIRE(check.version == kProfileVersion);
        FUZZ_REQUIRE(ValidateProfileRecord(check, t) == 0);
        FUZZ_REQUIRE(std::memcmp(&check, &s_records[static_cast<size_t>(t)], sizeof check) == 0);
        // Its play list and saved game came along.
        const bool companion = companions & (1u << source);
        for (const char* extension : {kPlayListFileExtension, kSavedGameFileExtension}) {
            const auto path = ProfileFile(t, extension);
            FUZZ_REQUIRE(std::filesystem::exists(path) == companion);
            if (companion) {
                FUZZ_REQUIRE(ReadBytes(path) == Marker(extension == kPlayListFileExtension ? "wpl" : "svg", source));
            }
        }
        // A refused file is kept aside as it was.
        const auto bad = ProfileFile(t, (std::string(kProfileFileExtension) + kDamagedFileSuffix).c_str());
        if (std::filesystem::exists(bad)) {
            FUZZ_REQUIRE(ReadBytes(bad) == files[static_cast<size_t>(source)]);
        }
    }
    for (int t = count; t < kMaxProfiles; ++t) {
        FUZZ_REQUIRE(!std::filesystem::exists(ProfileFile(t, kProfileFileExtension)));
        FUZZ_REQUIRE(!std::filesystem::exists(ProfileFile(t, kPlayListFileExtension)));
        FUZZ_REQUIRE(!std::filesystem::exists(ProfileFile(t, kSavedGameFileExtension)));
    }
    FUZZ_REQUIRE(g_settings.defaultProfile == expectedDefault);

    // The files the load wrote load back to the same records.
    const size_t setAside = SetAsideCount();
    g_profileIdChangeCount = 0;
    FUZZ_REQUIRE(LoadAllProfiles() == count);
    FUZZ_REQUIRE(g_profileIdChangeCount == 0);
    FUZZ_REQUIRE(g_settings.defaultProfile == expectedDefault);
    for (int t = 0; t < count; ++t) {
        FUZZ_REQUIRE(ReadProfile(t));
        FUZZ_REQUIRE(std::memcmp(&g_profileRecord, &s_records[static_cast<size_t>(t)], sizeof g_profileRecord) == 0);
        ClearProfileRecord();
    }
    FUZZ_REQUIRE(SetAsideCount() == setAside);
    return 0;
}
