/*
 * Applies one of four fixed detail presets to the global settings. Volumes, music source,
 * brightness and alien buffers get the same values for every preset, and the remaining fields come
 * from the preset's table row. The spark budget is recomputed from the row's spark count. The
 * result is heard and saved at once, a restart is flagged, and the create-profile prompt opens
 * next.
 */
#include "frontend/presets.h"

#include "core/settings.h"
#include "engine/starfield.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/titlesettings.h"
#include "persist/settingsfile.h"
#include "sound/effects.h"
#include "sound/music.h"

namespace {

// ---- The presets: what every one sets, then the rows that differ.
struct Preset {
    const char* text;
    int32_t reserved5c, collisionMode, starsAsPoints, reserved68;
    uint8_t scrollingBorder;  // 0 on, 1 off
    float starCount;
    int32_t voiceMessages;
    uint8_t bulletIntensity;
    int32_t flareEffects;
    int32_t backgroundOn;
    float explosionSparks;
};

// Fields follow the Preset order. Row 2, for instance, has scrolling border on (0), 750 stars,
// voice messages and flares on, background off and 100 sparks.
constexpr Preset kPresets[kPresetCount] = {
    {"    VERY OLD PC   ", 0, 0, 1, 0, 1, 100.0f, 0, 0, 0, 0, 15.0f},
    {"      OLD  PC     ", 1, 3, 1, 0, 1, 300.0f, 0, 0, 0, 0, 30.0f},
    {"     NORMAL PC    ", 0, 3, 0, 1, 0, 750.0f, 1, 0, 1, 0, 100.0f},
    {" VERY POWERFUL PC ", 0, 3, 0, 1, 0, 1000.0f, 1, 2, 1, 1, 150.0f},
};

constexpr int32_t kPresetBrightness = 70;
constexpr int32_t kPresetAlienGfxBuffers = 5;

}  // namespace

// preset must be 0..kPresetCount-1; neither this nor ApplyPreset checks the index.
const char* PresetName(int preset) { return kPresets[preset].text; }

void ApplyPreset(int preset)
{
    const Preset& p = kPresets[preset];
    Settings& s = g_settings;
    s.effectVolume = kDefaultEffectVolume;
    s.musicVolume = kDefaultMusicVolume;
    s.voiceVolume = kDefaultVoiceVolume;
    s.reserved30 = 0;
    s.musicMode = MUSIC_SOURCE_MOD;
    s.reserved50 = 1;
    s.backgroundBrightness = kPresetBrightness;
    s.alienGfxBuffers = kPresetAlienGfxBuffers;
    s.reserved5c = p.reserved5c;
    s.collisionMode = p.collisionMode;
    s.starsAsPoints = p.starsAsPoints;
    s.reserved68 = p.reserved68;
    s.scrollingBorder = p.scrollingBorder;
    s.starCount = p.starCount;
    s.voiceMessages = p.voiceMessages;
    s.bulletIntensity = p.bulletIntensity;
    s.flareEffects = p.flareEffects;
    s.backgroundOn = p.backgroundOn;
    s.explosionSparks = p.explosionSparks;
    // sparkBudget lives outside Settings, so it is recomputed here from the new spark count, as
    // the log-in does.
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(p.explosionSparks);
    // The restart flag is raised for every preset, whatever it changed.
    g_titleSettingsForProgram.restartNeeded = 1;
    CloseAllWindows();
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    // Heard at once, and kept: the next start would otherwise offer the
    // presets again.
    SetEffectsVolume(s.effectVolume);
    SetSpeechVolume(s.voiceVolume);
    ApplyMusicVolume();
    SaveSettings();
    OpenCreateProfilePrompt();
}
