/*
 * Keeps every level file compressed in g_levelCache along with its alien picture sets, and makes
 * one level live in the shared level buffer and the active alien slots. At start BufferAllLevels
 * fills the records in order and loads each named set up to the settings' limit. A set whose name
 * a loaded slot already holds is borrowed rather than loaded again, and the borrow raises the
 * owner's usage score. ActivateCachedLevel later expands the chosen record, binds its sets, and
 * loads any missing set on demand after EvictAlienGfx frees the least used set not in use. A
 * loaded slot owns its pictures; borrowing slots and active slots only point at them, and
 * FreeSlotPictures clears those pointers before freeing.
 */
#include "playfield/levelcache.h"
#include "playfield/aliens.h"

#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "platform/clock.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// One record per buffered level, filled by BufferLevelFile in the order classic, time trial,
// malfunction; each holds the compressed image, the slot names, scores and pictures.
std::array<LevelCacheRecord, kLevelCacheRecords> g_levelCache;

// The active slots hold borrowed pointers to the live level's pictures and never free them;
// FreeAlienTexture and ClearActiveSlotsHolding null them when the owning set is freed.
std::array<AlienGfxSlot, kAlienGfxSlots> g_slotSheets{};
std::array<HitMask*, kAlienGfxSlots> g_slotHitMasks{};
std::array<int32_t, kAlienGfxSlots> g_slotMaskPitches{};
std::array<int32_t, kAlienGfxSlots> g_slotMaskHeights{};
std::array<ShotBoxPair, kAlienGfxSlots> g_slotShotBoxes{};
std::array<HitBox, kAlienGfxSlots> g_formationHitBoxes{};
std::array<HitBox, kAlienGfxSlots> g_attackerHitBoxes{};
// Slot count of the live level; 0 after an image that failed to expand.
int g_activeSlotCount = 0;
std::array<std::array<int16_t, kAlienFieldSize>, kAlienFields> g_alienSlotIndices{};

// Loading counters: sets loaded by BufferLevelFile, which is also checked against alienGfxLimit,
// and the number of the last level that tried to load a set of its own.
int g_alienGfxBuffered = 0;
int g_levelsBuffered = 0;
// End time g_nowMs + kLoadingFlareMs, set each time ActivateCachedLevel has to load a set on
// demand.
uint32_t g_flareEffectUntil = 0;
// Output of FindSharedAlienGfx, meaningful only after it returned true.
int g_sharedGfxRecord = 0;
int g_sharedGfxSlot = 0;

// Allocation and release counts for LogAlienGfxStatistics; FreedAs decides whether a release
// counts in play or at exit.
int g_statAlienGfxAllocated = 0;
int g_statAlienHitGfxAllocated = 0;
int g_statAlienHitmasksAllocated = 0;
int g_statAlienGfxReleased = 0;
int g_statAlienHitGfxReleased = 0;
int g_statAlienHitmasksReleased = 0;
int g_statAlienGfxReleasedAtExit = 0;
int g_statAlienHitGfxReleasedAtExit = 0;
int g_statAlienHitmasksReleasedAtExit = 0;

namespace {

// Start of the eviction search: a loaded slot scoring above this is never chosen.
constexpr int kEvictionBestStart = 10000000;
// BufferAllLevels redraws the loading screen only after more than this many milliseconds.
constexpr uint32_t kLoadingRedrawMs = 15;

// Registered in-use queries; a null entry is free.
std::array<AlienGfxInUseFn, kMaxAlienGfxUsers> s_users{};

// Which statistics a freed picture set is counted in.
enum class FreedAs { InPlay, AtExit, Uncounted };

// Uncounted increments neither counter.
void CountFreed(FreedAs as, int& inPlay, int& atExit)
{
    if (as == FreedAs::InPlay) {
        ++inPlay;
    } else if (as == FreedAs::AtExit) {
        ++atExit;
    }
}

// Forgets a picture in every active slot that shows it.
void ClearActiveSlotsHolding(const void* picture)
{
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        if (g_slotSheets[s].sheet == picture) {
            g_slotSheets[s].sheet = nullptr;
        }
        if (g_slotSheets[s].hitSheet == picture) {
            g_slotSheets[s].hitSheet = nullptr;
        }
        if (g_slotHitMasks[s] == picture) {
            g_slotHitMasks[s] = nullptr;
        }
    }
}

