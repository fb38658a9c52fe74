// The game's user folder and its debug log, "valkoren.dbg" inside it: a text
// file with CR LF lines that every write opens, appends to and closes again,
// so the log survives a crash.
#pragma once

// kMakerNotice, the maker's notice that the version line and the error boxes
// show, lives with the maker's other particulars.
#include "engine/weblinks.h"

inline constexpr const char* kDebugLogName = "valkoren.dbg";

// "<user folder>/valkoren", and a file or folder inside it.
const char* GameUserFolder();
// Formats "<user folder>/valkoren/<name>" into out; false when it does not fit.
bool GameUserPath(char* out, unsigned outSize, const char* name);

bool EnsureUserFolder();
void CreateDebugLog();
void WriteDebugLog(const char* text);
// printf-style convenience over WriteDebugLog.
void WriteDebugLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
