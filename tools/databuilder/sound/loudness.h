// Loudness as the player hears it, and the mix the sound set is made for.
//
// Loudness is K-weighted (the ear's weighting of broadcast loudness meters)
// and measured as heard: a sample the game plays at 17,500 Hz is weighed as
// a 17,500 Hz sound, and a mono effect counts on both output channels, where
// the game plays it. Each family of sounds has a target as heard at the
// settings' starting volumes (the game's own defaults, core/settings.h) through
// the game's volume tables; the player's weapons are weighed at their own volume
// index. The builder brings each effect and tune to its target and checks
// that the targets keep their order: the guns above the music, the voices
// above the guns, and a busy scene short of clipping.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sound/checks.h"
#include "sound/wav.h"

namespace soundbuilder {

// ---- measures ------------------------------------------------------------------
// Integrated loudness in LUFS of a whole sound played at playRate: 400 ms
// blocks (one block over the whole of a shorter sound), gated at -70 LUFS and
// 10 LU under the mean of the rest.
double IntegratedLufs(const Pcm& pcm, double playRate);
// The loudest 3 s (the whole sound when shorter) in LUFS.
double MaxShortTermLufs(const Pcm& pcm, double playRate);
// The loudest stretch of windowSeconds in LUFS: the level of a sound's pops
// rather than of the whole.
double LoudestLufs(const Pcm& pcm, double playRate, double windowSeconds);
// Loudness range in LU: the spread between the 10th and 95th percentiles of
// the 3 s loudness, gated at -70 LUFS and 20 LU under the mean.
double LoudnessRangeLu(const Pcm& pcm, double playRate);

// ---- the mix ---------------------------------------------------------------------
// What is heard: each family of effects, the player's weapons (shots at the
// volume index of their shot kind), the music and the voices.
enum class MixPart { Shot, Hit, Explosion, Pickup, Interface, Alien, Fanfare, Loop, Weapon, Music, Voice };

struct LoudnessTarget {
    std::string_view name;
    double lufs;       // as heard at the starting volumes
    double tolerance;  // LU either side
};
const LoudnessTarget& TargetOf(MixPart part);
MixPart PartOf(Family f);

// Gain in dB of a sound played at volumeIndex through a volume table filled
// for the given setting, as the game fills it (whole steps, rounded down).
double HeardGainDb(int setting, int volumeIndex);

// One sound's loudness as heard against its part's target, and a level
// already measured (a voice set's median) against it.
Failures CheckHeardLoudness(const Pcm& pcm, double playRate, double heardGainDb, MixPart part);
Failures CheckHeardLevel(double heardLufs, MixPart part);

// The loudness of each part as heard, and whether their order holds: the
// weapons 3 to 6 dB above the music and the voices 6 to 10 dB above it.
struct HeardLevels {
    std::vector<double> weapons, music, voices;  // LUFS of each sound
};
Failures CheckMixOrder(const HeardLevels& levels);

// Pops over a tune, as heard at playRate through heardGainDb: their loudest
// 50 ms at least marginDb over the tune's loudness as heard (musicLufs), and
// bright, at most a third of their power under 1 kHz, where the tune is.
Failures CheckPopsOverMusic(const Pcm& pops, double playRate, double heardGainDb, double musicLufs, double marginDb);

// A busy scene summed as the mixer sums it, each sound already at its heard
// gain and started at its offset; no output sample may reach the ceiling
// (full scale unless asked for more room).
struct SceneSound {
    const Pcm* pcm;
    double gainDb;
    double startSeconds;
    double playRate;          // frames a second the mixer takes from it
    double fromSeconds = 0;  // where in the sound the scene joins it
};
Failures CheckBusyScene(const std::vector<SceneSound>& sounds, double seconds, double* peakDb = nullptr,
                        double ceilingDb = 0.0);

}  // namespace soundbuilder
