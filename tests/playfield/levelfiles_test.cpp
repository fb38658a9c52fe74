/*
 * Exercises the level-file loader against real files on disk. Each test points the game's data
 * folder at a scratch directory under HOME and writes wave and level files into it with Put. It
 * then runs one loader entry point and checks the globals that entry point fills and the lines it
 * writes to the debug log. Wave and Level make sample files that differ only in one tagged
 * integer, so a test can tell which file ended up in which slot. The last test runs GameMain for a
 * single main-loop pass to check that start-up loads the waves before it logs its InitApplication
 * line.
 */
#include "playfield/levelfiles.h"

#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "platform/system.h"
#include "platform/window.h"

#include "level_fixture.h"
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A data folder of its own, with a fresh debug log, for every test.
class LevelFilesTest : public ::testing::Test {
protected:
    // The folder is passed with a trailing slash, and ASSERT_TRUE stops the test here if the user
    // folder cannot be made, before any log is created.
    void SetUp() override
    {
        root_ = fs::path(std::getenv("HOME")) / "gamedir";
        fs::create_directories(root_ / "data");
        SysSetDataFolderForTesting((root_.string() + "/").c_str());
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
    }
    // Clears the override so code run after this test no longer resolves files inside the scratch
    // folder.
    void TearDown() override { SysSetDataFolderForTesting(nullptr); }

    // Writes bytes to root_/name and replaces any file already there, so a test may rewrite a file
    // between two loads.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Loose files sit in the game's folder; the pack has none of them.
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Reads the whole debug log from the user folder as it stands now, so each call sees every
    // line written so far in this test.
    static std::string Log()
    {
        std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Counts the lines that contain part anywhere, not exact matches; tests use it to check that a
    // refusal is logged once and that nothing else was refused.
    static int CountLines(const std::string& text, const std::string& part)
    {
        int n = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            n += line.find(part) != std::string::npos;
        }
        return n;
    }

    // A wave whose first point's duration tells the files apart.
    static std::vector<uint8_t> Wave(int tag)
    {
        std::vector<uint8_t> b = fixture::SampleWave();
        // Points start at offset 36 and duration is the fifth 4-byte field of a point, which gives
        // 36 + 16.
        fixture::PutI32(b, 36 + 16, tag);
        return b;
    }
    // A valid level whose first reserved integer tells the files apart.
    static std::vector<uint8_t> Level(int tag)
    {
        std::vector<uint8_t> b = fixture::SampleLevel();
        fixture::PutI32(b, 88, tag);
        return b;
    }

    // Scratch game folder under HOME; the data subfolder is created, but test files are written
    // directly into root_.
    fs::path root_;
};

// ---------------------------------------------------------------------------
// Attack waves

TEST_F(LevelFilesTest, AttackWavesCloseUpOverMissingAndRefusedFiles)
{
    // File 001 and 003 are good, 005 is cut to 3000 of its 3040 bytes, 007 has point count 151 at
    // offset 3036, 008 is too long, and 050 is the last number read.
    Put("att001.swd", Wave(101));
    Put("att003.swd", Wave(103));
    std::vector<uint8_t> shortWave = Wave(105);
    shortWave.resize(3000);
    Put("att005.swd", shortWave);
    std::vector<uint8_t> badCount = Wave(107);
    fixture::PutI32(badCount, 3036, 151);
    Put("att007.swd", badCount);
    std::vector<uint8_t> longWave = Wave(108);
    longWave.resize(5000);
    Put("att008.swd", longWave);
    Put("att050.swd", Wave(150));
    Put("att051.swd", Wave(151));  // past the numbers read

    // Numbers 002, 004, 006 and 009 to 049 have no file; the loader skips gaps and refusals and
    // packs the good waves into consecutive slots, so waves 101, 103 and 150 land in slots 0, 1
    // and 2.
    LoadAttackWaves();

    ASSERT_EQ(g_attackWaveCount, 3);
    EXPECT_EQ(g_attackWaves[0].points[0].duration, 101);
    EXPECT_EQ(g_attackWaves[1].points[0].duration, 103);
    EXPECT_EQ(g_attackWaves[2].points[0].duration, 150);
    EXPECT_EQ(g_attackWaves[2].pointCount, 3);
    // Point 3 of wave 150 lies past its count of 3 and must read as zero.
    EXPECT_EQ(g_attackWaves[2].points[3], FilePathPoint{});
    EXPECT_EQ(g_attackWaves[3], AttackWave{}) << "the refused files leave nothing behind";

    const std::string log = Log();
    EXPECT_EQ(CountLines(log, "att005.swd refused: size 3000 bytes, expected 3040"), 1) << log;
    EXPECT_EQ(CountLines(log, "att007.swd refused: point count 151"), 1) << log;
    EXPECT_EQ(CountLines(log, "att008.swd refused: it cannot be read or is longer than 3040 bytes"), 1) << log;
    // Exactly three lines mention a refusal, so the absent numbers produce no log lines at all.
    EXPECT_EQ(CountLines(log, "refused"), 3) << "missing wave files are not errors:\n" << log;
}

