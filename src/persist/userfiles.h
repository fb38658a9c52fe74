// One rule for every file of the user folder that the game reads: a regular
// file, or a link to one, is read; anything else in its place (a folder, a
// pipe, a device, a link to one of these or to nothing) is renamed aside with
// ".bad" added and a log line naming it, and the game goes on as though the
// file were missing. Files whose contents are refused are kept the same way.
#pragma once

#include "platform/files.h"

inline constexpr const char* kRefusedFileSuffix = ".bad";

// Renames path to path + suffix (or + suffix + a digit when that is taken),
// never replacing anything, and logs where it went. False when the file
// stays where it is.
bool SetUserFileAside(const char* path, const char* suffix);

// Applies the rule to the file at path. SYS_PATH_FILE: read it.
// SYS_PATH_MISSING: nothing is there (any more). SYS_PATH_OTHER: something
// that cannot be read stays there, as it could not be moved.
SysPathKind CheckUserFile(const char* path);

// Removes the temporaries that a run killed in the middle of a write left in
// the user folder and its sub-folders.
void RemoveLeftoverTemporaries();
