#include "platform/audiopriming.h"

#include "platform/audiofades.h"
#include "platform/audioslots.h"

#include <array>

namespace {

constexpr int kPrimingFrames = 64;

// The primed tracks of one layout, given out one by one; each one given out
// is replaced by a new one, primed at the mixer's next pass.
struct PrimingStock {
    int channels = 0;  // 0: the entry is free
    int rate = 0;
    MIX_Audio* silence = nullptr;
    std::array<MIX_Track*, 8> tracks{};
};
// Layouts of sample and song with a stock: the data set has three. A layout
// past them still gets ready tracks, one by one as they are asked for.
constexpr int kPrimingStocks = 8;

// ---- For as long as the audio is open.
std::array<PrimingStock, kPrimingStocks> g_primingStocks;

MIX_Audio* NewSilence(int channels, int rate)
{
    if (channels < 1 || channels > 8 || rate < 1) {
        return nullptr;
    }
    const std::array<float, kPrimingFrames * 8> zeros{};
    const SDL_AudioSpec spec{SDL_AUDIO_F32, channels, rate};
    return MIX_LoadRawAudio(g_mixer, zeros.data(), static_cast<size_t>(kPrimingFrames * channels) * sizeof(float),
                            &spec);
}

// A new track playing the silence, which the mixer runs at its next pass;
// null when none can be made.
MIX_Track* NewPrimingTrack(MIX_Audio* silence)
{
    MIX_Track* track = silence ? MIX_CreateTrack(g_mixer) : nullptr;
    if (track && (!MIX_SetTrackAudio(track, silence) || !MIX_PlayTrack(track, 0))) {
        MIX_DestroyTrack(track);
        track = nullptr;
    }
    return track;
}

PrimingStock* FindStock(int channels, int rate, bool start)
{
    PrimingStock* free = nullptr;
    for (PrimingStock& stock : g_primingStocks) {
        if (stock.channels == channels && stock.rate == rate) {
            return &stock;
        }
        if (!free && stock.channels == 0) {
            free = &stock;
        }
    }
    if (!start || !free) {
        return nullptr;
    }
    free->silence = NewSilence(channels, rate);
    if (!free->silence) {
        return nullptr;
    }
    free->channels = channels;
    free->rate = rate;
    for (MIX_Track*& track : free->tracks) {
        track = NewPrimingTrack(free->silence);
    }
    return free;
}

bool Primed(MIX_Track* track) { return MIX_GetTrackPlaybackPosition(track) > 0; }

}  // namespace

void StockPrimedTracks(int channels, int rate) { FindStock(channels, rate, true); }

// Priming rather than converting each sample to every rate it is played at:
// a play starts at any pitch with nothing converted or allocated for it.
MIX_Track* FreshTrack(int channels, int rate, bool& priming)
{
    PrimingStock* stock = FindStock(channels, rate, true);
    if (stock) {
        MIX_Track** chosen = nullptr;
        for (MIX_Track*& track : stock->tracks) {
            if (track && Primed(track)) {
                chosen = &track;
                break;
            }
            if (track && !chosen) {
                chosen = &track;
            }
        }
        if (chosen) {
            MIX_Track* track = *chosen;
            *chosen = NewPrimingTrack(stock->silence);
            priming = !PrimingDone(track);
            return track;
        }
    }
    // A layout past the stocks, or a stock that could not be refilled: a
    // track of its own, with a silence the track keeps alive for as long as
    // it holds it.
    MIX_Audio* silence = stock ? stock->silence : NewSilence(channels, rate);
    MIX_Track* track = NewPrimingTrack(silence);
    if (!stock && silence) {
        MIX_DestroyAudio(silence);
    }
    priming = track != nullptr;
    return track;
}

bool PrimingDone(MIX_Track* track)
{
    if (!Primed(track)) {
        return false;
    }
    SilenceTrack(track);
    return true;
}

void FreePrimedTracks()
{
    for (PrimingStock& stock : g_primingStocks) {
        for (MIX_Track* track : stock.tracks) {
            if (track) {
                MIX_DestroyTrack(track);
            }
        }
        if (stock.silence) {
            MIX_DestroyAudio(stock.silence);
        }
        stock = PrimingStock{};
    }
}
