/*
 * Keeps every profile as a zlib-compressed image in a fixed-size in-memory slot padded with random
 * filler, plus one working record (g_profileRecord) that callers decode into, read or change, and
 * then encode back. Reading accessors load a slot into the working record, copy out one field and
 * clear the record again; changing accessors go through BeginChange and Commit, which encodes the
 * slot and writes its file. Decode upgrades older record versions step by step to the current
 * layout, validates every field and gathers profile id changes for the hiscore tables.
 * LoadAllProfiles reads all files at start, sets unreadable ones aside, closes gaps in the
 * numbering by renaming files with their play lists and saved games, and rewrites each profile.
 * HoldProfileWrites gathers the changes to one profile into a single write done by
 * WriteHeldProfile.
 */
#include "persist/profiles.h"

#include "engine/debuglog.h"
#include "engine/random.h"
#include "engine/timestamps.h"
#include "persist/fieldchecker.h"
#include "persist/playlist.h"
#include "persist/settingsfile.h"
#include "persist/userfiles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/version.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

// ---- Whole program
ProfileRecord g_profileRecord;
// Each slot holds a compressed stream at its start and filler bytes after it, always
// kProfileImageSize bytes in all; the whole slot is what goes to the file.
uint8_t g_profileSlots[kMaxProfiles][kProfileImageSize];
// Bytes of compressed stream in each slot, as a bound for uncompress2; a slot filled from a file
// gets the full slot size, since uncompress2 stops at the stream's end anyway.
int g_profileSlotLengths[kMaxProfiles];
int g_profileCount = 0;
// -1 while nobody is logged in; IsProfileIndex rejects it, so changing accessors called with it do
// nothing.
int g_currentProfile = -1;
// Play time saved aside before a settings copy is overwritten, so the larger of the two times can
// be put back.
int64_t g_playTimeKeep = 0;
// The buffer GetProfileName returns; each call overwrites it.
char g_profileNameText[kProfileNameSize];
// Old and new id pairs gathered by RecordIdChange, at most kMaxProfiles of them until the count is
// reset elsewhere.
ProfileIdChange g_profileIdChanges[kMaxProfiles];
int g_profileIdChangeCount = 0;

