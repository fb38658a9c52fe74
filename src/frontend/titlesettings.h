// The title's setting steppers: the arrows beside the controls page's list,
// the setting buttons and the setting hot keys. Each change shows the
// controls page and locks the title's input for a moment.
#pragma once

#include "frontend/titlekeys.h"

// ---- Kept for the whole program: a change that waits for a restart waits
// for the program's, not a game's.
struct TitleSettingsForProgram {
    // An option that only takes effect after a restart was changed.
    unsigned char restartNeeded = 0;
    // The controls page shows its notice until then (ms).
    int restartNoticeUntil = 0;
    bool operator==(const TitleSettingsForProgram&) const = default;
};
extern TitleSettingsForProgram g_titleSettingsForProgram;
void ResetTitleSettingsForProgram();

// The usual ending of a setting action: the controls page and a lock.
void SettingShown(uint32_t pageMs = kPageLongMs, uint32_t lockMs = kTitleLockMs);
// The arrows' clicks and the keys C, F, I and Z.
void RunSettingArrows(const TitleKeys& k);
// The input screen, renderer, vsync, interpolation, song order, screen mode,
// input swap and online hall-of-fame buttons, and F9, W and T.
void RunSettingButtons(const TitleKeys& k);
void ChooseDifficulty(int difficulty);
void StepBrightness(bool up);
void StepSparks(bool up);
void CycleBorderFromTitle();
void ToggleBackgroundFromTitle();
// The next voice set there is, loaded at once with the loading message shown.
void NextVoicePack();
