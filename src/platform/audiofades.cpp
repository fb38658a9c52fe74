#include "platform/audiofades.h"

#include "platform/audiopriming.h"

#include <algorithm>
#include <mutex>

namespace {

// Long enough that a fade leaves no step, short enough that a taken sound is
// gone before the new one has faded in.
constexpr int kFadeMs = 5;
// Tracks of songs fading out after a stop: a scene change stops one or two
// at a time, and a song restarted at once leaves its old play here too.
constexpr int kFadingSongs = 4;
// How often the pause's timer looks whether the mix has faded out, and how
// many looks it gives a device that has stopped mixing before it pauses it
// all the same.
constexpr Uint32 kPauseLookMs = 1;
constexpr int kPauseLooks = 200;

// ---- For as long as the audio is open.
std::array<FadingTrack, kFadingSongs> g_fadingSongs;
// A stop of all sound pauses the mix once its fades have been mixed.
bool g_pauseWhenFaded = false;
// The whole mix's gain, put on the mix after every track by the mixer's
// thread. At rest at full gain; written under the mixer lock.
SoundFade g_mixFade{1.0f, 1.0f, 1, 1};
// A whole block mixed at gain 0 since the mix's gain last set out on a fade:
// once one has, the end of the fade out has been played whole and nothing
// after it sounds. Written under the mixer lock.
bool g_silentBlockMixed = false;
// A pause asked for and not resumed: SysAudioPaused. The device itself is
// paused by a timer once the mix has faded out, so that the pause needs no
// frame: the frame loop waits while the window has no focus. The lock keeps
// the timer and a resume from crossing; it is taken before the mixer's
// lock, never while holding it.
std::mutex g_pauseLock;
bool g_pauseAsked = false;
SDL_TimerID g_pauseTimer = 0;
int g_pauseLooks = 0;
// The in-memory mixer's stand-in for a paused device: it mixes nothing.
bool g_memoryPaused = false;

float Smooth(float u) { return u * u * (3.0f - 2.0f * u); }

float FadeGain(const SoundFade& fade)
{
    if (fade.frame >= fade.frames) {
        return fade.toGain;
    }
    const float u = static_cast<float>(fade.frame) / static_cast<float>(fade.frames);
    return fade.fromGain + (fade.toGain - fade.fromGain) * Smooth(u);
}

bool FadeOver(const SoundFade& fade) { return fade.frame >= fade.frames; }

void ApplyFade(SoundFade& fade, float* pcm, int samples, int channels)
{
    const int perFrame = std::max(channels, 1);
    const int frames = samples / perFrame;
    for (int f = 0; f < frames; ++f) {
        // The first frame has taken one step, as in a gain ramp.
        fade.frame = std::min(fade.frame + 1, fade.frames);
        const float gain = FadeGain(fade);
        float* frame = pcm + static_cast<ptrdiff_t>(f) * perFrame;
        for (int c = 0; c < perFrame; ++c) {
            frame[c] *= gain;
        }
    }
}

// Nothing of the mix is heard: paused, or its fade out mixed. Called under
// the mixer lock.
bool MixSilent() { return g_mixFade.toGain == 0.0f && FadeOver(g_mixFade); }

void SDLCALL FadeOutCallback(void* userdata, MIX_Track* /*track*/, const SDL_AudioSpec* spec, float* pcm, int samples)
{
    ApplyFade(*static_cast<SoundFade*>(userdata), pcm, samples, spec ? spec->channels : 2);
}

void SDLCALL SilentCallback(void* /*userdata*/, MIX_Track* /*track*/, const SDL_AudioSpec* /*spec*/, float* pcm,
                            int samples)
{
    std::fill_n(pcm, std::max(samples, 0), 0.0f);
}

void SDLCALL MixFadeCallback(void* /*userdata*/, MIX_Mixer* /*mixer*/, const SDL_AudioSpec* spec, float* pcm,
                             int samples)
{
    if (FadeOver(g_mixFade) && g_mixFade.toGain == 1.0f) {
        return;
    }
    g_silentBlockMixed = g_silentBlockMixed || MixSilent();
    ApplyFade(g_mixFade, pcm, samples, spec ? spec->channels : 2);
}

// Called under the mixer lock.
void FadeMixTo(float gain)
{
    const float now = FadeGain(g_mixFade);
    if (now == gain && FadeOver(g_mixFade)) {
        return;
    }
    g_mixFade = SoundFade{now, gain, 0, FadeFrames()};
    g_silentBlockMixed = false;
}

// Stops the track of a taken sound once its fade has ended: silent by then,
// it would only go on being mixed to its end. True when the spare is free
// (also when the sound ended within its fade). Called under the mixer lock.
bool EndFinishedFade(FadingTrack& fading)
{
    if (fading.priming) {
        return true;  // free, and left to play the silence that readies it
    }
    if (fading.sounding && MIX_TrackPlaying(fading.track) && !FadeOver(fading.fade)) {
        return false;
    }
    SilenceTrack(fading.track);
    fading.sounding = false;
    return true;
}

// The fading track of the table whose fade is nearest its end, or a free
// one: every fade is all but silent near its end, so that is the one a new
// fade cuts when none is free.
FadingTrack* NearestEnd(FadingTrack* first, FadingTrack* last)
{
    FadingTrack* nearest = nullptr;
    for (FadingTrack* fading = first; fading != last; ++fading) {
        if (!fading->track) {
            return fading;
        }
        if (!nearest || fading->fade.frames - fading->fade.frame < nearest->fade.frames - nearest->fade.frame) {
            nearest = fading;
        }
    }
    return nearest;
}

// A spare track of the sample that is not sounding, made when there is none
// yet. When every spare is still fading, the fade nearest its end is cut.
// Null when no track can be made. Called under the mixer lock.
FadingTrack* SpareTrack(SampleSlot& slot)
{
    for (FadingTrack& fading : slot.fading) {
        if (!fading.track) {
            fading.track = FreshTrack(slot.layout, slot.rate, fading.priming);
            if (!fading.track) {
                return nullptr;
            }
            if (!fading.priming) {
                MIX_SetTrackAudio(fading.track, slot.audio);
            }
            return &fading;
        }
        if (EndFinishedFade(fading)) {
            return &fading;
        }
    }
    FadingTrack* nearest = NearestEnd(slot.fading.data(), slot.fading.data() + slot.fading.size());
    if (nearest) {
        SilenceTrack(nearest->track);
        nearest->sounding = false;
    }
    return nearest;
}

// Moves what a voice's track sounds onto a spare track of its sample, to fade
// out there as `fade` says, and gives the voice the spare's silent track,
// set to the voice's pitch and pan. Nothing can reach the moved sound any
// more. False when no spare can be had. Called under the mixer lock.
bool MoveToSpare(SampleSlot& slot, AudioChannel& ch, const SoundFade& fade)
{
    FadingTrack* spare = SpareTrack(slot);
    if (!spare) {
        return false;
    }
    spare->fade = fade;
    spare->sounding = true;
    const float ratio = MIX_GetTrackFrequencyRatio(ch.track);
    std::swap(spare->track, ch.track);
    std::swap(spare->priming, ch.priming);
    std::swap(spare->trackPlayed, ch.trackPlayed);
    MIX_SetTrackCookedCallback(spare->track, FadeOutCallback, &spare->fade);
    // The spare's track stays silent until the voice plays on it.
    MIX_SetTrackFrequencyRatio(ch.track, ratio);
    ApplyPan(ch, ch.pan);
    return true;
}

SoundFade FadeOutFrom(float gain) { return SoundFade{gain, 0.0f, 0, FadeFrames()}; }

// Ends what fades on a stopped voice's track: its fade mixed, or cut with
// the mix silent. True while it still sounds.
bool SettleStop(AudioChannel& ch, bool cut)
{
    if (!ch.stopping) {
        return false;
    }
    MixerLock lock;
    if (cut || FadeOver(ch.stopFade) || !MIX_TrackPlaying(ch.track)) {
        EndStopFade(ch);
    }
    return ch.stopping;
}

// Ends every fade that has been mixed, or every fade when `cut`: with the
// mix silent, what they still hold would be heard again at a resume. True
// while any fade still sounds.
bool SettleAllFades(bool cut)
{
    bool fading = false;
    for (SampleSlot& slot : g_samples) {
        if (!slot.used) {
            continue;
        }
        for (int i = 0; i < slot.maxChannels; ++i) {
            fading = SettleStop(slot.channels[static_cast<size_t>(i)], cut) || fading;
        }
        for (FadingTrack& spare : slot.fading) {
            if (!spare.priming && !spare.sounding) {
                continue;
            }
            MixerLock lock;
            if (spare.priming && PrimingDone(spare.track)) {
                spare.priming = false;
                MIX_SetTrackAudio(spare.track, slot.audio);
            }
            if (spare.sounding) {
                if (cut) {
                    spare.fade.frame = spare.fade.frames;
                }
                fading = !EndFinishedFade(spare) || fading;
            }
        }
    }
    for (StreamSlot& slot : g_streams) {
        if (slot.used && slot.channel.track) {
            fading = SettleStop(slot.channel, cut) || fading;
        }
    }
    for (FadingTrack& song : g_fadingSongs) {
        if (!song.track) {
            continue;
        }
        MixerLock lock;
        if (cut || FadeOver(song.fade) || !MIX_TrackPlaying(song.track)) {
            MIX_DestroyTrack(song.track);
            song = FadingTrack{};
        } else {
            fading = true;
        }
    }
    return fading;
}

// On the timer's thread: pauses the device once the mix has faded out.
Uint32 SDLCALL PauseWhenFaded(void* /*userdata*/, SDL_TimerID timer, Uint32 interval)
{
    std::lock_guard<std::mutex> pause(g_pauseLock);
    if (timer != g_pauseTimer) {
        return 0;  // called off, or the audio closed
    }
    if (!g_pauseAsked) {
        g_pauseTimer = 0;
        return 0;
    }
    bool silent = false;
    {
        MixerLock lock;
        silent = MixSilent();
    }
    // A device that no longer mixes never gets to the end of the fade; it is
    // heard no more either, so it is paused all the same.
    if (!silent && ++g_pauseLooks < kPauseLooks) {
        return interval;
    }
    SDL_PauseAudioDevice(g_audioDevice);
    g_pauseTimer = 0;
    return 0;
}

}  // namespace

