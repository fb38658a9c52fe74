/*
 * Exercises the hiscore store. The file holds a zlib-compressed memory image: DecodeHiscores
 * unpacks it into a work copy of tables and logs reached through HiscoreTable and g_hiscoreLogs,
 * EncodeHiscores packs the work copy back into the image, and WriteHiscoreFile saves the image.
 * Loading takes the full image or the older tables-only one, blanks entries out of range and
 * applies profile id changes; refused files are set aside at the first write, and a folder or pipe
 * in the file's place at the load. FindHiscorePlaces records where each player's scores would go,
 * and InsertHiscorePlaces enters the named entries and clears those places.
 */
#include "persist/hiscores.h"

#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/files.h"
#include "playfield/player.h"

#include "log_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The hiscore file's path inside the user folder.
std::string HisPath() { return std::string(GameUserFolder()) + "/" + kHiscoreFileName; }

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compresses a plain image the way a hiscore file is stored; the buffer starts at zlib's bound and
// is trimmed to the real length.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& plain)
{
    std::vector<uint8_t> stream(compressBound(static_cast<uLong>(plain.size())));
    uLongf length = static_cast<uLongf>(stream.size());
    EXPECT_EQ(compress(stream.data(), &length, plain.data(), static_cast<uLong>(plain.size())), Z_OK);
    stream.resize(length);
    return stream;
}

// Leaves room for a full image plus 100 bytes and trims to the inflated length, which the cases
// compare with kHiscoreImageSize.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> plain(kHiscoreImageSize + 100);
    uLongf length = static_cast<uLongf>(plain.size());
    EXPECT_EQ(uncompress(plain.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    plain.resize(length);
    return plain;
}

// Names are 30 bytes padded with spaces, with no NUL, and a longer name is cut at 30. Rank 4 and
// level 3 differ, so their offsets in the image can be told apart.
HiscoreEntry Entry(const char* name, int64_t score, int level = 3)
{
    HiscoreEntry e{};
    std::memset(e.name, ' ', sizeof e.name);
    std::memcpy(e.name, name, std::min(std::strlen(name), sizeof e.name));
    e.score = score;
    e.level = level;
    e.rank = 4;
    return e;
}

// A plain image with the given NORMAL entries (best first) and "VALX".
std::vector<uint8_t> PlainImage(size_t size, bool magic, const std::vector<HiscoreEntry>& normal)
{
    // Everything but the magic and the planted entries is zero; without the magic it plays the
    // older image or a refused one.
    std::vector<uint8_t> plain(size, 0);
    if (magic) {
        std::memcpy(plain.data(), "VALX", 4);
    }
    for (size_t i = 0; i < normal.size(); ++i) {
        std::memcpy(plain.data() + 2088 + i * sizeof(HiscoreEntry), &normal[i], sizeof(HiscoreEntry));
    }
    return plain;
}

// Reads all 30 bytes, so padding and anything after a NUL are compared too.
std::string NameOf(const HiscoreEntry& e) { return std::string(e.name, sizeof e.name); }

struct HiscoreFile : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ResetSettingsToDefaults();
        // NORMAL difficulty and one-player mode select the NORMAL table for placement, and
        // players, places and profile id changes are reset so no state crosses cases.
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.gameMode = MODE_ONE_PLAYER;
        for (int p = 0; p < kPlayerSlots; ++p) {
            InitPlayer(p, 0);
        }
        ResetHiscorePlaces();
        g_profileIdChangeCount = 0;
    }
    // The NORMAL table as the memory image holds it now.
    std::vector<HiscoreEntry> Normal()
    {
        // Decodes into the work copy, copies NORMAL's 20 entries, then clears the work copy,
        // leaving the image as the store's only state.
        EXPECT_TRUE(DecodeHiscores());
        std::vector<HiscoreEntry> table(HiscoreTable(DIFFICULTY_NORMAL), HiscoreTable(DIFFICULTY_NORMAL) + 20);
        ClearHiscoreWorkCopy();
        return table;
    }
    // Plants the NORMAL table through the work copy.
    void SetNormal(const std::vector<int64_t>& scores)
    {
        // Decoding first makes the work copy match the current image. Encoding afterwards puts the
        // planted OLD entries into the image, which WriteHiscoreFile saves.
        ASSERT_TRUE(DecodeHiscores());
        for (size_t i = 0; i < scores.size(); ++i) {
            HiscoreTable(DIFFICULTY_NORMAL)[i] = Entry("OLD", scores[i]);
        }
        ASSERT_TRUE(EncodeHiscores());
    }
};

