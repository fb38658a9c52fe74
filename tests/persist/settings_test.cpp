/*
 * Exercises the fixed 1592-byte settings image that LoadSettings reads into g_settings and
 * SaveSettings writes back. The tests build images by hand at known offsets, write them to the
 * user folder, load them, and then check four things: the live record, the derived values in
 * g_settingsForProgram, the debug log, and the bytes a save produces. Put and Get read and write
 * host-order values at file offsets. LiveAt reads g_settings at those same offsets, which works
 * only while the record's memory layout mirrors the file. Each fixture test starts with no
 * settings file.
 */
#include "core/settings.h"
#include "persist/settingsfile.h"
#include "platform/window.h"

#include "core/session.h"
#include "engine/debuglog.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Both paths sit in the user folder and are shared by every test, which is why SetUp removes the
// settings file before each one.
fs::path SettingsFile() { return fs::path(GameUserFolder()) / "ValKoren.inf"; }
fs::path LogFile() { return fs::path(GameUserFolder()) / "valkoren.dbg"; }

std::string ReadText(const fs::path& p)
{
    // Binary mode keeps every byte as stored; a file that cannot be opened yields an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Bytes ReadBytes(const fs::path& p)
{
    const std::string s = ReadText(p);
    return Bytes(s.begin(), s.end());
}

void WriteBytes(const fs::path& p, const Bytes& b)
{
    // Truncation matters when a shorter image replaces a longer file, so no old tail survives.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

int CountOccurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search resumes one past each hit, so overlapping matches count; for example "aa" in
    // "aaa" counts 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

template <typename T>
void Put(Bytes& b, size_t offset, T value)
{
    // memcpy allows any offset with no alignment demand and writes in host byte order; nothing
    // checks that offset plus sizeof value fits in the buffer.
    std::memcpy(b.data() + offset, &value, sizeof value);
}

template <typename T>
T Get(const Bytes& b, size_t offset)
{
    T value;
    std::memcpy(&value, b.data() + offset, sizeof value);
    return value;
}

template <typename T>
T LiveAt(size_t offset)
{
    T value;
    // Reads the live record's raw memory at a file offset, so its result means something only
    // while Settings is laid out exactly like the file.
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&g_settings) + offset, sizeof value);
    return value;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT stops the test if the folder is missing; removing the file gives every test the
        // no-file start unless it writes its own image.
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        fs::remove(SettingsFile());
    }
};