int64_t FadeFrames()
{
    // In output frames, so that the fade is as long at any pitch. The
    // mixer's own fade is no use here: it counts the sample's frames, starts
    // steeply, and its end cuts what its resampler still holds.
    return std::max<int64_t>(int64_t{kFadeMs} * g_mixerRate / 1000, 1);
}

// A sound still at gain 0 has not been heard yet and is simply stopped,
// which keeps the spares for the takes that need them; with no spare to be
// had, the sound is cut as the voice is reset.
void TakeSoundingVoice(SampleSlot& slot, AudioChannel& ch)
{
    if (ch.priming) {
        ch.playWhenPrimed = false;  // nothing heard yet; the track goes on readying
        return;
    }
    MixerLock lock;  // the moved sound carries on from the very gain the mixer left it at
    if (MIX_TrackPlaying(ch.track) && ch.ramp.gain != 0.0f && !MixSilent()) {
        MoveToSpare(slot, ch, FadeOutFrom(ch.ramp.gain));
    }
}

// A sound being heard is not cut, which clicks, but fades out on its track as
// a taken one does; one paused, not heard yet, or stopped while the mix is
// silent stops at once.
void StopVoice(AudioChannel& ch)
{
    ch.claimed = false;
    if (!ch.track || ch.stopping) {
        return;
    }
    if (ch.priming) {
        ch.playWhenPrimed = false;  // its silence goes on: the track is still to be readied
        return;
    }
    MixerLock lock;  // the fade starts from the very gain the mixer left the sound at
    if (!MIX_TrackPlaying(ch.track) || ch.ramp.gain == 0.0f || MixSilent()) {
        SilenceTrack(ch.track);
        return;
    }
    ch.stopFade = FadeOutFrom(ch.ramp.gain);
    MIX_SetTrackCookedCallback(ch.track, FadeOutCallback, &ch.stopFade);
    ch.stopping = true;
}