namespace {

// Title of the dialog shown when a profile file cannot be written.
constexpr const char* kWriteErrorTitle = "Valkoren v" VALKOREN_VERSION;
constexpr size_t kPathSize = 1200;
constexpr int kBonusLevelScale = 450;
constexpr int kUpgradeSecretFlag = 26;  // the secret an upgraded record keeps, 1-based
constexpr int kMaxRank = 32;
// Lowest ranksAvailable: the defaults start there and validation puts any smaller value back to
// it.
constexpr int kMinRanksAvailable = 20;

// The profile whose changes are gathered (HoldProfileWrites): its record as
// the last change left it and the filler the last change drew.
struct HeldProfile {
    // -1 when no profile is held; only HoldProfileWrites sets it to a profile number.
    int n = -1;
    bool loaded = false;   // record holds the profile
    bool changed = false;  // a change is waiting for the write
    ProfileRecord record;
    uint8_t filler[kProfileImageSize];
};
// Only one profile can be held at a time.
HeldProfile s_held;

// Areas that hold no field. Noise in them is all that can keep a record from
// compressing into its slot, so they are cleared when that happens.
struct ByteArea {
    size_t offset;
    size_t size;
};
// Builds the offset and size of one reserved field, so the table below stays in step with the
// record's layout.
#define PROFILE_AREA(field) \
    ByteArea { offsetof(ProfileRecord, field), sizeof(ProfileRecord::field) }
// Cleared only on the retry in EncodeWithFiller, after a first compression came out larger than
// the slot.
constexpr ByteArea kReservedAreas[] = {
    PROFILE_AREA(reserved0),    PROFILE_AREA(reserved34),   PROFILE_AREA(reserved46),   PROFILE_AREA(reservedC2),
    PROFILE_AREA(reserved104),  PROFILE_AREA(reserved110),  PROFILE_AREA(reserved11d),  PROFILE_AREA(reserved1b56),
    PROFILE_AREA(reserved3b57), PROFILE_AREA(reserved3b68), PROFILE_AREA(reserved3bc0), PROFILE_AREA(reserved3dd8),
    PROFILE_AREA(reserved40c0),
};

uint8_t* RecordBytes(ProfileRecord& record) { return reinterpret_cast<uint8_t*>(&record); }

// Builds "<user folder>/<folder>/profileNNN<extension>" with three zero-padded digits, so n = 7
// gives "profile007". False when n lies outside 0 to kMaxProfiles-1 or the path did not fit in
// size bytes.
bool FilePathFor(char* out, size_t size, const char* folder, int n, const char* extension)
{
    if (n < 0 || n >= kMaxProfiles) {
        return false;
    }
    const int written = std::snprintf(out, size, "%s/%s/profile%03d%s", GameUserFolder(), folder, n, extension);
    return written > 0 && static_cast<size_t>(written) < size;
}

bool BackupPath(char* out, size_t size, int n)
{
    return FilePathFor(out, size, kProfileBackupFolderName, n, kProfileFileExtension);
}

// ---- The record's defaults and its ranges

void FillDefaults(ProfileRecord& r)
{
    // Zeroing first leaves every field not set below at zero, reserved areas included.
    std::memset(&r, 0, sizeof r);
    SysGetSystemTime(&r.createdAt);
    r.fastestLevel = kNoFastestTime;
    r.fastestStorm = kNoFastestTime;
    r.reservedC4 = 30;
    r.reservedDC = 1;
    r.version = kProfileVersion;
    r.ranksAvailable = kMinRanksAvailable;
    r.shieldOrderState = -1;
    // Each fresh record gets a newly drawn id.
    r.profileId = GenerateRecordId();
    // A zeroed record has no play time of its own to keep, so the live
    // settings come over whole.
    r.settingsCopy = g_settings;
}

// True for the six single bits 1 to 32; callers exclude 32 where it does not apply.
bool IsShieldBit(long long v) { return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32; }

void RecordIdChange(int64_t oldId, int64_t newId, int n)
{
    // Id 0 is "no profile" in the hiscore tables: those entries stay as they are.
    if (oldId <= 0 || oldId == newId) {
        return;
    }
    // Past kMaxProfiles pairs a change is dropped with a log line, not stored out of bounds.
    if (g_profileIdChangeCount >= kMaxProfiles) {
        WriteDebugLogF("Profile %d: too many id changes at once, this one is not passed on\r\n", n);
        return;
    }
    g_profileIdChanges[g_profileIdChangeCount++] = ProfileIdChange{oldId, newId};
}

// The older, shorter version-5 layout: the settings copy lacked eight bytes
// (its last four key arrays start eight bytes lower and the window bytes six
// lower), so everything after it sits eight bytes lower too.
void MapShortLayout(const uint8_t* old, ProfileRecord& r)
{
    // Zeroed first, so any byte the short layout has no source for stays zero.
    std::memset(&r, 0, sizeof r);
    uint8_t* bytes = RecordBytes(r);
    // Everything from the start of the record to four bytes past the start of formatVersion lies
    // at the same offset in both layouts and is copied straight.
    constexpr size_t kCopy = offsetof(ProfileRecord, settingsCopy) + offsetof(Settings, formatVersion) + 4;
    static_assert(kCopy == 5724);
    std::memcpy(bytes, old, kCopy);
    // Copies size bytes to their new offset from the old image at offset minus by; profileId, for
    // one, is read eight bytes below where it now sits.
    const auto moveDown = [&](size_t offset, size_t size, size_t by) {
        std::memcpy(bytes + offset, old + offset - by, size);
    };
    constexpr size_t kCopyAt = offsetof(ProfileRecord, settingsCopy);
    moveDown(kCopyAt + offsetof(Settings, reserved5f1), 4, 6);      // reserved5f1, renderer, songsRandom, windowed
    moveDown(kCopyAt + offsetof(Settings, joyPauseButton), 32, 8);  // joyPauseButton, joyProfileButton
    moveDown(offsetof(ProfileRecord, shieldOrder), sizeof r.shieldOrder + sizeof r.shieldOrderCount, 8);
    moveDown(offsetof(ProfileRecord, highCreditCap), 1, 8);
    moveDown(offsetof(ProfileRecord, reserved3b64), 4, 8);
    moveDown(offsetof(ProfileRecord, profileId), 8, 8);
}

void ClearSecrets(ProfileRecord& r, int count) { std::memset(r.secretFound, 0, static_cast<size_t>(count)); }

void ClearShieldOrder(ProfileRecord& r)
{
    std::memset(r.shieldOrder, 0, sizeof r.shieldOrder);
    r.shieldOrderCount = 0;
}

// Versions 0 to 4 step by step to 5.
void UpgradeToVersion5(ProfileRecord& r, int64_t& idBeforeRemap)
{
    // The steps fall through one into the next, so a version-1 record passes 2, 3 and 4 in turn
    // and ends at version 5.
    if (r.version == 0) {
        // Version 0 kept an untouched copy of itself aside, which nothing read.
        r.version = 1;
    }
    if (r.version == 1) {
        r.fastestLevel = kNoFastestTime;
        r.fastestStorm = kNoFastestTime;
        r.reservedC0 = 0;
        ClearSecrets(r, kProfileSecretFlags);
        r.version = 2;
    }
    if (r.version == 2) {
        r.totalShotsFired = 0;
        r.totalHits = 0;
        r.highScore = 0;
        r.stormHighScore = 0;
        r.timeTrialHighScore = 0;
        r.mostMoney = 0;
        r.highestRank = 0;
        r.highestLevel = 0;
        r.totalGamesPlayed = 0;
        r.bonusLevelsPlayed = 0;
        r.perfectBonusLevels = 0;
        r.shields = 0;
        r.bestHitPercent = 0;
        r.scoreAtLevel100 = 0;
        r.shieldStage = 0;
        r.shieldOrderState = -1;
        ClearShieldOrder(r);
        r.highCreditCap = 0;
        r.totalLevelsPlayed = std::min(r.totalLevelsPlayed, 20000);
        r.reservedC4 = 30;
        r.ranksAvailable = kMinRanksAvailable;
        r.reservedDC = 1;
        r.profileId = GenerateRecordId();
        r.fastestLevel = kNoFastestTime;
        r.fastestStorm = kNoFastestTime;
        ClearSecrets(r, kProfileSecretFlags);
        r.version = 3;
    }
    if (r.version == 3) {
        r.highestRank = std::min(r.highestRank, 22);
        r.ranksAvailable = std::min(r.ranksAvailable, 22);
        r.totalLevelsPlayed = std::min(r.totalLevelsPlayed, 95000);
        r.shields = 0;
        r.bestHitPercent = 0;
        ClearShieldOrder(r);
        r.scoreAtLevel100 = 0;
        r.shieldStage = std::min(r.shieldStage, 1);
        r.shieldOrderState = -1;
        r.profileId = GenerateRecordId();
        r.version = 4;
    }
    if (r.version == 4) {
        // The hiscore tables know this profile by its old id; the pair is
        // passed on once the final id is known.
        idBeforeRemap = r.profileId;
        r.profileId = GenerateRecordId();
        r.version = 5;
    }
}

ProfileImageResult Decode(std::span<const uint8_t> image, int n, ProfileRecord& out, bool recordIdChanges)
{
    // Static, so Decode is not reentrant; it is zeroed on every call so nothing of an earlier
    // image is left in it.
    static uint8_t plain[kProfileImageSize];
    std::memset(plain, 0, sizeof plain);
    uLongf plainSize = sizeof plain;
    uLong sourceSize = static_cast<uLong>(image.size());
    int zrc = Z_DATA_ERROR;
    if (!image.empty()) {
        // uncompress2 stops at the end of the stream and reports the bytes it consumed, so filler
        // after the stream is ignored; a stream that inflates past the buffer fails and counts as
        // damaged.
        zrc = uncompress2(plain, &plainSize, image.data(), &sourceSize);
    }
    if (zrc != Z_OK) {
        WriteDebugLogF("Profile %d: the file is damaged (no profile stream, zlib %d)\r\n", n, zrc);
        FillDefaults(out);
        return PROFILE_IMAGE_DAMAGED;
    }
    const size_t size = plainSize;
    int32_t version = -1;
    // A stream too short to hold the version leaves -1, which falls to the unknown-version branch
    // and the defaults.
    if (size >= offsetof(ProfileRecord, version) + sizeof version) {
        std::memcpy(&version, plain + offsetof(ProfileRecord, version), sizeof version);
    }

    ProfileImageResult result = PROFILE_IMAGE_CURRENT;
    // The current version and version 6 share the layout and must inflate to exactly a full image.
    if (version == kProfileVersion || version == 6) {
        if (size != kProfileImageSize) {
            WriteDebugLogF("Profile %d: the file is damaged (version %d holds %zu bytes, not %zu)\r\n", n,
                           static_cast<int>(version), size, kProfileImageSize);
            FillDefaults(out);
            return PROFILE_IMAGE_DAMAGED;
        }
        std::memcpy(&out, plain, sizeof out);
        // A version-6 record is taken as it is, except that its save token fields are cleared.
        if (version == 6) {
            std::memset(out.saveTokenHistory, 0, sizeof out.saveTokenHistory);
            out.saveToken = 0;
            out.version = kProfileVersion;
            result = PROFILE_IMAGE_UPGRADED;
        }
    } else if (version >= 0 && version <= 5) {
        // Only the two known version-5 sizes are mapped; the long one is copied as it is and
        // whatever lies past it stays zero.
        if (size == kProfileImageSizeV5Short) {
            MapShortLayout(plain, out);
        } else if (size == kProfileImageSizeV5) {
            std::memset(&out, 0, sizeof out);
            std::memcpy(&out, plain, kProfileImageSizeV5);
        } else {
            WriteDebugLogF("Profile %d: version %d with %zu bytes is no known layout, using the defaults\r\n", n,
                           static_cast<int>(version), size);
            FillDefaults(out);
            return PROFILE_IMAGE_REPLACED;
        }
        int64_t idBeforeRemap = 0;
        // Only versions 0 to 4 reach the id remap in UpgradeToVersion5, so only they pass an id
        // pair on.
        const bool remapsId = version <= 4;
        UpgradeToVersion5(out, idBeforeRemap);
        // A full-size version-5 image also gets these fields reset, one secret flag set and its
        // bonus level figures rescaled.
        if (size == kProfileImageSizeV5) {
            out.mostMoney = 0;
            out.mostSecretsInOneGame = 0;
            out.shields = 0;
            ClearShieldOrder(out);
            out.highCreditCap = 0;
            out.reserved3b64 = 0;
            out.settingsCopy.reserved5f1 = 0;
            std::memset(out.settingsCopy.reserved160, 0xFF, 16);
            std::memset(out.settingsCopy.reserved160 + 16, 0, 16);
            out.profileId = GenerateRecordId();
            ClearSecrets(out, kSecretPictureCount);
            out.secretFound[kUpgradeSecretFlag - 1] = 1;
            NormalizeBonusLevelFigures(out);
        }
        // Then as version 6: no save tokens (both layouts end before them).
        std::memset(out.saveTokenHistory, 0, sizeof out.saveTokenHistory);
        out.saveToken = 0;
        out.version = kProfileVersion;
        // Validation comes before the id is passed on, because it may draw a new id when profileId
        // is out of range, and the pair must carry the final one.
        ValidateProfileRecord(out, n);
        if (remapsId && recordIdChanges) {
            RecordIdChange(idBeforeRemap, out.profileId, n);
        }
        WriteDebugLogF("Profile %d: upgraded from version %d\r\n", n, static_cast<int>(version));
        return PROFILE_IMAGE_UPGRADED;
    } else {
        WriteDebugLogF("Profile %d: unknown version %d, using the defaults\r\n", n, static_cast<int>(version));
        FillDefaults(out);
        return PROFILE_IMAGE_REPLACED;
    }
    // Current and version-6 records are validated here; the upgrade branch validated its own and
    // returned.
    ValidateProfileRecord(out, n);
    return result;
}

// Slot n into the working record, for reading. No repair and no write: a
// slot that does not hold a current record leaves the working record zero.
bool LoadWorking(int n)
{
    if (!IsProfileIndex(n)) {
        return false;
    }
    // A held profile is served from s_held, so reads see the changes gathered for it before they
    // are written.
    if (s_held.n == n && s_held.loaded) {
        g_profileRecord = s_held.record;
        return true;
    }
    // Clamping keeps an odd stored length from letting uncompress2 read outside the slot.
    const int length = std::clamp(g_profileSlotLengths[n], 0, static_cast<int>(kProfileImageSize));
    uLongf plainSize = sizeof g_profileRecord;
    uLong sourceSize = static_cast<uLong>(length);
    const int zrc = length > 0 ? uncompress2(RecordBytes(g_profileRecord), &plainSize, g_profileSlots[n], &sourceSize)
                               : Z_DATA_ERROR;
    // Only an image of exactly the full size at the current version counts; every slot filled at
    // start was committed again, so it holds one.
    if (zrc == Z_OK && plainSize == kProfileImageSize && g_profileRecord.version == kProfileVersion) {
        return true;
    }
    // Any failure leaves the working record zero, never partly inflated.
    ClearProfileRecord();
    return false;
}

// Fresh filler every time, so the file changes with every write. It comes
// from the game's generator: every write, and every change gathered for one,
// draws the same count of numbers.
void DrawFiller(uint8_t (&filler)[kProfileImageSize])
{
    // One draw per byte, so every call makes kProfileImageSize draws from the generator.
    for (uint8_t& b : filler) {
        b = static_cast<uint8_t>(RandInt(0, 255));
    }
}

// The working record and the given filler into slot n; the working record is
// zero after. False (slot unchanged) when n is no slot or the record cannot fit.
bool EncodeWithFiller(int n, const uint8_t (&filler)[kProfileImageSize])
{
    if (n < 0 || n >= kMaxProfiles) {
        ClearProfileRecord();
        return false;
    }
    // Sized by compressBound, so compress has room even when the stream comes out larger than a
    // slot.
    static std::vector<uint8_t> stream(compressBound(kProfileImageSize));
    uLongf length = static_cast<uLongf>(stream.size());
    int zrc = compress(stream.data(), &length, RecordBytes(g_profileRecord), kProfileImageSize);
    // A stream longer than the slot cannot be stored; the reserved areas are cleared and
    // compression is tried once more.
    if (zrc != Z_OK || length > kProfileImageSize) {
        WriteDebugLogF("Profile %d: the record does not fit its slot, its reserved areas are cleared\r\n", n);
        for (const ByteArea& area : kReservedAreas) {
            std::memset(RecordBytes(g_profileRecord) + area.offset, 0, area.size);
        }
        length = static_cast<uLongf>(stream.size());
        zrc = compress(stream.data(), &length, RecordBytes(g_profileRecord), kProfileImageSize);
    }
    // The working record is cleared whether or not the encoding succeeded.
    ClearProfileRecord();
    if (zrc != Z_OK || length > kProfileImageSize) {
        WriteDebugLogF("Profile %d: the record still does not fit its slot, nothing is written\r\n", n);
        return false;
    }
    // Filler first, then the stream over its start, so every byte past the stream is filler.
    std::memcpy(g_profileSlots[n], filler, kProfileImageSize);
    std::memcpy(g_profileSlots[n], stream.data(), length);
    g_profileSlotLengths[n] = static_cast<int>(length);
    return true;
}

// The working record to slot n and its file; nothing is written when it
// cannot be encoded. A held profile keeps the record for its one write.
void Commit(int n)
{
    // A held profile is not encoded here; the filler is still drawn now, so the generator makes
    // the same draws as an unheld write.
    if (s_held.n == n) {
        DrawFiller(s_held.filler);
        s_held.record = g_profileRecord;
        s_held.loaded = true;
        s_held.changed = true;
        ClearProfileRecord();
        return;
    }
    // The file is written only when the slot took the new image.
    if (EncodeProfileSlot(n)) {
        WriteProfileFile(n);
    }
}

// Decodes profile n for a change; false for no profile.
bool BeginChange(int n)
{
    if (!IsProfileIndex(n)) {
        return false;
    }
    // Its result is not checked: after a failed decode the change goes onto whatever
    // DecodeProfileSlot left in the working record, a fresh record after a repair.
    DecodeProfileSlot(n);
    return true;
}

void CopyBounded(char* destination, size_t destinationSize, const char* source, size_t maxCharacters)
{
    // The destination is zero-filled first, so a short source leaves zeros after it; maxCharacters
    // must not exceed destinationSize.
    std::memset(destination, 0, destinationSize);
    if (source) {
        std::memcpy(destination, source, strnlen(source, maxCharacters));
    }
}

}  // namespace