TEST_F(LevelFilesTest, WithoutWaveFilesWaveZeroIsAllZero)
{
    // Stale values are seeded first to show that LoadAttackWaves clears the count and wave 0 even
    // when it finds no files.
    g_attackWaveCount = 7;
    g_attackWaves[0].pointCount = 5;
    g_attackWaves[0].points[0].duration = 9;
    LoadAttackWaves();
    EXPECT_EQ(g_attackWaveCount, 0);
    EXPECT_EQ(g_attackWaves[0], AttackWave{});
}

// ---------------------------------------------------------------------------
// Counting the numbered levels

TEST_F(LevelFilesTest, TimeTrialCountStopsAtTheFirstMissingNumber)
{
    // With no files at all the count is 0 and the call returns false; with at least one file it
    // returns true.
    EXPECT_FALSE(CountTimeTrialLevels());
    EXPECT_EQ(g_timeTrialLevelCount, 0);

    Put("timetrial_01.lvd", Level(1));
    Put("timetrial_02.lvd", Level(2));
    EXPECT_TRUE(CountTimeTrialLevels());
    EXPECT_EQ(g_timeTrialLevelCount, 2);

    // Counting runs 01, 02, ... and stops at the first missing number, so 04 is never reached.
    Put("timetrial_04.lvd", Level(4));  // 03 is missing
    EXPECT_TRUE(CountTimeTrialLevels());
    EXPECT_EQ(g_timeTrialLevelCount, 2);
    EXPECT_EQ(CountLines(Log(), "refused"), 0) << "a missing number ends the count quietly";
}

TEST_F(LevelFilesTest, ARefusedLevelFileEndsTheCountWithALogLine)
{
    Put("malfunction_01.lvd", Level(1));
    std::vector<uint8_t> bad = Level(2);
    // Offset 4 holds the formation count; 30 is past the limit of 25, so file 02 is refused and
    // the count stays at 1 even though 03 is valid.
    fixture::PutI32(bad, 4, 30);
    Put("malfunction_02.lvd", bad);
    Put("malfunction_03.lvd", Level(3));
    CountMalfunctionLevels();
    EXPECT_EQ(g_malfunctionLevelCount, 1);
    EXPECT_EQ(CountLines(Log(), "malfunction_02.lvd refused: formation count 30 is outside 0..25"), 1) << Log();
}

TEST_F(LevelFilesTest, MalfunctionCountStartsAtOneAndEndsAtFifty)
{
    Put("malfunction_00.lvd", Level(0));
    CountMalfunctionLevels();
    EXPECT_EQ(g_malfunctionLevelCount, 0) << "number 00 is not a level";

    // Fifty-one consecutive files are written, yet the count caps at 50.
    for (int n = 1; n <= 51; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "malfunction_%02d.lvd", n);
        Put(name, Level(n));
    }
    CountMalfunctionLevels();
    EXPECT_EQ(g_malfunctionLevelCount, 50);
}