TEST_F(HiscoreFile, TheWrittenImageHasItsFieldsWhereTheFileFormatPutsThem)
{
    // The room kept for a compressed image equals zlib's bound for a full image, so any encoded
    // image fits.
    EXPECT_EQ(compressBound(kHiscoreImageSize), kHiscoreStreamRoom) << "the room for any compressed image";
    LoadHiscoreFile();
    ASSERT_TRUE(DecodeHiscores());
    HiscoreTable(DIFFICULTY_EASY)[0] = Entry("EASY", 11);
    HiscoreTable(DIFFICULTY_NORMAL)[1] = Entry("NORMAL", 22);
    HiscoreTable(DIFFICULTY_ACE)[19] = Entry("ACE", 33);
    HiscoreTable(kStormTable)[0] = Entry("STORM", 44);
    HiscoreTable(kTimeTrialTable)[0] = Entry("TRIAL", 55);
    g_hiscoreTables.tail = 77;     // set to 0 by every save
    g_hiscoreTables.zero4[0] = 9;  // likewise
    // A five-byte value checks that the log's 8-byte score field keeps its bytes in order.
    g_hiscoreLogs[1][2].score = 0x0102030405;
    g_hiscoreLogs[4][0].money = 606;
    ASSERT_TRUE(EncodeHiscores());
    ASSERT_TRUE(WriteHiscoreFile());

    const std::vector<uint8_t> plain = Inflate(ReadBytes(HisPath()));
    ASSERT_EQ(plain.size(), kHiscoreImageSize);
    // Reads a field at a byte offset of the inflated image, in host byte order.
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, plain.data() + at, 4);
        return v;
    };
    auto i64 = [&](size_t at) {
        int64_t v;
        std::memcpy(&v, plain.data() + at, 8);
        return v;
    };
    // The layout the checks pin: magic at 0 and a zero byte at 4. Tables start at 8, entries are
    // 104 bytes apart, and each entry has its name at 0, score at 40, rank at 48 and level at 52.
    // The NORMAL table starts at 2088. Logs start at 20824, with 128000 bytes per table, 32 bytes
    // per log entry and money at 8 of a log entry.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()), 4), "VALX");
    EXPECT_EQ(plain[4], 0);
    EXPECT_EQ(i32(12496), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data() + 8), 4), "EASY");
    EXPECT_EQ(i64(8 + 40), 11);
    EXPECT_EQ(i64(2088 + 104 + 40), 22);
    EXPECT_EQ(i32(2088 + 104 + 52), 3) << "level";
    EXPECT_EQ(i32(2088 + 104 + 48), 4) << "rank";
    EXPECT_EQ(i64(6248 + 19 * 104 + 40), 33);
    EXPECT_EQ(i64(8328 + 40), 44);
    EXPECT_EQ(i64(10416 + 40), 55);
    EXPECT_EQ(i64(20824 + 128000 + 2 * 32), 0x0102030405) << "NORMAL's log";
    EXPECT_EQ(i32(20824 + 4 * 128000 + 8), 606) << "the time trial's log";
    // The value at 12496 and every byte from 12500 to 20824 must be zero after the save, whatever
    // tail and zero4 held.
    for (size_t at = 12500; at < 20824; ++at) {
        ASSERT_EQ(plain[at], 0) << at;
    }
}

TEST_F(HiscoreFile, AMissingFileGivesBlankTablesAndIsNotWritten)
{
    LoadHiscoreFile();
    // The load does not create a missing file, and the tables decode blank, with names of 30
    // spaces and scores of 0.
    EXPECT_FALSE(fs::exists(HisPath()));
    const std::vector<HiscoreEntry> table = Normal();
    EXPECT_EQ(NameOf(table[0]), std::string(30, ' '));
    EXPECT_EQ(table[0].score, 0);
}