// The active slots and ForgetAlienPicture drop the pointer before the texture goes, and the
// caller's pointer is nulled, so a second call does nothing.
void FreeAlienTexture(SysTexture*& texture, FreedAs as, int& inPlay, int& atExit)
{
    if (!texture) {
        return;
    }
    ClearActiveSlotsHolding(texture);
    ForgetAlienPicture(texture);
    SysFreeTexturePixels(texture);
    SysReleaseTexture(texture);
    CountFreed(as, inPlay, atExit);
    texture = nullptr;
}

// Frees the pictures of a loaded slot. Every slot borrowing them and every
// active slot showing them lets go first, so no pointer to them is left in
// the cache.
void FreeSlotPictures(LevelCacheRecord& rec, int s, FreedAs as)
{
    // Borrowers are found by the same sheet pointer with loaded 0; they lose all three pointers
    // and their score, so ActivateCachedLevel later loads their set anew.
    if (SysTexture* sheet = rec.sheet[s]) {
        for (LevelCacheRecord& other : g_levelCache) {
            for (int t = 0; t < kAlienGfxSlots; ++t) {
                if (!other.loaded[t] && other.sheet[t] == sheet) {
                    other.sheet[t] = nullptr;
                    other.hitSheet[t] = nullptr;
                    other.hitMask[t] = nullptr;
                    other.usageScore[t] = 0;
                }
            }
        }
    }
    FreeAlienTexture(rec.sheet[s], as, g_statAlienGfxReleased, g_statAlienGfxReleasedAtExit);
    FreeAlienTexture(rec.hitSheet[s], as, g_statAlienHitGfxReleased, g_statAlienHitGfxReleasedAtExit);
    // The mask is released with std::free after the active slots forget it.
    if (rec.hitMask[s]) {
        ClearActiveSlotsHolding(rec.hitMask[s]);
        std::free(rec.hitMask[s]);
        CountFreed(as, g_statAlienHitmasksReleased, g_statAlienHitmasksReleasedAtExit);
        rec.hitMask[s] = nullptr;
    }
    rec.loaded[s] = 0;
    rec.usageScore[s] = 0;
}

// One alien sheet or flash sheet. The masks and the drawing code read every
// alien sheet with the same pitch and height, so another size is refused.
SysTexture* LoadAlienSheet(const char* name)
{
    // A null from LoadImage passes through unchanged.
    SysTexture* sheet = LoadImage(name);
    if (sheet && (sheet->width != kAlienSheetWidth || sheet->height != kAlienSheetHeight)) {
        WriteDebugLogF("ERROR: Alien sheet %s refused: it is %d x %d pixels, not %d x %d\r\n", name, sheet->width,
                       sheet->height, kAlienSheetWidth, kAlienSheetHeight);
        SysFreeTexturePixels(sheet);
        SysReleaseTexture(sheet);
        sheet = nullptr;
    }
    return sheet;
}

// Loads the sheet, flash sheet and hit mask of slot s into the record and
// measures the shot boxes. Only the sheet is needed: without it the slot
// stays empty and false is returned; a missing flash sheet or mask is left
// null. The slot becomes loaded with score 1.
bool LoadSlotPictures(LevelCacheRecord& rec, int s)
{
    SysTexture* sheet = LoadAlienSheet(rec.sheetName[s].data());
    if (!sheet) {
        return false;
    }
    // Counted only once the sheet exists; a failed slot counts nothing.
    ++g_statAlienGfxAllocated;
    SysTexture* hitSheet = LoadAlienSheet(rec.flashName[s].data());
    if (hitSheet) {
        ++g_statAlienHitGfxAllocated;
    }
    HitMask* mask = LoadHitMask(rec.maskStem[s].data(), kAlienSheetWidth, kAlienSheetHeight);
    if (mask) {
        ++g_statAlienHitmasksAllocated;
        // Without a mask both shot boxes are the empty box.
        rec.shotBoxes[s] = MeasureAlienShotBoxes(mask, kAlienSheetWidth, kAlienSheetHeight);
    } else {
        rec.shotBoxes[s] = ShotBoxPair{kEmptyShotBox, kEmptyShotBox};
    }
    rec.sheet[s] = sheet;
    rec.hitSheet[s] = hitSheet;
    rec.hitMask[s] = mask;
    rec.loaded[s] = 1;
    rec.usageScore[s] = 1;
    return true;
}

