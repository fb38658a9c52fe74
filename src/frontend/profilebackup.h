// The profile window's backup and restore: the profile's file copied to
// "backup/" in the user folder and back, the backup read and checked whole
// before the profile is touched.
#pragma once

void BackupProfile();
void RestoreProfile();
// A byte-exact copy of a file no larger than a profile can be, written
// atomically, so an interrupted copy never tears the destination. False
// (destination untouched) when the source cannot be read or is too large,
// or the write fails.
bool CopyFileContents(const char* source, const char* destination);