TEST_F(HiscoreFile, TheOlderTablesOnlyImageIsTakenAndSavedInTheFullFormat)
{
    // The older image holds only the tables and has no magic. It is accepted, and the next write
    // saves a full image with the magic and sets nothing aside.
    WriteBytes(HisPath(), Compress(PlainImage(kOldHiscoreImageSize, false, {Entry("VETERAN", 900)})));
    LoadHiscoreFile();
    EXPECT_EQ(NameOf(Normal()[0]).substr(0, 7), "VETERAN");
    EXPECT_EQ(Normal()[0].score, 900);

    ASSERT_TRUE(WriteHiscoreFile());
    const std::vector<uint8_t> plain = Inflate(ReadBytes(HisPath()));
    ASSERT_EQ(plain.size(), kHiscoreImageSize);
    EXPECT_EQ(std::memcmp(plain.data(), "VALX", 4), 0);
    EXPECT_FALSE(fs::exists(HisPath() + ".bad"));
}

TEST_F(HiscoreFile, ARefusedFileIsKeptAsideBeforeTheFirstWriteReplacesIt)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"full size without the magic", Compress(PlainImage(kHiscoreImageSize, false, {Entry("LOST", 5)}))},
        {"a size of neither image", Compress(PlainImage(kHiscoreImageSize - 1, true, {Entry("LOST", 5)}))},
        {"no zlib stream", std::vector<uint8_t>(5000, 0xab)},
        {"larger than the largest image", Compress(PlainImage(kHiscoreImageSize + 1, true, {Entry("LOST", 5)}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing ".bad" first makes each case's kept copy its own.
        fs::remove(HisPath() + ".bad");
        WriteBytes(HisPath(), c.bytes);
        LoadHiscoreFile();
        // A refused file gives fresh tables and stays untouched until the first write, which moves
        // it to ".bad" and then writes a full image.
        EXPECT_EQ(Normal()[0].score, 0) << "fresh tables";
        EXPECT_EQ(ReadBytes(HisPath()), c.bytes) << "nothing written at the load";

        ASSERT_TRUE(WriteHiscoreFile());
        EXPECT_EQ(ReadBytes(HisPath() + ".bad"), c.bytes);
        EXPECT_EQ(Inflate(ReadBytes(HisPath())).size(), kHiscoreImageSize);
    }
}

// A link to a hiscore file is read as the file, and the first write
// replaces the link, never writing through it. A folder or pipe in the file's
// place is set aside, and the game has fresh working tables either way.
TEST_F(HiscoreFile, ALinkIsReadAsItsFileAndAFolderOrPipeGivesFreshTables)
{
    // The linked file lies in HOME, outside the user folder; after the write it is unchanged, and
    // HisPath becomes a regular file.
    const fs::path outside = fs::path(getenv("HOME")) / "outside.his";
    const std::vector<uint8_t> good = Compress(PlainImage(kHiscoreImageSize, true, {Entry("LINKED", 70)}));
    WriteBytes(outside, good);
    fs::create_symlink(outside, HisPath());
    LoadHiscoreFile();
    EXPECT_EQ(Normal()[0].score, 70);
    SetNormal({90});
    ASSERT_TRUE(WriteHiscoreFile());
    EXPECT_EQ(ReadBytes(outside), good);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(HisPath())));

    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        // Clears what the round before left at the path and at ".bad".
        fs::remove_all(HisPath());
        fs::remove_all(HisPath() + ".bad");
        if (pipe) {
            ASSERT_EQ(mkfifo(HisPath().c_str(), 0600), 0);
        } else {
            fs::create_directories(fs::path(HisPath()) / "inside");
        }
        // 55 is planted before the load so the check can tell whether the load really gave fresh
        // tables; the load also moves the folder or pipe to ".bad" at once.
        SetNormal({55});
        LoadHiscoreFile();
        EXPECT_EQ(Normal()[0].score, 0) << "fresh tables";
        EXPECT_TRUE(pipe ? fs::is_fifo(HisPath() + ".bad") : fs::is_directory(HisPath() + ".bad"));
        SetNormal({60});
        ASSERT_TRUE(WriteHiscoreFile());
        LoadHiscoreFile();
        EXPECT_EQ(Normal()[0].score, 60);
    }
}

