// The profile store in use: the slot codec, the accessors, the dialogs'
// store routines and atomic writes.
#include "engine/debuglog.h"
#include "engine/timestamps.h"
#include "persist/profiles.h"
#include "platform/files.h"

#include "log_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::ProfileStoreTest;

// An all-zero record, used as the reference for "cleared". The tests memcmp the working record
// against it to show that encoding, and every call on a missing profile, leave the working record
// zeroed.
const ProfileRecord kZeroRecord{};

// Every field its own value, each inside its range.
ProfileRecord DistinctRecord()
{
    // Starts from the fixture's valid record, so the version and name are already acceptable. It
    // then gives each field a value unlike the others, so a codec that drops, swaps or zeroes any
    // one field fails the byte comparison.
    ProfileRecord r = fixture::ValidRecord("Distinct Name", 4242424242LL);
    // Copies exactly four bytes and no terminator, so the rest of the array keeps what ValidRecord
    // put there.
    std::memcpy(r.password, "pass", 4);
    r.createdAt = DateRecord{2026, 12, 6, 12, 21, 50, 7, 321};
    r.fastestLevel = 11111;
    r.fastestStorm = 22222;
    r.highScore = 33333;
    r.stormHighScore = 44444;
    r.timeTrialHighScore = 55555;
    r.mostMoney = 66666;
    r.highestRank = 17;
    r.highestLevel = 88;
    r.totalLevelsPlayed = 999;
    r.totalGamesPlayed = 31;
    r.totalPlayTime = 123456789012LL;
    // Writes entries at both index 0 and index 47, so a codec that kept only the start of the
    // array would be caught.
    r.secretFound[0] = 1;
    r.secretFound[47] = 1;
    r.reservedC0 = 5;
    r.reservedC4 = 29;
    r.totalShotsFired = 1000;
    r.totalHits = 700;
    r.mostSecretsInOneGame = 12;
    r.bonusLevelsPlayed = 40;
    r.perfectBonusLevels = 39;
    r.reservedDC = 2;
    // Sets three separate bits, so the stored value is 37.
    r.shields = 1 | 4 | 32;
    r.bestHitPercent = 77;
    r.voicePack = 9;
    r.shieldStage = 2;
    r.reservedF4 = 6;
    r.ranksAvailable = 26;
    r.shieldOrderState = 4;
    r.savesLeft = 3;
    r.scoreAtLevel100 = 5000000;
    r.easyProfile = 1;
    r.settingsCopy.musicVolume = 99;
    r.settingsCopy.windowed = 0;
    r.shieldOrder[0] = 1;
    r.shieldOrder[1] = 4;
    r.shieldOrderCount = 2;
    r.highCreditCap = 1;
    r.reserved3b64 = 8;
    r.saveTokenHistory[0] = 101;
    r.saveTokenHistory[49] = 149;
    r.saveToken = 777;
    r.reserved1b56[100] = 0x5A;  // reserved bytes are carried unchanged
    return r;
}

TEST_F(ProfileStoreTest, ASlotIsTheRecordsZlibStreamFollowedByFillerAndDecodesToTheSameRecord)
{
    // A slot counts as a profile only while its index is below g_profileCount, as the no-profile
    // test shows for index 1 with a count of 1. So the count is raised before slot 0 is touched.
    g_profileCount = 1;
    const ProfileRecord original = DistinctRecord();
    g_profileRecord = original;
    // Encoding consumes the working record and leaves it zero. That is why the original is kept
    // apart for the later comparisons.
    ASSERT_TRUE(EncodeProfileSlot(0));
    EXPECT_EQ(std::memcmp(&g_profileRecord, &kZeroRecord, sizeof g_profileRecord), 0)
        << "the working record is zero after encoding";
    // Snapshots the whole image-sized slot, filler included, so it can be compared with a second
    // encoding of the same record.
    const Bytes first(g_profileSlots[0], g_profileSlots[0] + kProfileImageSize);

    // The start of the slot is a plain zlib stream of the exact image.
    ProfileRecord plain;
    // uncompress2 treats length as the output capacity and source as the input size, and
    // overwrites both. It reports the bytes produced and the bytes consumed, and it stops at the
    // end of the zlib stream even though the filler follows.
    uLongf length = sizeof plain;
    uLong source = kProfileImageSize;
    ASSERT_EQ(uncompress2(reinterpret_cast<Bytef*>(&plain), &length, first.data(), &source), Z_OK);
    EXPECT_EQ(length, kProfileImageSize);
    // The consumed count equals the recorded slot length. This shows that g_profileSlotLengths
    // holds the zlib stream length and that everything after it is filler.
    EXPECT_EQ(static_cast<int>(source), g_profileSlotLengths[0]);
    EXPECT_EQ(std::memcmp(&plain, &original, sizeof plain), 0);

    ASSERT_TRUE(DecodeProfileSlot(0));
    EXPECT_EQ(std::memcmp(&g_profileRecord, &original, sizeof original), 0);
    // Re-encoding the unchanged record must give different slot bytes, because new filler is drawn
    // each time. Both images still decode to the original.
    ASSERT_TRUE(EncodeProfileSlot(0));
    const Bytes second(g_profileSlots[0], g_profileSlots[0] + kProfileImageSize);
    EXPECT_NE(first, second) << "fresh filler every time";
    ASSERT_TRUE(DecodeProfileSlot(0));
    EXPECT_EQ(std::memcmp(&g_profileRecord, &original, sizeof original), 0);
}

