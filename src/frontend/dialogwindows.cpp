/*
 * Builds each dialog window of the front end in a window-toolkit slot and gives the handlers
 * helpers for the clicked window. Each opener calls OpenGuiWindow, adds labels, text fields and
 * buttons whose ids are the DialogId values that DialogActions answers, and sets a default button.
 * Some openers first close every window, and some call DisableGuiWindowInput. The profile list,
 * the quit-game dialog and the start-up log-in record their slot in g_dialogsForProgram so that
 * the handlers can recognise them later. The field helpers bound every read and write to the
 * field's own room.
 */
#include "frontend/dialogwindows.h"

#include "core/frontstate.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "frontend/presets.h"
#include "frontend/profileedits.h"
#include "frontend/profilewindow.h"
#include "persist/profiles.h"

#include <cstdio>
#include <cstring>

namespace {

// A refusal told inside the window that met it, on one line below its
// text fields, so the player mends what was typed and tries again.
constexpr int kRefusalLineY = 60;
constexpr int kRefusalColour = 2;

}  // namespace

// Closing everything closes the profile window or list too, so TAB on the
// title opens one again instead of closing one that is gone.
void CloseAllWindows()
{
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
}

// A window slot still on screen and answering, with a button of this id (so
// a slot that another window took over is not mistaken for it).
bool WindowAnswersWithButton(int slot, int id)
{
    // The slot is range-checked before indexing; an inactive or non-accepting window answers
    // nothing.
    if (slot < 0 || slot >= kGuiWindowSlots) {
        return false;
    }
    const GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    if (!w.active || !w.acceptsInput) {
        return false;
    }
    // The scan stops at lastButton and at kGuiButtons, so a count larger than the array cannot
    // read past it.
    for (int i = 0; i <= w.lastButton && i < kGuiButtons; ++i) {
        if (w.buttons[i].id == id) {
            return true;
        }
    }
    return false;
}

// Does nothing when no window is clicked.
void SayInClickedWindow(const char* text)
{
    if (g_clickedWindow < 0 || g_clickedWindow >= kGuiWindowSlots) {
        return;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[g_clickedWindow];
    // The first label already on the refusal line is reused, so a second refusal replaces the text
    // instead of stacking a label; only when there is none is a new centred label added.
    for (int i = 0; i <= w.lastLabel && i < kGuiLabels; ++i) {
        if (w.labels[i].y == kRefusalLineY) {
            std::snprintf(w.labels[i].text, sizeof w.labels[i].text, "%s", text);
            return;
        }
    }
    AddLabel(kGuiCentre, kRefusalLineY, g_clickedWindow, text, kRefusalColour);
}

// Text field i of the clicked window, or null.
GuiTextField* ClickedField(int i)
{
    if (g_clickedWindow < 0 || g_clickedWindow >= kGuiWindowSlots) {
        return nullptr;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[g_clickedWindow];
    // Null when i lies beyond the window's last field or beyond the field array.
    if (i < 0 || i > w.lastTextField || i >= kGuiTextFields) {
        return nullptr;
    }
    return &w.textFields[i];
}

// The field's text, bounded by its room.
const char* FieldText(GuiTextField* f)
{
    if (!f) {
        return "";
    }
    // Writes a terminator into the last byte of the field itself, so a full field reads one
    // character short instead of running past its room.
    f->text[sizeof f->text - 1] = '\0';
    return f->text;
}

void EmptyField(GuiTextField* f)
{
    if (f) {
        // Zeroing every byte and the length makes the field show nothing, and the next typing
        // starts at position 0.
        std::memset(f->text, 0, sizeof f->text);
        f->length = 0;
    }
}

// At most maxCharacters, zero-filled to the room; a text that fills the room
// has no terminator (a 15-character password).
void CopyTypedText(char* destination, size_t room, const char* source, size_t maxCharacters)
{
    std::memset(destination, 0, room);
    // The length is bounded by the smaller of maxCharacters and room, so the copy never passes
    // room. Example: room 16, maxCharacters 15, source "secret": 6 bytes are copied and the other
    // 10 stay zero.
    const size_t length = strnlen(source, maxCharacters < room ? maxCharacters : room);
    std::memcpy(destination, source, length);
}

// The profile window of the logged-in profile (or of one being viewed);
// every opening marks it open, so TAB closes it instead of stacking another.
void ShowProfileWindow() { OpenProfileWindow(false); }

void OpenPasswordWindow(int n)
{
    CloseAllWindows();
    // The profile is recorded before the window opens, so the log-in handler knows whose password
    // is asked.
    g_dialogsForProgram.loginProfile = n;
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "USE PROFILE", 8);
    AddLabel(24, 40, slot, "PASSWORD :", 8);
    AddTextField(115, 40, slot, 15, 1, 7, 1);
    AddButton(24, 75, slot, DLG_LOGIN_OK, "OK", 5);
    AddButton(360, 75, slot, DLG_CLOSE_WINDOW, "CANCEL", 5);
    SetDefaultButton(slot, DLG_LOGIN_OK);
}

void OpenNewProfileWindow()
{
    CloseAllWindows();
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "NEW PROFILE", 8);
    AddLabel(24, 40, slot, "USER NAME :", 8);
    AddLabel(24, 50, slot, "PASSWORD  :", 8);
    AddTextField(115, 40, slot, 29, 0, 7, 1);
    AddTextField(115, 50, slot, 15, 1, 7, 0);
    AddButton(24, 75, slot, DLG_CREATE_NORMAL_PROFILE, "NORMAL PROFILE", 5);
    AddButton(214, 75, slot, DLG_CREATE_EASY_PROFILE, "EASY PROFILE", 5);
    AddButton(360, 75, slot, DLG_CLOSE_WINDOW, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CREATE_NORMAL_PROFILE);
}

