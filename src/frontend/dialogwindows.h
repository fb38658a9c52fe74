// The dialogs' windows: the layout of every window a dialog opens (the
// profile list, the log-in, profile creation and its easy-profile warning,
// the profile window's resets, restore, name and password, the message and
// failure boxes, the create-profile prompt, "QUIT GAME?", the start-up
// log-in and PRESETS), and what the answers read and write in the window
// that was clicked.
#pragma once

#include <cstddef>

struct GuiTextField;

// ---- The clicked window
// Closing everything closes the profile window or list too, so TAB on the
// title opens one again instead of closing one that is gone.
void CloseAllWindows();
// A window slot still on screen and answering, with a button of this id (so
// a slot that another window took over is not mistaken for it).
bool WindowAnswersWithButton(int slot, int id);
// A refusal told inside the window that met it, on one line below its text
// fields, so the player mends what was typed and tries again.
void SayInClickedWindow(const char* text);
// Text field i of the clicked window, or null.
GuiTextField* ClickedField(int i);
// The field's text, bounded by its room ("" for no field).
const char* FieldText(GuiTextField* field);
void EmptyField(GuiTextField* field);
// At most maxCharacters, zero-filled to the room; a text that fills the room
// has no terminator (a 15-character password).
void CopyTypedText(char* destination, size_t room, const char* source, size_t maxCharacters);

// ---- The windows
// The profile window of the logged-in profile (or of one being viewed).
void ShowProfileWindow();
// The log-in's password window for profile n.
void OpenPasswordWindow(int n);
void OpenNewProfileWindow();
void OpenEasyProfileWarning();
void OpenResetWindow();
void OpenRestoreWarning();
void OpenChangeNameWindow();
void OpenChangePasswordWindow();
void ShowMessageBox(const char* text);
// The message box for a failure the player met: its OK closes only itself,
// so it answers nothing else (ShowMessageBox's OK also resumes a pending
// saved game or refills the saves).
void ShowFailureBox(const char* text);
// The USER PROFILES list (also the title's).
void OpenProfileList();
void OpenCreateProfilePrompt();
void OpenQuitGameDialog();
// The start-up windows. The log-in leads only to the profile window, so it
// is not opened (false) while there is none.
bool OpenStartupLogin(int profile);
void OpenPresetsWindow();
