// The level cache and the alien graphic slots. Start-up reads every level
// file once and keeps it zlib-compressed in one of 200 cache records, loading
// the alien pictures the levels name into six picture slots per record and
// sharing one loaded picture between every record that names the same file.
// A level start makes one record live again: its image becomes g_level and
// its pictures are bound to the six active slots all alien code draws and
// tests with. Pictures stay loaded up to the settings' limit; past it, the
// loaded set with the lowest usage score is freed to make room.
//
// A picture set is never freed while anything still points at it: aliens and
// alien shots copy the slot pointers, and they may outlive their level (the
// other player's field in a game of turns, escorts, shots still flying). The
// code that owns such records registers an in-use query with
// RegisterAlienGfxUser; eviction skips every set a query claims.
#pragma once

#include "core/pictures.h"
#include "platform/texture.h"
#include "playfield/levelfiles.h"
#include "playfield/levelformat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// An offset rectangle inside a sprite cell: a thing at (X, Y) covers
// X + x .. X + x + w and Y + y .. Y + y + h.
struct HitBox {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const HitBox&) const = default;
};

inline constexpr int kLevelCacheRecords = 200;  // 100 classic + 50 time trial + 50 malfunction
inline constexpr int kAlienSheetWidth = 576;    // every alien sheet, flash sheet and mask
inline constexpr int kAlienSheetHeight = 96;
inline constexpr int kAlienFields = 2;  // one alien field per player

// The two shot cells of an alien sheet, and where their boxes are kept.
inline constexpr int kShotBox448 = 0;  // cell (448, 0): the aimed shot
inline constexpr int kShotBox480 = 1;  // cell (480, 0): the bomb
inline constexpr HitBox kEmptyShotBox{0, 0, 32, 32};
inline constexpr HitBox kFormationHitBox{0, 0, 32, 32};
inline constexpr HitBox kAttackerHitBox{0, 0, 64, 64};

// Usage scores of loaded picture sets.
inline constexpr int kEscortScoreRaise = 200;
inline constexpr int kEscortScoreDrop = 98;
inline constexpr uint32_t kLoadingFlareMs = 650;

using AlienGfxName = std::array<char, kGfxNameSize>;
using ShotBoxPair = std::array<HitBox, 2>;  // [kShotBox448], [kShotBox480]

// One buffered level. A slot is loaded (owns its pictures, loaded 1),
// borrowing (points at another record's loaded slot, loaded 0) or empty.
struct LevelCacheRecord {
    int16_t kind = 0;            // LEVELFILE_*
    int32_t number = 0;          // within its kind, from 1; 0 = record not filled
    std::vector<uint8_t> image;  // zlib stream of the raw level file
    int32_t imageSize = 0;
    std::array<uint8_t, kAlienGfxSlots> loaded{};
    std::array<int32_t, kAlienGfxSlots> usageScore{};  // higher = kept longer
    std::array<SysTexture*, kAlienGfxSlots> sheet{};
    std::array<SysTexture*, kAlienGfxSlots> hitSheet{};
    std::array<HitMask*, kAlienGfxSlots> hitMask{};
    std::array<AlienGfxName, kAlienGfxSlots> sheetName{};  // base + ".tga"; empty = slot unused
    std::array<AlienGfxName, kAlienGfxSlots> flashName{};  // base + "_mask.tga"
    std::array<AlienGfxName, kAlienGfxSlots> maskStem{};   // base; the mask is stem + ".hma"
    std::array<int32_t, kAlienGfxSlots> nameHash{};        // HashString31 of sheetName
    std::array<ShotBoxPair, kAlienGfxSlots> shotBoxes{};
    int32_t slotCount = 0;  // slots with a name
    std::array<int32_t, kAlienGfxSlots> formationScore{};
    std::array<int32_t, kAlienGfxSlots> attackerScore{};
};

// ---- Kept for the whole program: the cache, the active slots (each level
// made live binds them again), the start-up counts and the statistics.
extern std::array<LevelCacheRecord, kLevelCacheRecords> g_levelCache;

// The six active alien graphic slots of the live level (slot n of a level
// file is index n - 1). They borrow the cache's pictures and never own them.
struct AlienGfxSlot {
    SysTexture* sheet = nullptr;
    SysTexture* hitSheet = nullptr;
};
extern std::array<AlienGfxSlot, kAlienGfxSlots> g_slotSheets;
extern std::array<HitMask*, kAlienGfxSlots> g_slotHitMasks;
extern std::array<int32_t, kAlienGfxSlots> g_slotMaskPitches;
extern std::array<int32_t, kAlienGfxSlots> g_slotMaskHeights;
extern std::array<ShotBoxPair, kAlienGfxSlots> g_slotShotBoxes;
extern std::array<HitBox, kAlienGfxSlots> g_formationHitBoxes;
extern std::array<HitBox, kAlienGfxSlots> g_attackerHitBoxes;
extern int g_activeSlotCount;  // named slots of the live level (the boss's frames)
// Per alien of each field: the 0-based active slot whose pictures it shows.
extern std::array<std::array<int16_t, kAlienFieldSize>, kAlienFields> g_alienSlotIndices;

