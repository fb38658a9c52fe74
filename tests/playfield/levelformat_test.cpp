/*
 * Unit tests for the level and attack-wave formats, run on byte vectors in memory with no files.
 * fixture::SampleLevel and SampleWave are hand-built files; PutI32 and PutText patch them at
 * offsets that the fixture's Entry, Point, Formation and similar helpers compute. Reading is
 * checked field by field. Refusals are driven from a table of corruptions, each paired with a
 * piece of the expected reason. Writing is checked byte for byte against the hand-built files and
 * by round trips, and further groups cover deriving picture names from a graphic name and the
 * fixed-point and mirroring conversions.
 */
#include "playfield/levelformat.h"

#include "level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixture::PutI32;
using fixture::PutText;

// Copies the characters up to the first NUL in the array and ignores the bytes after it.
std::string Str(const std::array<char, kGfxNameSize>& a) { return std::string(a.data()); }

// Copies text into a zero-filled GfxName and stops at the array's size; text as long as the array
// leaves no terminator, which the 51-byte case in BaseLengthLimitAndAnUnterminatedName relies on.
GfxName MakeGfxName(const std::string& text)
{
    GfxName name{};
    for (size_t i = 0; i < text.size() && i < name.size(); ++i) {
        name[i] = text[i];
    }
    return name;
}

// ---------------------------------------------------------------------------
// Reading a level file

TEST(LevelFileRead, TakesEveryFieldFromItsDocumentedOffset)
{
    const std::vector<uint8_t> bytes = fixture::SampleLevel();
    auto level = std::make_unique<LevelFileImage>();
    std::string reason;
    // The reason is printed only when parsing fails.
    ASSERT_TRUE(ParseLevelFile(bytes, *level, &reason)) << reason;

    EXPECT_EQ(level->kind, LEVEL_SWARM);
    EXPECT_EQ(level->formationCount, 2);
    EXPECT_EQ(level->groups[1], (AttackerGroup{3, 2, 7, 300, 5}));
    EXPECT_EQ(level->groups[0], AttackerGroup{});
    EXPECT_EQ(level->reserved[0], 11);
    EXPECT_EQ(level->reserved[4], -4);

    const FileFormation& f0 = level->formations[0];
    EXPECT_EQ(f0.x, -100);
    EXPECT_EQ(f0.y, 20);
    EXPECT_EQ(f0.startDelay, 10);
    EXPECT_EQ(f0.delayStep, 8);
    EXPECT_EQ(f0.entryCount, 2);
    // startVx and startVy stay raw fixed-point in the file image: 256 and -128 here, which become
    // 1.0 and -0.5 in the live level.
    EXPECT_EQ(f0.startVx, 256);
    EXPECT_EQ(f0.startVy, -128);
    EXPECT_EQ(f0.groupId, 3);
    EXPECT_EQ(f0.kind, FORMATION_ORDINARY);
    EXPECT_EQ(f0.entries[0], (FormationEntry{-50, 40, 1, 2, 400, 3, 3500, 7}));
    EXPECT_EQ(f0.entries[1], (FormationEntry{50, 40, 6, 9, 401, 4, 0, 0}));
    EXPECT_EQ(level->formations[1].x, 120);
    EXPECT_EQ(level->formations[1].groupId, 24);
    EXPECT_EQ(level->formations[1].entries[0].slot, 3);

    // Paths are indexed by formation: formation 0 uses three points and formation 1 uses one.
    EXPECT_EQ(level->pathPointCounts[0], 3);
    EXPECT_EQ(level->pathPointCounts[1], 1);
    EXPECT_EQ(level->paths[0][0], (FilePathPoint{256, -128, PATH_NONE, 0, 30}));
    EXPECT_EQ(level->paths[0][1], (FilePathPoint{0, 64, PATH_BURN, 9, 15}));
    EXPECT_EQ(level->paths[0][2], (FilePathPoint{0, 0, PATH_STOP, 0, 100}));
    EXPECT_EQ(level->paths[1][0], (FilePathPoint{0, 0, PATH_LEAVE, 0, 40}));

    EXPECT_STREQ(level->name.data(), "Deep Space");
    // Graphic names keep the backslash form stored in the file; the picture names derived from
    // them later drop the folder.
    EXPECT_EQ(Str(level->gfxNames[0]), "gfx\\alien01.tga");
    EXPECT_EQ(Str(level->gfxNames[1]), "gfx\\alien02.tga");
    EXPECT_EQ(level->gfxNames[2][0], '\0');
    EXPECT_EQ(level->anims[0], (AnimSetting{4, 1, {0, 0}}));
    EXPECT_EQ(level->anims[1].frameCount, 3);
    // The sample scores are 100, 200, ... for formations and 1000, 2000, ... for attackers, one
    // for each slot 0 to 5.
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(level->formationScores[s], 100 * (s + 1));
        EXPECT_EQ(level->attackerScores[s], 1000 * (s + 1));
    }
}

