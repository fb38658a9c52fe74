// Loading the profiles at start: renumbering over folders built by the tests,
// damaged and hostile files, every upgrade path and the range checks.
#include "engine/timestamps.h"
#include "persist/profiles.h"

#include "log_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

// Test names from the cases' titles.
template <typename Case>
std::string TitleOf(const ::testing::TestParamInfo<Case>& info)
{
    // Google Test allows only letters, digits and underscores in parameter names, so every other
    // character of the title becomes '_': "ten bytes" becomes "ten_bytes". The cast to unsigned
    // char keeps isalnum defined for bytes above 127.
    std::string name;
    for (const char* c = info.param.title; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}
using fixture::ProfileStoreTest;
using fixture::PutAt;

// The expected name for the profile numbered by tag, for example "P5" for "5".
std::string ProfileName(const char* tag) { return std::string("P") + tag; }

// ---- Renumbering

struct RenumberCase {
    const char* title;
    std::vector<int> profiles;                  // numbers holding a profile "P<n>"
    std::map<std::string, std::string> extras;  // further files and their text
    // The settings' default profile before loading and the value expected after, where -1 means
    // none.
    int defaultBefore;
    int defaultAfter;
    std::vector<std::string> namesAfter;            // profile names 0..count-1
    std::map<std::string, std::string> filesAfter;  // file -> text it must hold
    // Files in the profiles folder that must not exist after loading.
    std::vector<std::string> absentAfter;
};

// In the first case, profiles 0, 2 and 5 become 0, 1 and 2, each taking its .wpl and .svg along,
// and a default of 5 becomes 2. A default that names no loaded profile, inside the range or past
// it, becomes -1, and one below the first gap keeps its number. A saved game with no profile of
// its number gets .orphan added before profile 2 moves in. Profile 2's play list then takes number
// 1, and the stray saved game belongs to nobody.
const RenumberCase kRenumberCases[] = {
    {"gaps close and the play lists and saved games move along",
     {0, 2, 5},
     {{"profile000.wpl", "w0"},
      {"profile002.wpl", "w2"},
      {"profile002.svg", "s2"},
      {"profile005.wpl", "w5"},
      {"profile005.svg", "s5"}},
     5,
     2,
     {"P0", "P2", "P5"},
     {{"profile000.wpl", "w0"},
      {"profile001.wpl", "w2"},
      {"profile001.svg", "s2"},
      {"profile002.wpl", "w5"},
      {"profile002.svg", "s5"}},
     {"profile003.acc", "profile005.acc", "profile005.wpl", "profile005.svg", "profile000.svg"}},
    {"the default's own file missing gives no default and no new file",
     {0, 2},
     {},
     1,
     -1,
     {"P0", "P2"},
     {},
     {"profile002.acc", "profile003.acc"}},
    {"a default past the profiles is dropped", {0, 1}, {}, 7, -1, {"P0", "P1"}, {}, {"profile002.acc"}},
    {"a default below the gap stays", {0, 3}, {}, 0, 0, {"P0", "P3"}, {}, {"profile003.acc"}},
    {"an orphan saved game is set aside, not inherited",
     {0, 2},
     {{"profile001.svg", "orphan"}, {"profile002.wpl", "w2"}},
     -1,
     -1,
     {"P0", "P2"},
     {{"profile001.svg.orphan", "orphan"}, {"profile001.wpl", "w2"}},
     {"profile001.svg", "profile002.wpl"}},
};

// Lets Google Test print the case by its title instead of dumping its bytes when a check fails.
void PrintTo(const RenumberCase& c, std::ostream* os) { *os << c.title; }

class RenumberTest : public ProfileStoreTest, public ::testing::WithParamInterface<RenumberCase> {};

TEST_P(RenumberTest, LoadingClosesTheGaps)
{
    const RenumberCase& c = GetParam();
    // Each listed number gets a valid record named P<n>; the extras are written as raw bytes
    // beside them.
    for (int n : c.profiles) {
        fixture::WriteProfileFixture(n, fixture::ValidRecord(ProfileName(std::to_string(n).c_str()).c_str()));
    }
    for (const auto& [file, text] : c.extras) {
        fixture::WriteFileBytes(fixture::ProfilesFolder() / file, Bytes(text.begin(), text.end()));
    }
    g_settings.defaultProfile = c.defaultBefore;

    // LoadAllProfiles returns how many profiles it loaded, which must equal the number of names
    // expected once the gaps are closed.
    EXPECT_EQ(LoadAllProfiles(), static_cast<int>(c.namesAfter.size()));
    EXPECT_EQ(g_settings.defaultProfile, c.defaultAfter);
    for (size_t i = 0; i < c.namesAfter.size(); ++i) {
        EXPECT_EQ(std::string(GetProfileName(static_cast<int>(i))), c.namesAfter[i]) << i;
        // The name is checked both in memory and in the file now at the new number, which shows
        // the move reached the disk.
        EXPECT_EQ(std::string(fixture::ReadProfileFixture(static_cast<int>(i)).name), c.namesAfter[i]);
    }
    for (const auto& [file, text] : c.filesAfter) {
        EXPECT_EQ(fixture::ReadFileText(fixture::ProfilesFolder() / file), text) << file;
    }
    for (const std::string& file : c.absentAfter) {
        EXPECT_FALSE(fs::exists(fixture::ProfilesFolder() / file)) << file;
    }
    // When the default moved, reloading the settings from disk shows the new number was saved, not
    // just changed in memory.
    if (c.defaultAfter != c.defaultBefore) {
        LoadSettings();
        EXPECT_EQ(g_settings.defaultProfile, c.defaultAfter) << "the moved default is saved";
    }
}

// TitleOf turns each case's title into its test name.
INSTANTIATE_TEST_SUITE_P(Folders, RenumberTest, ::testing::ValuesIn(kRenumberCases), TitleOf<RenumberCase>);

// What is not a file at a profile's name (a folder, a pipe) is set aside as
// ".bad" and the later profiles close the gap; a link to a profile file is
// read as the file and replaced by the store's own file, its target untouched.
TEST_F(ProfileStoreTest, AFolderOrPipeIsSetAsideAndALinkIsReadAsItsFile)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("P0"));
    fs::create_directories(fixture::ProfileFile(1) / "inside");
    ASSERT_EQ(mkfifo(fixture::ProfileFile(2).c_str(), 0600), 0);
    // The link's target sits outside the profiles folder, and its bytes are taken before loading,
    // so any write through the link would show as a change.
    const fs::path outside = fs::path(getenv("HOME")) / "outside.acc";
    fixture::WriteProfileFixture(3, fixture::ValidRecord("P3"));
    fs::rename(fixture::ProfileFile(3), outside);
    fs::create_symlink(outside, fixture::ProfileFile(3));
    const Bytes outsideBytes = fixture::ReadFileBytes(outside);

    // Numbers 1 and 2 are set aside as .bad, leaving P0 and the linked P3, which moves to number
    // 1.
    EXPECT_EQ(LoadAllProfiles(), 2);
    // The folder is renamed together with its contents.
    EXPECT_TRUE(fs::is_directory(fs::path(fixture::ProfileFile(1).string() + ".bad") / "inside"));
    EXPECT_TRUE(fs::is_fifo(fs::path(fixture::ProfileFile(2).string() + ".bad")));
    EXPECT_STREQ(GetProfileName(1), "P3");
    // symlink_status does not follow links, so this shows number 1 is now the store's own regular
    // file, not the link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fixture::ProfileFile(1))));
    EXPECT_EQ(fixture::ReadFileBytes(outside), outsideBytes) << "nothing is written through the link";
    // One line each for the folder and the pipe; the link gives none.
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "is not a regular file"), 2);
}

