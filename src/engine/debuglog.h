// The game's user folder and its debug log, "valkoren.dbg" inside it: a text
// file with CR LF lines that every write opens, appends to and closes again,
// so the log survives a crash. A log that cannot be made or written is said
// once in a box and is off for the rest of the run.
#pragma once

inline constexpr const char* kDebugLogName = "valkoren.dbg";

// "<user folder>/valkoren", and a file or folder inside it.
const char* GameUserFolder();
// Formats "<user folder>/valkoren/<name>" into out; false when it does not fit.
bool GameUserPath(char* out, unsigned outSize, const char* name);

// Whether the log is off for the rest of the run after a failure.
struct DebugLogForProgram {
    bool off = false;
    // What stood at the game folder's name before there was a log to say so.
    char folderSetAside[1216] = "";
    bool operator==(const DebugLogForProgram&) const = default;
};
extern DebugLogForProgram g_debugLogForProgram;
void ResetDebugLogForProgram();

inline constexpr const char* kRefusedFileSuffix = ".bad";

// Renames path to path + suffix (or + suffix + a digit when that is taken),
// never replacing anything, and logs where it went. False when it stays
// where it is.
bool SetUserFileAside(const char* path, const char* suffix);

// The game folder: a folder, or a link to one (where the player keeps it is
// his choice), else made; anything else there is set aside first.
bool EnsureUserFolder();
// A folder the game writes inside its folder ("profiles", "backup",
// "screenshots"), its path into out. Only a folder itself is used: a link
// (which would carry the writes elsewhere), a file or a pipe there is set
// aside and a fresh folder made. With create false a missing folder stays
// missing. False when no folder of the game's own is there.
bool CheckGameSubfolder(const char* name, char* out, unsigned outSize, bool create);
void CreateDebugLog();
void WriteDebugLog(const char* text);
// printf-style convenience over WriteDebugLog.
void WriteDebugLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