// A number is a profile only below the loaded count, and never at or past kMaxProfiles.
bool IsProfileIndex(int n) { return n >= 0 && n < g_profileCount && n < kMaxProfiles; }

bool ProfileFilePath(char* out, size_t size, int n, const char* extension)
{
    return FilePathFor(out, size, kProfilesFolderName, n, extension);
}

bool EnsureProfilesFolder()
{
    char path[kPathSize];
    return CheckGameSubfolder(kProfilesFolderName, path, sizeof path, true);
}

// ---- Codec and file

void ClearProfileRecord() { std::memset(&g_profileRecord, 0, sizeof g_profileRecord); }

void ResetProfileRecord()
{
    // The copy's previous play time is kept when it was larger; in a zeroed
    // record it never is.
    const int64_t previous = g_profileRecord.settingsCopy.totalPlayTime;
    FillDefaults(g_profileRecord);
    if (previous > g_profileRecord.settingsCopy.totalPlayTime) {
        g_profileRecord.settingsCopy.totalPlayTime = previous;
    }
}

// The bounds are checked before the filler is drawn, so a bad n makes no draws from the generator.
bool EncodeProfileSlot(int n)
{
    if (n < 0 || n >= kMaxProfiles) {
        ClearProfileRecord();
        return false;
    }
    // Static, as a full image's worth of filler on the stack each call is avoided by reusing one
    // buffer; it is overwritten on every call.
    static uint8_t filler[kProfileImageSize];
    DrawFiller(filler);
    return EncodeWithFiller(n, filler);
}