TEST(LevelFileRead, LeavesEverythingPastTheCountsZero)
{
    std::vector<uint8_t> bytes = fixture::SampleLevel();
    // Data the counts do not reach: a third entry of formation 0, a fourth
    // point of its path, a third formation with its path, and the name's tail.
    PutI32(bytes, fixture::Entry(0, 2, 0), 77);
    PutI32(bytes, fixture::Entry(0, 2, 2), 99);  // an out-of-range slot nobody reads
    PutI32(bytes, fixture::Point(0, 3, 4), 55);
    // Formation 2 is past the count of 2, so even a path count of 500, which would be refused if
    // read, is left unjudged.
    PutI32(bytes, fixture::Formation(2, 0), 300);
    PutI32(bytes, fixture::Formation(2, 4), 999);  // an entry count nobody reads
    PutI32(bytes, fixture::PathCount(2), 500);
    PutI32(bytes, fixture::Point(2, 0, 4), 12);
    // The ten-byte name "Deep Space" occupies kName+1 to kName+10, so kName+11 is the first byte
    // past it.
    PutText(bytes, fixture::kName + 11, "Trailing junk");

    auto level = std::make_unique<LevelFileImage>();
    std::string reason;
    ASSERT_TRUE(ParseLevelFile(bytes, *level, &reason)) << reason;
    // Every slot past a count must come out zero rather than carry the patched bytes.
    EXPECT_EQ(level->formations[0].entries[2], FormationEntry{});
    EXPECT_EQ(level->paths[0][3], FilePathPoint{});
    EXPECT_EQ(level->formations[2], FileFormation{});
    EXPECT_EQ(level->pathPointCounts[2], 0);
    EXPECT_EQ(level->paths[2][0], FilePathPoint{});
    EXPECT_STREQ(level->name.data(), "Deep Space") << "the length byte decides, not what follows";
}

TEST(LevelFileRead, TheLiveLevelHoldsFixedPointAsFloats)
{
    const std::vector<uint8_t> bytes = fixture::SampleLevel();
    auto live = std::make_unique<LevelImage>();
    // ParseLiveLevel converts fixed-point fields by dividing by 256: 256 gives 1.0, -128 gives
    // -0.5 and 64 gives 0.25.
    ASSERT_TRUE(ParseLiveLevel(bytes, *live));
    EXPECT_FLOAT_EQ(live->formations[0].startVx, 1.0f);
    EXPECT_FLOAT_EQ(live->formations[0].startVy, -0.5f);
    EXPECT_FLOAT_EQ(live->formations[1].startVx, -2.0f);
    EXPECT_FLOAT_EQ(live->formations[1].startVy, 0.25f);
    EXPECT_FLOAT_EQ(live->paths[0][0].accelX, 1.0f);
    EXPECT_FLOAT_EQ(live->paths[0][0].accelY, -0.5f);
    EXPECT_FLOAT_EQ(live->paths[0][1].accelY, 0.25f);
    EXPECT_EQ(live->paths[0][1].command, PATH_BURN);
    EXPECT_EQ(live->paths[0][1].reserved, 9);
    EXPECT_EQ(live->paths[0][1].duration, 15);
    // Integer fields stay integers.
    EXPECT_EQ(live->formations[0].entries[0].diveChance, 3500);
    EXPECT_EQ(live->formations[0].x, -100);
    EXPECT_STREQ(live->name.data(), "Deep Space");
}

TEST(LevelFileRead, ANulInsideTheNameEndsItAndLeavesNothingBehind)
{
    std::vector<uint8_t> bytes = fixture::SampleLevel();
    bytes[fixture::kName + 6] = 0;  // "Deep \0pace"
    auto level = std::make_unique<LevelFileImage>();
    ASSERT_TRUE(ParseLevelFile(bytes, *level));
    // The first NUL ends the name at five characters, and the bytes after it are not copied, so
    // name[6] is zero rather than 'p'.
    EXPECT_STREQ(level->name.data(), "Deep ");
    EXPECT_EQ(level->name[6], '\0');
    // Written back, the name is what the game shows.
    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteLevelFile(*level, written));
    // The writer takes the length byte from the string, so the written file says 5 and the round
    // trip gives an equal image.
    EXPECT_EQ(written[fixture::kName], 5);
    auto again = std::make_unique<LevelFileImage>();
    ASSERT_TRUE(ParseLevelFile(written, *again));
    EXPECT_TRUE(*again == *level);
}