// When what cannot be read cannot be set aside either, it and every later
// file are left alone: nothing is renamed onto them or written over them.
TEST_F(ProfileStoreTest, AnUnreadableProfileThatCannotBeSetAsideStopsTheLoading)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("P0"));
    fs::create_directories(fixture::ProfileFile(1));
    // Every name in this list is already taken by a file, so the folder at number 1 cannot be
    // renamed.
    for (const char* taken :
         {".bad", ".bad1", ".bad2", ".bad3", ".bad4", ".bad5", ".bad6", ".bad7", ".bad8", ".bad9"}) {
        fixture::WriteFileBytes(fs::path(fixture::ProfileFile(1).string() + taken), Bytes{'x'});
    }
    fixture::WriteProfileFixture(2, fixture::ValidRecord("P2"));
    fixture::WriteFileBytes(fixture::ProfileFile(2, ".wpl"), Bytes{'w'});
    const Bytes third = fixture::ReadFileBytes(fixture::ProfileFile(2));
    // The default points at a profile that lies past the one that cannot be set aside.
    g_settings.defaultProfile = 2;

    // Only profile 0 loads; number 2 is neither moved nor rewritten, and its play list stays.
    EXPECT_EQ(LoadAllProfiles(), 1);
    EXPECT_TRUE(fs::is_directory(fixture::ProfileFile(1)));
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(2)), third) << "later files are left alone";
    EXPECT_TRUE(fs::exists(fixture::ProfileFile(2, ".wpl")));
    // A default whose profile did not load becomes -1.
    EXPECT_EQ(g_settings.defaultProfile, -1) << "the default was not loaded";
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "cannot be read"), 1);

    // Number 1 is still held by the folder, so no number is handed out, and creating a profile
    // fails without changing the count or the folder.
    EXPECT_EQ(AllocateProfileNumber(), -1) << "the next number is taken by a file the store did not load";
    EXPECT_EQ(CreateProfile("New", "", false), -1);
    EXPECT_EQ(g_profileCount, 1);
    EXPECT_TRUE(fs::is_directory(fixture::ProfileFile(1)));
}