bool WriteProfileFile(int n)
{
    char path[kPathSize];
    if (!ProfileFilePath(path, sizeof path, n, kProfileFileExtension)) {
        return false;
    }
    // The file always holds the whole slot, stream and filler, kProfileImageSize bytes.
    if (EnsureProfilesFolder() && SysWriteFileAtomic(path, g_profileSlots[n], kProfileImageSize)) {
        NoteUserStoreSaved(USER_STORE_PROFILES);
        return true;
    }
    ReportUserStoreSaveFailed(USER_STORE_PROFILES, "profile file", path, kWriteErrorTitle, kProfileWriteError);
    return false;
}

bool DecodeProfileSlot(int n)
{
    if (!IsProfileIndex(n)) {
        return false;
    }
    if (LoadWorking(n)) {
        return true;
    }
    // A slot that does not decode gets a fresh default record, which is encoded, written and
    // loaded again; the function still returns false.
    WriteDebugLogF("Profile %d: its record does not decode, a fresh one replaces it\r\n", n);
    char path[kPathSize];
    if (ProfileFilePath(path, sizeof path, n, kProfileFileExtension) && SysProbePath(path) == SYS_PATH_FILE) {
        // Only a regular file is set aside as damaged.
        SetUserFileAside(path, kDamagedFileSuffix);
    }
    ResetProfileRecord();
    if (EncodeProfileSlot(n)) {
        WriteProfileFile(n);
        // EncodeProfileSlot cleared the working record, so the fresh record is loaded back from
        // its slot.
        LoadWorking(n);
    }
    return false;
}