// ---------------------------------------------------------------------------
// Reading one level

TEST_F(LevelFilesTest, LevelFileNamesFollowTheirKinds)
{
    char name[64];
    // Classic names pad the number to three digits and the other kinds to two; 100 still fits in
    // three.
    LevelFileName(LEVELFILE_CLASSIC, 7, name, sizeof name);
    EXPECT_STREQ(name, "classic_level_007.lvd");
    LevelFileName(LEVELFILE_CLASSIC, 100, name, sizeof name);
    EXPECT_STREQ(name, "classic_level_100.lvd");
    LevelFileName(LEVELFILE_TIME_TRIAL, 3, name, sizeof name);
    EXPECT_STREQ(name, "timetrial_03.lvd");
    LevelFileName(LEVELFILE_MALFUNCTION, 12, name, sizeof name);
    EXPECT_STREQ(name, "malfunction_12.lvd");
}

TEST_F(LevelFilesTest, LoadingALevelFillsTheBufferTheLiveLevelAndTheNames)
{
    // Level(42) puts 42 in reserved[0], which is read back below to prove that these exact bytes
    // were parsed.
    const std::vector<uint8_t> bytes = Level(42);
    Put("classic_level_007.lvd", bytes);
    std::array<AlienGfxNames, kAlienGfxSlots> names;
    ASSERT_TRUE(LoadLevelFile(LEVELFILE_CLASSIC, 7, names));
    // The raw file lands unchanged in g_levelFileBuffer, while g_level holds the parsed live form,
    // where fixed-point 256 has become 1.0.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), g_levelFileBuffer.begin()));
    EXPECT_EQ(g_level.kind, LEVEL_SWARM);
    EXPECT_EQ(g_level.reserved[0], 42);
    EXPECT_FLOAT_EQ(g_level.formations[0].startVx, 1.0f);
    EXPECT_STREQ(g_level.name.data(), "Deep Space");
    // names[i] follows the level's graphic name i: gfx\alien01.tga gives the sheet alien01.tga,
    // the flash mask alien01_mask.tga and the stem alien01; slot 2 has no name, so all three stay
    // empty.
    EXPECT_STREQ(names[0].sheet.data(), "alien01.tga");
    EXPECT_STREQ(names[0].flash.data(), "alien01_mask.tga");
    EXPECT_STREQ(names[0].stem.data(), "alien01");
    EXPECT_STREQ(names[1].sheet.data(), "alien02.tga");
    EXPECT_EQ(names[2], AlienGfxNames{});
    EXPECT_EQ(CountLines(Log(), "refused"), 0);
}

TEST_F(LevelFilesTest, AMissingOrRefusedLevelBecomesTheEmptyLevelNotThePreviousOne)
{
    // Three failing inputs: a name length byte of 40 against a limit of 35, a number with no file,
    // and a time-trial file cut to 100000 bytes.
    Put("classic_level_001.lvd", Level(1));
    std::vector<uint8_t> bad = Level(2);
    bad[fixture::kName] = 40;
    Put("classic_level_002.lvd", bad);
    std::vector<uint8_t> truncated = Level(3);
    truncated.resize(100000);
    Put("timetrial_01.lvd", truncated);

    std::vector<uint8_t> empty = fixture::MinimalLevel();
    const struct {
        int kind;
        int number;
        const char* logged;
    } cases[] = {
        {LEVELFILE_CLASSIC, 2, "classic_level_002.lvd refused: level name length 40 is outside 0..35"},
        {LEVELFILE_CLASSIC, 3, "classic_level_003.lvd refused: the file is missing"},
        {LEVELFILE_TIME_TRIAL, 1, "timetrial_01.lvd refused: size 100000 bytes, expected 117656"},
    };
    for (const auto& c : cases) {
        std::array<AlienGfxNames, kAlienGfxSlots> names;
        // Each case first loads the good level 1, so there is non-empty state that the failure
        // must replace rather than keep.
        ASSERT_TRUE(LoadLevelFile(LEVELFILE_CLASSIC, 1, names));
        ASSERT_EQ(g_level.formationCount, 2);
        EXPECT_FALSE(LoadLevelFile(c.kind, c.number, names)) << c.logged;
        // On failure the buffer holds the empty level's file image, the same bytes as
        // MinimalLevel, not level 1's bytes.
        EXPECT_TRUE(std::equal(empty.begin(), empty.end(), g_levelFileBuffer.begin())) << c.logged;
        EXPECT_EQ(g_level.kind, LEVEL_FORMATION);
        EXPECT_EQ(g_level.formationCount, 0);
        EXPECT_EQ(g_level.groups[1].count, 0);
        EXPECT_STREQ(g_level.name.data(), "");
        for (const AlienGfxNames& n : names) {
            EXPECT_EQ(n, AlienGfxNames{});
        }
        EXPECT_EQ(CountLines(Log(), c.logged), 1) << Log();
        // What the cache would file for it parses as the empty level.
        EXPECT_TRUE(ParseLevelImage());
        EXPECT_EQ(g_level.formationCount, 0);
    }
    // The successful loads of level 1 add no refusal lines, so the total equals the three cases.
    EXPECT_EQ(CountLines(Log(), "refused"), 3) << Log();
}

