#include "platform/system.h"

#include "platform/boxfocus.h"
#include "platform/files.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

char g_userFolder[1024] = "";
char g_pathBuffer[1024] = "";

namespace {
// What SDL hands a web address to on this desktop.
constexpr char kWebBrowserProgram[] = "xdg-open";
int s_errorBoxesShown = 0;
char s_lastErrorBoxTitle[256] = "";
char s_dataFolderOverride[1024] = "";
// Why the last web page or music player did not open.
char s_lastFailure[256] = "";
bool (*s_openUrlOverride)(const char* address) = nullptr;

void NoteFailure(const char* reason)
{
    std::snprintf(s_lastFailure, sizeof s_lastFailure, "%s", reason ? reason : "unknown reason");
}
// A program of that name in one of the PATH's folders that may be run.
bool ProgramOnPath(const char* name)
{
    const char* path = SDL_getenv("PATH");
    if (!path || !name || name[0] == '\0') {
        return false;
    }
    char candidate[1024];
    while (*path != '\0') {
        const char* end = std::strchr(path, ':');
        const size_t len = end ? static_cast<size_t>(end - path) : std::strlen(path);
        // An empty entry is the current folder.
        const int n = len == 0 ? std::snprintf(candidate, sizeof candidate, "./%s", name)
                               : std::snprintf(candidate, sizeof candidate, "%.*s/%s", static_cast<int>(len), path, name);
        if (n > 0 && static_cast<size_t>(n) < sizeof candidate && access(candidate, X_OK) == 0) {
            return true;
        }
        if (!end) {
            break;
        }
        path = end + 1;
    }
    return false;
}
}  // namespace

const char* SysWebBrowserProgram() { return kWebBrowserProgram; }

const char* SysLastFailure() { return s_lastFailure; }

void SysSetOpenURLForTesting(bool (*open)(const char* address)) { s_openUrlOverride = open; }

void SysSetDataFolderForTesting(const char* folder)
{
    std::snprintf(s_dataFolderOverride, sizeof s_dataFolderOverride, "%s", folder ? folder : "");
}

void SysResetFoldersForProgram()
{
    g_userFolder[0] = '\0';
    s_dataFolderOverride[0] = '\0';
    s_openUrlOverride = nullptr;
}

namespace {

// A base folder from the environment as the XDG rule takes it: an empty or
// relative value counts as unset.
const char* XdgFolder(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

// The documents folder the desktop set in user-dirs.dirs, read the way
// xdg-user-dir reads it: the last XDG_DOCUMENTS_DIR line whose value is
// "$HOME/..." or an absolute path. Empty when there is none.
std::string ConfiguredDocumentsFolder(const char* home)
{
    const char* config = XdgFolder("XDG_CONFIG_HOME");
    const std::string file = config ? std::string(config) + "/user-dirs.dirs" : std::string(home) + "/.config/user-dirs.dirs";
    std::vector<uint8_t> bytes;
    if (!SysReadDiskFile(file.c_str(), 64 * 1024, bytes)) {
        return {};
    }
    const std::string text(bytes.begin(), bytes.end());
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t p = line.find_first_not_of(" \t");
        static constexpr char kKey[] = "XDG_DOCUMENTS_DIR";
        if (p == std::string::npos || line.compare(p, sizeof kKey - 1, kKey) != 0) {
            continue;
        }
        p = line.find_first_not_of(" \t", p + sizeof kKey - 1);
        if (p == std::string::npos || line[p] != '=') {
            continue;
        }
        p = line.find_first_not_of(" \t", p + 1);
        if (p == std::string::npos || line[p] != '"') {
            continue;
        }
        ++p;
        std::string value;
        if (line.compare(p, 6, "$HOME/") == 0) {
            value = std::string(home) + "/";
            p += 6;
        } else if (p >= line.size() || line[p] != '/') {
            continue;  // neither under HOME nor absolute
        }
        for (; p < line.size() && line[p] != '"'; ++p) {
            if (line[p] == '\\' && p + 1 < line.size()) {
                ++p;
            }
            value += line[p];
        }
        found = value;
    }
    return found;
}

}  // namespace

