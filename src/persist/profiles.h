// The profile store: up to ten player profiles, one file each,
// "profiles/profileNNN.acc" in the user folder. Only the encoded file images
// stay in memory; every access decodes one of them into the single working
// record g_profileRecord, reads or changes it, and a change encodes it again
// with fresh filler and rewrites the whole file. The working record is zero
// between accesses, so no stale profile can leak into another one.
//
// Profile files are outside input. The loader decodes each into a scratch
// record, upgrades older versions, brings every field into range (one log
// line per field) and only then keeps it; a file that cannot be decoded is set
// aside as ".bad" before a fresh record replaces it. Renumbering at start
// closes gaps without ever replacing a file: a profile's play list (".wpl")
// and saved game (".svg") move with it.
#pragma once

#include "engine/debuglog.h"
#include "persist/profilerecord.h"

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kMaxProfiles = 10;
inline constexpr int kMaxSavesLeft = 5;
// The secrets that have a picture: the first 30 flags of a profile.
inline constexpr int kSecretPictureCount = 30;
inline constexpr const char* kProfilesFolderName = "profiles";
inline constexpr const char* kProfileBackupFolderName = "backup";
// The files of profile n are "profile%03d" plus one of these.
inline constexpr const char* kProfileFileExtension = ".acc";
inline constexpr const char* kPlayListFileExtension = ".wpl";
inline constexpr const char* kSavedGameFileExtension = ".svg";
// A profile file that could not be read is renamed to this name + suffix.
inline constexpr const char* kDamagedFileSuffix = kRefusedFileSuffix;
// A play list or saved game whose profile is missing is renamed aside so
// that no other profile inherits it.
inline constexpr const char* kOrphanFileSuffix = ".orphan";
inline constexpr const char* kProfileWriteError = "Could not open/create Profile file";

// ---- Whole program
extern ProfileRecord g_profileRecord;  // the working record, zero between accesses
extern uint8_t g_profileSlots[kMaxProfiles][kProfileImageSize];
extern int g_profileSlotLengths[kMaxProfiles];
extern int g_profileCount;    // 0..10; profiles are numbered 0..count-1
extern int g_currentProfile;  // the logged-in profile, -1 none
// The play time a settings copy carried before the live settings replaced it.
extern int64_t g_playTimeKeep;
// GetProfileName's result (29 characters at most); the next call overwrites it.
extern char g_profileNameText[kProfileNameSize];

// Ids that the upgrade of an old profile replaced. The hiscore tables still
// carry the old ids; the hiscore code gives their entries the new ones once
// it has loaded them.
struct ProfileIdChange {
    int64_t oldId;
    int64_t newId;
};
extern ProfileIdChange g_profileIdChanges[kMaxProfiles];
extern int g_profileIdChangeCount;

// True for 0..g_profileCount-1; every other index, -1 among them, is "no
// profile" and makes every operation do nothing.
bool IsProfileIndex(int n);

// "<user folder>/valkoren/profiles/profile%03d<extension>" into out; false
// when n is outside 0..9 or the path does not fit.
bool ProfileFilePath(char* out, size_t size, int n, const char* extension);
bool EnsureProfilesFolder();

// ---- Codec and file
// Slot n into the working record. A slot that does not decode is replaced by
// a fresh default record, which is written (the old file is set aside as
// ".bad" first); false then, and for no profile.
bool DecodeProfileSlot(int n);
// The working record into slot n with fresh filler, then zeroes the working
// record. False (slot unchanged) when n is no slot or the record cannot fit.
bool EncodeProfileSlot(int n);
// Slot n to its file through an atomic write. A failure logs a line each
// time and shows the error box once until a write succeeds again.
bool WriteProfileFile(int n);
void ClearProfileRecord();
// The defaults of a new profile into the working record: creation time now,
// a new id, the live settings as its settings copy.
void ResetProfileRecord();

