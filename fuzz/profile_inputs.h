// Inputs shared by the profile file targets: a sound profile written by the
// game's own CreateProfile, and profile files made from fuzzed bytes either
// as they are or as edits of that profile's plain record compressed as the
// game writes it, so the fuzzer reaches the checks behind zlib with the
// profile's own id.
#pragma once

#include "persist/profiles.h"

#include "require.h"
#include "user_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzinput {

struct BaseProfile {
    ProfileRecord record;
    std::vector<uint8_t> file;
};

// The sound profile's id: fixed, so that a backup seed made in one run is
// the same profile's backup in every other.
inline constexpr int64_t kSoundProfileId = 0x5eed5eed;

// Profile 0 as CreateProfile writes it (the user folder is emptied after).
inline const BaseProfile& SoundProfile()
{
    static BaseProfile base = [] {
        BaseProfile made;
        fuzzfiles::EmptyUserFolder();
        g_profileCount = 0;
        FUZZ_REQUIRE(CreateProfile("FUZZ PILOT", "fuzz", false) == 0);
        FUZZ_REQUIRE(BeginProfileChange(0));
        g_profileRecord.profileId = kSoundProfileId;
        CommitProfileChange(0);
        FUZZ_REQUIRE(ReadProfile(0));
        made.record = g_profileRecord;
        ClearProfileRecord();
        char path[1200];
        FUZZ_REQUIRE(ProfileFilePath(path, sizeof path, 0, kProfileFileExtension));
        made.file = fuzzfiles::ReadBytes(path);
        fuzzfiles::EmptyUserFolder();
        g_profileCount = 0;
        return made;
    }();
    return base;
}

// The input read front to back; past its end every read gives zeros.
struct InputReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    std::span<const uint8_t> Bytes(size_t count)
    {
        count = std::min(count, size - at);
        const std::span<const uint8_t> bytes(data + at, count);
        at += count;
        return bytes;
    }
};

enum ProfileInputKind : uint8_t {
    PROFILE_INPUT_SOUND = 0,  // the sound profile's own file
    PROFILE_INPUT_RAW = 1,    // a 16-bit length, then the file's bytes
    PROFILE_INPUT_EDITS = 2,  // a count, then edits of three offset bytes and a value
};

// A profile file from the input: the sound file, raw bytes, or the sound
// record with edits, compressed and padded with filler as the game's files
// are.
inline std::vector<uint8_t> ProfileFileFromInput(InputReader& in)
{
    const BaseProfile& base = SoundProfile();
    switch (in.Byte() % 3) {
        case PROFILE_INPUT_SOUND:
            return base.file;
        case PROFILE_INPUT_RAW: {
            const std::span<const uint8_t> raw = in.Bytes(in.Word());
            return std::vector<uint8_t>(raw.begin(), raw.end());
        }
        default:
            break;
    }
    ProfileRecord record = base.record;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&record);
    const int edits = in.Byte() % 17;
    for (int e = 0; e < edits; ++e) {
        const size_t at = (in.Byte() | in.Byte() << 8 | in.Byte() << 16) % sizeof record;
        bytes[at] = in.Byte();
    }
    std::vector<uint8_t> file(compressBound(sizeof record));
    uLongf length = static_cast<uLongf>(file.size());
    FUZZ_REQUIRE(compress(file.data(), &length, bytes, sizeof record) == Z_OK);
    file.resize(length);
    if (file.size() < kProfileImageSize) {
        file.resize(kProfileImageSize, 0xA5);
    }
    return file;
}

// A raw profile input holding a whole file.
inline std::vector<uint8_t> RawProfileInput(const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> input = {PROFILE_INPUT_RAW, static_cast<uint8_t>(file.size()),
                                  static_cast<uint8_t>(file.size() >> 8)};
    input.insert(input.end(), file.begin(), file.end());
    return input;
}

// The sound profile after a few games: loaded as start-up loads it, then
// changed through the store's own routines. Its file, as the game wrote it.
inline std::vector<uint8_t> PlayedProfileFile()
{
    fuzzfiles::EmptyUserFolder();
    FUZZ_REQUIRE(EnsureProfilesFolder());
    char path[1200];
    FUZZ_REQUIRE(ProfileFilePath(path, sizeof path, 0, kProfileFileExtension));
    fuzzfiles::WriteBytes(path, SoundProfile().file);
    FUZZ_REQUIRE(LoadAllProfiles() == 1);
    SetProfileVoicePack(0, 3);
    UseProfileSave(0);
    SetProfileSaveToken(0, 987654321);
    ArchiveProfileSaveToken(0, 123456789);
    StoreSettingsInProfile(0);
    std::vector<uint8_t> file = fuzzfiles::ReadBytes(path);
    fuzzfiles::EmptyUserFolder();
    g_profileCount = 0;
    return file;
}

inline std::filesystem::path ProfileFile(int n, const char* extension)
{
    char path[1200];
    FUZZ_REQUIRE(ProfileFilePath(path, sizeof path, n, extension));
    return path;
}

}  // namespace fuzzinput
