// The saved-game file: every field of the four players, the 300 aliens, the
// game log and the session survives the writer and the reader; references,
// spare words and gaps never reach the image; hostile files are never offered,
// stay on disk and change nothing live; records with indexes outside their
// tables load within them.
#include "levelflow_fixture.h"
#include "log_fixture.h"
#include "profile_fixture.h"

#include "core/session.h"
#include "core/settings.h"
#include "persist/gamelog.h"
#include "persist/profiles.h"
#include "persist/savefile.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

int LogCount(const char* what) { return fixture::CountOccurrences(fixture::DebugLogText(), what); }

// Every byte of the live records, to prove a refused file changed nothing.
Bytes LiveBytes()
{
    Bytes b;
    auto add = [&](const void* p, size_t n) {
        const auto* bytes = static_cast<const uint8_t*>(p);
        b.insert(b.end(), bytes, bytes + n);
    };
    add(g_players.data(), sizeof g_players);
    add(g_aliens.data(), sizeof g_aliens);
    add(g_gameLog.data(), sizeof g_gameLog);
    add(&g_session, sizeof g_session);
    add(g_saveFileForProgram.header.data(), g_saveFileForProgram.header.size());
    return b;
}

// A value for every saved element: distinct per record, field and element;
// floats finite, counts positive, deadlines in the future.
void FillRecord(uint8_t* record, std::span<const SavedField> fields, uint32_t seed, uint32_t now)
{
    uint32_t n = seed * 1000;
    for (const SavedField& f : fields) {
        for (size_t i = 0; i < f.count; ++i, ++n) {
            uint8_t* p = record + f.offset + i * f.elementSize;
            switch (f.kind) {
                case SAVED_FLOAT: {
                    const float v = 1.0f + static_cast<float>(n % 4093) * 0.25f;
                    std::memcpy(p, &v, 4);
                    break;
                }
                case SAVED_DEADLINE: {
                    const uint32_t v = now + 1000 + n % 50000;
                    std::memcpy(p, &v, 4);
                    break;
                }
                case SAVED_REF: std::memset(p, 0x5A, f.elementSize); break;
                case SAVED_FLAG:
                    // A flag is 0 or 1 in every game; any other value refuses the file.
                    std::memset(p, 0, f.elementSize);
                    p[0] = static_cast<uint8_t>(n % 2);
                    break;
                case SAVED_ZERO: std::memset(p, 0xEE, f.elementSize); break;
                default:
                    for (size_t b = 0; b < f.elementSize; ++b) {
                        p[b] = static_cast<uint8_t>((n * 31 + b * 7 + 1) & 0x7f);
                    }
                    // Every plain value stays within what a game reaches:
                    // larger ones load held there.
                    p[f.elementSize - 1] &= 0x0f;
                    break;
            }
        }
    }
}

template <class Record>
uint8_t* RawOf(Record& r)
{
    return reinterpret_cast<uint8_t*>(&r);
}
template <class Record>
const uint8_t* RawOf(const Record& r)
{
    return reinterpret_cast<const uint8_t*>(&r);
}

// The listed fields (not references, not zero fields) of two records are equal.
void ExpectSameFields(const uint8_t* a, const uint8_t* b, std::span<const SavedField> fields, const char* what, int index)
{
    for (const SavedField& f : fields) {
        if (f.kind == SAVED_REF || f.kind == SAVED_ZERO) {
            continue;
        }
        EXPECT_EQ(std::memcmp(a + f.offset, b + f.offset, static_cast<size_t>(f.elementSize) * f.count), 0)
            << what << " " << index << " field " << f.name;
    }
}

