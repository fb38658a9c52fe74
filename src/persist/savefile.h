// The saved-game file: one per profile, "profiles/profileNNN.svg", the zlib
// stream of a fixed 694,808-byte image of the live game (the four player
// records, both alien fields, the game log and the session record). This unit
// holds the image's layout, the one field list that the writer, the reader
// and the tests share, the writer and the reader.
//
// A saved game is outside input. The reader never touches the live game: it
// decodes the image into a scratch copy, refuses it unless every float is
// finite and every index, mode and count makes sense, brings the table
// indexes of every record within their tables, and only then may the copy be
// committed to the live records. A refused file is left on disk with one log
// line. References (pictures, masks), spare words and alignment gaps are
// written as zero and never read; every running deadline is stored as the
// time it has left, so a game resumes in another run's clock.
#pragma once

#include "core/session.h"
#include "persist/gamelog.h"
#include "playfield/aliens.h"
#include "playfield/player.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// ---- The image
inline constexpr size_t kSaveImageSize = 694808;
// The most the file may hold: zlib's compressBound of the image.
inline constexpr size_t kSaveFileMaxBytes = 695032;
inline constexpr size_t kSaveHeaderSize = 16;  // "SDY", five zeros, the int64 token
inline constexpr size_t kSaveTokenOffset = 8;
inline constexpr size_t kSavePlayersOffset = 16;
inline constexpr size_t kSaveAliensOffset = kSavePlayersOffset + kPlayerSlots * kSavedPlayerRecordSize;
inline constexpr size_t kSaveUnusedOffset = kSaveAliensOffset + kAlienFields * kAlienFieldSize * kSavedAlienRecordSize;
inline constexpr size_t kSaveGameLogOffset = 566576;  // the bytes from kSaveUnusedOffset up to here are zero
inline constexpr size_t kSaveSessionOffset = kSaveGameLogOffset + kGameLogEntries * sizeof(GameLogEntry);
inline constexpr size_t kSaveFormatTagOffset = kSaveSessionOffset + offsetof(GameSession, saveFormatTag);
inline constexpr char kSaveMagic[3] = {'S', 'D', 'Y'};
inline constexpr int32_t kSaveFormatTag = 12345;

static_assert(kSaveAliensOffset == 4976);
static_assert(kSaveUnusedOffset == 285776);
static_assert(kSaveSessionOffset == 694576);
static_assert(kSaveFormatTagOffset == 694652);
static_assert(kSaveSessionOffset + sizeof(GameSession) == kSaveImageSize);

// ---- Kept for the whole program: each save builds the header afresh and
// each resume copies one in, so no game needs it set back; the tag is the
// program's.
struct SaveFileForProgram {
    // The first 16 bytes of the image of the game being saved or resumed.
    std::array<uint8_t, kSaveHeaderSize> header{};
    // The format tag a file must carry; start-up sets it.
    int32_t formatTag = kSaveFormatTag;
    bool operator==(const SaveFileForProgram&) const = default;
};
extern SaveFileForProgram g_saveFileForProgram;
void ResetSaveFileForProgram();

// ---- The field list
enum SavedFieldKind : uint8_t {
    SAVED_VALUE = 0,     // an integer (or char) field
    SAVED_FLOAT = 1,     // must be finite
    SAVED_COUNT = 2,     // an integer that is never negative
    SAVED_DEADLINE = 3,  // stored as the time left (see EncodeSavedDeadline)
    SAVED_ZERO = 4,      // a spare word or gap: written as zero, never read
    SAVED_REF = 5,       // a reference: not in the image, keeps its live value
    SAVED_FLAG = 6,      // an integer a game sets to 0 or 1 only
};
struct SavedField {
    const char* name;
    uint32_t offset;  // in the record as it lies in memory
    uint16_t elementSize;
    uint16_t count;  // elements of an array field, 1 otherwise
    SavedFieldKind kind;
};
// Each list names every member of its record in record order.
std::span<const SavedField> SavedPlayerFields();
std::span<const SavedField> SavedAlienFields();
std::span<const SavedField> SavedSessionFields();
std::span<const SavedField> SavedGameLogFields();

// A running deadline as the signed time it has left at `now`: 0 off, above
// 0 not yet due (left + 1), below 0 already due by that much.
int32_t EncodeSavedDeadline(Deadline d, uint32_t now);
// The absolute deadline again at `now`; one that was due stays due.
Deadline DecodeSavedDeadline(int32_t stored, uint32_t now);

// ---- The scratch copy a file is read into before anything live changes.
struct SavedGameState {
    std::array<uint8_t, kSaveHeaderSize> header{};
    std::array<Player, kPlayerSlots> players{};
    std::array<AlienField, kAlienFields> aliens{};
    std::array<GameLogEntry, kGameLogEntries> gameLog{};
    GameSession session{};
};

// ---- Routines
// The live game into a zeroed image: header from g_saveFileForProgram.header, players,
// aliens, game log and session; deadlines as the time they have left at now.
void CaptureGameState(std::span<uint8_t, kSaveImageSize> image, uint32_t now);
// Captures at g_nowMs, compresses and writes the file through the atomic
// writer. Null when the whole file was written, else why not: what failed
// before the file was touched, or the system's reason for the write.
const char* WriteSaveFile(const char* path);
// The file's image: at most kSaveFileMaxBytes read, expanded into exactly
// kSaveImageSize bytes with "SDY" and the format tag. Null (with the reason)
// when it is not a saved game; the missing file's reason is null.
const char* ReadSaveFile(const char* path, std::vector<uint8_t>& image);
// The image into the scratch copy, deadlines made absolute at now, then the
// checks: null when it may be committed, else the reason it is refused.
// Records brought within their tables are logged, one line each.
const char* RestoreGameState(std::span<const uint8_t, kSaveImageSize> image, SavedGameState& out, uint32_t now);
// Read and restore in one: true when the file holds a game that may be
// committed. A refused file gets one log line; a missing file none.
bool ReadSavedGame(const char* path, SavedGameState& out, uint32_t now);
// The scratch copy into the live records, field by field (references keep
// their live values), and its header into g_saveFileForProgram.header.
void CommitGameState(const SavedGameState& state);
bool SaveFileIsValid(const char* path);
// Profile n's saved game passes every check of the loader (false for no profile).
bool SavedGameExists(int profile);
// Reads, checks and commits; false (nothing live changed) when refused.
bool LoadSavedGame(const char* path);
// Profile n's ".svg" path into out; false when n is outside 0..9.
inline constexpr size_t kSavedGamePathSize = 1200;
bool SavedGamePath(char* out, size_t size, int profile);
// The token of the header.
int64_t SaveHeaderToken(std::span<const uint8_t, kSaveHeaderSize> header);
