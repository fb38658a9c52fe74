// Whole-file reads with a size limit, and writes that never leave a half
// written file behind: the new contents go to a temporary file of a fresh
// name in the same folder, are flushed to disk and then renamed over the old
// file. Reads never wait on a pipe and take only regular files (a link to one
// counts); writes never follow a link. Renames that move a user's file
// elsewhere never replace what is already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the whole file into out. False when it cannot be opened or read, is
// not a regular file, or is larger than maxBytes (checked before anything is
// allocated).
bool SysReadDiskFile(const char* path, size_t maxBytes, std::vector<uint8_t>& out);

// Reads at most the first maxBytes of the file into out (a longer file is
// cut there). False when it cannot be opened or read.
bool SysReadDiskFilePrefix(const char* path, size_t maxBytes, std::vector<uint8_t>& out);

// Replaces the file at path with the given bytes, owner read and write only.
// False (and the old file untouched) when any step fails. A link at path is
// replaced by the file, its target left alone. Two writers of one path never
// share a temporary: the last rename wins, and a reader sees one whole file.
bool SysWriteFileAtomic(const char* path, const void* data, size_t size);

// Why the last file routine of the platform that failed (a write, a rename,
// a folder made) did, in the system's own words ("Permission denied", "No
// space left on device", "Not a directory"...), for the log line that tells
// of the failure; "unknown reason" before any failed.
const char* SysLastFileError();
// The platform's folder routines note their failures here too.
void SysNoteFileError(const char* reason);

// Tests: while on, every SysWriteFileAtomic fails once its temporary file is
// written, as on a full disk, and leaves the old file as it was.
void SysFailFileWritesForTesting(bool fail);

// How many files SysWriteFileAtomic has replaced since the program started:
// tests count the writes an operation costs.
uint64_t SysFilesWritten();

// Removes from folder the temporaries SysWriteFileAtomic left when its
// process was killed mid-write (those of running processes stay). Returns
// how many were removed.
int SysRemoveLeftoverTemporaries(const char* folder);

// What is at a path: nothing, a regular file (or a link to one), or something
// else (a folder, a pipe, a device, a link to none of these or to nothing, a
// file the game may not look at). Only "missing" means the name is free.
enum SysPathKind { SYS_PATH_MISSING = 0, SYS_PATH_FILE = 1, SYS_PATH_OTHER = 2 };
SysPathKind SysProbePath(const char* path);

// What is at a path where a folder belongs: nothing, a folder itself (with
// linkCounts, a link to one counts too), or anything else (a link, a file, a
// pipe, a device). Only "missing" means the name is free.
enum SysFolderKind { SYS_FOLDER_MISSING = 0, SYS_FOLDER_REAL = 1, SYS_FOLDER_OTHER = 2 };
SysFolderKind SysProbeFolder(const char* path, bool linkCounts);

// Renames from to to only when nothing is at to; false (both untouched) when
// something is, or when the rename fails.
bool SysRenameNoReplace(const char* from, const char* to);