TEST(LevelFileRead, ANameLengthByteOfZeroGivesAnEmptyName)
{
    std::vector<uint8_t> bytes = fixture::MinimalLevel();
    // Text follows a length byte of zero; the length alone decides the name.
    PutText(bytes, fixture::kName + 1, "Ignored");
    auto level = std::make_unique<LevelFileImage>();
    ASSERT_TRUE(ParseLevelFile(bytes, *level));
    EXPECT_STREQ(level->name.data(), "");
}

// The largest level the tables hold is accepted and survives a round trip.
TEST(LevelFileRead, AcceptsEveryCountAtItsLimit)
{
    // Every count is set to the largest value the refusal table accepts: 25 formations, 50 entries
    // and 150 path points each, group count 150, graphic slot 6, group id 24 and 9 animation
    // frames.
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    level->kind = LEVEL_FORMATION_AIMED;
    level->formationCount = 25;
    for (int g = 0; g < 4; ++g) {
        level->groups[g] = AttackerGroup{150, 6, 1, 2, 3};
        level->anims[g].frameCount = 9;
    }
    for (int f = 0; f < 25; ++f) {
        FileFormation& form = level->formations[f];
        form.entryCount = 50;
        form.groupId = 24;
        form.kind = FORMATION_GUNS_C;
        form.startVx = -f;
        for (int e = 0; e < 50; ++e) {
            form.entries[e] = FormationEntry{e, -e, 1 + (e % 6), f, e * f, 1, 2, 3};
        }
        level->pathPointCounts[f] = 150;
        for (int i = 0; i < 150; ++i) {
            // Commands i % 8 cover 0 to 7; the reader does not judge path commands, as
            // FieldsThatNothingReadsAreNotJudged also shows.
            level->paths[f][i] = FilePathPoint{i - 75, f, i % 8, 0, i + 1};
        }
    }
    // These are the longest accepted level name (35 characters) and graphic base (40 characters);
    // one more character is refused in each case.
    ASSERT_TRUE(SetLevelName(*level, std::string(35, 'X').c_str()));
    ASSERT_TRUE(SetGfxName(*level, 6, ("\\" + std::string(40, 'z') + ".tga").c_str()));

    std::vector<uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(WriteLevelFile(*level, bytes, &reason)) << reason;
    // The writer produces exactly kLevelFileSize bytes.
    ASSERT_EQ(bytes.size(), kLevelFileSize);
    auto back = std::make_unique<LevelFileImage>();
    ASSERT_TRUE(ParseLevelFile(bytes, *back, &reason)) << reason;
    EXPECT_TRUE(*back == *level);
}

// ---------------------------------------------------------------------------
// Refusals

struct Corruption {
    // Label printed when a case fails.
    const char* what;
    // Mutates a fresh copy of the sample file.
    std::function<void(std::vector<uint8_t>&)> apply;
    // Substring that must appear in the refusal reason.
    const char* reasonPart;
};

void Set(std::vector<uint8_t>& b, size_t off, int32_t v) { PutI32(b, off, v); }