TEST_F(HiscoreFile, NothingIsWrittenBeforeTheLoadNorWhenTheImageDoesNotDecode)
{
    // A fresh program: the store has not loaded (this process never did).
    EXPECT_FALSE(WriteHiscoreFile());
    // No file appears either.
    EXPECT_FALSE(fs::exists(HisPath()));

    const std::vector<uint8_t> good = Compress(PlainImage(kHiscoreImageSize, true, {Entry("KEEP", 70)}));
    WriteBytes(HisPath(), good);
    LoadHiscoreFile();
    const std::vector<uint8_t> before = ReadBytes(HisPath());
    // Flipping the image's first byte makes it fail to decode, so the write is refused and the
    // file stays as loaded.
    g_hiscoreImage[0] ^= 0xff;  // the image in memory is damaged
    EXPECT_FALSE(WriteHiscoreFile());
    EXPECT_EQ(ReadBytes(HisPath()), before);
}

TEST_F(HiscoreFile, AWriteThatCannotCompleteLeavesTheOldFile)
{
    WriteBytes(HisPath(), Compress(PlainImage(kHiscoreImageSize, true, {Entry("KEEP", 70)})));
    LoadHiscoreFile();
    SetNormal({80});
    const std::vector<uint8_t> before = ReadBytes(HisPath());
    // The disk is full: the write stops before the rename.
    SysFailFileWritesForTesting(true);
    // The failed write returns false and leaves the file as it was; once writes work again, the
    // same call saves the new table.
    EXPECT_FALSE(WriteHiscoreFile());
    EXPECT_EQ(ReadBytes(HisPath()), before);
    SysFailFileWritesForTesting(false);
    EXPECT_TRUE(WriteHiscoreFile());
    EXPECT_NE(ReadBytes(HisPath()), before);
}

// Every name a refused file could be kept under is taken: the file stays as
// it is, and the log says why in this failure's words, not in those of an
// older failure that left its reason behind.
TEST_F(HiscoreFile, ARefusedFileThatCannotBeKeptAsideStaysAndTheLogSaysWhy)
{
    // A failed write to another name leaves ENOSPC as the last file error, so the log can be
    // checked for using its own reason.
    SysFailFileWritesForTesting(true);
    const bool earlierWritten = SysWriteFileAtomic((HisPath() + ".other").c_str(), "x", 1);
    SysFailFileWritesForTesting(false);
    ASSERT_FALSE(earlierWritten);
    const std::string earlierReason = std::strerror(ENOSPC);
    ASSERT_EQ(SysLastFileError(), earlierReason);

    const std::vector<uint8_t> refused(5000, 0xab);
    WriteBytes(HisPath(), refused);
    LoadHiscoreFile();
    // ".bad" and ".bad1" to ".bad9" are all taken here.
    WriteBytes(HisPath() + ".bad", {1});
    for (int n = 1; n <= 9; ++n) {
        WriteBytes(HisPath() + ".bad" + std::to_string(n), {1});
    }
    EXPECT_FALSE(WriteHiscoreFile());
    EXPECT_EQ(ReadBytes(HisPath()), refused);
    const std::string log = fixture::DebugLogText();
    // The reason logged is EEXIST, exactly once, with a CRLF line end.
    EXPECT_EQ(fixture::CountOccurrences(log, std::string("Hiscores: not written, the refused file could not be kept "
                                                         "aside: ") +
                                                 std::strerror(EEXIST) + "\r\n"),
              1);
    EXPECT_EQ(fixture::CountOccurrences(log, earlierReason), 0) << "an older failure's reason";
}