// The later profiles close the gap with their own play lists; the set-aside
// profile's saved game is nobody's, the default follows its profile and the
// freed number is the next new profile's.
TEST_F(ProfileStoreTest, AnUnreadableProfileIsSetAsideAndTheLaterOnesStillLoad)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("P0"));
    fs::create_directories(fixture::ProfileFile(1));  // not a file: set aside
    // A saved game under the unreadable number, which must not pass to the profile that moves in.
    fixture::WriteFileBytes(fixture::ProfileFile(1, ".svg"), Bytes{'s'});
    fixture::WriteProfileFixture(2, fixture::ValidRecord("P2"));
    fixture::WriteFileBytes(fixture::ProfileFile(2, ".wpl"), Bytes{'w'});
    g_settings.defaultProfile = 2;

    // P0 and P2 load; P2 takes number 1 with its play list, its old file at 2 is gone, and a
    // default of 2 becomes 1.
    EXPECT_EQ(LoadAllProfiles(), 2);
    EXPECT_STREQ(GetProfileName(1), "P2") << "the later profile moved into the gap";
    EXPECT_TRUE(fs::is_directory(fixture::ProfilesFolder() / "profile001.acc.bad")) << "kept as a bad copy";
    EXPECT_EQ(fixture::ReadFileText(fixture::ProfileFile(1, ".wpl")), "w") << "its play list went with it";
    EXPECT_EQ(fixture::ReadFileText(fixture::ProfilesFolder() / "profile001.svg.orphan"), "s")
        << "the unreadable profile's saved game is nobody's";
    EXPECT_FALSE(fs::exists(fixture::ProfileFile(2)));
    EXPECT_EQ(g_settings.defaultProfile, 1) << "the default followed its profile";
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "is not a regular file"), 1);

    // With the gap closed, the first free number is 2.
    EXPECT_EQ(CreateProfile("New", "N", false), 2) << "the next number is free again";
}

TEST_F(ProfileStoreTest, ProfilesAreRewrittenWithNewFillerAndDecodeTheSame)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("Same"));
    // Each load rewrites every profile file; the second load must change the bytes but not the
    // decoded record.
    ASSERT_EQ(LoadAllProfiles(), 1);
    const Bytes first = fixture::ReadFileBytes(fixture::ProfileFile(0));
    const ProfileRecord a = fixture::ReadProfileFixture(0);
    ASSERT_EQ(LoadAllProfiles(), 1);
    EXPECT_NE(fixture::ReadFileBytes(fixture::ProfileFile(0)), first);
    const ProfileRecord b = fixture::ReadProfileFixture(0);
    // memcmp compares the whole record, padding included, so both decodes must give identical
    // bytes.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // A record made by ValidRecord produces no range line.
    EXPECT_EQ(fixture::DebugLogText().find("out of range"), std::string::npos) << "a valid record needs no change";
}

// ---- Damaged and hostile files

Bytes RandomBytes(size_t size)
{
    // Each byte is Rand256's value cut to eight bits.
    Bytes b(size);
    for (uint8_t& x : b) {
        x = static_cast<uint8_t>(Rand256());
    }
    return b;
}

Bytes PlainImage(size_t size, int version)
{
    // Builds an uncompressed record image of any size: the valid record named Old with id 1000,
    // copied as far as the size allows, then zeros. The version is written only when the whole
    // 32-bit field lies inside the image, so a shorter image keeps just the record's leading
    // bytes.
    const ProfileRecord r = fixture::ValidRecord("Old", 1000);
    Bytes b(size, 0);
    std::memcpy(b.data(), &r, std::min(size, sizeof r));
    if (size >= offsetof(ProfileRecord, version) + sizeof(int32_t)) {
        PutAt<int32_t>(b, offsetof(ProfileRecord, version), version);
    }
    return b;
}

// Wraps a plain image in the store's file form through fixture::FileImage, the form
// LoadAllProfiles reads.
Bytes Compressed(const Bytes& plain) { return fixture::FileImage(plain.data(), plain.size()); }

struct DamagedCase {
    const char* title;
    // Builds the file bytes. It is called once per test, so the same bytes are both written and
    // compared with the .bad copy.
    Bytes (*file)();
};

// Each case is either not a readable stream or a version whose image size fits no known layout,
// such as version 7 at the version 5 size or version 5 at the current size. Every one must end in
// the same outcome.
const DamagedCase kDamagedCases[] = {
    {"random bytes", [] { return RandomBytes(kProfileImageSize); }},
    {"a cut stream",
     [] {
         Bytes stream = Compressed(PlainImage(kProfileImageSize, 7));
         // A valid version 7 image, cut to its first 200 bytes so the stream ends early.
         stream.resize(200);
         return stream;
     }},
    {"ten bytes", [] { return RandomBytes(10); }},
    {"an empty file", [] { return Bytes{}; }},
    {"version 7 of the shorter size", [] { return Compressed(PlainImage(kProfileImageSizeV5, 7)); }},
    {"version 6 too long to fit", [] { return Compressed(PlainImage(kProfileImageSize + 100, 6)); }},
    {"version 5 at the current size", [] { return Compressed(PlainImage(kProfileImageSize, 5)); }},
    {"version 5 of another size", [] { return Compressed(PlainImage(15000, 5)); }},
    {"an unknown version", [] { return Compressed(PlainImage(kProfileImageSize, 99)); }},
    {"a negative version", [] { return Compressed(PlainImage(kProfileImageSize, -3)); }},
    {"too short for a version", [] { return Compressed(PlainImage(100, 7)); }},
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.title; }

class DamagedTest : public ProfileStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedTest, GivesTheDefaultsABadCopyAndARewrite)
{
    const Bytes file = GetParam().file();
    fixture::WriteFileBytes(fixture::ProfileFile(0), file);
    // A valid profile after the damaged one shows that the damage does not stop the loading.
    fixture::WriteProfileFixture(1, fixture::ValidRecord("Next"));