const std::vector<Corruption>& LevelCorruptions()
{
    // Built once on the first call; the test that uses it gives each case its own SampleLevel
    // copy.
    static const std::vector<Corruption> cases = {
        {"empty file", [](auto& b) { b.clear(); }, "size 0 bytes"},
        {"one byte short", [](auto& b) { b.pop_back(); }, "size 117655 bytes, expected 117656"},
        {"one byte long", [](auto& b) { b.push_back(0); }, "size 117657 bytes"},
        {"kind 0", [](auto& b) { Set(b, 0, 0); }, "level kind 0"},
        {"kind 5", [](auto& b) { Set(b, 0, 5); }, "level kind 5"},
        {"kind 7", [](auto& b) { Set(b, 0, 7); }, "level kind 7"},
        {"formation count -1", [](auto& b) { Set(b, 4, -1); }, "formation count -1"},
        {"formation count 26", [](auto& b) { Set(b, 4, 26); }, "formation count 26"},
        {"attacker count -1", [](auto& b) { Set(b, fixture::Group(2, 0), -1); }, "attacker group 2: count -1"},
        {"attacker count 151", [](auto& b) { Set(b, fixture::Group(1, 0), 151); }, "attacker group 1: count 151"},
        {"attacker slot 0", [](auto& b) { Set(b, fixture::Group(1, 1), 0); }, "attacker group 1: graphic slot 0"},
        {"attacker slot 0 with one attacker",
         [](auto& b) {
             // Group 2 has no attackers in the sample; giving it one attacker and one frame makes
             // its zero graphic slot count as a fault.
             Set(b, fixture::Group(2, 0), 1);
             Set(b, fixture::Anim(2, 0), 1);
         },
         "attacker group 2: graphic slot 0"},
        {"attacker slot 7", [](auto& b) { Set(b, fixture::Group(1, 1), 7); }, "attacker group 1: graphic slot 7"},
        {"entry count 51", [](auto& b) { Set(b, fixture::Formation(1, 4), 51); }, "formation 1: entry count 51"},
        {"entry count -1", [](auto& b) { Set(b, fixture::Formation(0, 4), -1); }, "formation 0: entry count -1"},
        {"group id 25", [](auto& b) { Set(b, fixture::Formation(1, 7), 25); }, "formation 1: group id 25"},
        {"group id -1", [](auto& b) { Set(b, fixture::Formation(0, 7), -1); }, "formation 0: group id -1"},
        {"formation kind 1", [](auto& b) { Set(b, fixture::Formation(0, 8), 1); }, "formation kind 1"},
        {"formation kind 10", [](auto& b) { Set(b, fixture::Formation(1, 8), 10); }, "formation kind 10"},
        {"entry slot 0", [](auto& b) { Set(b, fixture::Entry(0, 1, 2), 0); }, "formation 0 entry 1: graphic slot 0"},
        {"entry slot 7", [](auto& b) { Set(b, fixture::Entry(1, 0, 2), 7); }, "formation 1 entry 0: graphic slot 7"},
        {"path count 151", [](auto& b) { Set(b, fixture::PathCount(1), 151); }, "formation 1: path point count 151"},
        {"path count -1", [](auto& b) { Set(b, fixture::PathCount(0), -1); }, "formation 0: path point count -1"},
        {"name length 36", [](auto& b) { b[fixture::kName] = 36; }, "level name length 36"},
        {"negative name length", [](auto& b) { b[fixture::kName] = 0x80; }, "level name length -128"},
        {"graphic name with '/'", [](auto& b) { PutText(b, fixture::GfxName(3), "x/etc/pw.tga"); }, "graphic slot 3"},
        {"graphic name in capitals", [](auto& b) { PutText(b, fixture::GfxName(1), "gfx\\ALIEN01.tga"); },
         "other than a-z"},
        {"graphic name without '.'", [](auto& b) { PutText(b, fixture::GfxName(6), "gfx\\alien"); },
         "graphic slot 6: graphic name \"gfx\\alien\" has no '.'"},
        {"graphic name of 51 bytes without '.'", [](auto& b) { PutText(b, fixture::GfxName(4), std::string(51, 'a')); },
         "has no '.'"},
        {"graphic name with an empty base", [](auto& b) { PutText(b, fixture::GfxName(2), "gfx\\.tga"); },
         "base of 0 characters"},
        {"graphic base of 41 characters",
         [](auto& b) { PutText(b, fixture::GfxName(2), "\\" + std::string(41, 'a') + ".tga"); },
         "base of 41 characters"},
        {"no frames in animation 0", [](auto& b) { Set(b, fixture::Anim(0, 0), 0); },
         "animation setting 0: frame count 0"},
        {"ten frames in animation 0", [](auto& b) { Set(b, fixture::Anim(0, 0), 10); }, "frame count 10"},
        {"no frames for a group with attackers", [](auto& b) { Set(b, fixture::Anim(1, 0), 0); },
         "animation setting 1: frame count 0 is outside 1..9"},
        {"ten frames for an unused group", [](auto& b) { Set(b, fixture::Anim(3, 0), 10); },
         "animation setting 3: frame count 10 is outside 0..9"},
    };
    return cases;
}

TEST(LevelFileRefusal, EveryFaultIsRefusedWithItsReasonAndGivesTheEmptyLevel)
{
    for (const Corruption& c : LevelCorruptions()) {
        std::vector<uint8_t> bytes = fixture::SampleLevel();
        c.apply(bytes);
        auto level = std::make_unique<LevelFileImage>();
        level->formationCount = 9;  // stale data the refusal must not leave behind
        std::string reason;
        EXPECT_FALSE(ParseLevelFile(bytes, *level, &reason)) << c.what;
        // Only a piece of the reason is matched, so the wording around it may change.
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.what << ": " << reason;
        // Reasons end up as single log lines, so none may contain a newline.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << "one line";
        // A refusal leaves the empty level: kind LEVEL_FORMATION, no formations, and group 1's
        // count cleared.
        EXPECT_EQ(level->kind, LEVEL_FORMATION) << c.what;
        EXPECT_EQ(level->formationCount, 0) << c.what;
        EXPECT_EQ(level->groups[1].count, 0) << c.what;
        // CheckLevelFile and ParseLiveLevel must refuse the same bytes, so all three entry points
        // agree on what is valid.
        EXPECT_FALSE(CheckLevelFile(bytes)) << c.what;
        auto live = std::make_unique<LevelImage>();
        EXPECT_FALSE(ParseLiveLevel(bytes, *live)) << c.what;
    }
}