struct SaveFile : fixture::GameFlow {
    void SetUp() override
    {
        GameFlow::SetUp();
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        g_profileCount = 0;
        g_currentProfile = -1;
        ASSERT_EQ(CreateProfile("PILOT", "secret", false), 0);
        g_currentProfile = 0;
        ASSERT_TRUE(SavedGamePath(path, sizeof path, 0));
        g_saveFileForProgram.header.fill(0);
        std::memcpy(g_saveFileForProgram.header.data(), kSaveMagic, 3);
        g_session.saveFormatTag = kSaveFormatTag;
        g_session.gameMode = MODE_ONE_PLAYER;
    }
    // The image of the live game as the writer makes it.
    static Bytes Image()
    {
        Bytes image(kSaveImageSize);
        CaptureGameState(std::span<uint8_t, kSaveImageSize>(image.data(), kSaveImageSize), g_nowMs);
        return image;
    }
    void WriteImage(const Bytes& image, size_t size) const
    {
        uLongf length = compressBound(static_cast<uLong>(size));
        Bytes stream(length);
        ASSERT_EQ(compress(stream.data(), &length, image.data(), static_cast<uLong>(size)), Z_OK);
        stream.resize(length);
        fixture::WriteFileBytes(path, stream);
    }
    char path[kSavedGamePathSize] = {};
};

TEST_F(SaveFile, EachRecordIsCoveredByItsFieldListAndTheImageByTheRecords)
{
    struct ListCase {
        const char* what;
        std::span<const SavedField> fields;
        size_t recordSize;
        size_t savedSize;
        size_t (*savedOffset)(size_t);
    };
    const ListCase cases[] = {
        {"player", SavedPlayerFields(), sizeof(Player), kSavedPlayerRecordSize, SavedPlayerOffset},
        {"alien", SavedAlienFields(), sizeof(Alien), kSavedAlienRecordSize, SavedAlienOffset},
        {"session", SavedSessionFields(), sizeof(GameSession), sizeof(GameSession), [](size_t o) { return o; }},
        {"log entry", SavedGameLogFields(), sizeof(GameLogEntry), sizeof(GameLogEntry), [](size_t o) { return o; }},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every byte of the record is one listed member: a field, a reference or a gap.
        std::vector<int> owners(c.recordSize, 0);
        std::vector<int> imageOwners(c.savedSize, 0);
        for (const SavedField& f : c.fields) {
            for (size_t b = 0; b < static_cast<size_t>(f.elementSize) * f.count; ++b) {
                ASSERT_LT(f.offset + b, c.recordSize) << f.name;
                owners[f.offset + b] += 1;
                if (f.kind != SAVED_REF) {
                    const size_t at = c.savedOffset(f.offset + b);
                    ASSERT_LT(at, c.savedSize) << f.name;
                    imageOwners[at] += 1;
                }
            }
        }
        for (size_t b = 0; b < c.recordSize; ++b) {
            EXPECT_EQ(owners[b], 1) << "record byte " << b;
        }
        for (size_t b = 0; b < c.savedSize; ++b) {
            EXPECT_LE(imageOwners[b], 1) << "image byte " << b;
        }
    }
}