TEST_F(ProfileStoreTest, NoiseInTheReservedAreasIsClearedSoTheRecordStillFitsItsSlot)
{
    g_profileCount = 1;
    // A record of noise does not compress into its slot.
    ProfileRecord noisy;
    // Fills every byte, reserved areas and padding included, with Rand256 output so the image is
    // close to incompressible.
    auto* bytes = reinterpret_cast<uint8_t*>(&noisy);
    for (size_t i = 0; i < sizeof noisy; ++i) {
        bytes[i] = static_cast<uint8_t>(Rand256());
    }
    // Only the version is made valid, so the codec accepts the record instead of rejecting it
    // outright.
    noisy.version = kProfileVersion;
    g_profileRecord = noisy;
    // Encoding still succeeds. The expectations below show that the reserved areas come back zero
    // while the named fields and the settings copy survive, and that the misfit is logged exactly
    // once.
    ASSERT_TRUE(EncodeProfileSlot(0));
    ASSERT_TRUE(DecodeProfileSlot(0));
    EXPECT_EQ(g_profileRecord.reserved1b56[100], 0);
    EXPECT_EQ(g_profileRecord.reserved11d[7], 0);
    EXPECT_EQ(g_profileRecord.highScore, noisy.highScore) << "the fields are kept";
    EXPECT_EQ(g_profileRecord.saveToken, noisy.saveToken);
    EXPECT_EQ(std::memcmp(&g_profileRecord.settingsCopy, &noisy.settingsCopy, sizeof(Settings)), 0);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "does not fit its slot"), 1);
}

TEST_F(ProfileStoreTest, AStoredFifteenCharacterPasswordAcceptsExactlyThoseFifteen)
{
    EnsureProfilesFolder();
    // Profile numbers are handed out in order: the first creation gets 0 and the second gets 1.
    const int n = CreateProfile("Ace", "ABCDEFGHIJKLMNO", false);
    ASSERT_EQ(n, 0);
    EXPECT_TRUE(CheckProfilePassword(n, "ABCDEFGHIJKLMNO"));
    // A one-character-shorter, a one-character-longer and a last-character-different password are
    // all rejected. So the comparison covers all fifteen stored characters and does not ignore
    // extra input.
    EXPECT_FALSE(CheckProfilePassword(n, "ABCDEFGHIJKLMN"));
    EXPECT_FALSE(CheckProfilePassword(n, "ABCDEFGHIJKLMNOP"));
    EXPECT_FALSE(CheckProfilePassword(n, "ABCDEFGHIJKLMNX"));
    // Both a negative number and 1, which is below kMaxProfiles but not below the current count of
    // 1, are refused.
    EXPECT_FALSE(CheckProfilePassword(-1, "ABCDEFGHIJKLMNO"));
    EXPECT_FALSE(CheckProfilePassword(1, "ABCDEFGHIJKLMNO")) << "past the count is no profile";

    // The third argument marks the profile as easy. An empty stored password matches only an empty
    // attempt.
    const int open = CreateProfile("Open", "", true);
    ASSERT_EQ(open, 1);
    EXPECT_TRUE(CheckProfilePassword(open, ""));
    EXPECT_FALSE(CheckProfilePassword(open, "x"));
    EXPECT_EQ(IsEasyProfile(open), 1);
    EXPECT_EQ(IsEasyProfile(n), 0);

    // The debug log is searched for the password text after creation and the checks.
    EXPECT_EQ(fixture::DebugLogText().find("ABCDEFGHIJKLMNO"), std::string::npos) << "the password is never logged";
}

