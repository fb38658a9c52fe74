// The settings file "ValKoren.inf": read with its checks, filled with the
// defaults when missing or unusable, and written back. The record itself is
// core/settings.h.
#pragma once

#include "core/session.h"
#include "core/settings.h"
#include "engine/explosions.h"

// Every default into g_settings (fields without one are left alone), the
// default difficulty's parameters, and the presets offer raised.
void ResetSettingsToDefaults();
// Reads "ValKoren.inf" from the user folder and applies it; a missing or short
// file gives the defaults and the presets offer, another version the defaults.
void LoadSettings();
// Stamps the header and writes the record, keeping whatever a longer file held
// beyond the record. False (after the error box) when the file was not written.
bool SaveSettings();

// The range the options offer for the sparks setting (the title page's
// arrows, E and SHIFT+E, and a profile's copy at log-in).
inline constexpr float kMinSparksOption = 10.0f;
inline constexpr float kMaxSparksOption = 150.0f;

// What an out-of-range pace, star count or sparks setting becomes: the
// defaults for the file, and the log-in's own for a profile's copy, which
// comes into force only at log-in. The file keeps any sparks setting the
// explosions' arithmetic can take (a 9 stays 9, with the least spark budget;
// a 1,000 fills the particle table); the log-in holds a profile's copy to the
// options' own range.
struct SettingsFallbacks {
    int32_t difficultyPace = kNormalPace;
    float starCount = 600.0f;
    float explosionSparks = 20.0f;
    float minSparks = 0.0f;
    float maxSparks = kMaxExplosionSparks;
};
inline constexpr SettingsFallbacks kLoginFallbacks{70, 500.0f, 50.0f, kMinSparksOption, kMaxSparksOption};

// Brings every field of a settings record into range: each value out of range
// becomes its default (or its fallback above), with one line in the debug log
// naming origin, the field and both values. Returns the number of fields
// replaced. Used for the file and for the copy each profile keeps.
int ValidateSettings(Settings& settings, const char* origin, const SettingsFallbacks& fallbacks = {});

// Sparks actually spawned per explosion for a sparks setting: half of it, at
// least 5.
int SparkBudgetForSparks(float explosionSparks);
// One step of the sparks option (E or SHIFT+E, the title page's arrows): 2
// up or down, with the spark budget that follows. Each direction has its own
// bound, so a setting outside the options' range (kept from an edited file)
// steps towards it by 2 rather than jumping to the far end.
void StepExplosionSparks(bool up);