TEST_F(SaveFile, EveryFieldSurvivesTheWriterAndTheReaderAndNothingElseReachesTheImage)
{
    const uint32_t now = g_nowMs;
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        FillRecord(RawOf(g_players[p]), SavedPlayerFields(), static_cast<uint32_t>(1 + p), now);
        KeepPlayerWithinTables(g_players[p]);
        Player& q = g_players[p];
        q.level = static_cast<int32_t>(250 + p);
        q.levelShown = static_cast<int32_t>(240 + p);
        // The values a game keeps within its rules and their relations.
        q.money = q.maxMoney - static_cast<int32_t>(1 + p);
        q.powerSeconds = static_cast<int32_t>(30 + p);
        q.autoFireInterval = static_cast<int32_t>(25 + p);
        q.stormPerfectStreak = static_cast<int32_t>(7 + p);
        q.bonusLevelCount = 5.0f + static_cast<float>(p);
        q.perfectBonusCount = static_cast<int32_t>(9 + p);
        SetLifeCount(q, static_cast<int>(1 + p));
        SetArmourCount(q, static_cast<int>(p % 3));
        // In the shop no bonus level's result table runs.
        q.tallyDone = 0;
    }
    for (size_t f = 0; f < kAlienFields; ++f) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            Alien& alien = g_aliens[f][a];
            FillRecord(RawOf(alien), SavedAlienFields(), static_cast<uint32_t>(10 + f * kAlienFieldSize + a), now);
            alien.mode = ALIEN_DIVING;
            KeepAlienWithinTables(alien);
        }
    }
    for (size_t e = 0; e < kGameLogEntries; ++e) {
        FillRecord(RawOf(g_gameLog[e]), SavedGameLogFields(), static_cast<uint32_t>(400 + e), now);
    }
    FillRecord(RawOf(g_session), SavedSessionFields(), 5000, now);
    GameSession& s = g_session;
    s.gameMode = MODE_ONE_PLAYER;
    // The one player shops; a duel earlier in the run left its second
    // player with a promotion and a storm.
    s.currentPlayer = 0;
    s.shopPlayer = 0;
    s.promotedPlayer = 1;
    s.memoryStationPlayer = 0;
    s.meteorStormPlayer = 1;
    s.gameModeBeforeDemo = kDemoModeNone;
    s.savedDifficulty = DIFFICULTY_ACE;
    s.hallOfFameTable = 5;
    s.escortLevelLeft = -1;
    s.escortLevelRight = -1;
    s.saveFormatTag = kSaveFormatTag;
    s.savedPlayTime = 0x0123456789abcdefLL;
    s.bonusLevelsPlayed = s.perfectBonusLevels + 1;
    s.lastGuardShipLevel = g_players[0].level - 5;
    // The difficulty's values as a game on ACE has them, where the filler
    // left them beyond what any game reaches.
    g_settings.difficulty = DIFFICULTY_ACE;
    const GameSession saved = s;
    SetGameSessionDefaults();
    ApplyDifficultyParameters();
    const GameSession tuned = g_session;
    g_session = saved;
    while (const char* name = SessionValueOutOfReach(s, 1000000)) {
        bool found = false;
        for (const SavedField& f : SavedSessionFields()) {
            if (std::strcmp(f.name, name) == 0) {
                std::memcpy(RawOf(s) + f.offset, RawOf(tuned) + f.offset, f.elementSize);
                found = true;
            }
        }
        if (!found) {
            // The flags.
            s.perfectBonusArmed = s.shopAwardGiven = s.sidewaysAim = s.fastBombs = 1;
            s.normalLevelActive = 0;
        }
    }
    // The shopper's floats as the shop leaves them (the reader refuses or
    // brings back anything else): his warp at rest, his ship on its row and
    // inside its flight area, his speeds within their upgrades and his
    // result table's text within its pulse; each still a value of its own.
    Player& shopper = g_players[static_cast<size_t>(s.currentPlayer)];
    PutWarpAtRest(shopper);
    shopper.y = g_shipStartY - 1.5f;
    shopper.x = static_cast<float>(kShipMinX) + 101.25f;
    shopper.mirrorAnchorX = static_cast<float>(kShipMinX) + 202.5f;
    shopper.speed = s.shipSpeedBase + 0.125f;
    shopper.bulletSpeed = 1.375f;
    shopper.tallyTickTimer = 0.625f;
    shopper.tallyTextSize = 11.5f;
    shopper.tallyTextStep = -kTallyTextStep;
    g_saveFileForProgram.header[8] = 0x77;
    g_saveFileForProgram.header[15] = 0x11;

    const Bytes image = Image();
    // Nothing but fields: the header's zero bytes, the references' and
    // spare words' room and the unused stretch are zero.
    for (size_t b = 3; b < kSaveTokenOffset; ++b) {
        EXPECT_EQ(image[b], 0) << b;
    }
    for (size_t b = kSaveUnusedOffset; b < kSaveGameLogOffset; ++b) {
        ASSERT_EQ(image[b], 0) << b;
    }
    auto zeroBytesOf = [&](std::span<const SavedField> fields, size_t base, size_t savedSize, size_t (*map)(size_t)) {
        std::vector<bool> listed(savedSize, false);
        for (const SavedField& f : fields) {
            for (size_t b = 0; b < static_cast<size_t>(f.elementSize) * f.count; ++b) {
                if (f.kind == SAVED_REF) {
                    continue;
                }
                const size_t at = map(f.offset + b);
                listed[at] = f.kind != SAVED_ZERO;
            }
        }
        for (size_t b = 0; b < savedSize; ++b) {
            if (!listed[b]) {
                ASSERT_EQ(image[base + b], 0) << "byte " << b << " of the record at " << base;
            }
        }
    };
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        zeroBytesOf(SavedPlayerFields(), kSavePlayersOffset + p * kSavedPlayerRecordSize, kSavedPlayerRecordSize,
                    SavedPlayerOffset);
    }
    zeroBytesOf(SavedAlienFields(), kSaveAliensOffset + 77 * kSavedAlienRecordSize, kSavedAlienRecordSize,
                SavedAlienOffset);
    zeroBytesOf(SavedSessionFields(), kSaveSessionOffset, sizeof(GameSession), [](size_t o) { return o; });
    // The fixed positions of the format.
    int32_t score = 0;
    std::memcpy(&score, image.data() + kSavePlayersOffset + 120, 4);
    EXPECT_EQ(score, static_cast<int32_t>(g_players[0].score & 0xffffffff));
    int32_t tag = 0;
    std::memcpy(&tag, image.data() + kSaveFormatTagOffset, 4);
    EXPECT_EQ(tag, kSaveFormatTag);

    WriteImage(image, image.size());
    auto state = std::make_unique<SavedGameState>();
    ASSERT_TRUE(ReadSavedGame(path, *state, now));
    EXPECT_EQ(std::memcmp(state->header.data(), g_saveFileForProgram.header.data(), kSaveHeaderSize), 0);
    for (size_t p = 0; p < kPlayerSlots; ++p) {
        ExpectSameFields(RawOf(state->players[p]), RawOf(g_players[p]), SavedPlayerFields(), "player",
                         static_cast<int>(p));
        EXPECT_EQ(state->players[p].shipSheet, nullptr);
    }
    for (size_t f = 0; f < kAlienFields; ++f) {
        for (size_t a = 0; a < kAlienFieldSize; ++a) {
            ExpectSameFields(RawOf(state->aliens[f][a]), RawOf(g_aliens[f][a]), SavedAlienFields(), "alien",
                             static_cast<int>(f * kAlienFieldSize + a));
        }
    }
    for (size_t e = 0; e < kGameLogEntries; ++e) {
        ExpectSameFields(RawOf(state->gameLog[e]), RawOf(g_gameLog[e]), SavedGameLogFields(), "log entry",
                         static_cast<int>(e));
    }
    ExpectSameFields(RawOf(state->session), RawOf(g_session), SavedSessionFields(), "session", 0);
    // Nothing had to be brought within its tables.
    EXPECT_EQ(LogCount("brought within"), 0);
}

