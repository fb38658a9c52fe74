// Tracks that play a sound whole from its first frame. A new track's first
// mixed block comes out short of the resampler's padding, which the library
// holds back for more input, and the shortfall is heard as a hole in the
// sound; once anything has been mixed through a track the padding stays
// queued there, and every later play on it is whole. So a track that plays
// a sound has first played a little silence of that sound's layout (its
// channels and rate) through the mixer. A stock of such tracks per layout
// the game loads makes most first plays start at once; a play on a track
// the mixer has not yet run waits and starts at the first SysUpdateSound
// after the mixer has run that track, so no play has a hole however many
// start together or however soon after a load.
#pragma once

#include <SDL3_mixer/SDL_mixer.h>

// The stock of the layout is started, so that its tracks are ready by the
// time the first sound of it plays. Called when a sample loads.
void StockPrimedTracks(int channels, int rate);

// A track for audio of this layout. Ready (`priming` false): stopped, with
// the silence still set on it until the caller sets its own sound. Not ready
// yet (`priming` true): it plays the silence, which must be left to play
// until PrimingDone says it is over. Null when no track can be made.
MIX_Track* FreshTrack(int channels, int rate, bool& priming);

// True once a priming track has been through the mixer: it is stopped, and
// its own sound can be set on it and played whole.
bool PrimingDone(MIX_Track* track);

// Destroys the stock; with the mixer, before it goes.
void FreePrimedTracks();
