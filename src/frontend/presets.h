// The PRESETS: four detail levels for the machine, each a set of settings
// put in force and saved at once.
#pragma once

// The button text of preset 0..kPresetCount-1.
const char* PresetName(int preset);
void ApplyPreset(int preset);