// Pitch and height are the fixed sheet size, the same size LoadSlotPictures asked LoadHitMask for.
void BindActiveSlot(int s, const LevelCacheRecord& rec)
{
    g_slotSheets[s].sheet = rec.sheet[s];
    g_slotSheets[s].hitSheet = rec.hitSheet[s];
    g_slotHitMasks[s] = rec.hitMask[s];
    g_slotMaskPitches[s] = kAlienSheetWidth;
    g_slotMaskHeights[s] = kAlienSheetHeight;
}

// The loaded slot that owns this sheet.
bool FindOwnerOfSheet(const SysTexture* sheet, int& record, int& slot)
{
    if (!sheet) {
        return false;
    }
    // The first loaded match in record, then slot order wins; borrowers are skipped because they
    // are not loaded.
    for (int r = 0; r < kLevelCacheRecords; ++r) {
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (g_levelCache[r].loaded[s] && g_levelCache[r].sheet[s] == sheet) {
                record = r;
                slot = s;
                return true;
            }
        }
    }
    return false;
}

// The loaded slot that owns any of these pictures.
bool FindOwnerOfPicture(const void* picture, int& record, int& slot)
{
    if (!picture) {
        return false;
    }
    for (int r = 0; r < kLevelCacheRecords; ++r) {
        const LevelCacheRecord& rec = g_levelCache[r];
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (rec.loaded[s] && (rec.sheet[s] == picture || rec.hitSheet[s] == picture || rec.hitMask[s] == picture)) {
                record = r;
                slot = s;
                return true;
            }
        }
    }
    return false;
}

// True when the record has a slot with loaded 0 that points at the sheet, that is, it borrows it.
// A negative record borrows nothing.
bool BorrowedByRecord(int record, const SysTexture* sheet)
{
    if (record < 0) {
        return false;
    }
    const LevelCacheRecord& rec = g_levelCache[record];
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        if (!rec.loaded[s] && rec.sheet[s] == sheet) {
            return true;
        }
    }
    return false;
}

// The empty level's image in g_levelFileBuffer.
void PutEmptyLevelImage()
{
    // Rebuilt into the same static image on every call before it is written into the buffer.
    static LevelFileImage s_empty;
    MakeEmptyLevel(s_empty);
    WriteLevelFile(s_empty, std::span<uint8_t, kLevelFileSize>(g_levelFileBuffer));
}

}  // namespace

// ---------------------------------------------------------------------------

bool RegisterAlienGfxUser(AlienGfxInUseFn query)
{
    // A null query is refused; a query already present succeeds without a second entry, so it is
    // asked once.
    if (!query) {
        return false;
    }
    if (std::find(s_users.begin(), s_users.end(), query) != s_users.end()) {
        return true;
    }
    // Takes the first free entry; false when every entry is taken.
    for (AlienGfxInUseFn& user : s_users) {
        if (!user) {
            user = query;
            return true;
        }
    }
    return false;
}

void UnregisterAlienGfxUser(AlienGfxInUseFn query)
{
    // Clears every entry equal to the query; an unknown query changes nothing.
    for (AlienGfxInUseFn& user : s_users) {
        if (user == query) {
            user = nullptr;
        }
    }
}