// A valid image with a distinct value in every field, reserved areas and the
// unused player entries filled with a pattern, laid out by hand.
Bytes DistinctImage()
{
    // Each byte first gets i*7+3 truncated to a byte, for example offset 10 holds 73, so uncovered
    // bytes are non-zero and differ from their neighbours and any shifted read or write shows up.
    Bytes b(1592);
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Every value here differs from its default in the no-file test's table, except formatVersion,
    // so a field that fell back to its default would be caught.
    Put<int32_t>(b, 36, 123456);             // gamesPlayed
    Put<int32_t>(b, 40, 0);                  // flareEffects
    Put<uint8_t>(b, 44, 2);                  // scrollingBorder
    Put<int32_t>(b, 48, 0x11223344);         // reserved30
    Put<uint8_t>(b, 52, 2);                  // musicMode
    Put<int32_t>(b, 64, 17);                 // musicVolume
    Put<int32_t>(b, 68, 34);                 // effectVolume
    Put<int32_t>(b, 72, 85);                 // difficultyPace
    Put<float>(b, 76, 1234.5f);              // starCount
    Put<uint8_t>(b, 80, 0x5a);               // reserved50
    Put<uint8_t>(b, 81, 1);                  // vsyncOff
    Put<uint8_t>(b, 82, 2);                  // interpolation
    Put<int32_t>(b, 88, 0);                  // voiceMessages
    Put<int32_t>(b, 92, 0x0badf00d);         // reserved5c
    Put<int32_t>(b, 96, 0);                  // collisionMode
    Put<int32_t>(b, 100, 0);                 // starsAsPoints
    Put<int32_t>(b, 104, 77);                // reserved68
    Put<uint8_t>(b, 108, 1);                 // bulletIntensity
    Put<int64_t>(b, 112, 0x0123456789abLL);  // totalPlayTime
    // Players 1 and 2; entries 2 and 3 keep the pattern.
    const size_t keyArrays[] = {136, 152, 168, 184, 200, 216, 232, 1528, 1544};
    // Nine four-entry arrays 16 bytes apart each get two consecutive keys. This makes fireKey
    // 11,12, leftKey 13,14 and so on up to profileKey 27,28.
    int32_t key = 11;
    for (size_t at : keyArrays) {
        Put<int32_t>(b, at, key++);
        Put<int32_t>(b, at + 4, key++);
    }
    Put<int32_t>(b, 120, 2);    // inputDevice[0]
    Put<int32_t>(b, 124, 1);    // inputDevice[1]
    Put<int32_t>(b, 248, 3);    // difficulty
    Put<int32_t>(b, 252, 1);    // backgroundOn
    Put<int32_t>(b, 256, 100);  // backgroundBrightness
    Put<float>(b, 264, 42.0f);  // explosionSparks
    Put<int32_t>(b, 268, 7);    // defaultProfile
    const size_t maskArrays[] = {272, 288, 304, 1560, 1576};
    // Five joystick arrays get successive powers of two starting at 32. This makes joyFireButton
    // 32,64 and joyProfileButton 8192,16384.
    int32_t mask = 32;
    for (size_t at : maskArrays) {
        Put<int32_t>(b, at, mask);
        mask <<= 1;
        Put<int32_t>(b, at + 4, mask);
        mask <<= 1;
    }
    Put<int32_t>(b, 320, 42);      // voicePack
    Put<int32_t>(b, 324, 99);      // voiceVolume
    // This must be 120: the version-119 test shows any other value resets the defaults.
    Put<int32_t>(b, 328, 120);     // formatVersion
    Put<int32_t>(b, 384, 37);      // alienGfxBuffers
    Put<uint8_t>(b, 1521, 0x33);   // reserved5f1
    Put<uint8_t>(b, 1522, 5);      // renderer
    Put<uint8_t>(b, 1523, 0);      // songsRandom
    Put<uint8_t>(b, 1524, 0);      // windowed
    Put<int16_t>(b, 1526, -1234);  // reserved5f6
    return b;
}

