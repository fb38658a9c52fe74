// The profile window's restore through the game's own dialog: a hostile
// backup file (raw bytes, the profile's own file, or edits of its record) in
// the backup folder of a temporary user folder, restored over a sound
// profile with the window's RESTORE button. A refused backup must leave the
// profile's file and slot exactly as they were; a restored one must be the
// backup's record, in range, and must load back unchanged at the next start.
#include "persist/profiles.h"

#include "core/windowinput.h"
#include "engine/random.h"
#include "frontend/dialogs.h"
#include "frontend/frontendinstall.h"
#include "frontend/guiwindows.h"
#include "persist/settingsfile.h"

#include "profile_inputs.h"
#include "require.h"
#include "user_files.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

namespace {

using fuzzfiles::ReadBytes;
using fuzzinput::ProfileFile;

ProfileRecord s_backup;
ProfileRecord s_restored;
uint8_t s_slotBefore[kProfileImageSize];

// The backup the profile window makes (a copy of the profile's file), and
// the same profile's file after a few more games.
void MakeSeeds()
{
    fuzzfiles::WriteSeed("own", {fuzzinput::PROFILE_INPUT_SOUND});
    fuzzfiles::WriteSeed("played", fuzzinput::RawProfileInput(fuzzinput::PlayedProfileFile()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The dialog runs as in the game: with the front end it always has.
    InstallFrontEndRoutines();
    fuzzfiles::MakeUserHome("profilebackup");
    SeedRandom(1);
    ResetSettingsToDefaults();
    g_currentProfile = -1;
    fuzzinput::SoundProfile();
    if (fuzzfiles::SeedFolder()) {
        MakeSeeds();
        std::exit(0);
    }
    InitGuiWindows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::InputReader in{data, size};
    fuzzfiles::EmptyUserFolder();
    g_profileIdChangeCount = 0;
    const fuzzinput::BaseProfile& base = fuzzinput::SoundProfile();
    fuzzfiles::WriteBytes(ProfileFile(0, kProfileFileExtension), base.file);
    FUZZ_REQUIRE(LoadAllProfiles() == 1);
    g_currentProfile = 0;
    const std::vector<uint8_t> before = ReadBytes(ProfileFile(0, kProfileFileExtension));
    std::memcpy(s_slotBefore, g_profileSlots[0], sizeof s_slotBefore);
    const int lengthBefore = g_profileSlotLengths[0];

    const std::vector<uint8_t> backup = fuzzinput::ProfileFileFromInput(in);
    const std::filesystem::path backupPath = std::filesystem::path(GameUserFolder()) / kProfileBackupFolderName /
                                             ProfileFile(0, kProfileFileExtension).filename();
    fuzzfiles::WriteBytes(backupPath, backup);
    // What the restore should bring back, if it takes the backup at all.
    const std::span<const uint8_t> prefix(backup.data(), std::min(backup.size(), kProfileImageSize));
    const ProfileImageResult decoded = DecodeProfileImage(prefix, 0, s_backup);
    g_profileIdChangeCount = 0;

    InitGuiWindows();
    g_clickedWindow = -1;
    g_clickedButtonId = DLG_RESTORE_CONFIRM;
    DialogActions();
    FUZZ_REQUIRE(AnyGuiWindowOpen());  // the answer is shown
    FUZZ_REQUIRE(ReadBytes(backupPath) == backup);

    const std::vector<uint8_t> after = ReadBytes(ProfileFile(0, kProfileFileExtension));
    FUZZ_REQUIRE(ReadProfile(0));
    s_restored = g_profileRecord;
    ClearProfileRecord();
    const bool restored = after != before;
    if (!restored) {
        FUZZ_REQUIRE(std::memcmp(s_slotBefore, g_profileSlots[0], sizeof s_slotBefore) == 0);
        FUZZ_REQUIRE(g_profileSlotLengths[0] == lengthBefore);
        FUZZ_REQUIRE(std::memcmp(&s_restored, &base.record, sizeof s_restored) == 0);
    } else {
        FUZZ_REQUIRE(decoded == PROFILE_IMAGE_CURRENT || decoded == PROFILE_IMAGE_UPGRADED);
        FUZZ_REQUIRE(s_restored.profileId == base.record.profileId);
        FUZZ_REQUIRE(std::memcmp(&s_restored, &s_backup, sizeof s_restored) == 0);
    }
    ProfileRecord check = s_restored;
    FUZZ_REQUIRE(ValidateProfileRecord(check, 0) == 0);
    FUZZ_REQUIRE(std::memcmp(&check, &s_restored, sizeof check) == 0);

    // The next start loads the same profile.
    g_currentProfile = -1;
    FUZZ_REQUIRE(LoadAllProfiles() == 1);
    FUZZ_REQUIRE(ReadProfile(0));
    FUZZ_REQUIRE(std::memcmp(&g_profileRecord, &s_restored, sizeof g_profileRecord) == 0);
    ClearProfileRecord();
    return 0;
}