bool AlienGfxInUse(const AlienGfxPictures& set)
{
    // A set is in use as soon as one registered query says so; with no queries nothing is in use.
    for (AlienGfxInUseFn user : s_users) {
        if (user && user(set)) {
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> CompressLevelImage(std::span<const uint8_t> raw)
{
    // A stream may come out longer than its input (noise does), so the
    // scratch buffer has zlib's bound, not the image's size. Every level is
    // compressed while the game starts: zlib's fastest level takes half the
    // time of its default on these mostly empty images, for streams half as
    // long again (a few dozen kilobytes in all).
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> scratch(length);
    if (compress2(scratch.data(), &length, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
        // On failure the caller gets an empty vector, which BufferLevelFile logs and
        // ExpandLevelImage refuses.
        return {};
    }
    // compress2 set length to the stream's real size, so only that prefix is kept.
    return std::vector<uint8_t>(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(length));
}

bool ExpandLevelImage(std::span<const uint8_t> stream, std::span<uint8_t, kLevelFileSize> out)
{
    // An empty stream is a level that failed to compress.
    if (stream.empty()) {
        return false;
    }
    uLongf length = static_cast<uLongf>(out.size());
    const int result = uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
    // Succeeds only when the stream expands to exactly kLevelFileSize bytes.
    return result == Z_OK && length == out.size();
}

ShotBoxPair MeasureAlienShotBoxes(const HitMask* mask, int pitch, int height)
{
    // The two 32 x 32 cells in the mask's top rows that are measured; cell b gives box b.
    constexpr int kCellX[2] = {448, 480};  // in the order of the box pair
    constexpr int kCell = 32;
    ShotBoxPair boxes{kEmptyShotBox, kEmptyShotBox};
    // No mask, or a mask shorter than one cell, leaves both boxes empty.
    if (!mask || height < kCell) {
        return boxes;
    }
    for (int b = 0; b < 2; ++b) {
        // A cell reaching past the pitch is skipped and its box stays empty.
        if (kCellX[b] + kCell > pitch) {
            continue;
        }
        // Start values lie outside the cell so any set pixel narrows them; lastCol still -1 after
        // the scan means the cell has no set pixel.
        int firstCol = kCell, lastCol = -1, firstRow = kCell, lastRow = -1;
        for (int y = 0; y < kCell; ++y) {
            const HitMask* row = mask + static_cast<size_t>(y) * static_cast<size_t>(pitch) + kCellX[b];
            for (int x = 0; x < kCell; ++x) {
                if (row[x] != 0) {
                    firstCol = std::min(firstCol, x);
                    lastCol = std::max(lastCol, x);
                    firstRow = std::min(firstRow, y);
                    lastRow = std::max(lastRow, y);
                }
            }
        }
        if (lastCol >= 0) {
            // The box is relative to the cell's corner: set pixels in columns 10..13 and rows
            // 5..20 give x 10, y 5, width 4, height 16.
            boxes[b] = HitBox{firstCol, firstRow, lastCol - firstCol + 1, lastRow - firstRow + 1};
        }
    }
    return boxes;
}

// ---------------------------------------------------------------------------

void ClearLevelCacheRecords()
{
    // Owned sets are freed, uncounted, before the records are reset, so no texture is left without
    // an owner; borrowers are unlinked on the way.
    for (LevelCacheRecord& rec : g_levelCache) {
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (rec.loaded[s]) {
                FreeSlotPictures(rec, s, FreedAs::Uncounted);
            }
        }
    }
    for (LevelCacheRecord& rec : g_levelCache) {
        rec = LevelCacheRecord{};
    }
    // The active slots are emptied too; mask pitches, heights and hit boxes keep their values.
    g_slotSheets.fill(AlienGfxSlot{});
    g_slotHitMasks.fill(nullptr);
    g_activeSlotCount = 0;
}

void ResetAlienHitBoxes(int slot)
{
    // An index outside the slots is ignored.
    if (slot >= 0 && slot < kAlienGfxSlots) {
        g_formationHitBoxes[slot] = kFormationHitBox;
        g_attackerHitBoxes[slot] = kAttackerHitBox;
    }
}

// Looks for another loaded slot with the same sheet name: the hash filters and the name decides.
// The match is reported through g_sharedGfxRecord and g_sharedGfxSlot.
bool FindSharedAlienGfx(int record, int slot, int hash)
{
    if (record < 0 || record >= kLevelCacheRecords || slot < 0 || slot >= kAlienGfxSlots) {
        return false;
    }
    const AlienGfxName& name = g_levelCache[record].sheetName[slot];
    for (int r = 0; r < kLevelCacheRecords; ++r) {
        const LevelCacheRecord& rec = g_levelCache[r];
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            // Only loaded owners qualify, so a match is never itself a borrower, and a slot never
            // matches itself.
            if (!rec.loaded[s] || rec.nameHash[s] != hash || (r == record && s == slot)) {
                continue;
            }
            // Different names can share a hash: only the same name is the same picture.
            if (std::strncmp(rec.sheetName[s].data(), name.data(), kGfxNameSize) != 0) {
                continue;
            }
            g_sharedGfxRecord = r;
            g_sharedGfxSlot = s;
            return true;
        }
    }
    return false;
}

// Refills one record: its own sets are freed, counted in play, then it is reset and the file read.
// The record is filled even when LoadLevelFile fails; that result is only passed back.
bool BufferLevelFile(int record, int number, int kind)
{
    if (record < 0 || record >= kLevelCacheRecords) {
        return false;
    }
    LevelCacheRecord& rec = g_levelCache[record];
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        if (rec.loaded[s]) {
            FreeSlotPictures(rec, s, FreedAs::InPlay);
        }
    }
    rec = LevelCacheRecord{};

    std::array<AlienGfxNames, kAlienGfxSlots> names;
    // The scores and the image below are read from g_level and g_levelFileBuffer as this load
    // leaves them.
    const bool ok = LoadLevelFile(kind, number, names);

    for (int s = 0; s < kAlienGfxSlots; ++s) {
        // A slot with an empty sheet name gets no names or hash and is not counted in slotCount.
        if (names[s].sheet[0] != '\0') {
            ++rec.slotCount;
            rec.sheetName[s] = names[s].sheet;
            rec.flashName[s] = names[s].flash;
            rec.maskStem[s] = names[s].stem;
            rec.loaded[s] = 0;
            rec.nameHash[s] = HashString31(rec.sheetName[s].data());
        }
        // Scores are copied for every slot, named or not.
        rec.formationScore[s] = g_level.formationScores[s];
        rec.attackerScore[s] = g_level.attackerScores[s];
    }

    // The record keeps only the compressed image; ActivateCachedLevel expands it back into the
    // buffer.
    rec.image = CompressLevelImage(g_levelFileBuffer);
    if (rec.image.empty()) {
        char name[64];
        LevelFileName(kind, number, name, sizeof name);
        WriteDebugLogF("ERROR: Level file %s could not be compressed: it plays as the empty level\r\n", name);
    }
    rec.imageSize = static_cast<int32_t>(rec.image.size());
    rec.number = number;
    rec.kind = static_cast<int16_t>(kind);

    // Stops at alienGfxLimit; named slots after that keep only their names and are loaded when the
    // level goes live. Borrowed sets do not count toward the limit, but the loop ends for them
    // too.
    for (int s = 0; s < kAlienGfxSlots && g_alienGfxBuffered < g_settingsForProgram.alienGfxLimit; ++s) {
        if (rec.sheetName[s][0] == '\0') {
            continue;
        }
        // A set another loaded slot owns is borrowed: pointers and shot boxes are copied, the slot
        // stays not loaded with score 0, and the owner's score rises by one per borrower.
        if (FindSharedAlienGfx(record, s, rec.nameHash[s])) {
            LevelCacheRecord& owner = g_levelCache[g_sharedGfxRecord];
            const int t = g_sharedGfxSlot;
            rec.sheet[s] = owner.sheet[t];
            rec.hitSheet[s] = owner.hitSheet[t];
            rec.hitMask[s] = owner.hitMask[t];
            rec.shotBoxes[s] = owner.shotBoxes[t];
            rec.loaded[s] = 0;
            rec.usageScore[s] = 0;
            owner.usageScore[t] += 1;
        } else {
            // Set before the load is tried, so it moves on even when the sheet fails.
            g_levelsBuffered = number;
            // A set whose sheet fails to load leaves the slot empty and does not count toward the
            // limit.
            if (LoadSlotPictures(rec, s)) {
                ++g_alienGfxBuffered;
            }
        }
    }
    return ok;
}

// Clears the screen to black, draws the banner and the three loading counters, then flushes and
// presents the frame at once.
void DrawLoadingScreen(int recordsFilled)
{
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    char line[64];
    DrawLoadingBanner();
    std::snprintf(line, sizeof line, "FILLING LEVEL BUFFER : %d", recordsFilled);
    DrawTextBig(line, TEXT_CENTRE, 360, 2);
    std::snprintf(line, sizeof line, "ALIEN GFX BUFFERED : %d", g_alienGfxBuffered);
    DrawTextBig(line, TEXT_CENTRE, 380, 2);
    std::snprintf(line, sizeof line, "LEVELS COMPLETELY BUFFERED : %d", g_levelsBuffered);
    DrawTextBig(line, TEXT_CENTRE, 400, 2);
    FlushAllDrawQueues();
    PresentFrame();
}

void BufferAllLevels()
{
    uint32_t lastRedraw = SysGetTicks();
    g_alienGfxBuffered = 0;
    g_levelsBuffered = 0;
    int record = 0;
    // Records are used in this order with no gaps, so a record's index depends on the counts of
    // the kinds before it.
    const int counts[3] = {kClassicLevelCount, g_timeTrialLevelCount, g_malfunctionLevelCount};
    constexpr int kinds[3] = {LEVELFILE_CLASSIC, LEVELFILE_TIME_TRIAL, LEVELFILE_MALFUNCTION};
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= counts[k]; ++n) {
            // The break leaves only this kind's loop; later kinds stop on the same test, so a full
            // cache or a quit request ends the filling.
            if (record >= kLevelCacheRecords || SysQuitRequested()) {
                break;
            }
            BufferLevelFile(record, n, kinds[k]);
            ++record;
            // Unsigned subtraction keeps the interval right across a wrap of the tick counter.
            if (SysGetTicks() - lastRedraw > kLoadingRedrawMs) {
                DrawLoadingScreen(record);
                lastRedraw = SysGetTicks();
            }
        }
    }
    // A last redraw always shows the final counts.
    DrawLoadingScreen(record);
}