// Beyond each field, the derived values are checked too: alienGfxLimit copies alienGfxBuffers
// (37), and sparkBudget is half of 42 sparks, giving 21.
TEST_F(SettingsFileTest, EveryFieldLoadsFromItsOffsetAndSavesBackByteForByte)
{
    const Bytes image = DistinctImage();
    WriteBytes(SettingsFile(), image);
    LoadSettings();

    const Settings& s = g_settings;
    EXPECT_EQ(s.gamesPlayed, 123456);
    EXPECT_EQ(s.flareEffects, 0);
    EXPECT_EQ(s.scrollingBorder, 2);
    EXPECT_EQ(s.musicMode, 2);
    EXPECT_EQ(s.musicVolume, 17);
    EXPECT_EQ(s.effectVolume, 34);
    EXPECT_EQ(s.difficultyPace, 85);
    EXPECT_EQ(s.starCount, 1234.5f);
    EXPECT_EQ(s.vsyncOff, 1);
    EXPECT_EQ(s.interpolation, 2);
    EXPECT_EQ(s.voiceMessages, 0);
    EXPECT_EQ(s.collisionMode, 0);
    EXPECT_EQ(s.starsAsPoints, 0);
    EXPECT_EQ(s.bulletIntensity, 1);
    EXPECT_EQ(s.totalPlayTime, 0x0123456789abLL);
    EXPECT_EQ(s.inputDevice[0], 2);
    EXPECT_EQ(s.inputDevice[1], 1);
    EXPECT_EQ(s.fireKey[0], 11);
    EXPECT_EQ(s.fireKey[1], 12);
    EXPECT_EQ(s.leftKey[0], 13);
    EXPECT_EQ(s.rightKey[0], 15);
    EXPECT_EQ(s.upKey[0], 17);
    EXPECT_EQ(s.downKey[0], 19);
    EXPECT_EQ(s.rocketKey[0], 21);
    EXPECT_EQ(s.spareKey[1], 24);
    EXPECT_EQ(s.pauseKey[0], 25);
    EXPECT_EQ(s.profileKey[1], 28);
    EXPECT_EQ(s.difficulty, 3);
    EXPECT_EQ(s.backgroundOn, 1);
    EXPECT_EQ(s.backgroundBrightness, 100);
    EXPECT_EQ(s.explosionSparks, 42.0f);
    EXPECT_EQ(s.defaultProfile, 7);
    EXPECT_EQ(s.joyFireButton[0], 32);
    EXPECT_EQ(s.joyFireButton[1], 64);
    EXPECT_EQ(s.joyRocketButton[0], 128);
    EXPECT_EQ(s.joySpareButton[1], 1024);
    EXPECT_EQ(s.joyPauseButton[0], 2048);
    EXPECT_EQ(s.joyProfileButton[1], 16384);
    EXPECT_EQ(s.voicePack, 42);
    EXPECT_EQ(s.voiceVolume, 99);
    EXPECT_EQ(s.formatVersion, 120);
    EXPECT_EQ(s.alienGfxBuffers, 37);
    EXPECT_EQ(s.renderer, 5);
    EXPECT_EQ(s.songsRandom, 0);
    EXPECT_EQ(s.windowed, 0);
    EXPECT_EQ(s.reserved5f6, -1234);

    EXPECT_EQ(g_settingsForProgram.showPresets, 0);
    EXPECT_EQ(g_windowedAtStart, 0);
    EXPECT_EQ(g_settingsForProgram.alienGfxLimit, 37);
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 21);
    EXPECT_EQ(CountOccurrences(ReadText(LogFile()), "Settings"), 0) << "a valid file logs nothing";

    ASSERT_TRUE(SaveSettings());
    Bytes expected = image;
    // The image had only the pattern in bytes 0..26 and still loaded cleanly. A save writes this
    // 27-byte header there, NUL included, and every other byte, reserved and pattern alike, must
    // come back unchanged.
    const char header[] = "ValKoren v1.34 Information";
    static_assert(sizeof header == 27);
    std::memcpy(expected.data(), header, sizeof header);
    const Bytes written = ReadBytes(SettingsFile());
    ASSERT_EQ(written.size(), 1592u);
    for (size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i], expected[i]) << "at offset " << i;
    }
    EXPECT_EQ(std::memcmp(g_settings.header, header, sizeof header), 0) << "the live record carries it too";
}

TEST_F(SettingsFileTest, NoFileGivesEveryDefaultAndOffersThePresets)
{
    // With no file the defaults stand and the presets are offered. sparkBudget 10 comes from 20
    // sparks, and alienGfxLimit 5 comes from 5 buffers.
    LoadSettings();
    EXPECT_FALSE(fs::exists(SettingsFile())) << "loading never writes";
    EXPECT_EQ(g_settingsForProgram.showPresets, 1);
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 10);
    EXPECT_EQ(g_settingsForProgram.alienGfxLimit, 5);
    EXPECT_EQ(g_windowedAtStart, 1) << "the first run starts windowed, as the default says";
    EXPECT_FLOAT_EQ(g_session.bombSpeed, 4.3f) << "the default difficulty's parameters";

    // Saved, the defaults are this image (fields without a default are zero).
    ASSERT_TRUE(SaveSettings());
    const Bytes b = ReadBytes(SettingsFile());
    ASSERT_EQ(b.size(), 1592u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "ValKoren v1.34 Information");
    struct I32 {
        size_t offset;
        int32_t value;
    };
    // Offset and value pairs for the int fields of the default record; 268 holds -1,
    // defaultProfile's default.
    const I32 ints[] = {
        {36, 0},    {40, 1},   {48, 0},    {64, 179},  {68, 204},  {72, 60}, {88, 1},    {92, 0},    {96, 3},
        {100, 1},   {104, 1},  {120, 0},   {124, 0},   {136, 9},   {140, 8}, {152, 0},   {156, 65},  {168, 3},
        {172, 67},  {184, 1},  {188, 69},  {200, 2},   {204, 63},  {216, 5}, {220, 6},   {232, 48},  {236, 7},
        {248, 1},   {252, 0},  {256, 55},  {268, -1},  {272, 1},   {276, 1}, {288, 2},   {292, 2},   {304, 4},
        {308, 4},   {320, 1},  {324, 255}, {328, 120}, {348, 0},   {384, 5}, {1528, 40}, {1532, 40}, {1544, 23},
        {1548, 23}, {1560, 8}, {1564, 8},  {1576, 16}, {1580, 16},
    };
    for (const I32& c : ints) {
        EXPECT_EQ(Get<int32_t>(b, c.offset), c.value) << "at offset " << c.offset;
    }
    struct U8 {
        size_t offset;
        uint8_t value;
    };
    // Single-byte fields of the default record, the last four being the flags at 1521 to 1524.
    const U8 bytes[] = {
        {44, 0},  {52, 1},   {80, 1},   {81, 0},   {82, 0},   {108, 0},  {438, 0},  {501, 0},
        {756, 0}, {1011, 0}, {1266, 0}, {1521, 1}, {1522, 1}, {1523, 1}, {1524, 1},
    };
    for (const U8& c : bytes) {
        EXPECT_EQ(b[c.offset], c.value) << "at offset " << c.offset;
    }
    EXPECT_EQ(Get<float>(b, 76), 600.0f);
    EXPECT_EQ(Get<float>(b, 264), 20.0f);
    EXPECT_EQ(Get<int64_t>(b, 112), 0);
    EXPECT_EQ(Get<int16_t>(b, 1526), 0);
}

