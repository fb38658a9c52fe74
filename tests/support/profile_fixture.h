// Profile files built by the tests: plain records of any version and size
// compressed the way the game stores them, the profile folder's paths, and
// reading back what the store wrote.
#pragma once

#include "engine/debuglog.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fixture {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline fs::path ProfilesFolder() { return fs::path(GameUserFolder()) / "profiles"; }

inline fs::path ProfileFile(int n, const char* extension = ".acc")
{
    char name[40];
    std::snprintf(name, sizeof name, "profile%03d%s", n, extension);
    return ProfilesFolder() / name;
}

inline Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    return Bytes(s.begin(), s.end());
}

inline std::string ReadFileText(const fs::path& path)
{
    const Bytes b = ReadFileBytes(path);
    return std::string(b.begin(), b.end());
}

inline void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file image as the game writes it: the zlib stream of the plain bytes,
// then filler up to the slot size.
inline Bytes FileImage(const void* plain, size_t size)
{
    uLongf length = compressBound(static_cast<uLong>(size));
    Bytes stream(length);
    EXPECT_EQ(compress(stream.data(), &length, static_cast<const Bytef*>(plain), static_cast<uLong>(size)), Z_OK);
    stream.resize(length);
    if (stream.size() < kProfileImageSize) {
        stream.resize(kProfileImageSize, 0xA5);
    }
    return stream;
}

// A current record that needs no change when loaded.
inline ProfileRecord ValidRecord(const char* name, int64_t id = 123456789)
{
    ProfileRecord r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.fastestLevel = kNoFastestTime;
    r.fastestStorm = kNoFastestTime;
    r.reservedC4 = 30;
    r.reservedDC = 1;
    r.version = kProfileVersion;
    r.ranksAvailable = 20;
    r.shieldOrderState = -1;
    r.profileId = id;
    const Settings live = g_settings;
    ResetSettingsToDefaults();
    r.settingsCopy = g_settings;
    g_settings = live;
    return r;
}

inline void WriteProfileFixture(int n, const ProfileRecord& record)
{
    WriteFileBytes(ProfileFile(n), FileImage(&record, sizeof record));
}

// The plain record in the file the store wrote for profile n.
inline ProfileRecord ReadProfileFixture(int n)
{
    const Bytes file = ReadFileBytes(ProfileFile(n));
    ProfileRecord r;
    std::memset(&r, 0, sizeof r);
    uLongf length = sizeof r;
    uLong source = static_cast<uLong>(file.size());
    EXPECT_EQ(uncompress2(reinterpret_cast<Bytef*>(&r), &length, file.data(), &source), Z_OK);
    EXPECT_EQ(length, sizeof r);
    return r;
}

template <typename T>
void PutAt(Bytes& b, size_t offset, T value)
{
    std::memcpy(b.data() + offset, &value, sizeof value);
}

// A fresh user folder with the log, live default settings and a seeded
// generator (unseeded, every draw is 0 and every filler byte the same).
class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ResetSettingsToDefaults();
        SeedRandom(20261212);
        g_profileCount = 0;
        g_currentProfile = -1;
        g_profileIdChangeCount = 0;
    }
};

}  // namespace fixture