// ---------------------------------------------------------------------------

CachedLevelKey ChooseCachedLevel(int level, int gameState, int gameMode)
{
    // A warp malfunction uses the level number as it is, with no wrapping.
    if (gameState == GS_WARP_MALFUNCTION) {
        return CachedLevelKey{LEVELFILE_MALFUNCTION, level};
    }
    if (gameMode == MODE_TIME_TRIAL) {
        // Without time trial levels the number is 0, which FindCachedLevel never finds.
        if (g_timeTrialLevelCount < 1) {
            return CachedLevelKey{LEVELFILE_TIME_TRIAL, 0};
        }
        // Levels past the last wrap around: with 10 time trial levels, level 12 gives (11 % 10) +
        // 1 = 2. Classic levels wrap the same way.
        return CachedLevelKey{LEVELFILE_TIME_TRIAL, (level - 1) % g_timeTrialLevelCount + 1};
    }
    return CachedLevelKey{LEVELFILE_CLASSIC, (level - 1) % kClassicLevelCount + 1};
}

int FindCachedLevel(int kind, int number)
{
    // Numbers below 1 are never cached; otherwise the first record with that kind and number wins.
    if (number < 1) {
        return -1;
    }
    for (int r = 0; r < kLevelCacheRecords; ++r) {
        if (g_levelCache[r].kind == kind && g_levelCache[r].number == number) {
            return r;
        }
    }
    return -1;
}