TEST_F(ProfileStoreTest, CreatingCutsLongNamesAndPasswordsAndWritesTheFile)
{
    // Both lengths exceed what a record holds. The name keeps 29 characters with its terminator at
    // index 29, and the password keeps 15.
    const std::string longName(60, 'N');
    const std::string longPassword(40, 'p');
    const int n = CreateProfile(longName.c_str(), longPassword.c_str(), false);
    ASSERT_EQ(n, 0);
    EXPECT_EQ(std::string(GetProfileName(n)), std::string(29, 'N'));
    EXPECT_TRUE(CheckProfilePassword(n, std::string(15, 'p').c_str()));

    // Reads the file back through the fixture and checks the starting values that CreateProfile
    // writes, including an id within 1..kMaxRecordId.
    const ProfileRecord onDisk = fixture::ReadProfileFixture(0);
    EXPECT_EQ(onDisk.version, kProfileVersion);
    EXPECT_EQ(onDisk.name[29], '\0');
    EXPECT_GE(onDisk.profileId, 1);
    EXPECT_LE(onDisk.profileId, kMaxRecordId);
    EXPECT_EQ(onDisk.ranksAvailable, 20);
    EXPECT_EQ(onDisk.shieldOrderState, -1);
    EXPECT_EQ(onDisk.fastestLevel, kNoFastestTime);
}

TEST_F(ProfileStoreTest, TheEleventhProfileIsRefusedAndNothingIsWritten)
{
    // Fills every profile number; each creation returns its own index.
    for (int i = 0; i < kMaxProfiles; ++i) {
        ASSERT_EQ(CreateProfile("P", "", false), i);
    }
    // Once the table is full, both allocation and creation return -1. The count does not change,
    // and no profile010.acc is created, which is the name the next number would take.
    EXPECT_EQ(AllocateProfileNumber(), -1);
    EXPECT_EQ(CreateProfile("Q", "", false), -1);
    EXPECT_EQ(g_profileCount, kMaxProfiles);
    EXPECT_FALSE(fs::exists(fixture::ProfilesFolder() / "profile010.acc"));
}

TEST_F(ProfileStoreTest, SaveAllowanceTokensAndVoicePackChangeTheFile)
{
    const int n = CreateProfile("Saver", "", false);
    ASSERT_EQ(n, 0);
    // A fresh profile starts with no saves. Using one goes below zero, and adding one brings it
    // back to 0. A refill followed by one add gives 5.
    UseProfileSave(n);
    EXPECT_EQ(GetProfileSavesLeft(n), -1) << "no lower bound in memory";
    AddProfileSave(n);
    EXPECT_EQ(GetProfileSavesLeft(n), 0);
    RefillProfileSaves(n);
    AddProfileSave(n);
    EXPECT_EQ(GetProfileSavesLeft(n), 5);
    SetProfileVoicePack(n, 12);
    EXPECT_EQ(GetProfileVoicePack(n), 12);

    // Fifty-one set-then-archive rounds. The history holds 50 entries, so the first token drops
    // off and entries 0..49 hold tokens 2..51. Archiving leaves the current token at 0 on disk,
    // even though 510 was the last value set.
    for (int64_t token = 1; token <= 51; ++token) {
        SetProfileSaveToken(n, token * 10);
        ArchiveProfileSaveToken(n, token);
    }
    const ProfileRecord onDisk = fixture::ReadProfileFixture(n);
    EXPECT_EQ(onDisk.savesLeft, 5);
    EXPECT_EQ(onDisk.voicePack, 12);
    EXPECT_EQ(onDisk.saveToken, 0);
    EXPECT_EQ(onDisk.saveTokenHistory[0], 2) << "the oldest dropped off";
    EXPECT_EQ(onDisk.saveTokenHistory[49], 51);
}