const char* SysUserFolder()
{
    if (g_userFolder[0] != '\0') {
        return g_userFolder;
    }
    // Decided here rather than by SDL, whose preference folder takes an
    // empty XDG_DATA_HOME for the root of the file system.
    std::string folder;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        folder = ConfiguredDocumentsFolder(home);
        if (folder.empty()) {
            // Linux desktops often have no documents folder configured; the
            // executable's folder is often read-only, so the data folder
            // comes before it.
            const char* data = XdgFolder("XDG_DATA_HOME");
            folder = data ? std::string(data) : std::string(home) + "/.local/share";
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            folder += "/Valkoren";
            if (!SysPathExists(folder.c_str()) && !SysCreateDirectory(folder.c_str())) {
                folder.clear();
            }
        }
    }
    if (folder.empty()) {
        const char* base = SDL_GetBasePath();
        folder = base ? base : "";
    }
    std::snprintf(g_userFolder, sizeof g_userFolder, "%s", folder.c_str());
    size_t len = std::strlen(g_userFolder);
    while (len > 0 && (g_userFolder[len - 1] == '/' || g_userFolder[len - 1] == '\\')) {
        g_userFolder[--len] = '\0';
    }
    return g_userFolder;
}

const char* SysDataPath(const char* relative)
{
    const char* base = s_dataFolderOverride[0] ? s_dataFolderOverride : SDL_GetBasePath();
    // A path too long for the buffer is cut; the cut path then names no file.
    size_t used = 0;
    for (const char* part : {base ? base : "", relative ? relative : ""}) {
        const size_t len = std::min(std::strlen(part), sizeof g_pathBuffer - 1 - used);
        std::memcpy(g_pathBuffer + used, part, len);
        used += len;
    }
    g_pathBuffer[used] = '\0';
    return g_pathBuffer;
}

const char* SysDataFolderPath(const char* inDataFolder)
{
    char relative[sizeof g_pathBuffer];
    std::snprintf(relative, sizeof relative, "%s%s", kDataFolder, inDataFolder ? inDataFolder : "");
    return SysDataPath(relative);
}

bool SysPathExists(const char* path) { return path && SDL_GetPathInfo(path, nullptr); }

bool SysCreateDirectory(const char* path)
{
    if (path && SDL_CreateDirectory(path)) {
        return true;
    }
    SysNoteFileError(path ? SDL_GetError() : "no path");
    return false;
}

int SysErrorBoxesShown() { return s_errorBoxesShown; }

const char* SysLastErrorBoxTitle() { return s_lastErrorBoxTitle; }

void SysErrorBox(const char* title, const char* text)
{
    s_errorBoxesShown += 1;
    std::snprintf(s_lastErrorBoxTitle, sizeof s_lastErrorBoxTitle, "%s", title ? title : "");
    // One button that both RETURN and ESC press: the box never waits for a
    // pointer the player may not have (it can come at quit, full screen).
    const SDL_MessageBoxButtonData button = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, g_window, title, text, 1, &button, nullptr};
    int pressed = 0;
    {
        const BoxFocus focus(g_window, title);
        SDL_ShowMessageBox(&box, &pressed);
    }
    // The display keeps the box's picture where it covered the window until
    // the window is painted again, and on a busy machine the next frames may
    // take a while to come.
    SysRepaintWindow();
}

bool SysOpenURL(const char* address)
{
    if (!address || address[0] == '\0') {
        NoteFailure("no address");
        return false;
    }
    if (s_openUrlOverride) {
        if (!s_openUrlOverride(address)) {
            NoteFailure("no browser took the page");
            return false;
        }
        return true;
    }
    if (!SDL_OpenURL(address)) {
        // SDL's own words name a system call and an error number; the log
        // says what the player can do something about.
        NoteFailure(ProgramOnPath(kWebBrowserProgram)
                        ? "it is installed but did not start"
                        : "it is not installed (it comes with the xdg-utils package)");
        return false;
    }
    return true;
}

bool SysLaunchTuneloft()
{
    char path[sizeof g_pathBuffer];
    std::memcpy(path, SysDataPath("tuneloft"), sizeof path);
    if (!SysPathExists(path)) {
        NoteFailure("no such file");
        return false;
    }
    const char* args[] = {path, nullptr};
    SDL_Process* process = SDL_CreateProcess(args, false);
    if (!process) {
        NoteFailure(SDL_GetError());
        return false;
    }
    // It runs on by itself; the game never waits for it.
    SDL_DestroyProcess(process);
    return true;
}