TEST(LevelFileRefusal, FieldsThatNothingReadsAreNotJudged)
{
    // Each change touches only data the reader does not judge, so CheckLevelFile must still accept
    // the file.
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> accepted = {
        {"unused attacker group with slot 0 and no frames",
         [](auto& b) {
             // Group 3 has no attackers, so its slot is not judged, and 0 frames lies inside the
             // 0..9 range allowed for an unused group.
             Set(b, fixture::Group(3, 1), 0);
             Set(b, fixture::Anim(3, 0), 0);
         }},
        {"formation past the count with a bad entry count", [](auto& b) { Set(b, fixture::Formation(5, 4), 1000); }},
        {"path count past the formation count", [](auto& b) { Set(b, fixture::PathCount(7), -5); }},
        {"entry past the entry count with slot 0", [](auto& b) { Set(b, fixture::Entry(0, 2, 2), 0); }},
        {"unknown path command", [](auto& b) { Set(b, fixture::Point(0, 1, 2), 42); }},
        {"animation settings 4..49",
         [](auto& b) {
             // Only animation settings 0 to 3 are judged; settings 4 and 49 take values that would
             // be refused there.
             Set(b, fixture::Anim(4, 0), -7);
             Set(b, fixture::Anim(49, 0), 99);
         }},
        {"second text and spare names",
         [](auto& b) {
             PutText(b, 41144,
                     "\x7f"
                     "abc");
             PutText(b, 116502, "/etc");
         }},
        {"a name's extension may be anything", [](auto& b) { PutText(b, fixture::GfxName(1), "gfx\\alien01./X\\"); }},
        {"negative scores", [](auto& b) { Set(b, fixture::FormationScore(1), -5); }},
    };
    for (const auto& [what, apply] : accepted) {
        std::vector<uint8_t> bytes = fixture::SampleLevel();
        apply(bytes);
        std::string reason;
        EXPECT_TRUE(CheckLevelFile(bytes, &reason)) << what << ": " << reason;
    }
}

TEST(LevelFileRefusal, BossLevelEntriesAreGunPortsAndNeedNoGraphicSlot)
{
    std::vector<uint8_t> bytes = fixture::SampleLevel();
    // In a boss level, a gun-port formation's entry may have graphic slot 0; switching the kind
    // back to LEVEL_FORMATION with the same bytes makes that slot a fault again.
    Set(bytes, 0, LEVEL_BOSS);
    Set(bytes, fixture::Formation(1, 8), FORMATION_GUN_PORT);
    Set(bytes, fixture::Entry(1, 0, 2), 0);
    std::string reason;
    EXPECT_TRUE(CheckLevelFile(bytes, &reason)) << reason;
    Set(bytes, 0, LEVEL_FORMATION);
    EXPECT_FALSE(CheckLevelFile(bytes));
}

// ---------------------------------------------------------------------------
// Writing a level file

TEST(LevelFileWrite, ReproducesTheHandBuiltFileByteForByte)
{
    const std::vector<uint8_t> original = fixture::SampleLevel();
    auto level = std::make_unique<LevelFileImage>();
    // Parsing and then writing the sample must give back the same bytes, so the writer places
    // every field the reader takes at the same offset.
    ASSERT_TRUE(ParseLevelFile(original, *level));
    std::vector<uint8_t> written;
    std::string reason;
    ASSERT_TRUE(WriteLevelFile(*level, written, &reason)) << reason;
    ASSERT_EQ(written.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        // ASSERT stops at the first differing byte, so only one offset is reported.
        ASSERT_EQ(written[i], original[i]) << "first difference at offset " << i;
    }
}

TEST(LevelFileWrite, WritesOnlyWhatTheReaderReads)
{
    auto level = std::make_unique<LevelFileImage>();
    ASSERT_TRUE(ParseLevelFile(fixture::SampleLevel(), *level));
    // Values past the counts in the record never reach the file.
    level->formations[0].entries[5].x = 1234;
    level->paths[1][1].duration = 77;
    level->formations[3].x = 55;
    level->pathPointCounts[3] = 10;
    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteLevelFile(*level, written));
    EXPECT_EQ(written, fixture::SampleLevel());
}

