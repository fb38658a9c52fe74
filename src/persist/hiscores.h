// The hiscore tables: six tables of twenty entries (one per difficulty, one
// for the meteor storm's best result, one for the time trial) and, for the
// first place of each difficulty table and of the time-trial table, the whole
// game log of that game. All of it is one image kept zlib-compressed in
// "valkoren_132.his"; in memory only the compressed image is kept, and every
// reader decodes it into the work copies below and clears them afterwards.
// The file is outside input: it is read with a size bound, must decompress to
// one of the two known image sizes, and every entry is checked before use.
#pragma once

#include "engine/debuglog.h"
#include "persist/gamelog.h"
#include "platform/clock.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the hiscore image is little-endian");

inline constexpr const char* kHiscoreFileName = "valkoren_132.his";
inline constexpr const char* kHiscoreWriteError = "Could not open/create ValKoren Hiscore file";
inline constexpr const char* kHiscoreRefusedSuffix = kRefusedFileSuffix;

inline constexpr int kHiscoreEntries = 20;
inline constexpr int kHiscoreTableCount = 6;
inline constexpr int kStormTable = 4;
inline constexpr int kTimeTrialTable = 5;
inline constexpr int kLoggedTables = 5;  // the four difficulties and the time trial
inline constexpr int kHiscoreNameSize = 30;
inline constexpr int kMaxHiscoreRank = 32;
inline constexpr int kHiscorePlayers = 4;
inline constexpr int kTableDone = 100;  // g_hiscoresForProgram.tableOfPlayer once inserted

inline constexpr size_t kHiscoreImageSize = 660824;
inline constexpr size_t kOldHiscoreImageSize = 12488;  // tables only, no magic
inline constexpr size_t kHiscoreTablesSize = 12500;
inline constexpr size_t kHiscoreLogsOffset = 20824;
// zlib's compressBound of the image: the most a compressed image can take.
inline constexpr size_t kHiscoreStreamRoom = 661038;

// The entries lie in the file at 4-byte alignment (the time-trial table
// follows 8 reserved bytes, the tables end on a 4-byte word), so the records
// are packed to 4.
#pragma pack(push, 4)
struct HiscoreEntry {
    char name[kHiscoreNameSize];  // blank-padded, no terminator
    uint8_t reserved30[2];
    int32_t timedPowerSeconds;
    uint8_t reserved36[4];
    int64_t score;    // the storm table keeps the storm score
    int32_t rank;     // 0..32
    int32_t level;    // the level shown
    int32_t isNew;    // 1 until the game-over screen has shown the tables
    DateRecord date;  // UTC; year 0 = no details
    uint8_t reserved76[4];
    int64_t gameDuration;  // game-clock ticks
    int32_t shotsFired;
    int32_t hits;
    int64_t profileId;  // 0 without a profile
};

struct HiscoreTables {
    char magic[4];  // "VALX"
    uint8_t zero4[4];
    HiscoreEntry tables[5][kHiscoreEntries];  // EASY, NORMAL, HARD, ACE, METEOR STORM
    uint8_t reserved10408[8];
    HiscoreEntry timeTrial[kHiscoreEntries];
    int32_t tail;  // 0 in every saved image
};
#pragma pack(pop)

static_assert(sizeof(HiscoreEntry) == 104);
static_assert(offsetof(HiscoreEntry, name) == 0);
static_assert(offsetof(HiscoreEntry, reserved30) == 30);
static_assert(offsetof(HiscoreEntry, timedPowerSeconds) == 32);
static_assert(offsetof(HiscoreEntry, reserved36) == 36);
static_assert(offsetof(HiscoreEntry, score) == 40);
static_assert(offsetof(HiscoreEntry, rank) == 48);
static_assert(offsetof(HiscoreEntry, level) == 52);
static_assert(offsetof(HiscoreEntry, isNew) == 56);
static_assert(offsetof(HiscoreEntry, date) == 60);
static_assert(sizeof(DateRecord) == 16);
static_assert(offsetof(HiscoreEntry, reserved76) == 76);
static_assert(offsetof(HiscoreEntry, gameDuration) == 80);
static_assert(offsetof(HiscoreEntry, shotsFired) == 88);
static_assert(offsetof(HiscoreEntry, hits) == 92);
static_assert(offsetof(HiscoreEntry, profileId) == 96);

static_assert(sizeof(HiscoreTables) == kHiscoreTablesSize);
static_assert(offsetof(HiscoreTables, magic) == 0);
static_assert(offsetof(HiscoreTables, zero4) == 4);
static_assert(offsetof(HiscoreTables, tables) == 8);
static_assert(offsetof(HiscoreTables, tables) + 1 * sizeof(HiscoreEntry) * kHiscoreEntries == 2088);
static_assert(offsetof(HiscoreTables, tables) + 2 * sizeof(HiscoreEntry) * kHiscoreEntries == 4168);
static_assert(offsetof(HiscoreTables, tables) + 3 * sizeof(HiscoreEntry) * kHiscoreEntries == 6248);
static_assert(offsetof(HiscoreTables, tables) + 4 * sizeof(HiscoreEntry) * kHiscoreEntries == 8328);
static_assert(offsetof(HiscoreTables, reserved10408) == 10408);
static_assert(offsetof(HiscoreTables, timeTrial) == 10416);
static_assert(offsetof(HiscoreTables, tail) == 12496);
static_assert(kHiscoreLogsOffset + kLoggedTables * kGameLogEntries * sizeof(GameLogEntry) == kHiscoreImageSize);