void SilenceTrack(MIX_Track* track)
{
    // Silent before stopped, under one lock: a block mixed in between plays the resampler's held frames at the old gain.
    MixerLock lock;
    MIX_SetTrackCookedCallback(track, SilentCallback, nullptr);
    MixWithinAStop();
    MIX_StopTrack(track, 0);
}

void EndStopFade(AudioChannel& ch)
{
    SilenceTrack(ch.track);
    ch.stopping = false;
}

void ReclaimSampleVoice(SampleSlot& slot, AudioChannel& ch)
{
    if (!ch.stopping) {
        return;
    }
    MixerLock lock;
    if (FadeOver(ch.stopFade) || !MIX_TrackPlaying(ch.track) || !MoveToSpare(slot, ch, ch.stopFade)) {
        EndStopFade(ch);  // over, or cut for want of a spare
    }
    ch.stopping = false;
}

void HandOverFadingSong(AudioChannel& ch)
{
    FadingTrack* place = NearestEnd(g_fadingSongs.data(), g_fadingSongs.data() + g_fadingSongs.size());
    if (place->track) {
        MIX_DestroyTrack(place->track);
    }
    place->track = ch.track;
    place->fade = ch.stopFade;
    place->sounding = true;
    MIX_SetTrackCookedCallback(place->track, FadeOutCallback, &place->fade);
    ch.track = nullptr;
    ch.stopping = false;
}

bool StopStillFading(const AudioChannel& ch)
{
    MixerLock lock;
    return !FadeOver(ch.stopFade) && MIX_TrackPlaying(ch.track);
}

