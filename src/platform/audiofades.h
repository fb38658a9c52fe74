// Everything in the audio layer that fades, so that nothing a player hears
// stops with a step: a voice taken for a new play, a stopped voice or song,
// and the whole mix at a pause and a resume. The fades run sample-exact on
// the mixer's thread and are over within a few milliseconds; what ends them
// (a spare track free again, a stopped song's track destroyed, the device
// paused) needs no frame of the game's to happen.
#pragma once

#include "platform/audioslots.h"

// The length of every fade, in output frames, so that it is as long at any
// pitch.
int64_t FadeFrames();

// ---- Voices and songs.
// Stops a track so that nothing more of its play is heard: its resampler may
// hold a frame it made ready past the last block, which the next block takes
// from a stopped track too, and through the sound's own gain that frame would
// be heard alone in the silence after a fade. The next play on the track
// gives it its sound's gain again (StartPlay). Every stop of a track goes
// through here.
void SilenceTrack(MIX_Track* track);
// Takes a voice that is sounding for a new play: its sound fades out on a
// spare track of the sample while the voice starts afresh.
void TakeSoundingVoice(SampleSlot& slot, AudioChannel& ch);
// Stops a voice for its callers at once; what was heard fades out on its
// track.
void StopVoice(AudioChannel& ch);
// A stopped voice played again before its fade is over: the fade goes on on
// a spare track.
void ReclaimSampleVoice(SampleSlot& slot, AudioChannel& ch);
// The end of a stop's fade: the silent track stops, and stays silent. Called
// under the mixer lock.
void EndStopFade(AudioChannel& ch);
// Hands a stopped song's fading track over to the fading songs, leaving the
// stream without a track. Called under the mixer lock.
void HandOverFadingSong(AudioChannel& ch);
// True while the fade of a stop is still being mixed.
bool StopStillFading(const AudioChannel& ch);
// Ends every fade that has been mixed and readies the spares the mixer has
// primed. True while any fade still sounds.
bool SettleFades();
// The sample's spare tracks, destroyed with it.
void FreeSpares(SampleSlot& slot);

// ---- The whole mix.
// Hooks the mix's fade into a new mixer.
void StartMixFade();
// Fades the mix out and pauses the device once that has been mixed, on a
// timer of its own; SysAudioPaused is true from here on.
void PauseMix();
// Calls off a pause still to come, resumes the device and fades the mix in.
// What was stopped while nothing was heard is not heard again.
void ResumeMix();
bool MixPaused();
// The mix's gain as last mixed, and whether its fade is still to be mixed.
void InspectMixFade(float& gain, bool& fading);
// A stop of all sound: the mix pauses once the stops' fades are mixed.
void PauseOnceFadesAreMixed();
// After a block mixed into memory: the in-memory mixer's pause takes hold
// once its fade is mixed.
void AfterMixingInMemory();
// True while the in-memory mixer stands paused (it mixes nothing).
bool MemoryMixerPaused();
// Fades the whole mix out for a close and waits until the device has mixed
// it and a block of silence after it, so that nothing heard is cut off; a
// pause still to come is called off, and a paused device runs again to mix
// that silence. A device that has stopped mixing is waited for as long as a
// pause waits for it. The in-memory mixer mixes by `mixInMemory` while the
// close waits, and without it is not waited for.
void FadeOutForClose(void (*mixInMemory)());
// Every fade and the pause let go of; with the mixer, before it goes.
void EndFades();