TEST(LevelFileWrite, RefusesWhatTheReaderWouldRefuseAndWritesNothing)
{
    const std::vector<std::pair<const char*, std::function<void(LevelFileImage&)>>> faults = {
        {"formation count 26", [](LevelFileImage& l) { l.formationCount = 26; }},
        {"formation count far out", [](LevelFileImage& l) { l.formationCount = 1 << 30; }},
        {"entry count 51", [](LevelFileImage& l) { l.formations[1].entryCount = 51; }},
        {"path count 151", [](LevelFileImage& l) { l.pathPointCounts[0] = 151; }},
        {"entry slot 7", [](LevelFileImage& l) { l.formations[0].entries[0].slot = 7; }},
        {"kind 5", [](LevelFileImage& l) { l.kind = 5; }},
        {"name without terminator", [](LevelFileImage& l) { l.name.fill('A'); }},
        {"hostile graphic name", [](LevelFileImage& l) { SetGfxName(l, 1, "..\\..\\x/y.tga"); }},
    };
    for (const auto& [what, apply] : faults) {
        auto level = std::make_unique<LevelFileImage>();
        ASSERT_TRUE(ParseLevelFile(fixture::SampleLevel(), *level));
        apply(*level);
        std::vector<uint8_t> written;
        std::string reason;
        EXPECT_FALSE(WriteLevelFile(*level, written, &reason)) << what;
        EXPECT_FALSE(reason.empty()) << what;
        // Even on refusal, the output is a full-size file of zero bytes, not a partly written one.
        ASSERT_EQ(written.size(), kLevelFileSize);
        EXPECT_EQ(std::count(written.begin(), written.end(), 0), static_cast<long>(kLevelFileSize)) << what;
    }
}

TEST(LevelFileWrite, TheEmptyLevelIsAValidFile)
{
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteLevelFile(*level, bytes));
    // The empty level writes out as the same bytes as MinimalLevel, the image that a failed load
    // leaves in the buffer.
    EXPECT_EQ(bytes, fixture::MinimalLevel());
}

TEST(LevelFileWrite, NameSettersRefuseWhatDoesNotFit)
{
    auto level = std::make_unique<LevelFileImage>();
    // Level names take up to 35 characters and graphic names up to 50, each leaving room for a
    // terminator. Slots 0 and 7 are refused. An empty string is accepted and clears slot 2.
    EXPECT_TRUE(SetLevelName(*level, std::string(35, 'n').c_str()));
    EXPECT_FALSE(SetLevelName(*level, std::string(36, 'n').c_str()));
    EXPECT_EQ(std::string(level->name.data()), std::string(35, 'n')) << "a refused name leaves the old one";
    EXPECT_TRUE(SetGfxName(*level, 1, std::string(50, 'g').c_str()));
    EXPECT_FALSE(SetGfxName(*level, 1, std::string(51, 'g').c_str()));
    EXPECT_FALSE(SetGfxName(*level, 0, "gfx\\a.tga"));
    EXPECT_FALSE(SetGfxName(*level, 7, "gfx\\a.tga"));
    EXPECT_TRUE(SetGfxName(*level, 2, ""));
}

// ---------------------------------------------------------------------------
// Picture names

TEST(AlienGfxNames, DerivesSheetFlashSheetAndMaskStem)
{
    struct Case {
        const char* graphicName;
        const char* base;  // null: refused
    };
    // The base runs from just after the last backslash before the first '.', or from the second
    // character when there is none, up to that '.'. Capitals, spaces, '/' and control characters
    // are refused, while digits, '_' and '-' pass.
    const Case cases[] = {
        {"gfx\\saucer.bmp", "saucer"},
        {"saucer.bmp", "aucer"},  // the base starts at the second character
        {"a\\b\\c.x", "c"},
        {"\\saucer.tga", "saucer"},
        {"gfx\\alien_01-b.tga", "alien_01-b"},
        {"gfx\\saucer.tga.bak", "saucer"},  // up to the first '.'
        {"x.tga", nullptr},                 // nothing between the first character and the '.'
        {"gfx\\.tga", nullptr},
        {".tga", nullptr},  // a '.' in the first place is not looked at
        {"gfx\\saucer", nullptr},
        {"gfx/saucer.tga", nullptr},
        {"gfx\\../x.tga", nullptr},
        {"gfx\\..\\..\\etc\\pw.tga", nullptr},  // the first '.' leaves an empty base
        {"data\\gfx\\pw.tga", "pw"},            // folders before the last '\' never reach the name
        {"gfx\\sau cer.tga", nullptr},
        {"gfx\\Saucer.tga", nullptr},
        {"gfx\\sau\x01"
         "cer.tga",
         nullptr},
    };
    for (const Case& c : cases) {
        AlienGfxNames names;
        // A stale byte shows that a refusal clears all three names.
        names.sheet[0] = 'x';
        std::string reason;
        const bool ok = DeriveAlienGfxNames(MakeGfxName(c.graphicName), names, &reason);
        if (!c.base) {
            EXPECT_FALSE(ok) << c.graphicName;
            EXPECT_FALSE(reason.empty()) << c.graphicName;
            EXPECT_EQ(names, AlienGfxNames{}) << c.graphicName;
            continue;
        }
        ASSERT_TRUE(ok) << c.graphicName << ": " << reason;
        // The sheet is the base plus .tga and the flash is the base plus _mask.tga, whatever
        // extension the graphic name had; the stem is the bare base.
        EXPECT_EQ(Str(names.sheet), std::string(c.base) + ".tga") << c.graphicName;
        EXPECT_EQ(Str(names.flash), std::string(c.base) + "_mask.tga") << c.graphicName;
        EXPECT_EQ(Str(names.stem), c.base) << c.graphicName;
    }
}

