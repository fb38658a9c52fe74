/*
 * Tracks whether the pointer is in use. PointerStillInUse counts still frames, one per call, and
 * ends mouse mode after too many of them.
 */
#include "core/mousemode.h"

#include "platform/window.h"

int g_mouseMode = 0;
int g_mouseIdleFrames = 0;

void LeaveMouseMode()
{
    g_mouseMode = 0;
    SysHideCursor();
}

bool PointerStillInUse(int idleFrames)
{
    g_mouseIdleFrames += 1;
    if (g_mouseIdleFrames > idleFrames) {
        g_mouseMode = 0;
    }
    return g_mouseMode != 0;
}

void ResetMouseModeForProgram()
{
    g_mouseMode = 0;
    g_mouseIdleFrames = 0;
}
