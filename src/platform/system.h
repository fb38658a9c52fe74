// Small operating-system services: folders and paths, message boxes, web
// addresses and starting the separate music-player program.
#pragma once

extern char g_userFolder[1024];
extern char g_pathBuffer[1024];

// The folder the game keeps its user data under (the caller adds "/valkoren").
// The desktop's documents folder (XDG_DOCUMENTS_DIR in user-dirs.dirs) when
// one is set, else "Valkoren" in the data folder ($XDG_DATA_HOME, or
// ~/.local/share when that is unset, empty or relative), else the
// executable's folder. Cached after the first call.
const char* SysUserFolder();
// Forgets the user folder found, the data folder and the web-page opener a
// test put in place: the next call looks them up again, as at start-up.
void SysResetFoldersForProgram();
// The game's data folder, relative to the executable's folder: the one name
// of it every path into the data set is made from.
inline constexpr char kDataFolder[] = "data/";
// The executable's folder plus a relative path, in g_pathBuffer: the next call
// overwrites it.
const char* SysDataPath(const char* relative);
// A path inside the data folder (kDataFolder beside the executable), in
// g_pathBuffer like SysDataPath.
const char* SysDataFolderPath(const char* inDataFolder);
// Makes SysDataPath resolve against another folder (with a trailing '/');
// null restores the executable's folder. Only tests call it.
void SysSetDataFolderForTesting(const char* folder);
bool SysPathExists(const char* path);
bool SysCreateDirectory(const char* path);

// A modal box with one OK that RETURN and ESC press too; it takes the
// keyboard when it opens, with or without a window manager.
void SysErrorBox(const char* title, const char* text);
// How many error boxes the program has raised, and the title of the last:
// tests count the boxes a failure costs the player.
int SysErrorBoxesShown();
const char* SysLastErrorBoxTitle();
// Hands the address to the desktop's browser; false when none took it.
bool SysOpenURL(const char* address);
// The program SysOpenURL starts to hand the address on to the browser.
const char* SysWebBrowserProgram();

// The music-player program sits beside the game as "tuneloft". Starts it
// detached; false when it is missing or cannot start.
bool SysLaunchTuneloft();
// Why the last SysOpenURL or SysLaunchTuneloft failed, for the debug log.
const char* SysLastFailure();
// Tests stand in for the browser, so that no test run starts one; null
// restores the desktop's.
void SysSetOpenURLForTesting(bool (*open)(const char* address));