extern int g_alienGfxBuffered;       // picture sets loaded during start-up
extern int g_levelsBuffered;         // number of the level whose pictures start-up loaded last
extern uint32_t g_flareEffectUntil;  // busy flare while now is before this
extern int g_sharedGfxRecord;        // result of FindSharedAlienGfx
extern int g_sharedGfxSlot;

// Pictures loaded and freed, written to the debug log at exit.
extern int g_statAlienGfxAllocated;
extern int g_statAlienHitGfxAllocated;
extern int g_statAlienHitmasksAllocated;
extern int g_statAlienGfxReleased;
extern int g_statAlienHitGfxReleased;
extern int g_statAlienHitmasksReleased;
extern int g_statAlienGfxReleasedAtExit;
extern int g_statAlienHitGfxReleasedAtExit;
extern int g_statAlienHitmasksReleasedAtExit;

// ---------------------------------------------------------------------------
// Keeping pictures alive

// The three pictures of one loaded set, as an in-use query is asked about them.
struct AlienGfxPictures {
    const SysTexture* sheet = nullptr;
    const SysTexture* hitSheet = nullptr;
    const HitMask* hitMask = nullptr;
    // True when p is one of the three (a null p never is).
    bool Holds(const void* p) const { return p && (p == sheet || p == hitSheet || p == hitMask); }
};
// True when a live record of the caller (an alien of either field, an escort,
// an alien shot) still points at any picture of the set. Called only while a
// set is being chosen for eviction, so a plain walk over the records is fine.
using AlienGfxInUseFn = bool (*)(const AlienGfxPictures& set);
inline constexpr int kMaxAlienGfxUsers = 8;
// Registers a query (once; registering it again changes nothing). False when
// all places are taken.
bool RegisterAlienGfxUser(AlienGfxInUseFn query);
void UnregisterAlienGfxUser(AlienGfxInUseFn query);
// True when any registered query claims the set.
bool AlienGfxInUse(const AlienGfxPictures& set);

// ---------------------------------------------------------------------------
// Start-up and shutdown

// Empties every record (releasing whatever one still held) and the active
// slots. The first step of start-up.
void ClearLevelCacheRecords();
// Both hit boxes of active slot 0..5 to their constants.
void ResetAlienHitBoxes(int slot);
// Fills the cache from the classic, time-trial and malfunction files behind
// the loading screen; stops early when a quit is requested.
void BufferAllLevels();
// Reads one level file into record 0..199 and files it there. False when the
// file was missing or refused: the record then holds the empty level.
bool BufferLevelFile(int record, int number, int kind);
void DrawLoadingScreen(int recordsFilled);
// Frees every image and every loaded picture (counted as freed at exit).
void FreeLevelCache();
// Frees whatever the active slots still point at and empties the draw queues.
void ReleaseActiveAlienGfx();
// The nine statistics lines of the debug log.
void LogAlienGfxStatistics();
// Every record emptied and its pictures freed (uncounted), then the active
// slots, the start-up counts, the statistics and the registered users back
// to their start values, as before the levels were buffered. Whatever
// borrows the sheets (the alien fields, debris) lets go of them first.
void ResetLevelCacheForProgram();

// ---------------------------------------------------------------------------
// Level start

// The record a level number stands for.
struct CachedLevelKey {
    int kind = LEVELFILE_CLASSIC;
    int number = 0;  // 0: no record can match
};
// During a warp malfunction the malfunction file `level`; in a time trial the
// time-trial files in turn; otherwise the hundred classic files in turn.
CachedLevelKey ChooseCachedLevel(int level, int gameState, int gameMode);
// The index of the record with that kind and number, -1 when none.
int FindCachedLevel(int kind, int number);
// Makes the level g_session.levelToActivate live: g_level, the scores and
// the active slots. Without a record for it nothing changes.
void ActivateCachedLevel();

// ---------------------------------------------------------------------------
// Sharing, scores and eviction

// The first loaded slot of records 0..199 (slots 0..5 in order), other than
// (record, slot) itself, whose name hash is hash and whose sheet name is the
// sheet name of (record, slot). Stored in g_sharedGfxRecord/g_sharedGfxSlot.
bool FindSharedAlienGfx(int record, int slot, int hash);
// Frees the loaded picture set with the lowest usage score (the last of equal
// lowest ones) that is not the record (kind, number)'s, not borrowed by it and
// not claimed by an in-use query; nothing when every set is protected.
void EvictAlienGfx(int number, int kind);
// +200 / -98 (a result below 0 becomes 5) on the loaded slot whose sheet this is.
void RaiseAlienGfxScore(const SysTexture* sheet);
void LowerAlienGfxScore(const SysTexture* sheet);
// The tight boxes of the non-zero bytes in the mask cells (448, 0) and
// (480, 0); an empty cell, or one the mask does not reach, gives {0, 0, 32, 32}.
ShotBoxPair MeasureAlienShotBoxes(const HitMask* mask, int pitch, int height);

// zlib forms of a raw level image. Compressing returns an empty buffer when
// zlib fails; expanding is true only for a stream that gives exactly
// kLevelFileSize bytes.
std::vector<uint8_t> CompressLevelImage(std::span<const uint8_t> raw);
bool ExpandLevelImage(std::span<const uint8_t> stream, std::span<uint8_t, kLevelFileSize> out);