TEST_F(SaveFile, DeadlinesTravelAsTheTimeTheyHaveLeft)
{
    struct DeadlineCase {
        uint32_t savedAt;
        Deadline d;
        uint32_t resumedAt;
        Deadline expected;
    };
    const DeadlineCase cases[] = {
        {200000000, kDeadlineOff, 90000000, kDeadlineOff},  // off stays off
        {200000000, 200012000, 90000000, 90012000},         // 12 s left
        {200000000, 200000000, 90000000, 90000000},         // due at the next millisecond
        {200000000, 199999000, 90000000, 89999000},         // already due stays due
        {200000000, 1, 1000, 1},                            // far past never turns off
    };
    for (const DeadlineCase& c : cases) {
        const Deadline back = DecodeSavedDeadline(EncodeSavedDeadline(c.d, c.savedAt), c.resumedAt);
        EXPECT_EQ(back, c.expected) << c.d;
        EXPECT_EQ(DeadlinePassed(back, c.resumedAt + 1), DeadlinePassed(c.d, c.savedAt + 1)) << c.d;
    }
}

TEST_F(SaveFile, AFileTheLoaderWouldRefuseIsNeverOfferedStaysOnDiskAndChangesNothing)
{
    struct RefusedCase {
        const char* what;
        std::function<void(Bytes& image, size_t& size, SaveFile& t)> spoil;
        bool raw = false;  // the file is the bytes themselves, not a zlib stream
    };
    auto putInt = [](Bytes& image, size_t offset, int32_t v) { std::memcpy(image.data() + offset, &v, 4); };
    const RefusedCase cases[] = {
        {"another format tag", [&](Bytes& im, size_t&, SaveFile&) { putInt(im, kSaveFormatTagOffset, 12346); }},
        {"694,807 bytes", [](Bytes&, size_t& size, SaveFile&) { size = kSaveImageSize - 1; }},
        {"bad SDY", [](Bytes& im, size_t&, SaveFile&) { im[1] = 'X'; }},
        {"an empty file", [](Bytes& im, size_t& size, SaveFile&) { size = 0; im.clear(); }, true},
        {"random bytes",
         [](Bytes& im, size_t& size, SaveFile&) {
             size = 5000;
             for (size_t i = 0; i < size; ++i) {
                 im[i] = static_cast<uint8_t>(RandInt(0, 256));
             }
         },
         true},
        {"a current player of 7",
         [&](Bytes& im, size_t&, SaveFile&) {
             putInt(im, kSaveSessionOffset + offsetof(GameSession, currentPlayer), 7);
         }},
        {"a duel",
         [&](Bytes& im, size_t&, SaveFile&) {
             putInt(im, kSaveSessionOffset + offsetof(GameSession, gameMode), MODE_TWO_PLAYERS_TOGETHER);
         }},
        {"a NaN position",
         [](Bytes& im, size_t&, SaveFile&) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             std::memcpy(im.data() + kSavePlayersOffset + SavedPlayerOffset(offsetof(Player, x)), &nan, 4);
         }},
        {"an escort of a level the cache cannot make live",
         [&](Bytes& im, size_t&, SaveFile&) {
             putInt(im, kSaveSessionOffset + offsetof(GameSession, escortLevelLeft), 55);
         }},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes image = Image();
        size_t size = image.size();
        c.spoil(image, size, *this);
        if (c.raw) {
            fixture::WriteFileBytes(path, Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size)));
        } else {
            WriteImage(image, size);
        }
        const Bytes file = fixture::ReadFileBytes(path);
        const Bytes before = LiveBytes();
        const int lines = LogCount("is not offered");

        EXPECT_FALSE(SavedGameExists(0));
        EXPECT_EQ(LogCount("is not offered"), lines + 1);
        EXPECT_FALSE(LoadSavedGame(path));
        EXPECT_EQ(LogCount("is not offered"), lines + 2);

        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(fixture::ReadFileBytes(path), file);
        EXPECT_TRUE(LiveBytes() == before) << "the live game changed";
    }
}