void ActivateCachedLevel()
{
    // A level that is not cached leaves the buffer, the parsed level and the active slots as they
    // were.
    const CachedLevelKey key = ChooseCachedLevel(g_session.levelToActivate, g_gameState, g_session.gameMode);
    const int r = FindCachedLevel(key.kind, key.number);
    if (r < 0) {
        return;
    }
    LevelCacheRecord& rec = g_levelCache[r];

    g_levelFileBuffer.fill(0);
    // A failed expansion plays the empty level with no active slots.
    if (!ExpandLevelImage(rec.image, g_levelFileBuffer)) {
        WriteDebugLogF("ERROR: Cached level %d of kind %d cannot be expanded: it plays as the empty level\r\n",
                       rec.number, rec.kind);
        PutEmptyLevelImage();
        ParseLevelImage();
        g_activeSlotCount = 0;
        return;
    }
    ParseLevelImage();
    g_activeSlotCount = rec.slotCount;

    // Shot boxes and scores are copied for every slot; pictures are bound only where the record
    // has them.
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        g_slotShotBoxes[s] = rec.shotBoxes[s];
        g_level.formationScores[s] = rec.formationScore[s];
        g_level.attackerScores[s] = rec.attackerScore[s];
        if (rec.sheet[s]) {
            BindActiveSlot(s, rec);
            // Each activation raises the owner's score by one, whether this record owns the set or
            // borrows it; a borrower's owner is found by its sheet pointer.
            if (rec.loaded[s]) {
                rec.usageScore[s] += 1;
            } else if (int owner = 0, slot = 0; FindOwnerOfSheet(rec.sheet[s], owner, slot)) {
                g_levelCache[owner].usageScore[slot] += 1;
            }
        } else if (rec.sheetName[s][0] != '\0') {
            EvictAlienGfx(rec.number, rec.kind);
            g_flareEffectUntil = g_nowMs + kLoadingFlareMs;
            if (LoadSlotPictures(rec, s)) {
                g_slotShotBoxes[s] = rec.shotBoxes[s];
                BindActiveSlot(s, rec);
            }
            // A set that cannot be loaded leaves the slot empty and the active
            // slot as it was.
        }
    }
}