TEST_F(SettingsFileTest, AShortFileCountsAsMissing)
{
    // One byte under 1592 is refused outright. Nothing is taken over, not even fields without a
    // default, and the presets are offered just as with no file.
    Bytes b = DistinctImage();
    b.resize(1591);
    WriteBytes(SettingsFile(), b);
    LoadSettings();
    EXPECT_EQ(g_settingsForProgram.showPresets, 1);
    EXPECT_EQ(g_settings.musicVolume, 179);
    EXPECT_EQ(g_settings.difficultyPace, 60);
    EXPECT_EQ(g_settings.gamesPlayed, 0) << "nothing of the short file is taken over";
    EXPECT_EQ(g_settings.reserved5f6, 0);
    EXPECT_EQ(g_windowedAtStart, 1);
    EXPECT_EQ(CountOccurrences(ReadText(LogFile()), "too short"), 1);
}

TEST_F(SettingsFileTest, AnotherVersionGivesDefaultsWithoutThePresets)
{
    // Version 119 at offset 328 resets every field that has a default and stamps version 120.
    // Fields without a default keep what was read, and the presets are not offered.
    Bytes b = DistinctImage();
    Put<int32_t>(b, 328, 119);
    WriteBytes(SettingsFile(), b);
    LoadSettings();
    EXPECT_EQ(g_settingsForProgram.showPresets, 0);
    EXPECT_EQ(g_settings.musicVolume, 179);
    EXPECT_EQ(g_settings.difficulty, 1);
    EXPECT_EQ(g_settings.windowed, 1);
    EXPECT_EQ(g_windowedAtStart, 1);
    EXPECT_EQ(g_settings.formatVersion, 120);
    EXPECT_EQ(g_settings.gamesPlayed, 123456) << "a field without a default holds what was read";
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 10);
    EXPECT_EQ(CountOccurrences(ReadText(LogFile()), "version 119"), 1);

    ASSERT_TRUE(SaveSettings());
    // The next save carries the current version, not the 119 that was read.
    EXPECT_EQ(Get<int32_t>(ReadBytes(SettingsFile()), 328), 120);
}