void OpenEasyProfileWarning()
{
    // Other windows are not closed first, so this opens over whatever is showing; its default
    // button is the NO that closes only this window.
    const int slot = OpenGuiWindow(kGuiCentre, 220, 550, 160, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "W A R N I N G", 2);
    AddLabel(kGuiCentre, 50, slot, "USING AN EASY PROFILE WILL MAKE SOME", 2);
    AddLabel(kGuiCentre, 65, slot, "HIGH RANKS AND SOME OTHER FEATURES UNAVAILABLE!", 2);
    AddLabel(kGuiCentre, 100, slot, "DO YOU WANT TO CREATE THIS EASY PROFILE?", 2);
    AddButton(20, 125, slot, DLG_CONFIRM_EASY_PROFILE, " YES! ", 2);
    AddButton(470, 125, slot, DLG_CLOSE_WINDOW, " NO! ", 3);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

void OpenResetWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 225, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "RESET PROFILE", 6);
    for (int n = 0; n < kResetChoiceCount; ++n) {
        // Choice n gets id DLG_RESET_FIRST + n at y 40 + 20n. Example: n = 6 gives id 2656 at y
        // 160, above CANCEL at 195.
        AddButton(kGuiCentre, 40 + 20 * n, slot, DLG_RESET_FIRST + n, ResetChoiceButton(n), 5);
    }
    AddButton(kGuiCentre, 195, slot, DLG_CLOSE_ALL, "             CANCEL             ", 5);
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void OpenRestoreWarning()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "W A R N I N G", 5);
    AddLabel(kGuiCentre, 40, slot, "DO YOU REALY WANT TO RESTORE THE PROFILE?", 7);
    AddLabel(kGuiCentre, 50, slot, "RECORDED INFO AND LOCKS MAY BE LOST!", 7);
    AddButton(30, 80, slot, DLG_RESTORE_CONFIRM, " OK ", 5);
    AddButton(389, 80, slot, DLG_CLOSE_ALL, " CANCEL ", 5);
    // Both here and in the reset window, CANCEL is DLG_CLOSE_ALL, which closes every window and
    // then resumes a pending saved game or refills the saves.
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void OpenChangeNameWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 115, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CHANGE USER NAME", 7);
    AddLabel(24, 40, slot, "OLD USER NAME :", 7);
    // The current profile's name is shown as a fixed label; only the new name is typed.
    AddLabel(144, 40, slot, GetProfileName(g_currentProfile), 7);
    AddLabel(24, 55, slot, "NEW USER NAME :", 7);
    AddTextField(152, 55, slot, 29, 0, 7, 1);
    AddButton(24, 80, slot, DLG_CHANGE_NAME_OK, "OK", 5);
    AddButton(410, 80, slot, DLG_CLOSE_ALL, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CHANGE_NAME_OK);
}

void OpenChangePasswordWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 115, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CHANGE PASSWORD", 7);
    AddLabel(24, 40, slot, "ENTER OLD PASSWORD :", 7);
    AddLabel(24, 55, slot, "NEW PASSWORD :", 7);
    AddTextField(192, 40, slot, 15, 1, 7, 1);
    AddTextField(144, 55, slot, 15, 1, 7, 0);
    AddButton(24, 80, slot, DLG_CHANGE_PASSWORD_OK, "OK", 5);
    AddButton(410, 80, slot, DLG_CLOSE_ALL, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CHANGE_PASSWORD_OK);
}

void ShowMessageBox(const char* text)
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 70, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, text ? text : "", 7);
    // OK here is DLG_CLOSE_ALL, which closes every window and then resumes or refills the saves.
    // The failure box below uses DLG_CLOSE_WINDOW, which closes only its own window. A null text
    // shows as empty.
    AddButton(kGuiCentre, 40, slot, DLG_CLOSE_ALL, " OK ", 5);
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void ShowFailureBox(const char* text)
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 70, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, text ? text : "", 7);
    AddButton(kGuiCentre, 40, slot, DLG_CLOSE_WINDOW, " OK ", 5);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

void OpenProfileList()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 260, kSlidingFrame);
    // The slot is recorded even when it is -1, but the open flag is set only for a real slot.
    g_dialogsForProgram.profileWindow = slot;
    if (slot >= 0) {
        g_profileWindowOpen = 1;
    }
    AddLabel(kGuiCentre, 20, slot, "USER PROFILES", 8);
    for (int j = 0; j < g_profileCount && j < kMaxProfiles; ++j) {
        // Rows lie 17 pixels apart from y 40, with their buttons 4 pixels higher. Example: row 3
        // sits at y 91 and its buttons at y 87.
        const int y = 40 + 17 * j;
        // A damaged row cannot be logged into; the next new profile takes it.
        AddLabel(30, y, slot, IsDamagedProfile(j) ? "(DAMAGED)" : GetProfileName(j), 8);
        if (j == g_settings.defaultProfile) {
            AddLabel(20, y, slot, "*", 6);
        }
        // The current profile's row shows "IN USE" on the same id, so pressing it still goes
        // through DLG_USE_PROFILE_BASE + j.
        AddButton(270, y - 4, slot, DLG_USE_PROFILE_BASE + j, j == g_currentProfile ? "  IN  USE  " : "USE PROFILE", 5);
        AddButton(374, y - 4, slot, DLG_VIEW_PROFILE_BASE + j, "VIEW", 5);
    }
    // NEW is offered while there is room for another profile or a damaged row can be taken over.
    if (g_profileCount < kMaxProfiles || DamagedProfileRow() >= 0) {
        AddButton(27, 220, slot, DLG_NEW_PROFILE, "NEW", 5);
    }
    AddButton(363, 220, slot, DLG_CLOSE_WINDOW, "CLOSE", 5);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

