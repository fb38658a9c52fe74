// The game's side of sound: it loads the effect samples and the voices of
// the set in use, turns the volume settings into gains, plays effects with a
// short fade-in (a hard start clicks), gathers the alien shots of two frames
// into one sound, and spaces spoken messages out so they never talk over each
// other. Every routine does nothing while the audio device is not open
// (g_soundEnabled 0), so a machine without sound plays the same game silently.
#pragma once

#include "core/deadlines.h"
#include "platform/audio.h"
#include "platform/window.h"
#include "sound/soundstems.h"

#include <array>
#include <cstddef>
#include <cstdint>

// ---- Whole program
extern int g_soundEnabled;  // 1 while the audio device is open
extern std::array<SoundHandle, SFX_COUNT> g_effectSamples;
extern std::array<SoundHandle, VOICE_COUNT> g_voiceSamples;
// The voice set the voices were loaded from (1..99; anything else is none).
extern int g_voiceSet;
// Entry i = the gain of volume index i under the setting, 0..255 (gain =
// entry / 255).
extern std::array<int, 256> g_effectsVolumes;
extern std::array<int, 256> g_speechVolumes;
// The audio layer's pan (-1 left .. 1 right) of each screen column.
extern std::array<float, kScreenWidth> g_panByX;
// Volume index by screen row: quieter at the top, 255 from row 500 down.
extern std::array<int, kScreenHeight> g_volumeByY;

extern std::array<SoundHandle, kShotSoundKinds> g_shotSamples;
extern std::array<int, kShotSoundKinds> g_shotFrequencies;
extern std::array<int, kShotSoundKinds> g_shotVolumes;

// ---- Each game: looping sounds the game code starts and keeps the handles of.
inline constexpr int kEffectChannelTables = 4;
inline constexpr int kEffectChannelsPerTable = 150;
extern SoundHandle g_shieldHumChannel;
extern SoundHandle g_scopeHumChannel;
// Entry [f][i]: the loop sound of alien i of field f.
extern std::array<std::array<SoundHandle, kEffectChannelsPerTable>, kEffectChannelTables> g_effectChannels;

// ---- Each frame: sounds of the play field waiting for the next play.
struct PendingSound {
    SoundHandle sample = 0;
    int hz = -1;
    float volume = 0.0f;  // volume index
    float x = 0.0f;       // screen column
};
inline constexpr int kPendingSounds = 4;
inline constexpr int kAlienShotSoundSlot = 2;
extern std::array<PendingSound, kPendingSounds> g_pendingSounds;
extern int g_pendingSoundTimer;

// ---- The speech queue. Its times are deadlines that a pause moves on.
struct SpeechItem {
    SoundHandle sample = 0;
    int durationMs = 0;
    Deadline startMs = kDeadlineOff;
    int queueMode = 0;
};
inline constexpr int kSpeechQueueSize = 10;
extern std::array<SpeechItem, kSpeechQueueSize> g_speechQueue;
extern int g_speechQueueCount;
extern Deadline g_speechBusyUntil;

// ---- Set-up and shut-down
// Opens the device and loads every effect and the voices of `voiceSet`.
void InitSound(int voiceSet);
void CloseSound();
SoundHandle LoadSample(const char* stem, int channels);
SoundHandle LoadLoopSample(const char* stem, int channels);
SoundHandle LoadVoiceSample(const char* stem);
// Frees the voices and loads those of `voiceSet`; with sound off it does
// nothing at all.
void LoadVoiceSamples(int voiceSet);
void FreeVoiceSamples();
bool VoiceSetExists(int set);
// The data folder plus `relative` into out; false (and a log line) when it
// does not fit.
bool FormatDataFilePath(const char* relative, char* out, size_t outSize);
// The data-folder path of `file` in voice set `set`; false (and a log line)
// when it does not fit or the set number is no set.
bool FormatVoicePath(int set, const char* file, char* out, size_t outSize);
// Every per-game sound state back to a new game's: all sound stopped (the
// device running again), the loop handles zeroed, no saved song position.
void ResetSoundForGame();
// Every effect and voice freed and the device closed (CloseSound), then all
// of this unit's state back to its start values, as before InitSound.
void ResetSoundForProgram();

// ---- Volumes and tables
void SetEffectsVolume(int volume);
void SetSpeechVolume(int volume);
void BuildPanAndVolumeTables();
// The pan of screen column x (clamped to the screen; NaN is the centre).
float PanForX(float x);
// The volume index of screen row y (clamped to the screen).
int VolumeForY(float y);

// ---- Playing. Pans are in the audio layer's -1..1; volume indexes 0..255.
void PlaySample(SoundHandle sample, int hz, int volumeIndex, float pan);
SoundHandle PlaySampleOnChannel(SoundHandle oldChannel, SoundHandle sample, int hz, int volumeIndex, float pan);
// At once, without fade; volumeIndex -1 keeps the gain at 1.
void PlaySampleAtVolume(SoundHandle sample, int hz, int volumeIndex, float pan);
void PlaySpeechSample(SoundHandle sample, int hz, int volumeIndex, float pan);
// Also marks the player as present (g_idleDeadline), with sound off too.
void PlayKeyClick();
void PlayMinimizeSound();
// The last the player sees and hears before the program ends: the screen
// filled black and, when the goodbye voice is loaded, every other sound
// stopped and the voice heard for its 2,500 ms, the frame clock following the
// clock meanwhile.
void SayGoodbye();
// Per play frame: the waiting positional sounds, every second frame.
void PlayPendingPositionalSounds();
void ClearPendingSounds();
// Always 0, so callers clear their handle with the result.
SoundHandle StopChannel(SoundHandle channel);
void StopLoopingSounds();
void PauseSound();
void ResumeSound();

// ---- Speech
// queueMode 0: only when nothing is said or waiting; 1: after what is queued.
void QueueSpeech(SoundHandle sample, int gapMs, int queueMode);
void UpdateSpeechQueue();
void ClearSpeechQueue();