TEST_F(SaveFile, AMissingFileIsNoSavedGameAndNoLogLine)
{
    EXPECT_FALSE(SavedGameExists(0));
    EXPECT_FALSE(SavedGameExists(-1));
    EXPECT_FALSE(SavedGameExists(7));
    EXPECT_EQ(LogCount("is not offered"), 0);
}

TEST_F(SaveFile, RecordsOutsideTheirTablesLoadBroughtWithinThemWithALogLine)
{
    auto putInt = [](Bytes& image, size_t offset, int32_t v) { std::memcpy(image.data() + offset, &v, 4); };
    Bytes image = Image();
    putInt(image, kSavePlayersOffset + SavedPlayerOffset(offsetof(Player, counterCode)), 99);
    putInt(image, kSavePlayersOffset + kSavedPlayerRecordSize + SavedPlayerOffset(offsetof(Player, level)), -5);
    // A level no game reaches would overflow when the next level is counted.
    putInt(image, kSavePlayersOffset + 3 * kSavedPlayerRecordSize + SavedPlayerOffset(offsetof(Player, level)),
           std::numeric_limits<int32_t>::max());
    const size_t alien3 = kSaveAliensOffset + 3 * kSavedAlienRecordSize;
    putInt(image, alien3 + SavedAlienOffset(offsetof(Alien, active)), 1);
    putInt(image, alien3 + SavedAlienOffset(offsetof(Alien, mode)), ALIEN_IN_FORMATION);
    putInt(image, alien3 + SavedAlienOffset(offsetof(Alien, graphicSlot)), 9);
    WriteImage(image, image.size());

    EXPECT_TRUE(SavedGameExists(0));
    ASSERT_TRUE(LoadSavedGame(path));
    EXPECT_EQ(g_players[0].counterCode, kCounterCodeCount - 1);
    EXPECT_GE(g_players[1].level, 1);
    EXPECT_EQ(g_aliens[0][3].graphicSlot, kAlienGfxSlots);
    EXPECT_EQ(g_players[3].level, 1000000);
    EXPECT_EQ(LogCount("player 3 was brought within"), 2);
    EXPECT_EQ(LogCount("player 0 was brought within"), 2);  // the check and the load
    EXPECT_EQ(LogCount("player 1 was brought within"), 2);
    EXPECT_EQ(LogCount("alien 3 of field 0 was brought within"), 2);
    EXPECT_EQ(LogCount("player 2 was brought within"), 0);
}