// Frees at most one set: the loaded slot with the lowest usage score outside the given level's
// record. On equal scores the later slot in record and slot order wins, since only a higher score
// is skipped.
void EvictAlienGfx(int number, int kind)
{
    const int own = FindCachedLevel(kind, number);
    int best = kEvictionBestStart;
    int chosenRecord = -1, chosenSlot = -1;
    for (int r = 0; r < kLevelCacheRecords; ++r) {
        const LevelCacheRecord& rec = g_levelCache[r];
        // The given level's own sets are never candidates.
        if (rec.kind == kind && rec.number == number) {
            continue;
        }
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (!rec.loaded[s] || rec.usageScore[s] > best) {
                continue;
            }
            // Kept: a set the level being made live borrows, and any set a
            // live alien, escort or alien shot still points at.
            if (BorrowedByRecord(own, rec.sheet[s]) ||
                AlienGfxInUse(AlienGfxPictures{rec.sheet[s], rec.hitSheet[s], rec.hitMask[s]})) {
                continue;
            }
            chosenRecord = r;
            chosenSlot = s;
            best = rec.usageScore[s];
        }
    }
    if (chosenRecord < 0) {
        return;  // everything is protected: the new set goes on top of the limit
    }
    FreeSlotPictures(g_levelCache[chosenRecord], chosenSlot, FreedAs::InPlay);
}

// The lookup is by sheet pointer over loaded slots, so a borrowed sheet raises its owner's score;
// an unknown sheet changes nothing.
void RaiseAlienGfxScore(const SysTexture* sheet)
{
    if (int r = 0, s = 0; FindOwnerOfSheet(sheet, r, s)) {
        g_levelCache[r].usageScore[s] += kEscortScoreRaise;
    }
}

void LowerAlienGfxScore(const SysTexture* sheet)
{
    if (int r = 0, s = 0; FindOwnerOfSheet(sheet, r, s)) {
        int32_t& score = g_levelCache[r].usageScore[s];
        score -= kEscortScoreDrop;
        // A score that would drop below zero is set to 5.
        if (score < 0) {
            score = 5;
        }
    }
}

