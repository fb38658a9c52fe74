/*
 * Switches the video settings from menus and hot keys. Each switch applies the new value through
 * the platform layer, copies the settings into the current profile, saves the settings file and
 * returns the text that confirms it.
 */
#include "game/videooptions.h"

#include "core/settings.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/window.h"

void ApplyVideoSettings()
{
    // Only vsyncOff == 1 turns vsync off; any other value leaves it on.
    SysSetVSync(g_settings.vsyncOff != 1);
    SysSetInterpolationMode(g_settings.interpolation);
}

const char* ToggleVSync()
{
    // Any value other than 1 becomes 1, so a stray value toggles to off.
    g_settings.vsyncOff = g_settings.vsyncOff == 1 ? 0 : 1;
    ApplyVideoSettings();
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    return g_settings.vsyncOff == 1 ? "VSYNC : OFF" : "VSYNC : ON";
}

const char* CycleInterpolation()
{
    // Cycles 0 → 1 → 2 → 0. A value above 2 goes to 0, and the default case reports every value
    // other than 1 and 2 as automatic.
    g_settings.interpolation = g_settings.interpolation >= 2 ? 0 : g_settings.interpolation + 1;
    ApplyVideoSettings();
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    switch (g_settings.interpolation) {
        case 1:
            return "INTERPOLATION : ON";
        case 2:
            return "INTERPOLATION : OFF";
        default:
            return SysInterpolationActive() ? "INTERPOLATION : AUTO - ON" : "INTERPOLATION : AUTO - OFF";
    }
}

int ValidRendererIndex(int n) { return (n >= 2 && n <= 6) ? n : 1; }