TEST(AlienGfxNames, AnEmptyNameGivesThreeEmptyNames)
{
    AlienGfxNames names;
    names.sheet[0] = names.flash[0] = names.stem[0] = 'x';
    GfxName empty{};
    empty[5] = 'j';  // only the first byte counts
    // A name whose first byte is NUL is accepted and gives three empty names, which is how an
    // unused graphic slot reads.
    EXPECT_TRUE(DeriveAlienGfxNames(empty, names));
    EXPECT_EQ(names, AlienGfxNames{});
}

TEST(AlienGfxNames, BaseLengthLimitAndAnUnterminatedName)
{
    AlienGfxNames names;
    // A base of 40 characters is accepted and 41 is refused; the flash name for 40 is then 40 + 9
    // characters long.
    EXPECT_TRUE(DeriveAlienGfxNames(MakeGfxName("\\" + std::string(40, 'b') + ".tga"), names));
    EXPECT_EQ(Str(names.flash), std::string(40, 'b') + "_mask.tga");
    EXPECT_FALSE(DeriveAlienGfxNames(MakeGfxName("\\" + std::string(41, 'b') + ".tga"), names));
    // All 51 bytes used, no terminator: the '.' inside still ends the base.
    const std::string full = "\\" + std::string(20, 'c') + "." + std::string(29, 'x');
    ASSERT_EQ(full.size(), 51u);
    EXPECT_TRUE(DeriveAlienGfxNames(MakeGfxName(full), names));
    EXPECT_EQ(Str(names.stem), std::string(20, 'c'));
}

// ---------------------------------------------------------------------------
// Conversions