    ASSERT_EQ(LoadAllProfiles(), 2);
    // Profile 0 keeps its number with default values, so its name is empty.
    EXPECT_STREQ(GetProfileName(0), "");
    EXPECT_STREQ(GetProfileName(1), "Next") << "the next profile loads as usual";
    // The bad copy holds exactly the damaged bytes.
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfilesFolder() / "profile000.acc.bad"), file);
    const ProfileRecord fresh = fixture::ReadProfileFixture(0);
    // The rewrite is a fresh record with the current version, the default ranksAvailable of 20,
    // and a new id instead of the file's 1000.
    EXPECT_EQ(fresh.version, kProfileVersion);
    EXPECT_EQ(fresh.ranksAvailable, 20);
    EXPECT_NE(fresh.profileId, 1000);
    const std::string log = fixture::DebugLogText();
    // Exactly one of the three messages appears, whichever matches the damage, and the bad copy is
    // named once.
    EXPECT_EQ(fixture::CountOccurrences(log, "Profile 0: the file is damaged") +
                  fixture::CountOccurrences(log, "Profile 0: unknown version") +
                  fixture::CountOccurrences(log, "no known layout"),
              1);
    EXPECT_EQ(fixture::CountOccurrences(log, "profile000.acc.bad"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedTest, ::testing::ValuesIn(kDamagedCases), TitleOf<DamagedCase>);

TEST_F(ProfileStoreTest, ASecondBadFileIsSetAsideBesideTheFirst)
{
    // A .bad copy is already there. It must stay, and the new 50-byte damaged file goes to .bad1.
    fixture::WriteFileBytes(fixture::ProfilesFolder() / "profile000.acc.bad", Bytes{'o', 'l', 'd'});
    fixture::WriteFileBytes(fixture::ProfileFile(0), RandomBytes(50));
    ASSERT_EQ(LoadAllProfiles(), 1);
    EXPECT_EQ(fixture::ReadFileText(fixture::ProfilesFolder() / "profile000.acc.bad"), "old");
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfilesFolder() / "profile000.acc.bad1").size(), 50u);
}

// ---- Upgrades

TEST_F(ProfileStoreTest, VersionSixLosesItsSaveTokensAndIsRewrittenAsSeven)
{
    ProfileRecord r = fixture::ValidRecord("Six");
    r.version = 6;
    // The first and last entries of the token history and the current token are set, so clearing
    // them shows at both ends.
    r.saveTokenHistory[0] = 11;
    r.saveTokenHistory[49] = 12;
    r.saveToken = 13;
    // A field the upgrade keeps, showing that only the tokens are cleared.
    r.highScore = 4321;
    fixture::WriteProfileFixture(0, r);
    ASSERT_EQ(LoadAllProfiles(), 1);
    const ProfileRecord after = fixture::ReadProfileFixture(0);
    EXPECT_EQ(after.version, 7);
    EXPECT_EQ(after.saveTokenHistory[0], 0);
    EXPECT_EQ(after.saveTokenHistory[49], 0);
    EXPECT_EQ(after.saveToken, 0);
    EXPECT_EQ(after.highScore, 4321);
    EXPECT_STREQ(after.name, "Six");
    // An upgrade is not damage, so no bad copy is made.
    EXPECT_FALSE(fs::exists(fixture::ProfilesFolder() / "profile000.acc.bad"));
}