bool SettleFades()
{
    const bool fading = SettleAllFades(false);
    if (!fading && g_pauseWhenFaded) {
        g_pauseWhenFaded = false;
        PauseMix();
    }
    return fading;
}

void FreeSpares(SampleSlot& slot)
{
    for (FadingTrack& fading : slot.fading) {
        if (fading.track) {
            MIX_DestroyTrack(fading.track);
        }
        fading = FadingTrack{};
    }
}

void StartMixFade()
{
    {
        MixerLock lock;  // the new device may be mixing already
        g_mixFade = SoundFade{1.0f, 1.0f, 1, 1};
        g_silentBlockMixed = false;
    }
    MIX_SetPostMixCallback(g_mixer, MixFadeCallback, nullptr);
}

void PauseMix()
{
    if (!g_mixer) {
        return;
    }
    std::lock_guard<std::mutex> pause(g_pauseLock);
    g_pauseAsked = true;
    {
        MixerLock lock;
        FadeMixTo(0.0f);
    }
    if (g_audioDevice != 0 && g_pauseTimer == 0) {
        g_pauseLooks = 0;
        g_pauseTimer = SDL_AddTimer(kPauseLookMs, PauseWhenFaded, nullptr);
        if (g_pauseTimer == 0) {
            SDL_PauseAudioDevice(g_audioDevice);  // no timer to wait with: a step, but a pause
        }
    }
}

void ResumeMix()
{
    g_pauseWhenFaded = false;
    if (!g_mixer) {
        return;
    }
    std::lock_guard<std::mutex> pause(g_pauseLock);
    g_pauseAsked = false;
    g_pauseTimer = 0;  // a timer still running finds itself called off
    bool silent = false;
    {
        MixerLock lock;
        silent = MixSilent();
    }
    // Stopped while nothing was heard: what their fades still hold must not
    // come back with the mix.
    if (silent) {
        SettleAllFades(true);
    }
    {
        MixerLock lock;
        FadeMixTo(1.0f);
    }
    g_memoryPaused = false;
    if (g_audioDevice != 0) {
        SDL_ResumeAudioDevice(g_audioDevice);
    }
}

bool MixPaused() { return g_pauseAsked; }

void InspectMixFade(float& gain, bool& fading)
{
    MixerLock lock;
    gain = FadeGain(g_mixFade);
    fading = !FadeOver(g_mixFade);
}

void PauseOnceFadesAreMixed()
{
    g_pauseWhenFaded = true;
    SettleFades();
}

void AfterMixingInMemory()
{
    if (!g_pauseAsked) {
        return;
    }
    MixerLock lock;
    g_memoryPaused = MixSilent();
}

bool MemoryMixerPaused() { return g_memoryPaused; }

void FadeOutForClose(void (*mixInMemory)())
{
    {
        std::lock_guard<std::mutex> pause(g_pauseLock);
        // A pause still to come would stop the device at the end of the
        // fade, before the silence after it is mixed: the close waits itself.
        if (g_pauseTimer != 0) {
            SDL_RemoveTimer(g_pauseTimer);
        }
        g_pauseTimer = 0;
        g_pauseAsked = false;
        MixerLock lock;
        FadeMixTo(0.0f);
    }
    // Paused, the mix is silent already; running again, it mixes the
    // silence the close waits for at once.
    g_memoryPaused = false;
    if (g_audioDevice != 0) {
        SDL_ResumeAudioDevice(g_audioDevice);
    }
    // A device that has stopped mixing is heard no more either: it is given
    // as many looks as a pause gives it, and never holds the close longer.
    for (int look = 0; look < kPauseLooks; ++look) {
        {
            MixerLock lock;
            if (g_silentBlockMixed) {
                return;
            }
        }
        if (g_audioDevice != 0) {
            SDL_Delay(kPauseLookMs);
        } else if (mixInMemory) {
            mixInMemory();
        } else {
            return;
        }
    }
}

void EndFades()
{
    {
        std::lock_guard<std::mutex> pause(g_pauseLock);
        if (g_pauseTimer != 0) {
            SDL_RemoveTimer(g_pauseTimer);
        }
        g_pauseTimer = 0;
        g_pauseAsked = false;
    }
    for (FadingTrack& song : g_fadingSongs) {
        if (song.track) {
            MIX_DestroyTrack(song.track);
        }
        song = FadingTrack{};
    }
    g_pauseWhenFaded = false;
    g_memoryPaused = false;
    // The mix's gain is left as the close faded it, on the mixer's thread's
    // side of the lock: the device mixes on until it is closed, and a mix at
    // full gain would be heard again. StartMixFade sets it at the next open.
}