TEST_F(HiscoreFile, HostileEntriesAreBlankedAndNamesTakenAsThirtyBytes)
{
    HiscoreEntry noTerminator = Entry("", 60);
    // Thirty 'Z' bytes with a control byte at 3: the entry loads with that byte turned into a
    // space and keeps its score.
    std::memset(noTerminator.name, 'Z', sizeof noTerminator.name);  // no NUL anywhere
    noTerminator.name[3] = '\x01';
    // A rank of 99, a negative score and an isNew of 7 each blank the whole entry, while a date
    // with fields out of range only zeroes the date.
    HiscoreEntry badRank = Entry("RANK", 50);
    badRank.rank = 99;
    HiscoreEntry negative = Entry("NEG", -5);
    HiscoreEntry badNew = Entry("NEW", 40);
    badNew.isNew = 7;
    HiscoreEntry badDate = Entry("DATE", 30);
    badDate.date = DateRecord{2024, 13, 1, 40, 25, 61, 0, 0};
    WriteBytes(HisPath(),
               Compress(PlainImage(kHiscoreImageSize, true, {noTerminator, badRank, negative, badNew, badDate})));
    LoadHiscoreFile();
    const std::vector<HiscoreEntry> t = Normal();
    EXPECT_EQ(NameOf(t[0]), "ZZZ" + std::string(1, ' ') + std::string(26, 'Z'));
    EXPECT_EQ(t[0].score, 60);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t[static_cast<size_t>(i)].score, 0) << i;
        EXPECT_EQ(NameOf(t[static_cast<size_t>(i)]), std::string(30, ' ')) << i;
    }
    EXPECT_EQ(t[4].score, 30) << "a bad date alone keeps the entry";
    EXPECT_EQ(t[4].date.year, 0);
    // The log reports the three blanked entries in one line; the bad date is not counted among
    // them.
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "Hiscores: 3 entries out of range were blanked"), 1);
}

TEST_F(HiscoreFile, UpgradedProfilesGiveTheirEntriesTheNewIdsOnce)
{
    HiscoreEntry mine = Entry("MINE", 100);
    mine.profileId = 4242;
    HiscoreEntry other = Entry("OTHER", 90);
    other.profileId = 17;
    WriteBytes(HisPath(), Compress(PlainImage(kHiscoreImageSize, true, {mine, other})));
    // One change maps profile 4242 to 99999. The load applies it to matching entries only and
    // rewrites the file at once, with entry 0's id at offset 96 of NORMAL.
    g_profileIdChanges[0] = {4242, 99999};
    g_profileIdChangeCount = 1;

    LoadHiscoreFile();
    EXPECT_EQ(Normal()[0].profileId, 99999);
    EXPECT_EQ(Normal()[1].profileId, 17);
    const std::vector<uint8_t> written = Inflate(ReadBytes(HisPath()));
    int64_t id;
    std::memcpy(&id, written.data() + 2088 + 96, 8);
    EXPECT_EQ(id, 99999) << "the file took the new id at once";
}

// ---- Places and insertion

struct Placement : HiscoreFile {
    void SetUp() override
    {
        HiscoreFile::SetUp();
        // The store must be loaded before lookups and writes, so each case loads it first.
        LoadHiscoreFile();
    }
    // Pads the name with '_' to kHiscoreNameSize; insertion stores those underscores as spaces.
    std::string Typed(const char* name)
    {
        std::string s(name);
        s.resize(kHiscoreNameSize, '_');
        return s;
    }
};

