// The profile window's edits of the logged-in profile and the creation of a
// new one: the resets, the default profile, the name (also in the hiscore
// tables) and the password, each through the profile store's own routines.
#pragma once

// The button text of reset choice 0..kResetChoiceCount-1.
const char* ResetChoiceButton(int choice);
void ApplyResetChoice(int choice);
void ToggleDefaultProfile();
// The window stays while the typed name is too short or the new password
// empty.
void ChangeProfileName();
void ChangeProfilePassword();
// A new profile needs a name and a password typed; an easy one is created
// only after its warning is answered, from the texts kept meanwhile.
void CreateNormalProfile();
void KeepEasyProfileTexts();
void CreateEasyProfile();