using HiscoreLog = std::array<GameLogEntry, kGameLogEntries>;

// ---- Kept for the whole program
// The compressed image, the only lasting copy, and its length.
extern uint8_t g_hiscoreImage[kHiscoreStreamRoom];
extern size_t g_hiscoreImageLen;
// The plain image while encoding or decoding, and the size the last decode
// gave (0 when it failed).
extern uint8_t g_hiscoreRaw[kHiscoreImageSize];
extern size_t g_hiscoreRawLen;
// The work copies; zero while no reader uses them.
extern HiscoreTables g_hiscoreTables;
extern HiscoreLog g_hiscoreLogs[kLoggedTables];

// The rest of the hiscores' state, kept for the whole program too: the top
// score is loaded again as a game starts, and the places and the name are
// set at each game's end, after the game they belong to.
struct HiscoresForProgram {
    // The hiscore the top line shows; raised to the best score in play.
    int64_t topScore = 0;
    // The game clock's start and stop of the game that ended (file times); the
    // duration of an entry is stop - paused - start.
    int64_t playStartTicks = 0;
    int64_t playStopTicks = 0;
    // Reset at each game end (EndGame, ResetHiscorePlaces): per player, the
    // place in the mode table and in the storm table (-1 none), the player each
    // place belongs to, and the difficulty table he entered (kTableDone once
    // his entry is in).
    int32_t place[kHiscorePlayers] = {-1, -1, -1, -1};
    int32_t placePlayer[kHiscorePlayers] = {-1, -1, -1, -1};
    int32_t stormPlace[kHiscorePlayers] = {-1, -1, -1, -1};
    int32_t stormPlacePlayer[kHiscorePlayers] = {-1, -1, -1, -1};
    int32_t tableOfPlayer[kHiscorePlayers] = {kTableDone, kTableDone, kTableDone, kTableDone};
    // The name being typed: 30 positions, '_' for an empty one, and a NUL.
    char nameEntry[kHiscoreNameSize + 1] = {};
    int32_t nameEntryCursor = 0;  // 0..29
    bool operator==(const HiscoresForProgram&) const = default;
};
extern HiscoresForProgram g_hiscoresForProgram;
void ResetHiscoresForProgram();
void ResetHiscorePlaces();

// The table of an index 0..5 in the work copy; any other index is the
// NORMAL table.
HiscoreEntry* HiscoreTable(int table);
// The table a game of the current mode and difficulty plays for.
int ModeHiscoreTable();

// Start-up: reads the file (missing: fresh tables), decodes and checks it,
// then gives entries whose profile the profile loader renumbered their new
// ids (the file is written once when an id changed). Writes are allowed from
// here on.
void LoadHiscoreFile();
// A file's bytes as the compressed image: taken when they decompress to one
// of the two known images, and then checked entry by entry; otherwise blank
// tables take their place and the result is false.
bool TakeHiscoreImage(const uint8_t* stream, size_t size);
// Blank tables into the compressed image; the file is not written.
void ResetHiscoreTables();
// The compressed image into the work copies; false (and zero work copies)
// when it does not decompress into the image's room.
bool DecodeHiscores();
// The work copies into the compressed image, then clears them; false (and
// the previous image kept) when zlib fails.
bool EncodeHiscores();
void ClearHiscoreWorkCopy();
// Stamps the magic and writes the image. Does nothing before the hiscores
// were loaded, and never writes an image that does not decode; a file the
// load refused is renamed aside first.
bool WriteHiscoreFile();
// Checks every entry of the work copy; an entry out of range is blanked and
// name bytes the big font cannot draw become blanks. Returns the entries
// blanked.
int ValidateHiscoreTables();

// The first place's score of the current mode's table into g_hiscoresForProgram.topScore.
void LoadTopScore();
// g_hiscoresForProgram.topScore raised to the two players' scores.
void TrackTopScore();

// Looks up player p's places in the storm table and his mode table, after
// forgetting the places of any earlier lookup. True when he placed.
bool FindHiscorePlaces(int player);
// Inserts the pending places of the confirming player with the typed name,
// and for a first place the game's log, in one encode. False when the image
// did not decode (nothing is inserted then). stormPlaced and modeTable
// report what was inserted (-1 no mode table).
bool InsertHiscorePlaces(int player, const char* name, bool* stormPlaced, int* modeTable);
void ClearModeTableNewFlags(int player);
void ClearStormTableNewFlags(int player);
void ClearTimeTrialNewFlags(int player);

// Forgets the pressed window control, closes every window, writes the
// hiscores and clears their work copy before a web page opens
// (the browser may take the player away from the game for good). False
// when no browser took the page (OpenWebLink).
bool OpenWebLinkAfterSavingHiscores(const char* address);