TEST_F(SettingsFileTest, ALongerFileIsAcceptedAndKeepsItsTailOnSave)
{
    Bytes b = DistinctImage();
    // The tail past 1592 gets its own pattern; for example offset 1600 is 0x640, and 0xa0 ^ 0x640
    // truncates to 0xe0.
    b.resize(2000);
    for (size_t i = 1592; i < b.size(); ++i) {
        b[i] = static_cast<uint8_t>(0xa0 ^ i);
    }
    WriteBytes(SettingsFile(), b);
    LoadSettings();
    EXPECT_EQ(g_settingsForProgram.showPresets, 0);
    EXPECT_EQ(g_settings.musicVolume, 17);

    // One changed field shows the save merges the live record into the first 1592 bytes while the
    // 408-byte tail stays as read.
    g_settings.musicVolume = 200;
    ASSERT_TRUE(SaveSettings());
    const Bytes written = ReadBytes(SettingsFile());
    ASSERT_EQ(written.size(), 2000u);
    EXPECT_EQ(Get<int32_t>(written, 64), 200);
    EXPECT_TRUE(std::equal(written.begin() + 1592, written.end(), b.begin() + 1592));
}

TEST_F(SettingsFileTest, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const Bytes old = DistinctImage();
    WriteBytes(SettingsFile(), old);
    LoadSettings();
    g_settings.musicVolume = 1;
    // The disk is full: the write stops before the rename.
    SysFailFileWritesForTesting(true);
    EXPECT_FALSE(SaveSettings());
    SysFailFileWritesForTesting(false);
    // The earlier file is still the exact distinct image, so the failed save replaced nothing.
    EXPECT_EQ(ReadBytes(SettingsFile()), old);
    EXPECT_EQ(CountOccurrences(ReadText(LogFile()), "Could not write the settings file"), 1);
}

// A file that is refused (too short, empty, too large, of another version)
// is kept beside the new one as ".bad", and the log line names it; the next
// save writes a fresh file and leaves the copy alone.
TEST_F(SettingsFileTest, ARefusedFileIsKeptAsBadAndTheLogNamesIt)
{
    // Each case cuts or grows the image to size, stores version at offset 328, and names the
    // fragment its log line must contain.
    struct Case {
        const char* name;
        size_t size;
        int32_t version;
        const char* logged;
    };
    const Case cases[] = {
        {"empty", 0, 120, "too short"},
        {"cut", 800, 120, "too short"},
        {"oversized", kSettingsFileMaxBytes + 1, 120, "larger than"},
        {"wrong version", 1592, -706717427, "version -706717427"},
    };
    const fs::path bad = fs::path(GameUserFolder()) / "ValKoren.inf.bad";
    for (const Case& c : cases) {
        fs::remove(bad);
        Bytes b = DistinctImage();
        Put<int32_t>(b, 328, c.version);
        // Growing fills the new bytes with 0x5a; shrinking to 0 drops even the version written
        // just before.
        b.resize(c.size, 0x5a);
        WriteBytes(SettingsFile(), b);
        // A fresh log for each case, which the exact counts of one rely on.
        CreateDebugLog();
        LoadSettings();
        EXPECT_EQ(g_settings.musicVolume, 179) << c.name;
        // Loading moved the refused file aside and wrote nothing in its place.
        EXPECT_FALSE(fs::exists(SettingsFile())) << c.name;
        EXPECT_EQ(ReadBytes(bad), b) << c.name;
        const std::string log = ReadText(LogFile());
        EXPECT_NE(log.find(SettingsFile().string()), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(CountOccurrences(log, c.logged), 1) << c.name << ": " << log;
        // Saving then writes a fresh version-120 file, while the .bad copy stays byte for byte as
        // it was.
        ASSERT_TRUE(SaveSettings());
        EXPECT_EQ(Get<int32_t>(ReadBytes(SettingsFile()), 328), 120);
        EXPECT_EQ(ReadBytes(bad), b) << c.name;
    }
}

// Not a file at all: a folder or a pipe is set aside (a pipe never holds the
// start), the defaults are used, and a save then writes a file of its own. A
// link to a file is read as the file, and the save replaces the link rather
// than writing through it.
TEST_F(SettingsFileTest, AFolderOrPipeIsSetAsideAndALinkIsReadButNotWrittenThrough)
{
    const fs::path bad = fs::path(GameUserFolder()) / "ValKoren.inf.bad";
    for (const bool pipe : {false, true}) {
        // remove_all, because the folder case leaves a directory at the .bad path.
        fs::remove_all(bad);
        if (pipe) {
            ASSERT_EQ(mkfifo(SettingsFile().c_str(), 0600), 0);
        } else {
            // The folder gets a child, so finding bad/inside confirms the whole folder was moved,
            // not recreated.
            fs::create_directories(SettingsFile() / "inside");
        }
        LoadSettings();
        EXPECT_EQ(g_settings.musicVolume, 179);
        EXPECT_TRUE(pipe ? fs::is_fifo(bad) : fs::is_directory(bad / "inside"));
        ASSERT_TRUE(SaveSettings());
        // symlink_status does not follow links, so this checks that a regular file sits at the
        // path itself.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SettingsFile())));
        // Clears the path so the next case, and the link case after the loop, can create their own
        // entry there.
        fs::remove(SettingsFile());
    }

    // Placed outside the user folder so the test can tell whether a save writes through the link.
    const fs::path outside = fs::path(getenv("HOME")) / "outside.inf";
    const Bytes image = DistinctImage();
    WriteBytes(outside, image);
    fs::create_symlink(outside, SettingsFile());
    LoadSettings();
    EXPECT_EQ(g_settings.musicVolume, 17) << "a link to a file is read";
    g_settings.musicVolume = 5;
    ASSERT_TRUE(SaveSettings());
    // The target is untouched, so the save replaced the link with a new file holding musicVolume
    // 5.
    EXPECT_EQ(ReadBytes(outside), image);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SettingsFile())));
    EXPECT_EQ(Get<int32_t>(ReadBytes(SettingsFile()), 64), 5);
}

