// Contact sheets of the sound data for a person to look at: every effect's
// waveform and spectrogram grouped by family, and each tune's loudness over
// time. PNG, written with zlib alone.
#pragma once

#include <string>
#include <vector>

#include "sound/wav.h"

namespace soundbuilder {

struct ContactEffect {
    std::string stem, family;
    const Pcm* pcm;
};
struct ContactTune {
    std::string stem;
    const Pcm* pcm;
};

bool WriteSoundContactSheets(const std::vector<ContactEffect>& effects, const std::vector<ContactTune>& tunes,
                             const std::string& folder);

// An RGB picture as PNG bytes.
std::vector<uint8_t> EncodePngRgb(const std::vector<uint8_t>& rgb, int w, int h);

}  // namespace soundbuilder
