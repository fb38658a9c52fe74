#include "bonus/warp.h"

Deadline g_malfunctionVoiceAt = kDeadlineOff;
int32_t g_malfunctionVoiceRepeats = 0;