// Selects the width and type PutCase and LiveValue use at a case's offset.
enum class Kind { U8, I32, I64, F32 };

struct FieldCase {
    const char* label;  // as the log line names it
    size_t offset;
    Kind kind;
    // A double holds every int32, the int64 -1 and each float value used here exactly, so one type
    // serves all four kinds.
    double bad;
    double expected;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each bad value and what the field holds after loading; a case whose
// expected value equals its bad value is in range and stays, silently.
const FieldCase kFieldCases[] = {
    {"flareEffects", 40, Kind::I32, 2, 1},
    {"scrollingBorder", 44, Kind::U8, 3, 0},
    {"scrollingBorder", 44, Kind::U8, 2, 2},
    {"musicMode", 52, Kind::U8, 3, 1},
    {"musicVolume", 64, Kind::I32, 256, 179},
    {"musicVolume", 64, Kind::I32, -1, 179},
    {"effectVolume", 68, Kind::I32, 300, 204},
    {"difficultyPace", 72, Kind::I32, 200, 60},
    {"difficultyPace", 72, Kind::I32, 49, 60},
    {"difficultyPace", 72, Kind::I32, 90, 90},
    {"difficultyPace", 72, Kind::I32, 50, 50},
    {"starCount", 76, Kind::F32, kNaN, 600},
    {"starCount", 76, Kind::F32, kInf, 600},
    {"starCount", 76, Kind::F32, 49.5, 600},
    {"starCount", 76, Kind::F32, 3000, 3000},
    {"vsyncOff", 81, Kind::U8, 2, 0},
    {"interpolation", 82, Kind::U8, 3, 0},
    {"collisionMode", 96, Kind::I32, 1, 3},
    {"collisionMode", 96, Kind::I32, 0, 0},
    {"bulletIntensity", 108, Kind::U8, 3, 0},
    {"totalPlayTime", 112, Kind::I64, -1, 0},
    {"inputDevice[1]", 124, Kind::I32, 3, 0},
    {"inputDevice[0]", 120, Kind::I32, -1, 0},
    {"fireKey[0]", 136, Kind::I32, 100, 9},
    {"fireKey[1]", 140, Kind::I32, -1, 8},
    {"fireKey[2]", 144, Kind::I32, 5000, 5000},
    {"leftKey[1]", 156, Kind::I32, 1000, 65},
    {"rightKey[0]", 168, Kind::I32, 100, 3},
    {"upKey[1]", 188, Kind::I32, 100, 69},
    {"downKey[0]", 200, Kind::I32, -100, 2},
    {"rocketKey[1]", 220, Kind::I32, 99, 99},
    {"spareKey[0]", 232, Kind::I32, -7, 48},
    {"difficulty", 248, Kind::I32, 4, 1},
    {"difficulty", 248, Kind::I32, -1, 1},
    {"backgroundOn", 252, Kind::I32, 2, 0},
    {"backgroundBrightness", 256, Kind::I32, 50, 55},
    {"backgroundBrightness", 256, Kind::I32, 130, 55},
    {"backgroundBrightness", 256, Kind::I32, 115, 115},
    // Any count the explosions' arithmetic can take is kept as read, below
    // the options' 10 and above their 150 too; only a triple that no longer
    // fits an int is refused.
    {"explosionSparks", 264, Kind::F32, 9, 9},
    {"explosionSparks", 264, Kind::F32, 0, 0},
    {"explosionSparks", 264, Kind::F32, 150, 150},
    {"explosionSparks", 264, Kind::F32, 500, 500},
    {"explosionSparks", 264, Kind::F32, 501, 501},
    {"explosionSparks", 264, Kind::F32, 715827840, 715827840},
    {"explosionSparks", 264, Kind::F32, 715827904, 20},
    {"explosionSparks", 264, Kind::F32, -0.5, 20},
    {"explosionSparks", 264, Kind::F32, kNaN, 20},
    {"explosionSparks", 264, Kind::F32, kInf, 20},
    {"explosionSparks", 264, Kind::F32, -kInf, 20},
    {"defaultProfile", 268, Kind::I32, 10, -1},
    {"defaultProfile", 268, Kind::I32, -2, -1},
    {"defaultProfile", 268, Kind::I32, 9, 9},
    {"joyFireButton[0]", 272, Kind::I32, 0, 1},
    {"joyRocketButton[0]", 288, Kind::I32, -1, -1},
    {"joySpareButton[1]", 308, Kind::I32, 0, 4},
    {"voicePack", 320, Kind::I32, 0, 1},
    {"voicePack", 320, Kind::I32, 100, 1},
    {"voiceVolume", 324, Kind::I32, -5, 255},
    {"alienGfxBuffers", 384, Kind::I32, 0, 5},
    {"alienGfxBuffers", 384, Kind::I32, 101, 5},
    {"alienGfxBuffers", 384, Kind::I32, 100, 100},
    {"renderer", 1522, Kind::U8, 0, 1},
    {"renderer", 1522, Kind::U8, 7, 1},
    {"songsRandom", 1523, Kind::U8, 5, 1},
    {"windowed", 1524, Kind::U8, 2, 1},
    {"pauseKey[0]", 1528, Kind::I32, 100, 40},
    {"profileKey[1]", 1548, Kind::I32, 100, 23},
    {"joyPauseButton[1]", 1564, Kind::I32, 0, 8},
    {"joyProfileButton[0]", 1576, Kind::I32, 0, 16},
};

void PutCase(Bytes& b, const FieldCase& c)
{
    switch (c.kind) {
        case Kind::U8:
            // The casts cannot lose anything for these cases, since each bad value fits its
            // field's type.
            Put<uint8_t>(b, c.offset, static_cast<uint8_t>(c.bad));
            break;
        case Kind::I32:
            Put<int32_t>(b, c.offset, static_cast<int32_t>(c.bad));
            break;
        case Kind::I64:
            Put<int64_t>(b, c.offset, static_cast<int64_t>(c.bad));
            break;
        case Kind::F32:
            // 715827840 is exact as a float, and its triple 2147483520 fits an int. The next float
            // up, 715827904, triples to 2147483712, above INT_MAX, which is why it is the first
            // refused.
            Put<float>(b, c.offset, static_cast<float>(c.bad));
            break;
    }
}

double LiveValue(const FieldCase& c)
{
    switch (c.kind) {
        case Kind::U8:
            // Reads the field back from the live record with the same width it was written.
            return LiveAt<uint8_t>(c.offset);
        case Kind::I32:
            return LiveAt<int32_t>(c.offset);
        case Kind::I64:
            return static_cast<double>(LiveAt<int64_t>(c.offset));
        case Kind::F32:
            return LiveAt<float>(c.offset);
    }
    // Reached only for a value outside the four kinds; NaN then fails any equality check.
    return kNaN;
}

TEST_F(SettingsFileTest, EveryFieldOutOfRangeBecomesItsDefaultWithOneLogLine)
{
    // The base image is the default record's own bytes, so each case's file differs from a valid
    // one in a single field.
    ResetSettingsToDefaults();
    Bytes base(1592);
    std::memcpy(base.data(), &g_settings, base.size());

    // The table marks the edges of the ranges. difficultyPace keeps 50 and 90 but not 49.
    // backgroundBrightness keeps 115 but not 50 or 130. alienGfxBuffers keeps 100 but not 101.
    // Keys keep 99 but not 100, and fireKey[2] is not checked at all.
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(std::string(c.label) + " = " + std::to_string(c.bad));
        Bytes b = base;
        PutCase(b, c);
        WriteBytes(SettingsFile(), b);
        CreateDebugLog();
        LoadSettings();
        EXPECT_EQ(LiveValue(c), c.expected);
        // NaN never equals anything, so the NaN cases count as replaced, as their expected 600 or
        // 20 already say.
        const bool replaced = !(c.bad == c.expected);
        const std::string log = ReadText(LogFile());
        // Exactly one line with the path prefix appears per replacement, and none for in-range
        // values. The label must sit between a space and " = ".
        EXPECT_EQ(CountOccurrences(log, "Settings (" + SettingsFile().string() + "): "), replaced ? 1 : 0) << log;
        if (replaced) {
            EXPECT_EQ(CountOccurrences(log, std::string(" ") + c.label + " = "), 1) << log;
        }
        // A file of the current version never offers the presets, even when fields were replaced.
        EXPECT_EQ(g_settingsForProgram.showPresets, 0);
    }
}