TEST_F(LevelFilesTest, ParseLevelImageRefusesACorruptBuffer)
{
    const std::vector<uint8_t> bytes = Level(5);
    // ParseLevelImage reads g_levelFileBuffer directly, so copying the sample bytes in is enough
    // to give it input.
    std::copy(bytes.begin(), bytes.end(), g_levelFileBuffer.begin());
    ASSERT_TRUE(ParseLevelImage());
    EXPECT_EQ(g_level.formationCount, 2);
    // Slot 9 is past the accepted range; the parse fails and resets g_level to the empty level,
    // clearing the two formations decoded a moment earlier.
    g_levelFileBuffer[fixture::Entry(0, 0, 2)] = 9;  // an entry's graphic slot
    EXPECT_FALSE(ParseLevelImage());
    EXPECT_EQ(g_level.kind, LEVEL_FORMATION);
    EXPECT_EQ(g_level.formationCount, 0);
    EXPECT_EQ(g_level.formations[0].entries[0], FormationEntry{});
    EXPECT_EQ(CountLines(Log(), "Level image refused: formation 0 entry 0: graphic slot 9"), 1) << Log();
}

// ---------------------------------------------------------------------------
// Start-up

int s_passes = 0;
// Used as the main-loop pass hook; it requests quit on the first pass it sees.
void QuitAfterOnePass()
{
    if (++s_passes >= 1) {
        SysRequestQuit();
    }
}

TEST_F(LevelFilesTest, StartUpLoadsTheWavesAndCountsTheLevels)
{
    Put("att002.swd", Wave(2));
    Put("att004.swd", Wave(4));
    Put("malfunction_01.lvd", Level(1));
    Put("timetrial_01.lvd", Level(1));
    Put("timetrial_02.lvd", Level(2));
    Put("timetrial_03.lvd", Level(3));
    fixture::InstallStartupData("gamedir");
    // The counter is a global, so it is reset before each run.
    s_passes = 0;
    g_mainLoopPassHook = QuitAfterOnePass;
    GameMain(0, nullptr);
    // Cleared so the hook does not run in any later GameMain call.
    g_mainLoopPassHook = nullptr;
    EXPECT_EQ(g_attackWaveCount, 2);
    EXPECT_EQ(g_malfunctionLevelCount, 1);
    EXPECT_EQ(g_timeTrialLevelCount, 3);
    const std::string log = Log();
    // The wave line ends in CR LF; finding it before the InitApplication line shows that the waves
    // are loaded earlier in start-up.
    const size_t waves = log.find("Loading of attack patterns is passed...\r\n");
    ASSERT_NE(waves, std::string::npos) << log;
    EXPECT_LT(waves, log.find("InitApplication is passed...")) << log;
}

}  // namespace
