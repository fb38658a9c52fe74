/*
 * Holds this frame's clicked window and button, both starting as none.
 */
#include "core/windowinput.h"

int g_clickedWindow = -1;
int g_clickedButtonId = -1;
