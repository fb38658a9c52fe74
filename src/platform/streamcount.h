// The length a song's file really decodes to: a header's length misses the
// encoder's padding and a module's last row, and a song that must be followed
// by the next one on time needs the real one. The file is decoded a slice
// per SysUpdateSound, well under a millisecond of work each.
#pragma once

#include "platform/audioslots.h"

// Decodes the next slice of the song's count, if one runs.
void StepStreamCount(StreamSlot& slot);
// Lets go of a count still running; with its song.
void EndStreamCount(StreamSlot& slot);