ProfileImageResult DecodeProfileImage(std::span<const uint8_t> image, int n, ProfileRecord& out)
{
    return Decode(image, n, out, true);
}

bool DecodeProfileImage(std::span<const uint8_t> image, int n)
{
    // True also when the image was upgraded or replaced by the defaults; only a damaged image
    // gives false.
    return Decode(image, n, g_profileRecord, true) != PROFILE_IMAGE_DAMAGED;
}

void NormalizeBonusLevelFigures(ProfileRecord& r)
{
    // Rescales both figures so that bonusLevelsPlayed becomes kBonusLevelScale: with 900 played
    // and 300 perfect the ratio is 2, giving 450 and 150. With none played the ratio is taken as
    // 1, so perfect stays as it was.
    float ratio = static_cast<float>(r.bonusLevelsPlayed) / static_cast<float>(kBonusLevelScale);
    if (ratio == 0.0f) {
        ratio = 1.0f;
    }
    r.bonusLevelsPlayed = kBonusLevelScale;
    const float scaled = static_cast<float>(r.perfectBonusLevels) / ratio;
    // Converted only inside the int's range; a huge quotient saturates.
    r.perfectBonusLevels = !(scaled > 0.0f) ? 0 : scaled >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(scaled);
}

int ValidateProfileRecord(ProfileRecord& r, int n)
{
    char where[32];
    std::snprintf(where, sizeof where, "Profile %d", n);
    FieldChecker c(where);
    // With no zero byte anywhere in the name, its last byte is made the end mark.
    if (std::memchr(r.name, 0, sizeof r.name) == nullptr) {
        r.name[kProfileNameSize - 1] = '\0';
        c.Note("name has no end mark, cut to 29 characters");
    }
    // The password may fill all 15 bytes; it is only ever read with its
    // length, and it is never logged.
    c.NotNegative("fastestLevel", r.fastestLevel, kNoFastestTime);
    c.NotNegative("fastestStorm", r.fastestStorm, kNoFastestTime);
    c.NotNegative("highScore", r.highScore);
    c.NotNegative("stormHighScore", r.stormHighScore);
    c.NotNegative("timeTrialHighScore", r.timeTrialHighScore);
    c.NotNegative("mostMoney", r.mostMoney);
    c.Range("highestRank", r.highestRank, 0, kMaxRank, 0);
    c.NotNegative("highestLevel", r.highestLevel);
    c.NotNegative("totalLevelsPlayed", r.totalLevelsPlayed);
    c.NotNegative("totalGamesPlayed", r.totalGamesPlayed);
    c.NotNegative("totalPlayTime", r.totalPlayTime);
    for (int i = 0; i < kProfileSecretFlags; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "secretFound[%d]", i + 1);
        c.Range<uint8_t>(label, r.secretFound[i], 0, 1, 0);
    }
    c.NotNegative("totalShotsFired", r.totalShotsFired);
    c.NotNegative("totalHits", r.totalHits);
    c.Range("mostSecretsInOneGame", r.mostSecretsInOneGame, 0, kSecretPictureCount, 0);
    c.NotNegative("bonusLevelsPlayed", r.bonusLevelsPlayed);
    c.NotNegative("perfectBonusLevels", r.perfectBonusLevels);
    // Taken after bonusLevelsPlayed was checked, so the bound on perfectBonusLevels uses the
    // corrected value.
    const int32_t played = r.bonusLevelsPlayed;
    c.Check(
        "perfectBonusLevels", r.perfectBonusLevels, [played](int32_t v) { return v <= played; }, 0);
    // Only the low six bits may be set; extra bits are stripped, so 70 (64 + 6) becomes 6.
    c.Check(
        "shields", r.shields, [](int32_t v) { return (v & ~63) == 0; }, static_cast<int32_t>(r.shields & 63));
    c.Range("bestHitPercent", r.bestHitPercent, 0, 100, 0);
    c.Range("voicePack", r.voicePack, 0, 99, 0);
    c.Range("shieldStage", r.shieldStage, 0, 3, 0);
    c.Check(
        "shieldOrderState", r.shieldOrderState, [](int32_t v) { return v == -1 || (IsShieldBit(v) && v != 32); }, -1);
    for (int i = 0; i < kProfileShieldOrderSize; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "shieldOrder[%d]", i);
        c.Check(
            label, r.shieldOrder[i], [](int16_t v) { return v == 0 || IsShieldBit(v); }, int16_t{0});
    }
    c.Range<int16_t>("shieldOrderCount", r.shieldOrderCount, 0, kProfileShieldOrderSize, 0);
    c.Range("ranksAvailable", r.ranksAvailable, kMinRanksAvailable, kMaxRank, kMinRanksAvailable);
    c.Range("savesLeft", r.savesLeft, 0, kMaxSavesLeft, 0);
    c.NotNegative("scoreAtLevel100", r.scoreAtLevel100);
    c.Range<uint8_t>("easyProfile", r.easyProfile, 0, 1, 0);
    c.Range<uint8_t>("highCreditCap", r.highCreditCap, 0, 1, 0);
    // Ids outside 1 to kMaxRecordId, 0 included, are replaced by a newly drawn one.
    if (r.profileId < 1 || r.profileId > kMaxRecordId) {
        c.Note("profileId is out of range, a new id is drawn");
        r.profileId = GenerateRecordId();
    }
    char origin[32];
    std::snprintf(origin, sizeof origin, "profile %d", n);
    // The total of replaced fields, this record's and those its settings copy's validation
    // reports.
    return c.Replaced() + ValidateSettings(r.settingsCopy, origin, kLoginFallbacks);
}

// ---- Reading accessors

int64_t LoggedInProfileId() { return GetProfileId(g_currentProfile); }