TEST_F(ProfileStoreTest, TheLongerVersionFiveLayoutClearsItsRewardsAndRescalesTheBonusFigures)
{
    // The longer version 5 image is the old record with every field the upgrade must clear set to
    // a non-zero value.
    Bytes plain = PlainImage(kProfileImageSizeV5, 5);
    std::strcpy(reinterpret_cast<char*>(plain.data() + offsetof(ProfileRecord, name)), "Old Five");
    PutAt<int64_t>(plain, offsetof(ProfileRecord, highScore), 777);
    PutAt<int64_t>(plain, offsetof(ProfileRecord, mostMoney), 5);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, mostSecretsInOneGame), 3);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, shields), 7);
    PutAt<int16_t>(plain, offsetof(ProfileRecord, shieldOrder), 1);
    PutAt<int16_t>(plain, offsetof(ProfileRecord, shieldOrderCount), 1);
    PutAt<uint8_t>(plain, offsetof(ProfileRecord, highCreditCap), 1);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, reserved3b64), 9);
    // Both figures are scaled by three halves: 300 becomes 450 and 240 becomes 360.
    PutAt<int32_t>(plain, offsetof(ProfileRecord, bonusLevelsPlayed), 300);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, perfectBonusLevels), 240);
    const size_t copy = offsetof(ProfileRecord, settingsCopy);
    PutAt<uint8_t>(plain, copy + offsetof(Settings, reserved5f1), 1);
    PutAt<uint8_t>(plain, copy + offsetof(Settings, windowed), 0);
    // Every secret flag is set. After the upgrade, counting from 1, only flag 26 and those above
    // 30 remain.
    std::memset(plain.data() + offsetof(ProfileRecord, secretFound), 1, kProfileSecretFlags);
    fixture::WriteFileBytes(fixture::ProfileFile(0), Compressed(plain));

    ASSERT_EQ(LoadAllProfiles(), 1);
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.version, 7);
    EXPECT_STREQ(r.name, "Old Five");
    EXPECT_EQ(r.highScore, 777);
    EXPECT_EQ(r.mostMoney, 0);
    EXPECT_EQ(r.mostSecretsInOneGame, 0);
    EXPECT_EQ(r.shields, 0);
    EXPECT_EQ(r.shieldOrder[0], 0);
    EXPECT_EQ(r.shieldOrderCount, 0);
    EXPECT_EQ(r.highCreditCap, 0);
    EXPECT_EQ(r.reserved3b64, 0);
    EXPECT_EQ(r.settingsCopy.reserved5f1, 0);
    EXPECT_EQ(r.settingsCopy.windowed, 0) << "the settings are kept";
    // The upgrade writes 0xFF into the first 16 bytes of reserved160 and zeros into the other 16.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(r.settingsCopy.reserved160[i], i < 16 ? 0xFF : 0x00) << i;
    }
    for (int pos = 1; pos <= kProfileSecretFlags; ++pos) {
        EXPECT_EQ(r.secretFound[pos - 1], pos == 26 || pos > 30 ? 1 : 0) << pos;
    }
    EXPECT_EQ(r.bonusLevelsPlayed, 450);
    EXPECT_EQ(r.perfectBonusLevels, 360);
    // The file's id of 1000 is replaced by a new id from 1 to kMaxRecordId, yet no id change is
    // recorded for version 5.
    EXPECT_NE(r.profileId, 1000);
    EXPECT_GE(r.profileId, 1);
    EXPECT_LE(r.profileId, kMaxRecordId);
    EXPECT_EQ(g_profileIdChangeCount, 0) << "version 5 keeps its hiscore entries";
}

TEST_F(ProfileStoreTest, TheShorterVersionFiveLayoutMapsItsFieldsDown)
{
    Bytes plain = PlainImage(kProfileImageSizeV5Short, 5);
    // The image is cleared from byte 5724 to its end, so only the values placed below are non-zero
    // there.
    std::memset(plain.data() + 5724, 0, plain.size() - 5724);
    std::strcpy(reinterpret_cast<char*>(plain.data() + offsetof(ProfileRecord, name)), "Short Five");
    PutAt<int64_t>(plain, offsetof(ProfileRecord, highScore), 888);
    const size_t copy = offsetof(ProfileRecord, settingsCopy);
    // musicVolume is written at its current offset and still reads back as 66 after the upgrade.
    PutAt<int32_t>(plain, copy + offsetof(Settings, musicVolume), 66);
    // reserved5f1, renderer, songsRandom, windowed six bytes lower
    const uint8_t windowBytes[4] = {1, 3, 0, 0};
    std::memcpy(plain.data() + copy + offsetof(Settings, reserved5f1) - 6, windowBytes, 4);
    // joyPauseButton and joyProfileButton eight bytes lower
    const int32_t buttons[8] = {64, 64, 0, 0, 128, 128, 0, 0};
    // After loading, the first two pause entries hold 64 and the first two profile entries hold
    // 128.
    std::memcpy(plain.data() + copy + offsetof(Settings, joyPauseButton) - 8, buttons, sizeof buttons);
    const int16_t order[7] = {2, 8, 0, 0, 0, 0, 2};
    // Seven 16-bit values are written as one block 8 bytes lower. Read back, shieldOrder starts 2,
    // 8 and the count is 2.
    std::memcpy(plain.data() + offsetof(ProfileRecord, shieldOrder) - 8, order, sizeof order);
    PutAt<uint8_t>(plain, offsetof(ProfileRecord, highCreditCap) - 8, 1);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, reserved3b64) - 8, 9);
    // In this layout the id keeps its file value of 55555 through the upgrade.
    PutAt<int64_t>(plain, offsetof(ProfileRecord, profileId) - 8, 55555);
    fixture::WriteFileBytes(fixture::ProfileFile(0), Compressed(plain));

    ASSERT_EQ(LoadAllProfiles(), 1);
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.version, 7);
    EXPECT_STREQ(r.name, "Short Five");
    EXPECT_EQ(r.highScore, 888);
    EXPECT_EQ(r.settingsCopy.musicVolume, 66);
    // The upgraded settings copy carries format version 120.
    EXPECT_EQ(r.settingsCopy.formatVersion, 120);
    EXPECT_EQ(r.settingsCopy.reserved5f1, 1);
    EXPECT_EQ(r.settingsCopy.renderer, 3);
    EXPECT_EQ(r.settingsCopy.songsRandom, 0);
    EXPECT_EQ(r.settingsCopy.windowed, 0);
    EXPECT_EQ(r.settingsCopy.joyPauseButton[0], 64);
    EXPECT_EQ(r.settingsCopy.joyPauseButton[1], 64);
    EXPECT_EQ(r.settingsCopy.joyProfileButton[0], 128);
    EXPECT_EQ(r.settingsCopy.joyProfileButton[1], 128);
    EXPECT_EQ(r.settingsCopy.pauseKey[0], 0) << "fields the short layout lacked are 0";
    EXPECT_EQ(r.settingsCopy.profileKey[1], 0);
    EXPECT_EQ(r.settingsCopy.alienGfxBuffers, 5) << "a 0 there is brought into range";
    EXPECT_EQ(r.shieldOrder[0], 2);
    EXPECT_EQ(r.shieldOrder[1], 8);
    EXPECT_EQ(r.shieldOrderCount, 2);
    EXPECT_EQ(r.highCreditCap, 1);
    EXPECT_EQ(r.reserved3b64, 9);
    EXPECT_EQ(r.profileId, 55555);
}