// Counters at the end of their range would overflow as play adds to them and
// in the sums at the game's end: they load held to what a game can reach.
TEST_F(SaveFile, CountersBeyondAnyGameLoadHeldWithinReach)
{
    Bytes image = Image();
    const size_t player0 = kSavePlayersOffset;
    const int32_t most = std::numeric_limits<int32_t>::max();
    const int64_t longest = std::numeric_limits<int64_t>::max();
    std::memcpy(image.data() + player0 + SavedPlayerOffset(offsetof(Player, hits)), &most, 4);
    const int32_t one = 1;
    std::memcpy(image.data() + player0 + SavedPlayerOffset(offsetof(Player, shotsFired)), &one, 4);
    std::memcpy(image.data() + player0 + SavedPlayerOffset(offsetof(Player, score)), &longest, 8);
    std::memcpy(image.data() + kSaveSessionOffset + offsetof(GameSession, savedPlayTime), &longest, 8);
    std::memcpy(image.data() + kSaveSessionOffset + offsetof(GameSession, aliensKilled), &most, 4);
    WriteImage(image, image.size());

    ASSERT_TRUE(LoadSavedGame(path));
    EXPECT_EQ(g_players[0].hits, 1000000000);
    EXPECT_EQ(g_players[0].shotsFired, 1);
    EXPECT_EQ(g_players[0].score, int64_t{1} << 60);
    EXPECT_EQ(g_session.aliensKilled, 1000000000);
    EXPECT_EQ(g_session.savedPlayTime, int64_t{1} << 60) << "room is left for the play that follows";
    EXPECT_EQ(LogCount("player 0 was brought within"), 1);
    EXPECT_EQ(LogCount("the session was brought within reach"), 1);
}

// Not a file at the saved game's name: no hang, nothing offered, and the
// thing is set aside as ".bad".
TEST_F(SaveFile, APipeOrFolderIsNoSavedGameAndIsSetAside)
{
    const fs::path file = path;
    const fs::path bad = file.string() + ".bad";
    for (const bool pipe : {true, false}) {
        fs::remove_all(file);
        fs::remove_all(bad);
        if (pipe) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            fs::create_directories(file / "inside");
        }
        EXPECT_FALSE(SavedGameExists(0));
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_TRUE(pipe ? fs::is_fifo(bad) : fs::is_directory(bad));
    }
}

TEST_F(SaveFile, ALongerFileIsReadOnlyUpToTheBoundAndStillLoads)
{
    const Bytes image = Image();
    WriteImage(image, image.size());
    Bytes file = fixture::ReadFileBytes(path);
    file.resize(kSaveFileMaxBytes + 4096, 0xAB);
    fixture::WriteFileBytes(path, file);
    EXPECT_TRUE(SavedGameExists(0));
}

}  // namespace