TEST_F(ProfileStoreTest, NoProfileMakesEveryOperationDoNothing)
{
    ASSERT_EQ(CreateProfile("Only", "", false), 0);
    const Bytes before = fixture::ReadFileBytes(fixture::ProfileFile(0));
    // Covers negative numbers, the number just past the count, the highest number and kMaxProfiles
    // itself. Getters give 0 or "", and setters neither write a file nor touch the working record.
    for (int n : {-1, 1, 9, 10, -7}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(GetProfileId(n), 0);
        EXPECT_EQ(GetProfileWindowMode(n), 0);
        EXPECT_EQ(IsEasyProfile(n), 0);
        EXPECT_EQ(GetProfileSavesLeft(n), 0);
        EXPECT_EQ(GetProfileVoicePack(n), 0);
        EXPECT_STREQ(GetProfileName(n), "");
        SetProfileVoicePack(n, 3);
        UseProfileSave(n);
        AddProfileSave(n);
        RefillProfileSaves(n);
        SetProfileSaveToken(n, 5);
        ArchiveProfileSaveToken(n, 5);
        StoreSettingsInProfile(n);
        EXPECT_FALSE(DecodeProfileSlot(n));
        EXPECT_FALSE(PutProfileSettingsInForce(n));
    }
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), before);
    EXPECT_FALSE(fs::exists(fixture::ProfileFile(1)));
    EXPECT_EQ(std::memcmp(&g_profileRecord, &kZeroRecord, sizeof g_profileRecord), 0);
}

TEST_F(ProfileStoreTest, TheSettingsCopyKeepsTheLargerPlayTime)
{
    ASSERT_EQ(CreateProfile("Timer", "", false), 0);
    // Storing 5000 and then 100 leaves 5000 both in g_playTimeKeep and on disk. The other
    // settings, such as musicVolume, are still copied on the second store.
    g_settings.totalPlayTime = 5000;
    StoreSettingsInProfile(0);
    g_settings.totalPlayTime = 100;
    g_settings.musicVolume = 17;
    StoreSettingsInProfile(0);
    EXPECT_EQ(g_playTimeKeep, 5000);
    const ProfileRecord onDisk = fixture::ReadProfileFixture(0);
    EXPECT_EQ(onDisk.settingsCopy.totalPlayTime, 5000);
    EXPECT_EQ(onDisk.settingsCopy.musicVolume, 17);
}

TEST_F(ProfileStoreTest, LogInPutsTheCheckedCopyInForceKeepingTheLiveMachineFields)
{
    ASSERT_EQ(CreateProfile("Pilot", "pw", false), 0);
    // Decode, edit, encode is how values are planted in a slot. Here the copy gets an out-of-range
    // effectVolume and machine fields that differ from the live ones.
    ASSERT_TRUE(DecodeProfileSlot(0));
    g_profileRecord.settingsCopy.musicVolume = 12;
    g_profileRecord.settingsCopy.effectVolume = 9999;  // out of range
    g_profileRecord.settingsCopy.alienGfxBuffers = 50;
    g_profileRecord.settingsCopy.defaultProfile = 4;
    g_profileRecord.settingsCopy.windowed = 0;
    g_profileRecord.settingsCopy.totalPlayTime = 900;
    ASSERT_TRUE(EncodeProfileSlot(0));

    // These live machine fields must survive logging in. Only the checked preference fields, such
    // as musicVolume and the corrected effectVolume, come from the profile.
    g_settings.alienGfxBuffers = 7;
    g_settings.defaultProfile = 0;
    g_settings.windowed = 1;
    g_settings.totalPlayTime = 1000;
    ASSERT_TRUE(PutProfileSettingsInForce(0));
    EXPECT_EQ(g_settings.musicVolume, 12);
    EXPECT_EQ(g_settings.effectVolume, 204) << "validated with the profile as origin";
    EXPECT_EQ(g_settings.alienGfxBuffers, 7);
    EXPECT_EQ(g_settings.defaultProfile, 0);
    EXPECT_EQ(g_settings.windowed, 1);
    EXPECT_EQ(g_settings.totalPlayTime, 1000);
    EXPECT_NE(fixture::DebugLogText().find("Settings (profile 0): effectVolume"), std::string::npos);

    ASSERT_TRUE(DecodeProfileSlot(0));
    // A settings copy with a different formatVersion is refused as a whole: the call returns false
    // and the live musicVolume stays at 12.
    g_profileRecord.settingsCopy.formatVersion = 119;
    g_profileRecord.settingsCopy.musicVolume = 1;
    ASSERT_TRUE(EncodeProfileSlot(0));
    EXPECT_FALSE(PutProfileSettingsInForce(0)) << "a copy of another version is not taken";
    EXPECT_EQ(g_settings.musicVolume, 12);
}