TEST_F(ProfileStoreTest, VersionZeroPassesEveryStep)
{
    // A version 0 image runs through every upgrade step in turn.
    Bytes plain = PlainImage(kProfileImageSizeV5, 0);
    // Worked values: 50000 levels played read back as 20000; a score of 5 and 9 hits become 0; a
    // fastest level of 100 becomes kNoFastestTime. ranksAvailable goes from 30 to 20, while
    // reservedC4 reads 30 and reservedC0 reads 0.
    PutAt<int32_t>(plain, offsetof(ProfileRecord, totalLevelsPlayed), 50000);
    PutAt<int64_t>(plain, offsetof(ProfileRecord, highScore), 5);
    PutAt<int64_t>(plain, offsetof(ProfileRecord, fastestLevel), 100);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, ranksAvailable), 30);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, reservedC4), 1);
    PutAt<int16_t>(plain, offsetof(ProfileRecord, reservedC0), 4);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, totalHits), 9);
    std::memset(plain.data() + offsetof(ProfileRecord, secretFound), 1, kProfileSecretFlags);
    fixture::WriteFileBytes(fixture::ProfileFile(0), Compressed(plain));

    ASSERT_EQ(LoadAllProfiles(), 1);
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.version, 7);
    EXPECT_EQ(r.totalLevelsPlayed, 20000);
    EXPECT_EQ(r.highScore, 0);
    EXPECT_EQ(r.totalHits, 0);
    EXPECT_EQ(r.fastestLevel, kNoFastestTime);
    EXPECT_EQ(r.ranksAvailable, 20);
    EXPECT_EQ(r.reservedC4, 30);
    EXPECT_EQ(r.reservedC0, 0);
    // Unlike the version 5 upgrade, only flag 26 is kept here, and the flags above 30 are cleared
    // as well.
    for (int pos = 1; pos <= kProfileSecretFlags; ++pos) {
        EXPECT_EQ(r.secretFound[pos - 1], pos == 26 ? 1 : 0) << pos;
    }
}

TEST_F(ProfileStoreTest, VersionThreeCapsItsRanksAndStage)
{
    // For version 3: ranks of 30 become 22, 100000 levels played become 95000, shield stage 3
    // becomes 1, and a hit percent of 50 becomes 0.
    Bytes plain = PlainImage(kProfileImageSizeV5Short, 3);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, highestRank), 30);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, ranksAvailable), 30);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, totalLevelsPlayed), 100000);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, shieldStage), 3);
    PutAt<int32_t>(plain, offsetof(ProfileRecord, bestHitPercent), 50);
    fixture::WriteFileBytes(fixture::ProfileFile(0), Compressed(plain));
    ASSERT_EQ(LoadAllProfiles(), 1);
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.highestRank, 22);
    EXPECT_EQ(r.ranksAvailable, 22);
    EXPECT_EQ(r.totalLevelsPlayed, 95000);
    EXPECT_EQ(r.shieldStage, 1);
    EXPECT_EQ(r.bestHitPercent, 0);
}

struct IdCase {
    const char* title;
    int version;
    size_t size;
    // Whether the old id recorded for the change is the 4444 stored in the file.
    bool oldIdIsTheFilesId;
};

const IdCase kIdCases[] = {
    {"version 4, longer layout", 4, kProfileImageSizeV5, true},
    {"version 4, shorter layout", 4, kProfileImageSizeV5Short, true},
    {"version 3 draws its own id first", 3, kProfileImageSizeV5, false},
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.title; }

class IdChangeTest : public ProfileStoreTest, public ::testing::WithParamInterface<IdCase> {};

TEST_P(IdChangeTest, AnUpgradeRecordsItsIdPairAndWritesNoHiscoreFile)
{
    const IdCase& c = GetParam();
    Bytes plain = PlainImage(c.size, c.version);
    // The shorter layout keeps the id 8 bytes lower.
    const size_t idAt = offsetof(ProfileRecord, profileId) - (c.size == kProfileImageSizeV5Short ? 8 : 0);
    PutAt<int64_t>(plain, idAt, 4444);
    fixture::WriteFileBytes(fixture::ProfileFile(0), Compressed(plain));

    ASSERT_EQ(LoadAllProfiles(), 1);
    const int64_t id = GetProfileId(0);
    // Exactly one id change is recorded. Its new id is the profile's final one, which is not 4444;
    // for version 3 the recorded old id is not 4444 either.
    ASSERT_EQ(g_profileIdChangeCount, 1);
    EXPECT_EQ(g_profileIdChanges[0].newId, id) << "the entries follow the profile's final id";
    EXPECT_NE(id, 4444);
    EXPECT_EQ(g_profileIdChanges[0].oldId == 4444, c.oldIdIsTheFilesId);

    // Only the profiles folder and the debug log may be in the user folder, which shows the
    // upgrade wrote no hiscore file.
    std::set<std::string> entries;
    for (const auto& e : fs::directory_iterator(GameUserFolder())) {
        entries.insert(e.path().filename().string());
    }
    EXPECT_EQ(entries, (std::set<std::string>{"profiles", "valkoren.dbg"})) << "no hiscore file is written";
}

