/*
 * Backs up the logged-in profile's file into a backup subfolder of the game's user folder, and
 * restores it from there. Paths are built in fixed 1024-byte buffers, and each step reports
 * failure by returning false, which callers turn into one message box. A restore first reads and
 * decodes the backup in memory and requires its profile id to match the live profile's. It then
 * copies the file over the profile's own, reloads the slot and rewrites the profile file from it.
 */
#include "frontend/profilebackup.h"

#include "engine/debuglog.h"
#include "frontend/dialogwindows.h"
#include "persist/profiles.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr size_t kPathRoom = 1024;

bool BackupFilePath(char* out, size_t size, int n)
{
    // Out-of-range indices build no path. Profile 7 becomes profile007 plus the extension inside
    // the backup folder.
    if (n < 0 || n >= kMaxProfiles) {
        return false;
    }
    const int written = std::snprintf(out, size, "%s/%s/profile%03d%s", GameUserFolder(), kProfileBackupFolderName, n,
                                      kProfileFileExtension);
    // snprintf returns the length it needed, so a result of size or more means a cut path, which
    // is refused.
    return written > 0 && static_cast<size_t>(written) < size;
}

}  // namespace

void BackupProfile()
{
    CloseAllWindows();
    const int n = g_currentProfile;
    if (!IsProfileIndex(n)) {
        return;
    }
    EnsureProfilesFolder();
    char folder[kPathRoom];
    char source[kPathRoom];
    char backup[kPathRoom];
    const bool folderReady = CheckGameSubfolder(kProfileBackupFolderName, folder, sizeof folder, true);
    // The && chain stops at the first failing step, so no copy is attempted after a path fails.
    // Every failure shows the same error box.
    const bool copied = folderReady && ProfileFilePath(source, sizeof source, n, kProfileFileExtension) &&
                        BackupFilePath(backup, sizeof backup, n) && CopyFileContents(source, backup);
    ShowMessageBox(copied ? "BACKUP OF PROFILE IS COMPLETE" : "BACKUP ERROR!");
}

// The backup is read and checked whole before the profile is touched: a
// missing, unreadable, foreign or undecodable backup, or a failed copy, leaves
// the profile's file and slot as they were.
void RestoreProfile()
{
    CloseAllWindows();
    const int n = g_currentProfile;
    if (!IsProfileIndex(n)) {
        return;
    }
    char folder[kPathRoom];
    char backup[kPathRoom];
    char target[kPathRoom];
    // A backup folder that is a link is set aside, never read from.
    if (!CheckGameSubfolder(kProfileBackupFolderName, folder, sizeof folder, false) ||
        !BackupFilePath(backup, sizeof backup, n) || SysProbePath(backup) != SYS_PATH_FILE) {
        ShowMessageBox("NO BACKUP FOUND!");
        return;
    }
    std::vector<uint8_t> image;
    // The decoded record is static rather than on the stack. Only its profile id is kept before it
    // is zeroed.
    static ProfileRecord s_backupRecord;
    // Reading is capped at kProfileImageSize bytes, so a larger backup fails here.
    if (!SysReadDiskFile(backup, kProfileImageSize, image)) {
        WriteDebugLogF("Profile %d: the backup %s cannot be read or is too large\r\n", n, backup);
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    const ProfileImageResult decoded = DecodeProfileImage(std::span<const uint8_t>(image), n, s_backupRecord);
    const int64_t backupId = s_backupRecord.profileId;
    std::memset(&s_backupRecord, 0, sizeof s_backupRecord);
    // Only the damaged and replaced results are refused; any other result goes on to the id check.
    if (decoded == PROFILE_IMAGE_DAMAGED || decoded == PROFILE_IMAGE_REPLACED) {
        WriteDebugLogF("Profile %d: the backup does not decode, nothing is restored\r\n", n);
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    // A backup made from a different profile for this slot number fails here, before the profile's
    // file is overwritten.
    if (GetProfileId(n) != backupId) {
        ShowMessageBox("RESTORE PROFILE MATCH ERROR!");
        return;
    }
    if (!EnsureProfilesFolder() || !ProfileFilePath(target, sizeof target, n, kProfileFileExtension) ||
        !CopyFileContents(backup, target)) {
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    // The copied file is loaded back into the slot and decoded into the live profile. The profile
    // file is rewritten only if both that and the re-encode succeed, and the complete message
    // shows either way.
    const int length = LoadProfileBackupSlot(n);
    if (length > 0 && DecodeProfileImage(std::span<const uint8_t>(g_profileSlots[n], static_cast<size_t>(length)), n)) {
        if (EncodeProfileSlot(n)) {
            WriteProfileFile(n);
        }
    }
    ClearProfileRecord();
    ShowMessageBox("RESTORE OF PROFILE IS COMPLETE");
}

bool CopyFileContents(const char* source, const char* destination)
{
    if (!source || !destination) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!SysReadDiskFile(source, kProfileImageSize, bytes)) {
        WriteDebugLogF("Copy: %s cannot be read or is larger than a profile\r\n", source);
        return false;
    }
    // An empty source hands a valid pointer with size 0, since data() of an empty vector may be
    // null. An empty file is still written.
    static const uint8_t kNothing = 0;
    if (!SysWriteFileAtomic(destination, bytes.empty() ? &kNothing : bytes.data(), bytes.size())) {
        WriteDebugLogF("Copy: %s could not be written: %s\r\n", destination, SysLastFileError());
        return false;
    }
    return true;
}