TEST_F(ProfileStoreTest, AnInterruptedWriteLeavesTheOldFileWholeAndTheSlotKeepsTheChange)
{
    ASSERT_EQ(CreateProfile("Steady", "", false), 0);
    const Bytes before = fixture::ReadFileBytes(fixture::ProfileFile(0));
    // The disk is full: the write stops before the rename.
    SysFailFileWritesForTesting(true);
    SetProfileVoicePack(0, 7);
    SetProfileVoicePack(0, 8);
    // The file on disk stays byte-identical, yet the slot in memory holds the latest change, voice
    // pack 8.
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), before);
    EXPECT_EQ(GetProfileVoicePack(0), 8);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "Could not write the profile file"), 2)
        << "every failed write is logged";

    SysFailFileWritesForTesting(false);
    // With writes enabled again, the next change writes the whole record, so the file gains voice
    // pack 9.
    SetProfileVoicePack(0, 9);
    EXPECT_EQ(fixture::ReadProfileFixture(0).voicePack, 9);
}

TEST_F(ProfileStoreTest, ASlotThatDoesNotDecodeIsSetAsideAndReplacedOnlyByAChange)
{
    ASSERT_EQ(CreateProfile("Broken", "", false), 0);
    const Bytes file = fixture::ReadFileBytes(fixture::ProfileFile(0));
    // Overwrites the first 64 bytes of the slot so that its zlib stream no longer decodes.
    std::memset(g_profileSlots[0], 0x33, 64);

    EXPECT_EQ(GetProfileId(0), 0) << "a reading accessor gives the default";
    EXPECT_FALSE(fs::exists(fixture::ProfilesFolder() / "profile000.acc.bad")) << "and writes nothing";
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), file);

    // The first change after the failure copies the old file to profile000.acc.bad unchanged, then
    // writes a file that holds the change.
    SetProfileVoicePack(0, 4);
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfilesFolder() / "profile000.acc.bad"), file);
    EXPECT_EQ(fixture::ReadProfileFixture(0).voicePack, 4);
    EXPECT_EQ(GetProfileVoicePack(0), 4);
}

TEST_F(ProfileStoreTest, BackupsAreReadAndUpgradedButNeverWritten)
{
    ASSERT_EQ(CreateProfile("Backed", "", false), 0);
    // Backups live in a "backup" folder under the user folder and use the same file name as the
    // profile.
    const fs::path backup = fs::path(GameUserFolder()) / "backup" / "profile000.acc";
    EXPECT_EQ(LoadProfileBackupSlot(0), 0) << "no backup yet";
    EXPECT_FALSE(fs::exists(backup));

    ProfileRecord six = fixture::ValidRecord("Backed", 31337);
    six.version = 6;
    fixture::WriteFileBytes(backup, fixture::FileImage(&six, sizeof six));
    const fixture::Bytes backupBytes = fixture::ReadFileBytes(backup);

    // LoadProfileBackupSlot returns 0 when there is no backup file, and the image size once it
    // loads one into slot 0. Decoding raises the version-6 backup to kProfileVersion.
    EXPECT_EQ(LoadProfileBackupSlot(0), static_cast<int>(kProfileImageSize));
    EXPECT_TRUE(DecodeProfileImage(std::span<const uint8_t>(g_profileSlots[0], kProfileImageSize), 0));
    EXPECT_EQ(g_profileRecord.profileId, 31337);
    EXPECT_EQ(g_profileRecord.version, kProfileVersion) << "the working record holds the upgraded backup";
    EXPECT_STREQ(g_profileRecord.name, "Backed");
    ASSERT_TRUE(EncodeProfileSlot(0));
    // Writing slot 0 after encoding the upgraded backup updates only the main profile file. The
    // backup keeps its bytes, and g_profileIdChangeCount stays 0.
    ASSERT_TRUE(WriteProfileFile(0));
    EXPECT_EQ(GetProfileId(0), 31337);
    EXPECT_EQ(fixture::ReadFileBytes(backup), backupBytes);
    EXPECT_EQ(g_profileIdChangeCount, 0);
}

}  // namespace