void OpenCreateProfilePrompt()
{
    const int slot = OpenGuiWindow(kGuiCentre, 225, 600, 150, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CREATE A NEW PROFILE", 4);
    AddLabel(kGuiCentre, 35, slot, "DO YOU WANT TO CREATE A NEW PLAYER PROFILE ?", 3);
    AddLabel(kGuiCentre, 45, slot, "WITH THE PROFILE SYSTEM YOU CAN RECORD YOUR PROGRESS", 3);
    AddLabel(kGuiCentre, 55, slot, "AND OPEN UP LOCKS AND NEW FEATURES OF THE GAME", 3);
    AddLabel(kGuiCentre, 70, slot, "NB!! REMEMBER TO OPEN AND USE THE PROFILE AFTER YOU HAVE CREATED IT !", 2);
    AddLabel(kGuiCentre, 80, slot, "     PLEASE READ THE MANUAL FOR MORE INFO ON THE PROFILE SYSTEM !    ", 2);
    AddButton(30, 115, slot, DLG_CREATE_PROFILE_NO, "  NO  ", 3);
    AddButton(500, 115, slot, DLG_CREATE_PROFILE_YES, "  YES  ", 2);
    SetDefaultButton(slot, DLG_CREATE_PROFILE_YES);
}

void OpenQuitGameDialog()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 200, 140, kSlidingFrame);
    // With no free slot, nothing is recorded and the open flag stays as it was.
    if (slot < 0) {
        return;
    }
    g_dialogsForProgram.quitGameWindow = slot;
    g_quitGameDialogOpen = 1;
    AddLabel(kGuiCentre, 20, slot, "QUIT GAME?", 4);
    AddButton(kGuiCentre, 40, slot, DLG_QUIT_CURRENT_GAME, "QUIT CURRENT GAME", 3);
    AddButton(kGuiCentre, 60, slot, DLG_RETIRE, "RETIRE FROM  GAME", 3);
    // The game runs on Linux: every way out (this button, the title's QUIT
    // window, the shop's save line) says DESKTOP where one might read WINDOWS.
    AddButton(kGuiCentre, 80, slot, DLG_QUIT_TO_DESKTOP, " QUIT TO DESKTOP ", 3);
    AddButton(kGuiCentre, 100, slot, DLG_CONTINUE_GAME, "  CONTINUE GAME  ", 3);
    // QUIT CURRENT GAME is both the default and the focused button.
    SetDefaultButton(slot, DLG_QUIT_CURRENT_GAME);
    FocusButton(slot, DLG_QUIT_CURRENT_GAME);
}

// Returns false and writes one debug-log line when the profile is not loaded or no slot is free.
// The login profile and the start-up slot are set only after a slot is obtained.
// DisableGuiWindowInput has already been called by the time the slot check fails.
bool OpenStartupLogin(int profile)
{
    if (!IsProfileIndex(profile)) {
        WriteDebugLogF("ERROR: The default profile %d is not among the %d loaded; no log-in is offered\n", profile,
                       g_profileCount);
        return false;
    }
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, 410, 450, 110, kSlidingFrame);
    if (slot < 0) {
        WriteDebugLog("ERROR: No window slot was free for the default profile's log-in\n");
        return false;
    }
    g_dialogsForProgram.loginProfile = profile;
    g_dialogsForProgram.startupLoginSlot = slot;
    AddLabel(30, 20, slot, "USE PROFILE : ", 12);
    AddLabel(150, 20, slot, GetProfileName(profile), 12);
    AddLabel(30, 40, slot, "PASSWORD :", 12);
    AddTextField(120, 40, slot, 15, 1, 3, 1);
    AddButton(24, 75, slot, DLG_LOGIN_OK, "OK", 5);
    // CANCEL uses its own id, so its handler also clears the welcome-voice mark and
    // startupLoginSlot.
    AddButton(360, 75, slot, DLG_STARTUP_LOGIN_CANCEL, "CANCEL", 6);
    SetDefaultButton(slot, DLG_LOGIN_OK);
    return true;
}

void OpenPresetsWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, 220, 250, 160, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "PRESETS", 5);
    for (int n = 0; n < kPresetCount; ++n) {
        // Preset n gets id DLG_PRESET_FIRST + n at y 40 + 20n, so preset 3 sits at y 100, above
        // CLOSE at 125.
        AddButton(kGuiCentre, 40 + 20 * n, slot, DLG_PRESET_FIRST + n, PresetName(n), 5);
    }
    AddButton(kGuiCentre, 125, slot, DLG_PRESETS_CLOSE, "  CLOSE  ", 6);
    SetDefaultButton(slot, DLG_PRESETS_CLOSE);
}
