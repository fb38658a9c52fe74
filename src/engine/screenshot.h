// Screenshots on a hot key: "screenshots/ScreenShotNNN.jpg" in the user
// folder, numbered from 001 with the first free number (four digits from 1000).
#pragma once

#include <cstddef>

// The path of the first screenshot number with no file yet; false when the
// path does not fit.
bool NextScreenshotPath(char* out, size_t outSize);
// Saves the last finished frame as the next free screenshot. Silent when the
// folder cannot be made or the picture cannot be written.
void TakeScreenshot();
