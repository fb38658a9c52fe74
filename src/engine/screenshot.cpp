/*
 * Picks the first unused numbered JPEG name in the user's screenshots folder and saves an 800 x
 * 600 capture there, after making sure the folder exists.
 */
#include "engine/screenshot.h"

#include "engine/debuglog.h"
#include "platform/screencapture.h"
#include "platform/system.h"

#include <climits>
#include <cstdio>

bool NextScreenshotPath(char* out, size_t outSize)
{
    char folder[1200];
    if (!GameUserPath(folder, sizeof folder, "screenshots")) {
        return false;
    }
    // A gap is filled first, so a deleted shot's number is used again.
    for (int n = 1; n < INT_MAX; ++n) {
        const int len = std::snprintf(out, outSize, "%s/ScreenShot%03d.jpg", folder, n);
        // A negative or truncated snprintf result means the name did not fit, so the function
        // returns false rather than testing a partial path.
        if (len < 0 || static_cast<size_t>(len) >= outSize) {
            return false;
        }
        if (!SysPathExists(out)) {
            return true;
        }
    }
    return false;
}

void TakeScreenshot()
{
    char folder[1200];
    if (!CheckGameSubfolder("screenshots", folder, sizeof folder, true)) {
        return;
    }
    char path[1300];
    if (NextScreenshotPath(path, sizeof path)) {
        SysSaveScreenshotJpg(path, 800, 600);
    }
}