// ---------------------------------------------------------------------------

void FreeLevelCache()
{
    // Drops every compressed image and frees every owned set, counted at exit; names and scores
    // stay in the records.
    for (LevelCacheRecord& rec : g_levelCache) {
        rec.image.clear();
        rec.image.shrink_to_fit();
        rec.imageSize = 0;
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (rec.loaded[s]) {
                FreeSlotPictures(rec, s, FreedAs::AtExit);
            }
        }
    }
}

void ReleaseActiveAlienGfx()
{
    // The active slots only borrow: what they still show belongs to a loaded
    // cache slot, which is freed as a whole (and empties them).
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        // Any of the three pictures leads to its owning cache slot, whose whole set is freed,
        // counted in play; that also empties every active slot and borrower showing it.
        const void* pictures[3] = {g_slotSheets[s].sheet, g_slotSheets[s].hitSheet, g_slotHitMasks[s]};
        for (const void* picture : pictures) {
            if (int r = 0, t = 0; FindOwnerOfPicture(picture, r, t)) {
                FreeSlotPictures(g_levelCache[r], t, FreedAs::InPlay);
            }
        }
        // Cleared in every case, also for pictures that no loaded slot owns.
        g_slotSheets[s] = AlienGfxSlot{};
        g_slotHitMasks[s] = nullptr;
    }
    ResetDrawQueues();
    g_smoothTintedQueueCount = 0;
}

void ResetLevelCacheForProgram()
{
    // Frees owned sets uncounted, then zeroes the tables and counters; the query table is emptied
    // too, so every user must register again.
    ClearLevelCacheRecords();
    g_slotMaskPitches.fill(0);
    g_slotMaskHeights.fill(0);
    g_slotShotBoxes.fill(ShotBoxPair{});
    g_formationHitBoxes.fill(HitBox{});
    g_attackerHitBoxes.fill(HitBox{});
    for (auto& field : g_alienSlotIndices) {
        field.fill(0);
    }
    g_alienGfxBuffered = 0;
    g_levelsBuffered = 0;
    g_flareEffectUntil = 0;
    g_sharedGfxRecord = 0;
    g_sharedGfxSlot = 0;
    g_statAlienGfxAllocated = 0;
    g_statAlienHitGfxAllocated = 0;
    g_statAlienHitmasksAllocated = 0;
    g_statAlienGfxReleased = 0;
    g_statAlienHitGfxReleased = 0;
    g_statAlienHitmasksReleased = 0;
    g_statAlienGfxReleasedAtExit = 0;
    g_statAlienHitGfxReleasedAtExit = 0;
    g_statAlienHitmasksReleasedAtExit = 0;
    s_users.fill(nullptr);
}

// Writes the in-play counts, then the at-exit counts; frees by ClearLevelCacheRecords appear in
// neither.
void LogAlienGfxStatistics()
{
    WriteDebugLogF("# of alien gfx allocated : %d \n", g_statAlienGfxAllocated);
    WriteDebugLogF("# of alien gfx released : %d \n", g_statAlienGfxReleased);
    WriteDebugLogF("# of alien hit gfx allocated : %d \n", g_statAlienHitGfxAllocated);
    WriteDebugLogF("# of alien hit gfx released : %d \n", g_statAlienHitGfxReleased);
    WriteDebugLogF("# of alien hitmasks allocated : %d \n", g_statAlienHitmasksAllocated);
    WriteDebugLogF("# of alien hitmasks released : %d \n", g_statAlienHitmasksReleased);
    WriteDebugLog("\n\n");
    WriteDebugLogF("# of alien gfx released at exit: %d \n", g_statAlienGfxReleasedAtExit);
    WriteDebugLogF("# of alien hit gfx released at exit : %d \n", g_statAlienHitGfxReleasedAtExit);
    WriteDebugLogF("# of alien hitmasks released at exit: %d \n", g_statAlienHitmasksReleasedAtExit);
}