// 0 when the profile does not load, which the hiscore tables also take as no profile; like every
// reading accessor, it clears the working record after copying the field.
int64_t GetProfileId(int n)
{
    if (!LoadWorking(n)) {
        return 0;
    }
    const int64_t id = g_profileRecord.profileId;
    ClearProfileRecord();
    return id;
}

uint8_t GetProfileWindowMode(int n)
{
    if (!LoadWorking(n)) {
        return 0;
    }
    const uint8_t windowed = g_profileRecord.settingsCopy.windowed;
    ClearProfileRecord();
    return windowed;
}

uint8_t IsEasyProfile(int n)
{
    if (!LoadWorking(n)) {
        return 0;
    }
    const uint8_t easy = g_profileRecord.easyProfile;
    ClearProfileRecord();
    return easy;
}

int GetProfileSavesLeft(int n)
{
    if (!LoadWorking(n)) {
        return 0;
    }
    const int saves = g_profileRecord.savesLeft;
    ClearProfileRecord();
    return saves;
}

int GetProfileVoicePack(int n)
{
    if (!LoadWorking(n)) {
        return 0;
    }
    const int pack = g_profileRecord.voicePack;
    ClearProfileRecord();
    return pack;
}

// The name is copied up to kProfileNameSize - 1 bytes into a zeroed buffer, so it always ends in a
// zero; a profile that does not load gives an empty string.
const char* GetProfileName(int n)
{
    std::memset(g_profileNameText, 0, sizeof g_profileNameText);
    if (LoadWorking(n)) {
        std::memcpy(g_profileNameText, g_profileRecord.name, strnlen(g_profileRecord.name, kProfileNameSize - 1));
        ClearProfileRecord();
    }
    return g_profileNameText;
}

// ---- Changing accessors

void SetProfileVoicePack(int n, int pack)
{
    if (!BeginChange(n)) {
        return;
    }
    g_profileRecord.voicePack = pack;
    Commit(n);
}

void UseProfileSave(int n)
{
    if (!BeginChange(n)) {
        return;
    }
    // No lower bound, but no wrap-around either.
    if (g_profileRecord.savesLeft > INT32_MIN) {
        g_profileRecord.savesLeft -= 1;
    }
    Commit(n);
}

void AddProfileSave(int n)
{
    if (!BeginChange(n)) {
        return;
    }
    // The minimum is taken before adding, so the count never passes kMaxSavesLeft and never
    // overflows: at kMaxSavesLeft it stays there.
    g_profileRecord.savesLeft = std::min(g_profileRecord.savesLeft, kMaxSavesLeft - 1) + 1;
    Commit(n);
}

void RefillProfileSaves(int n)
{
    if (!BeginChange(n)) {
        return;
    }
    g_profileRecord.savesLeft = kMaxSavesLeft;
    Commit(n);
}

void SetProfileSaveToken(int n, int64_t token)
{
    if (!BeginChange(n)) {
        return;
    }
    g_profileRecord.saveToken = token;
    Commit(n);
}

void ArchiveProfileSaveToken(int n, int64_t token)
{
    if (!BeginChange(n)) {
        return;
    }
    int64_t* history = g_profileRecord.saveTokenHistory;
    // Shifts the history one place toward the front, dropping the oldest token at index 0; the
    // newest goes to the last place and the live token is cleared.
    std::memmove(history, history + 1, sizeof(int64_t) * (kProfileSaveTokenHistory - 1));
    history[kProfileSaveTokenHistory - 1] = token;
    g_profileRecord.saveToken = 0;
    Commit(n);
}

void StoreSettingsInProfile(int n)
{
    if (!BeginChange(n)) {
        return;
    }
    // The profile keeps the larger play time: its own stored time is put back when the live
    // settings hold less.
    g_playTimeKeep = g_profileRecord.settingsCopy.totalPlayTime;
    g_profileRecord.settingsCopy = g_settings;
    if (g_settings.totalPlayTime < g_playTimeKeep) {
        g_profileRecord.settingsCopy.totalPlayTime = g_playTimeKeep;
    }
    Commit(n);
}

// ---- The set of profiles

