// Where a play from a place in a song really starts. The module library
// seeks by pattern: asked for a place, a module starts at the start of the
// pattern that holds it, while its track counts on from the place asked, so
// a place read from it later would be one the song never reached. A module's
// play therefore starts from the place it lands on, found by playing the
// song from places before it on a mixer of its own, which nobody hears.
#pragma once

#include "platform/audioslots.h"

// The frame a play of the song asked to start at `frame` really starts at:
// `frame` itself for every song that seeks to its frame.
int64_t SongLanding(const StreamSlot& slot, int64_t frame);
