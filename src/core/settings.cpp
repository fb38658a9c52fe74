/*
 * Holds the settings globals and resets both to their start-up defaults.
 */
#include "core/settings.h"

Settings g_settings{};

SettingsForProgram g_settingsForProgram{};

void ResetSettingsForProgram()
{
    g_settings = Settings{};
    g_settingsForProgram = SettingsForProgram{};
}