TEST(SettingsValidation, CountsTheFieldsItReplacedAndLeavesAValidRecordAlone)
{
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    ResetSettingsToDefaults();
    Settings copy = g_settings;
    EXPECT_EQ(ValidateSettings(copy, "profile 3"), 0);
    // A record already in range comes back byte for byte unchanged.
    EXPECT_EQ(std::memcmp(&copy, &g_settings, sizeof copy), 0);

    copy.musicVolume = 999;
    copy.starCount = std::numeric_limits<float>::quiet_NaN();
    copy.upKey[0] = 150;
    // Three bad fields give three replacements, each back to its default, upKey[0]'s being 1.
    EXPECT_EQ(ValidateSettings(copy, "profile 3"), 3);
    EXPECT_EQ(copy.musicVolume, 179);
    EXPECT_EQ(copy.starCount, 600.0f);
    EXPECT_EQ(copy.upKey[0], 1);
    EXPECT_EQ(CountOccurrences(ReadText(LogFile()), "Settings (profile 3): "), 3);
}

TEST(SettingsValidation, SparkBudgetIsHalfTheSparksAndAtLeastFive)
{
    // The budget is half the sparks, truncated, with a floor of 5. For example, 13 gives 6.5 and
    // so 6, 21.9 gives 10, 11.9 gives 5.95 and so 5, and NaN also lands on 5.
    const struct {
        float sparks;
        int budget;
    } cases[] = {{9.0f, 5}, {10.0f, 5}, {11.9f, 5}, {13.0f, 6}, {20.0f, 10}, {21.9f, 10}, {150.0f, 75}};
    for (const auto& c : cases) {
        EXPECT_EQ(SparkBudgetForSparks(c.sparks), c.budget) << c.sparks;
    }
    EXPECT_EQ(SparkBudgetForSparks(std::numeric_limits<float>::quiet_NaN()), 5);
}

TEST_F(SettingsFileTest, SparkBudgetFollowsTheLoadedSparks)
{
    Bytes b = DistinctImage();
    Put<float>(b, 264, 150.0f);
    WriteBytes(SettingsFile(), b);
    // The budget is recomputed on each load. 150 sparks give 75, and 9 sparks are kept as read
    // even though that is below the options' minimum, with a budget of 5.
    LoadSettings();
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 75);
    Put<float>(b, 264, 9.0f);
    WriteBytes(SettingsFile(), b);
    LoadSettings();
    EXPECT_EQ(g_settings.explosionSparks, 9.0f);
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 5);
}

}  // namespace