INSTANTIATE_TEST_SUITE_P(Versions, IdChangeTest, ::testing::ValuesIn(kIdCases), TitleOf<IdCase>);

// ---- Range checks

struct FieldCase {
    const char* title;
    const char* logged;  // what the log line names
    // Puts one field, or a related pair, out of range in a valid record.
    void (*spoil)(ProfileRecord&);
    // True when the loaded record holds the expected replacement value.
    bool (*mended)(const ProfileRecord&);
};

// Worked cases: shields of 64|1 keep only 1. perfectBonusLevels of 5 against 4 played becomes 0,
// and the played count stays. A name filling all its bytes reads as 29 'A's. musicVolume 300
// becomes 179. An id of 0 or kMaxRecordId + 1 is drawn again in range. Settings fields log under
// "Settings (profile 0)" instead of "Profile 0".
const FieldCase kFieldCases[] = {
    {"highestRank", "Profile 0: highestRank", [](ProfileRecord& r) { r.highestRank = 33; },
     [](const ProfileRecord& r) { return r.highestRank == 0; }},
    {"highestRank2", "Profile 0: highestRank", [](ProfileRecord& r) { r.highestRank = -1; },
     [](const ProfileRecord& r) { return r.highestRank == 0; }},
    {"ranksAvailable", "Profile 0: ranksAvailable", [](ProfileRecord& r) { r.ranksAvailable = 19; },
     [](const ProfileRecord& r) { return r.ranksAvailable == 20; }},
    {"ranksAvailable2", "Profile 0: ranksAvailable", [](ProfileRecord& r) { r.ranksAvailable = 33; },
     [](const ProfileRecord& r) { return r.ranksAvailable == 20; }},
    {"fastestLevel", "Profile 0: fastestLevel", [](ProfileRecord& r) { r.fastestLevel = -1; },
     [](const ProfileRecord& r) { return r.fastestLevel == kNoFastestTime; }},
    {"fastestStorm", "Profile 0: fastestStorm", [](ProfileRecord& r) { r.fastestStorm = INT64_MIN; },
     [](const ProfileRecord& r) { return r.fastestStorm == kNoFastestTime; }},
    {"highScore", "Profile 0: highScore", [](ProfileRecord& r) { r.highScore = -5; },
     [](const ProfileRecord& r) { return r.highScore == 0; }},
    {"mostMoney", "Profile 0: mostMoney", [](ProfileRecord& r) { r.mostMoney = -5; },
     [](const ProfileRecord& r) { return r.mostMoney == 0; }},
    {"totalPlayTime", "Profile 0: totalPlayTime", [](ProfileRecord& r) { r.totalPlayTime = -1; },
     [](const ProfileRecord& r) { return r.totalPlayTime == 0; }},
    {"totalLevelsPlayed", "Profile 0: totalLevelsPlayed", [](ProfileRecord& r) { r.totalLevelsPlayed = INT32_MIN; },
     [](const ProfileRecord& r) { return r.totalLevelsPlayed == 0; }},
    {"totalShotsFired", "Profile 0: totalShotsFired", [](ProfileRecord& r) { r.totalShotsFired = -2; },
     [](const ProfileRecord& r) { return r.totalShotsFired == 0; }},
    {"scoreAtLevel100", "Profile 0: scoreAtLevel100", [](ProfileRecord& r) { r.scoreAtLevel100 = -2; },
     [](const ProfileRecord& r) { return r.scoreAtLevel100 == 0; }},
    {"secretFound4", "Profile 0: secretFound[4]", [](ProfileRecord& r) { r.secretFound[3] = 2; },
     [](const ProfileRecord& r) { return r.secretFound[3] == 0; }},
    {"mostSecretsInOneGame", "Profile 0: mostSecretsInOneGame", [](ProfileRecord& r) { r.mostSecretsInOneGame = 31; },
     [](const ProfileRecord& r) { return r.mostSecretsInOneGame == 0; }},
    {"perfectBonusLevels", "Profile 0: perfectBonusLevels",
     [](ProfileRecord& r) {
         r.bonusLevelsPlayed = 4;
         r.perfectBonusLevels = 5;
     },
     [](const ProfileRecord& r) { return r.perfectBonusLevels == 0 && r.bonusLevelsPlayed == 4; }},
    {"shields", "Profile 0: shields", [](ProfileRecord& r) { r.shields = 64 | 1; },
     [](const ProfileRecord& r) { return r.shields == 1; }},
    {"bestHitPercent", "Profile 0: bestHitPercent", [](ProfileRecord& r) { r.bestHitPercent = 101; },
     [](const ProfileRecord& r) { return r.bestHitPercent == 0; }},
    {"voicePack", "Profile 0: voicePack", [](ProfileRecord& r) { r.voicePack = 100; },
     [](const ProfileRecord& r) { return r.voicePack == 0; }},
    {"shieldStage", "Profile 0: shieldStage", [](ProfileRecord& r) { r.shieldStage = 4; },
     [](const ProfileRecord& r) { return r.shieldStage == 0; }},
    {"shieldOrderState", "Profile 0: shieldOrderState", [](ProfileRecord& r) { r.shieldOrderState = 3; },
     [](const ProfileRecord& r) { return r.shieldOrderState == -1; }},
    {"shieldOrderState2", "Profile 0: shieldOrderState", [](ProfileRecord& r) { r.shieldOrderState = 32; },
     [](const ProfileRecord& r) { return r.shieldOrderState == -1; }},
    {"shieldOrder2", "Profile 0: shieldOrder[2]", [](ProfileRecord& r) { r.shieldOrder[2] = 3; },
     [](const ProfileRecord& r) { return r.shieldOrder[2] == 0; }},
    {"shieldOrderCount", "Profile 0: shieldOrderCount", [](ProfileRecord& r) { r.shieldOrderCount = 7; },
     [](const ProfileRecord& r) { return r.shieldOrderCount == 0; }},
    {"savesLeft", "Profile 0: savesLeft", [](ProfileRecord& r) { r.savesLeft = -1; },
     [](const ProfileRecord& r) { return r.savesLeft == 0; }},
    {"savesLeft2", "Profile 0: savesLeft", [](ProfileRecord& r) { r.savesLeft = 6; },
     [](const ProfileRecord& r) { return r.savesLeft == 0; }},
    {"easyProfile", "Profile 0: easyProfile", [](ProfileRecord& r) { r.easyProfile = 2; },
     [](const ProfileRecord& r) { return r.easyProfile == 0; }},
    {"highCreditCap", "Profile 0: highCreditCap", [](ProfileRecord& r) { r.highCreditCap = 9; },
     [](const ProfileRecord& r) { return r.highCreditCap == 0; }},
    {"profileId", "Profile 0: profileId", [](ProfileRecord& r) { r.profileId = 0; },
     [](const ProfileRecord& r) { return r.profileId >= 1 && r.profileId <= kMaxRecordId; }},
    {"profileId2", "Profile 0: profileId", [](ProfileRecord& r) { r.profileId = kMaxRecordId + 1; },
     [](const ProfileRecord& r) { return r.profileId >= 1 && r.profileId <= kMaxRecordId; }},
    {"name", "Profile 0: name", [](ProfileRecord& r) { std::memset(r.name, 'A', sizeof r.name); },
     [](const ProfileRecord& r) { return std::string(r.name) == std::string(29, 'A'); }},
    {"musicVolume", "Settings (profile 0): musicVolume", [](ProfileRecord& r) { r.settingsCopy.musicVolume = 300; },
     [](const ProfileRecord& r) { return r.settingsCopy.musicVolume == 179; }},
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.title; }

