// Reading the finished frame back from the renderer for screenshots.
#pragma once

// Saves the back buffer (which still holds the last finished frame) as a
// JPEG of quality 90, scaled to width x height when its size differs. The
// file is written whole or not at all. False on any failure.
bool SysSaveScreenshotJpg(const char* path, int width, int height);