// Results of decoding a profile image.
enum ProfileImageResult {
    PROFILE_IMAGE_CURRENT = 0,   // a current record, taken as it was (ranges checked)
    PROFILE_IMAGE_UPGRADED = 1,  // an older version brought up to date
    PROFILE_IMAGE_REPLACED = 2,  // an unknown version or layout: the defaults
    PROFILE_IMAGE_DAMAGED = 3,   // not a zlib stream of a profile: the defaults
};
// Decodes a file image (the zlib stream and its filler) into out, upgrades
// older versions and validates every field; n names the profile in log lines
// and id changes. out always ends up a usable record: the defaults when the
// image is replaced or damaged.
ProfileImageResult DecodeProfileImage(std::span<const uint8_t> image, int n, ProfileRecord& out);
// As above into the working record; false only for a damaged image.
bool DecodeProfileImage(std::span<const uint8_t> image, int n);
// Brings every field of a decoded record into range: each value out of range
// becomes its default with one log line naming profile n and the field (the
// password is never logged). Returns the number of fields replaced.
int ValidateProfileRecord(ProfileRecord& record, int n);
// The bonus-level figures scaled to 450 played levels, keeping their ratio.
void NormalizeBonusLevelFigures(ProfileRecord& record);

// ---- Reading accessors: decode, read, zero. No profile gives the default;
// they never write a file.
int64_t GetProfileId(int n);
// The logged-in profile's id, 0 without one.
int64_t LoggedInProfileId();
uint8_t GetProfileWindowMode(int n);
uint8_t IsEasyProfile(int n);
int GetProfileSavesLeft(int n);
int GetProfileVoicePack(int n);
// The name in g_profileNameText ("" for no profile).
const char* GetProfileName(int n);

// ---- Changing accessors: decode, change, encode, write.
void SetProfileVoicePack(int n, int pack);
void UseProfileSave(int n);  // no lower bound in memory
void AddProfileSave(int n);  // at most kMaxSavesLeft
void RefillProfileSaves(int n);
void SetProfileSaveToken(int n, int64_t token);
void ArchiveProfileSaveToken(int n, int64_t token);
// The live settings into profile n's copy, keeping the larger play time.
void StoreSettingsInProfile(int n);

// ---- The set of profiles
// Start-up: renumbers the files to close gaps, loads, upgrades, validates
// and rewrites every profile; keeps Settings.defaultProfile on the same
// profile (-1 when its file is gone). Returns the count.
int LoadAllProfiles();
// -1 with ten profiles (or when the next number's file exists but was not
// loaded); else zeroes the working record and returns the new count.
int AllocateProfileNumber();
// The profile store's part of a log-out (game/logout.h): the logged-in
// profile keeps the live settings, the music player's hand-over file goes and
// nobody is logged in.
void ReleaseLoggedInProfile();
// Backup file n into slot n; the bytes read, 0 when missing or unreadable.
int LoadProfileBackupSlot(int n);

// ---- For the profile dialogs, so none writes the record's fields by hand
// A new profile with the name (29 characters at most), the password (15 at
// most) and the easy flag, written to its file. It takes the place of the
// first damaged row (DamagedProfileRow) before a new number is used. Its
// index, or -1 when no profile can be created.
int CreateProfile(const char* name, const char* password, bool easy);
// A profile no one can log into: a damaged file's fresh record, with neither
// name nor password. False for no profile.
bool IsDamagedProfile(int n);
// The first damaged profile, or -1.
int DamagedProfileRow();
// The typed password matches when it has the stored password's length and
// every byte is equal. False for no profile.
bool CheckProfilePassword(int n, const char* typed);
// At log-in: profile n's settings copy (checked) replaces the live settings,
// which keep their alienGfxBuffers, defaultProfile and window mode, and the
// larger of the two play times. False (nothing changed) when the copy is not
// of the current settings version or n is no profile.
bool PutProfileSettingsInForce(int n);

// ---- For the statistics and rewards (persist/profilestats.h)
// Profile n into the working record for reading: false (record zero) for no
// profile or a slot that does not hold a current record. The caller zeroes
// the record when done (ClearProfileRecord).
bool ReadProfile(int n);
// Profile n into the working record for a change (a damaged slot is
// repaired first); false for no profile.
bool BeginProfileChange(int n);
// The working record into slot n and its file; the record is zero after.
void CommitProfileChange(int n);
// A change begun that changed nothing: the record is zeroed and nothing is
// written, but the filler a write would have drawn is drawn all the same, so
// the game's later draws do not depend on whether a record was beaten.
void DropProfileChange(int n);
// From here until WriteHeldProfile, the changes of profile n are gathered in
// memory and its reads see them; WriteHeldProfile then encodes and writes the
// file once, with the filler the last change drew: the same file as a write
// after every change, and the same draws. Nothing is written when nothing
// changed. A damaged slot is still repaired and written when first read.
// Holding another profile writes the held one first.
void HoldProfileWrites(int n);
void WriteHeldProfile();