TEST_F(Placement, AScoreGoesAboveTheEntryItEqualsAndNeverForNothing)
{
    std::vector<int64_t> scores;
    for (int i = 0; i < 20; ++i) {
        // Twenty entries fill the table.
        scores.push_back(2000 - 100 * i);  // 2000, 1900, ..., 100
    }
    SetNormal(scores);
    struct Case {
        int64_t score;
        int place;  // -1 none
    };
    // An equal score goes above the entry it equals: 2000 takes place 0, 1999 place 1 and 1100
    // (the tenth entry's score) place 9. 100 still enters at 19, while 99, 0 and negative scores
    // place nowhere, leaving place and placePlayer at -1.
    const Case cases[] = {{5000, 0}, {2000, 0}, {1999, 1}, {1100, 9}, {100, 19}, {99, -1}, {0, -1}, {-3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        g_players[0].score = c.score;
        EXPECT_EQ(FindHiscorePlaces(0), c.place >= 0);
        EXPECT_EQ(g_hiscoresForProgram.place[0], c.place);
        EXPECT_EQ(g_hiscoresForProgram.placePlayer[0], c.place >= 0 ? 0 : -1);
        EXPECT_EQ(g_hiscoresForProgram.tableOfPlayer[0], DIFFICULTY_NORMAL);
    }
}

TEST_F(Placement, TheTenthPlaceTakesTheEntryItEqualsAndTheLastFallsOut)
{
    std::vector<int64_t> scores;
    for (int i = 0; i < 20; ++i) {
        scores.push_back(2000 - 100 * i);
    }
    SetNormal(scores);
    g_players[0].score = 1100;  // the tenth entry's score
    g_players[0].levelShown = 12;
    ASSERT_TRUE(FindHiscorePlaces(0));
    bool storm = true;
    int table = -1;
    // storm and table are outputs, overwritten with false and NORMAL whatever was passed in.
    ASSERT_TRUE(InsertHiscorePlaces(0, Typed("TENTH").c_str(), &storm, &table));
    EXPECT_FALSE(storm);
    EXPECT_EQ(table, DIFFICULTY_NORMAL);
    const std::vector<HiscoreEntry> t = Normal();
    // The new entry takes its level from levelShown and is marked new, and the entries from place
    // 9 move down one, so 100 drops out. The player's place is cleared, and the table is marked
    // done.
    EXPECT_EQ(NameOf(t[9]), "TENTH" + std::string(25, ' '));
    EXPECT_EQ(t[9].level, 12);
    EXPECT_EQ(t[9].isNew, 1);
    EXPECT_EQ(t[10].score, 1100) << "the equal entry moved down";
    EXPECT_EQ(t[19].score, 200) << "100 fell out";
    EXPECT_EQ(g_hiscoresForProgram.place[0], -1);
    EXPECT_EQ(g_hiscoresForProgram.tableOfPlayer[0], kTableDone);
}

TEST_F(Placement, TheStormTableAlonePlacesAPlayerWithoutAModePlace)
{
    SetNormal({500});
    g_players[0].score = 0;
    g_players[0].stormScore = 321;
    // A score of 0 places nowhere in NORMAL, but the storm score alone makes the lookup succeed,
    // with storm place 0.
    EXPECT_TRUE(FindHiscorePlaces(0));
    EXPECT_EQ(g_hiscoresForProgram.place[0], -1);
    EXPECT_EQ(g_hiscoresForProgram.stormPlace[0], 0);
    EXPECT_EQ(g_hiscoresForProgram.stormPlacePlayer[0], 0);

    bool storm = false;
    int table = 0;
    ASSERT_TRUE(InsertHiscorePlaces(0, Typed("STORMY").c_str(), &storm, &table));
    // Insertion reports the storm table, with -1 for no mode table, and leaves NORMAL unchanged.
    EXPECT_TRUE(storm);
    EXPECT_EQ(table, -1);
    ASSERT_TRUE(DecodeHiscores());
    EXPECT_EQ(HiscoreTable(kStormTable)[0].score, 321);
    EXPECT_EQ(HiscoreTable(DIFFICULTY_NORMAL)[0].score, 500);
    ClearHiscoreWorkCopy();

    g_players[0].stormScore = -1;  // no storm this game
    EXPECT_FALSE(FindHiscorePlaces(0));
    EXPECT_EQ(g_hiscoresForProgram.stormPlace[0], -1);
}

TEST_F(Placement, AFirstPlacesLogGoesInOnlyWithItsEntry)
{
    ASSERT_TRUE(DecodeHiscores());
    // The old first place's log is planted through the work copy, with 1111 at log entry 1.
    g_hiscoreLogs[DIFFICULTY_NORMAL][1].score = 1111;  // the old first place's log
    ASSERT_TRUE(EncodeHiscores());
    g_gameLog.fill(GameLogEntry{});
    // The game's own log is cleared and given 2222 at entry 1 so the copied log can be told apart.
    g_gameLog[1].score = 2222;
    g_players[0].score = 9000;
    ASSERT_TRUE(FindHiscorePlaces(0));
    ASSERT_EQ(g_hiscoresForProgram.place[0], 0);
    ASSERT_TRUE(DecodeHiscores());
    EXPECT_EQ(g_hiscoreLogs[DIFFICULTY_NORMAL][1].score, 1111) << "placement alone changes no log";
    ClearHiscoreWorkCopy();

    bool storm = false;
    int table = -1;
    ASSERT_TRUE(InsertHiscorePlaces(0, Typed("BEST").c_str(), &storm, &table));
    ASSERT_TRUE(DecodeHiscores());
    // Insertion copies the game log into NORMAL's log for its first place, and EASY's log is left
    // untouched.
    EXPECT_EQ(g_hiscoreLogs[DIFFICULTY_NORMAL][1].score, 2222);
    EXPECT_EQ(g_hiscoreLogs[DIFFICULTY_EASY][1].score, 0);
    ClearHiscoreWorkCopy();
}

TEST_F(Placement, ASecondLookupForgetsThePlacesOfTheFirst)
{
    SetNormal({1000, 900});
    g_players[1].score = 950;
    g_players[1].stormScore = 10;
    ASSERT_TRUE(FindHiscorePlaces(1));
    // 950 falls between 1000 and 900, so it takes place 1. The second lookup, with zero scores,
    // resets place, placePlayer and stormPlace to -1 instead of keeping the old ones.
    EXPECT_EQ(g_hiscoresForProgram.place[1], 1);
    g_players[1].score = 0;
    g_players[1].stormScore = 0;
    EXPECT_FALSE(FindHiscorePlaces(1));
    EXPECT_EQ(g_hiscoresForProgram.place[1], -1);
    EXPECT_EQ(g_hiscoresForProgram.placePlayer[1], -1);
    EXPECT_EQ(g_hiscoresForProgram.stormPlace[1], -1);
}

TEST_F(Placement, TheTimeTrialPlacesInItsOwnTable)
{
    g_session.gameMode = MODE_TIME_TRIAL;
    g_players[0].score = 777;
    g_players[0].stormScore = 55;
    ASSERT_TRUE(FindHiscorePlaces(0));
    // In time trial the lookup enters no difficulty table. Insertion writes to the time trial
    // table and leaves NORMAL blank.
    EXPECT_EQ(g_hiscoresForProgram.tableOfPlayer[0], kTableDone) << "no difficulty table entered";
    bool storm = false;
    int table = -1;
    ASSERT_TRUE(InsertHiscorePlaces(0, Typed("TRIAL").c_str(), &storm, &table));
    EXPECT_EQ(table, kTimeTrialTable);
    ASSERT_TRUE(DecodeHiscores());
    EXPECT_EQ(HiscoreTable(kTimeTrialTable)[0].score, 777);
    EXPECT_EQ(HiscoreTable(DIFFICULTY_NORMAL)[0].score, 0);
    ClearHiscoreWorkCopy();
}

TEST_F(Placement, TheTopScoreIsTheModeTablesFirstPlaceRaisedByThePlayers)
{
    SetNormal({4000});
    ASSERT_TRUE(DecodeHiscores());
    // Different first places in NORMAL and the time trial table show which table the mode picks.
    HiscoreTable(kTimeTrialTable)[0].score = 6000;
    ASSERT_TRUE(EncodeHiscores());
    LoadTopScore();
    EXPECT_EQ(g_hiscoresForProgram.topScore, 4000);
    g_session.gameMode = MODE_TIME_TRIAL;
    LoadTopScore();
    EXPECT_EQ(g_hiscoresForProgram.topScore, 6000);
    g_players[1].score = 7000;
    // TrackTopScore raises topScore to player 1's higher 7000, and player 0's lower 100 leaves it
    // there.
    TrackTopScore();
    EXPECT_EQ(g_hiscoresForProgram.topScore, 7000);
    g_players[0].score = 100;
    TrackTopScore();
    EXPECT_EQ(g_hiscoresForProgram.topScore, 7000);
}

}  // namespace