int LoadAllProfiles()
{
    // Without a folder of the game's own nothing is read, renamed or written
    // there: a link that could not be set aside leads out of the user folder.
    const bool folderReady = EnsureProfilesFolder();
    // The count, slots, lengths and working record start from zero, so nothing of an earlier load
    // is left.
    g_profileCount = 0;
    std::memset(g_profileSlots, 0, sizeof g_profileSlots);
    std::memset(g_profileSlotLengths, 0, sizeof g_profileSlotLengths);
    ClearProfileRecord();

    // What is at each number. A name that exists but cannot be read is set
    // aside as a bad copy and counts as missing, so the later profiles still
    // load. One that cannot even be set aside ends the loading: it and every
    // later file are left alone this run, so nothing is ever renamed onto
    // them or written over them.
    std::array<SysPathKind, kMaxProfiles> kinds{};
    std::array<std::vector<uint8_t>, kMaxProfiles> images;
    // Without the folder the scan is skipped and no profile loads.
    int limit = folderReady ? kMaxProfiles : 0;
    for (int i = 0; i < limit; ++i) {
        char path[kPathSize];
        // A path that does not fit ends the scan at that number.
        if (!ProfileFilePath(path, sizeof path, i, kProfileFileExtension)) {
            limit = i;
            break;
        }
        kinds[i] = CheckUserFile(path);
        if (kinds[i] == SYS_PATH_MISSING) {
            continue;
        }
        // Anything that is not a regular file, or that fails to read, is handled here; at most
        // kProfileImageSize bytes are read from each file.
        if (kinds[i] != SYS_PATH_FILE || !SysReadDiskFilePrefix(path, kProfileImageSize, images[i])) {
            images[i].clear();
            if (SetUserFileAside(path, kDamagedFileSuffix)) {
                WriteDebugLogF("Profile file %s cannot be read; it is skipped\r\n", path);
                kinds[i] = SYS_PATH_MISSING;
                continue;
            }
            WriteDebugLogF("Profile file %s cannot be read; it and the later profile files are left alone\r\n", path);
            limit = i;
            break;
        }
    }

    // Close the gaps: each profile moves down with its play list and saved
    // game. A play list or saved game at a missing number belongs to no
    // profile and is set aside first, so nobody inherits it.
    std::array<int, kMaxProfiles> sourceOf{};
    int loaded = 0;
    // The default profile's number before the renumbering; oldDefault keeps it for the log and for
    // deciding whether settings must be saved.
    int defaultProfile = g_settings.defaultProfile;
    const int oldDefault = defaultProfile;
    int newDefault = -1;
    for (int i = 0; i < limit; ++i) {
        if (kinds[i] == SYS_PATH_MISSING) {
            for (const char* extension : {kPlayListFileExtension, kSavedGameFileExtension}) {
                char path[kPathSize];
                if (ProfileFilePath(path, sizeof path, i, extension) && SysProbePath(path) != SYS_PATH_MISSING) {
                    SetUserFileAside(path, kOrphanFileSuffix);
                }
            }
            continue;
        }
        // A profile behind a gap is renamed down onto the lowest free number; SysRenameNoReplace
        // fails rather than write over an existing file, and a failure ends the loading there.
        if (i != loaded) {
            char from[kPathSize];
            char to[kPathSize];
            ProfileFilePath(from, sizeof from, i, kProfileFileExtension);
            ProfileFilePath(to, sizeof to, loaded, kProfileFileExtension);
            if (!SysRenameNoReplace(from, to)) {
                WriteDebugLogF("Profile file %s could not be renamed to %s; it and the later files are left alone\r\n",
                               from, to);
                limit = i;
                break;
            }
            WriteDebugLogF("Profile file %s is now %s\r\n", from, to);
            for (const char* extension : {kPlayListFileExtension, kSavedGameFileExtension}) {
                ProfileFilePath(from, sizeof from, i, extension);
                ProfileFilePath(to, sizeof to, loaded, extension);
                if (SysProbePath(from) != SYS_PATH_MISSING && !SysRenameNoReplace(from, to)) {
                    WriteDebugLogF("Profiles: %s could not follow its profile to %s\r\n", from, to);
                }
            }
        }
        // The default follows its profile to its new number.
        if (i == defaultProfile) {
            newDefault = loaded;
        }
        // Maps each new number to the old number whose image it keeps.
        sourceOf[loaded++] = i;
    }
    // The default follows its profile; when its file is gone (or was left
    // alone) there is no default rather than somebody else's profile.
    if (defaultProfile != -1) {
        defaultProfile = newDefault;
    }

    // Each kept image is copied into its slot with the full slot size as its length, then decoded
    // into a scratch record.
    for (int t = 0; t < loaded; ++t) {
        const std::vector<uint8_t>& image = images[static_cast<size_t>(sourceOf[t])];
        if (!image.empty()) {  // an empty file has no buffer to copy from
            std::memcpy(g_profileSlots[t], image.data(), image.size());
        }
        g_profileSlotLengths[t] = static_cast<int>(kProfileImageSize);
        static ProfileRecord scratch;
        const ProfileImageResult result = Decode(image, t, scratch, true);
        // A damaged or replaced file is set aside and the default record takes its number. If it
        // cannot be set aside, loading stops at t, leaving the count at t, and a default at or
        // after t is dropped.
        if (result == PROFILE_IMAGE_DAMAGED || result == PROFILE_IMAGE_REPLACED) {
            char path[kPathSize];
            ProfileFilePath(path, sizeof path, t, kProfileFileExtension);
            if (!SetUserFileAside(path, kDamagedFileSuffix)) {
                WriteDebugLogF("Profile file %s is kept as it is; it and the later files are not loaded\r\n", path);
                if (defaultProfile >= t) {
                    defaultProfile = -1;
                }
                break;
            }
        }
        g_profileRecord = scratch;
        std::memset(&scratch, 0, sizeof scratch);
        // The count reaches t + 1 only for a profile that is kept, so a break leaves out it and
        // every later one.
        g_profileCount = t + 1;
        // Every profile is written again with new filler at every start.
        Commit(t);
    }

    // A default past the loaded profiles is dropped; settings are saved only when the default
    // changed.
    if (g_profileCount == 0 || defaultProfile >= g_profileCount) {
        defaultProfile = -1;
    }
    g_settings.defaultProfile = defaultProfile;
    if (defaultProfile != oldDefault) {
        WriteDebugLogF("Profiles: the default profile %d is now %d\r\n", oldDefault, defaultProfile);
        SaveSettings();
    }
    WriteDebugLogF("Profiles loaded: %d\r\n", g_profileCount);
    return g_profileCount;
}

int AllocateProfileNumber()
{
    // Returns the new count, so the new profile's number is count - 1; -1 when the table is full.
    if (g_profileCount < 0 || g_profileCount >= kMaxProfiles) {
        return -1;
    }
    char path[kPathSize];
    // A file already at that number was left alone during loading, so no profile is created over
    // it.
    if (!ProfileFilePath(path, sizeof path, g_profileCount, kProfileFileExtension) ||
        SysProbePath(path) != SYS_PATH_MISSING) {
        WriteDebugLogF("Profiles: %s exists but was not loaded, no profile is created over it\r\n", path);
        return -1;
    }
    ClearProfileRecord();
    g_profileCount += 1;
    return g_profileCount;
}

void ReleaseLoggedInProfile()
{
    // Stores the live settings in the logged-in profile first; with nobody logged in,
    // g_currentProfile is -1 and the store does nothing.
    StoreSettingsInProfile(g_currentProfile);
    DeleteSetProFile();
    ClearProfileRecord();
    g_currentProfile = -1;
}

