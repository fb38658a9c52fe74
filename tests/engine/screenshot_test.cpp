/*
 * Tests how screenshots are named and saved. NextScreenshotPath picks the lowest free
 * ScreenShotNNN.jpg number in the screenshots folder under the user folder. TakeScreenshot reads
 * back the back buffer of an open window and saves it under that name. SysSaveScreenshotJpg writes
 * the same frame scaled to the size it is given. Without a window, nothing is saved.
 */
#include "engine/debuglog.h"
#include "engine/screenshot.h"
#include "platform/screencapture.h"
#include "platform/sdl_handles.h"
#include "platform/window.h"

#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path ShotFolder() { return fs::path(GameUserFolder()) / "screenshots"; }

// Writes one byte, enough for the name to count as taken.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

std::string ShotName(int n)
{
    char name[32];
    // %03d pads to three digits, and numbers from 1000 up print with four.
    std::snprintf(name, sizeof name, "ScreenShot%03d.jpg", n);
    return name;
}

std::string NextName()
{
    char path[2048];
    // Only the file name is compared, because the folder depends on the user folder.
    EXPECT_TRUE(NextScreenshotPath(path, sizeof path));
    return fs::path(path).filename().string();
}

TEST(Screenshot, TakesTheFirstFreeNumber)
{
    fs::create_directories(ShotFolder());
    EXPECT_EQ(NextName(), "ScreenShot001.jpg");

    Touch(ShotFolder() / ShotName(1));
    Touch(ShotFolder() / ShotName(2));
    Touch(ShotFolder() / ShotName(4));
    EXPECT_EQ(NextName(), "ScreenShot003.jpg") << "a gap is filled before a higher number";

    for (int n = 1; n <= 999; ++n) {
        Touch(ShotFolder() / ShotName(n));
    }
    EXPECT_EQ(NextName(), "ScreenShot1000.jpg") << "the number grows a fourth digit";

    char tiny[8];
    // Eight bytes cannot hold any full path, so the call reports failure.
    EXPECT_FALSE(NextScreenshotPath(tiny, sizeof tiny));
}

TEST(Screenshot, SavesTheLastFrameAsJpeg)
{
    SysInit();
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "screenshot test", nullptr));
    // The clear must land in the back buffer, because that is what the screenshot reads.
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    SDL_SetRenderDrawColor(g_renderer, 200, 40, 40, 255);
    SDL_RenderClear(g_renderer);

    fs::remove_all(ShotFolder());
    TakeScreenshot();
    TakeScreenshot();
    const fs::path first = ShotFolder() / "ScreenShot001.jpg";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(ShotFolder() / "ScreenShot002.jpg"));

    SDL_Surface* loaded = IMG_Load(first.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    EXPECT_EQ(loaded->w, 800);
    EXPECT_EQ(loaded->h, 600);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    ASSERT_TRUE(SDL_ReadSurfacePixel(loaded, 400, 300, &r, &g, &b, &a));
    // JPEG is lossy, so each channel may differ from the cleared colour by a few steps.
    EXPECT_NEAR(r, 200, 8);
    EXPECT_NEAR(g, 40, 8);
    EXPECT_NEAR(b, 40, 8);
    SDL_DestroySurface(loaded);

    // Another size is scaled to it.
    const fs::path small = fs::path(getenv("HOME")) / "small.jpg";
    ASSERT_TRUE(SysSaveScreenshotJpg(small.c_str(), 200, 150));
    loaded = IMG_Load(small.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 200);
    EXPECT_EQ(loaded->h, 150);
    SDL_DestroySurface(loaded);
    SysCloseWindow();
}

TEST(Screenshot, NothingWithoutAFrameAndAFileInTheFoldersPlaceIsSetAside)
{
    fs::remove_all(ShotFolder());
    TakeScreenshot();  // no window: nothing to read back
    EXPECT_FALSE(fs::exists(ShotFolder() / "ScreenShot001.jpg"));
    EXPECT_FALSE(SysSaveScreenshotJpg((fs::path(getenv("HOME")) / "x.jpg").c_str(), 800, 600));

    SysInit();
    ASSERT_TRUE(SysOpenWindow(800, 600, true, "screenshot test", nullptr));
    // A file where the folder should be is kept aside whole and the shot
    // goes to a fresh folder.
    fs::remove_all(ShotFolder());
    fs::create_directories(ShotFolder().parent_path());
    // Makes a plain file where the screenshots folder should be.
    Touch(ShotFolder());
    TakeScreenshot();
    EXPECT_TRUE(fs::is_regular_file(ShotFolder().string() + ".bad"));
    // symlink_status is used so that a link to a folder is not counted as a folder.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(ShotFolder())));
    EXPECT_TRUE(fs::exists(ShotFolder() / "ScreenShot001.jpg"));
    SysCloseWindow();
}

}  // namespace