class FieldRangeTest : public ProfileStoreTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRangeTest, AFieldOutOfRangeBecomesItsDefaultWithOneLogLine)
{
    const FieldCase& c = GetParam();
    ProfileRecord r = fixture::ValidRecord("Ranged");
    // A password is set so the log can be searched for it after the field is replaced.
    std::memcpy(r.password, "HUNTER2", 7);
    c.spoil(r);
    fixture::WriteProfileFixture(0, r);

    ASSERT_EQ(LoadAllProfiles(), 1);
    EXPECT_TRUE(c.mended(fixture::ReadProfileFixture(0))) << c.logged;
    const std::string log = fixture::DebugLogText();
    EXPECT_EQ(fixture::CountOccurrences(log, c.logged), 1) << log;
    // A record field gives exactly one "Profile 0: " line; a field in the settings copy, such as
    // musicVolume, gives none.
    EXPECT_EQ(fixture::CountOccurrences(log, "Profile 0: "), std::string(c.logged).starts_with("Profile") ? 1 : 0);
    EXPECT_EQ(log.find("HUNTER2"), std::string::npos) << "the password is never logged";
    EXPECT_FALSE(fs::exists(fixture::ProfilesFolder() / "profile000.acc.bad")) << "only the field is replaced";
    // For the name case, the in-memory name is checked too.
    if (std::string(c.logged) == "Profile 0: name") {
        EXPECT_EQ(std::string(GetProfileName(0)), std::string(29, 'A'));
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldRangeTest, ::testing::ValuesIn(kFieldCases), TitleOf<FieldCase>);

TEST_F(ProfileStoreTest, AThirtyByteNameReadsAsTwentyNineCharactersEvenUnchecked)
{
    // The globals are set by hand, skipping LoadAllProfiles and its range checks, before
    // EncodeProfileSlot writes slot 0.
    g_profileCount = 1;
    g_profileRecord = fixture::ValidRecord("x");
    std::memset(g_profileRecord.name, 'B', sizeof g_profileRecord.name);
    ASSERT_TRUE(EncodeProfileSlot(0));
    // Even with no zero byte anywhere in the name, the name read back stops at 29 characters.
    EXPECT_EQ(std::string(GetProfileName(0)), std::string(29, 'B'));
}

}  // namespace