// Reads profile n's backup file straight into its slot without decoding it, and returns the bytes
// read, 0 when n is no profile or the file cannot be read. The result of EnsureProfilesFolder is
// not checked.
int LoadProfileBackupSlot(int n)
{
    EnsureProfilesFolder();
    char path[kPathSize];
    std::vector<uint8_t> bytes;
    if (!IsProfileIndex(n) || !BackupPath(path, sizeof path, n) ||
        !SysReadDiskFilePrefix(path, kProfileImageSize, bytes)) {
        return 0;
    }
    // The slot is zeroed first, so a short backup leaves zeros after it rather than bytes of the
    // old image.
    std::memset(g_profileSlots[n], 0, kProfileImageSize);
    if (!bytes.empty()) {
        std::memcpy(g_profileSlots[n], bytes.data(), bytes.size());
    }
    g_profileSlotLengths[n] = static_cast<int>(bytes.size());
    return static_cast<int>(bytes.size());
}

// ---- For the profile dialogs

bool IsDamagedProfile(int n)
{
    if (!IsProfileIndex(n)) {
        return false;
    }
    // A profile is damaged when it does not load, or when both its name and its password are
    // empty.
    const bool usable = LoadWorking(n) && (g_profileRecord.name[0] != '\0' || g_profileRecord.password[0] != '\0');
    ClearProfileRecord();
    return !usable;
}

int DamagedProfileRow()
{
    for (int n = 0; n < g_profileCount && n < kMaxProfiles; ++n) {
        if (IsDamagedProfile(n)) {
            return n;
        }
    }
    return -1;
}

int CreateProfile(const char* name, const char* password, bool easy)
{
    // The first damaged row is taken over before a new number is allocated.
    int n = DamagedProfileRow();
    const bool takenOver = n >= 0;
    if (takenOver) {
        // The damaged row's saved game and play list were another player's.
        for (const char* extension : {kPlayListFileExtension, kSavedGameFileExtension}) {
            char path[kPathSize];
            if (ProfileFilePath(path, sizeof path, n, extension) && SysProbePath(path) != SYS_PATH_MISSING) {
                SetUserFileAside(path, kOrphanFileSuffix);
            }
        }
        WriteDebugLogF("Profile %d was damaged; the new profile takes its place\r\n", n);
    } else {
        const int count = AllocateProfileNumber();
        if (count < 0) {
            return -1;
        }
        n = count - 1;
    }
    ResetProfileRecord();
    CopyBounded(g_profileRecord.name, sizeof g_profileRecord.name, name, kProfileNameSize - 1);
    // The password may fill its whole array with no end mark, which CheckProfilePassword allows
    // for.
    CopyBounded(g_profileRecord.password, sizeof g_profileRecord.password, password, kProfilePasswordSize);
    g_profileRecord.easyProfile = easy ? 1 : 0;
    if (!EncodeProfileSlot(n)) {
        // A newly allocated number is given back when the record cannot be encoded; a taken-over
        // row keeps its number.
        if (!takenOver) {
            g_profileCount -= 1;
        }
        return -1;
    }
    // A failed write is reported there; the slot keeps the new profile.
    WriteProfileFile(n);
    WriteDebugLogF("Profile %d created\r\n", n);
    return n;
}

bool CheckProfilePassword(int n, const char* typed)
{
    if (!typed || !LoadWorking(n)) {
        return false;
    }
    const size_t stored = strnlen(g_profileRecord.password, kProfilePasswordSize);
    // Up to one byte more than the stored maximum is counted, so a typed password longer than a
    // full-length stored one cannot match it.
    const size_t length = strnlen(typed, kProfilePasswordSize + 1);
    const bool match = length == stored && std::memcmp(typed, g_profileRecord.password, stored) == 0;
    ClearProfileRecord();
    return match;
}

bool PutProfileSettingsInForce(int n)
{
    if (!LoadWorking(n)) {
        return false;
    }
    Settings copy = g_profileRecord.settingsCopy;
    ClearProfileRecord();
    // A copy from another settings format is not put in force.
    if (copy.formatVersion != kSettingsFormatVersion) {
        return false;
    }
    char origin[32];
    std::snprintf(origin, sizeof origin, "profile %d", n);
    ValidateSettings(copy, origin, kLoginFallbacks);
    // Three live settings survive the copy: alienGfxBuffers, defaultProfile and windowed. Play
    // time becomes the larger of the live and the stored time, and never less than 0.
    g_playTimeKeep = g_settings.totalPlayTime;
    const int32_t alienGfxBuffers = g_settings.alienGfxBuffers;
    const int32_t defaultProfile = g_settings.defaultProfile;
    const uint8_t windowed = g_settings.windowed;
    g_settings = copy;
    g_settings.alienGfxBuffers = alienGfxBuffers;
    g_settings.defaultProfile = defaultProfile;
    g_settings.windowed = windowed;
    g_settings.totalPlayTime = std::max<int64_t>(std::max(g_playTimeKeep, copy.totalPlayTime), 0);
    return true;
}

// ---- For the statistics and rewards

bool ReadProfile(int n) { return LoadWorking(n); }

bool BeginProfileChange(int n) { return BeginChange(n); }

void CommitProfileChange(int n) { Commit(n); }

// The change is thrown away, yet filler is still drawn, so the generator makes the same draws as
// when the change is committed.
void DropProfileChange(int n)
{
    ClearProfileRecord();
    if (s_held.n == n) {
        DrawFiller(s_held.filler);
        return;
    }
    static uint8_t unused[kProfileImageSize];
    DrawFiller(unused);
}

void HoldProfileWrites(int n)
{
    // Any profile held before is written first, so its gathered changes are not lost; only a valid
    // profile number is held.
    WriteHeldProfile();
    if (IsProfileIndex(n)) {
        s_held.n = n;
    }
}

void WriteHeldProfile()
{
    // The held state is reset before encoding, so the write goes to the slot and file rather than
    // back into s_held. The filler is the one drawn by the last change, and nothing is written
    // when no change was gathered.
    const int n = s_held.n;
    const bool changed = s_held.changed;
    if (changed) {
        g_profileRecord = s_held.record;
    }
    s_held.n = -1;
    s_held.loaded = false;
    s_held.changed = false;
    std::memset(&s_held.record, 0, sizeof s_held.record);
    if (changed && EncodeWithFiller(n, s_held.filler)) {
        WriteProfileFile(n);
    }
}