TEST(LevelConversions, FixedPointIsValueOver256)
{
    // FixedToFloat divides by 256, so 1 becomes 1/256 and -2560 becomes -10.
    EXPECT_FLOAT_EQ(FixedToFloat(256), 1.0f);
    EXPECT_FLOAT_EQ(FixedToFloat(-128), -0.5f);
    EXPECT_FLOAT_EQ(FixedToFloat(1), 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(FixedToFloat(0), 0.0f);
    EXPECT_FLOAT_EQ(FixedToFloat(-2560), -10.0f);
}

TEST(LevelConversions, OddHundredsAreMirroredAboutTheScreenCentre)
{
    // The expectations fit a level being mirrored when level / 100 is odd: 100 to 199 and 300 are
    // mirrored, while 1 to 99, 200 and 257 are not.
    const std::pair<int, bool> levels[] = {{1, false},  {99, false},  {100, true},  {101, true},
                                           {199, true}, {200, false}, {257, false}, {300, true}};
    for (const auto& [level, mirrored] : levels) {
        EXPECT_EQ(LevelIsMirrored(level), mirrored) << level;
    }
    // A formation whose path starts 100 to the right of the centre.
    EXPECT_EQ(FormationStartX(100, false), 484);
    EXPECT_EQ(FormationStartX(100, true), 284);
    EXPECT_EQ(FormationStartX(-16, true), 400);
    EXPECT_EQ(FormationStartY(50), 34);
    // The two starts mirror each other about the centre, for a 32-pixel alien.
    for (int x : {-300, -16, 0, 37, 250}) {
        // Left edge plus width plus the mirrored left edge gives twice the centre: (384 + x) + 32
        // + (384 - x) = 800.
        EXPECT_EQ(FormationStartX(x, false) + 32 + FormationStartX(x, true), 800) << x;
    }
    // Placement has no half-width offset: the results are 400 + 50 and 400 - 50.
    EXPECT_EQ(FormationPlaceX(50, false), 450);
    EXPECT_EQ(FormationPlaceX(50, true), 350);
    // MirrorX negates the value when mirrored: 384 / 256 = 1.5 becomes -1.5.
    EXPECT_FLOAT_EQ(MirrorX(FixedToFloat(384), true), -1.5f);
    EXPECT_FLOAT_EQ(MirrorX(FixedToFloat(384), false), 1.5f);
}

// ---------------------------------------------------------------------------
// Attack-wave files

TEST(AttackWaveFile, ReadsItsFieldsAndZeroesThePointsPastTheCount)
{
    // The wave layout follows from these offsets: header fields up to 36, then 150 points of 20
    // bytes each, then the point count at 36 + 20 * 150 = 3036, for 3040 bytes in all.
    std::vector<uint8_t> bytes = fixture::SampleWave();
    PutI32(bytes, 0, 99);  // unused fields
    PutI32(bytes, 28, 99);
    PutI32(bytes, 36 + 20 * 3 + 16, 500);  // point 3 lies past the count of 3
    // This is the first field of point 149, also past the count.
    PutI32(bytes, 36 + 20 * 149, 7);
    AttackWave wave;
    std::string reason;
    ASSERT_TRUE(ParseAttackWave(bytes, wave, &reason)) << reason;
    // Speeds stay raw fixed-point integers in a wave, unlike the floats of the live level.
    EXPECT_EQ(wave.startVx, 512);
    EXPECT_EQ(wave.startVy, -256);
    EXPECT_EQ(wave.endBehaviour, kWaveEndReenterFromTop);
    EXPECT_EQ(wave.pointCount, 3);
    EXPECT_EQ(wave.points[0], (FilePathPoint{128, 0, PATH_NONE, 0, 20}));
    EXPECT_EQ(wave.points[1], (FilePathPoint{0, -64, PATH_STOP, 0, 10}));
    EXPECT_EQ(wave.points[2], (FilePathPoint{-32, 32, PATH_LEAVE, 0, 50}));
    // Every point from the count up to 149 comes back zero, whatever the file held there.
    for (int i = 3; i < 150; ++i) {
        ASSERT_EQ(wave.points[i], FilePathPoint{}) << i;
    }
}

TEST(AttackWaveFile, WriterReproducesTheHandBuiltFile)
{
    AttackWave wave;
    ASSERT_TRUE(ParseAttackWave(fixture::SampleWave(), wave));
    wave.points[10].duration = 5;  // past the count: not written
    std::vector<uint8_t> written;
    ASSERT_TRUE(WriteAttackWave(wave, written));
    EXPECT_EQ(written, fixture::SampleWave());

    AttackWave full;
    full.pointCount = 150;
    for (int i = 0; i < 150; ++i) {
        // Commands i % 7 and nonzero reserved values show that the writer and reader keep point
        // fields as given, without judging them.
        full.points[i] = FilePathPoint{i, -i, i % 7, i * 3, 150 - i};
    }
    full.endBehaviour = kWaveEndBackToPlace;
    ASSERT_TRUE(WriteAttackWave(full, written));
    AttackWave back;
    ASSERT_TRUE(ParseAttackWave(written, back));
    EXPECT_EQ(back, full);
}

TEST(AttackWaveFile, RefusesAWrongSizeOrPointCount)
{
    const std::vector<Corruption> cases = {
        {"empty", [](auto& b) { b.clear(); }, "size 0 bytes, expected 3040"},
        {"short", [](auto& b) { b.pop_back(); }, "size 3039 bytes"},
        {"long", [](auto& b) { b.push_back(0); }, "size 3041 bytes"},
        {"a level file", [](auto& b) { b = fixture::MinimalLevel(); }, "size 117656 bytes"},
        {"count -1", [](auto& b) { PutI32(b, 3036, -1); }, "point count -1"},
        {"count 151", [](auto& b) { PutI32(b, 3036, 151); }, "point count 151"},
    };
    for (const Corruption& c : cases) {
        std::vector<uint8_t> bytes = fixture::SampleWave();
        c.apply(bytes);
        AttackWave wave;
        // A stale count that the refusal must clear.
        wave.pointCount = 4;
        std::string reason;
        EXPECT_FALSE(ParseAttackWave(bytes, wave, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.what << ": " << reason;
        EXPECT_EQ(wave, AttackWave{}) << c.what;
    }
    AttackWave wave;
    wave.pointCount = 151;
    std::vector<uint8_t> written;
    // The writer also refuses count 151, and it still leaves a zero-filled buffer of 3040 bytes.
    EXPECT_FALSE(WriteAttackWave(wave, written));
    EXPECT_EQ(written, std::vector<uint8_t>(3040, 0));
}

TEST(AttackWaveFile, ACountOfZeroIsAWaveThatEndsAtOnce)
{
    std::vector<uint8_t> bytes = fixture::SampleWave();
    // A count of zero is accepted: the points come back zero, while header fields such as startVx
    // are still read.
    PutI32(bytes, 3036, 0);
    AttackWave wave;
    ASSERT_TRUE(ParseAttackWave(bytes, wave));
    EXPECT_EQ(wave.points[0], FilePathPoint{});
    EXPECT_EQ(wave.startVx, 512);
}

}  // namespace
