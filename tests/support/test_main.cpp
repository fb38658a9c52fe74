// Every test runs headless, on SDL's dummy drivers and software renderer, with
// HOME in a fresh temporary folder so no test touches a real user folder.
#include "frontend/frontendinstall.h"
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEO_DRIVER", "dummy", 1);
    setenv("SDL_AUDIO_DRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");

    std::string home = (std::filesystem::temp_directory_path() / "valkoren-test-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        return 2;
    }
    setenv("HOME", home.c_str(), 1);

    // No test run starts the desktop's browser: a page handed to it is
    // refused, as on a desktop without one. Tests that want one accepted
    // stand in their own.
    SysSetOpenURLForTesting([](const char*) { return false; });

    // The program always has its front end; tests that want none, or a
    // stand-in, change the table and put it back.
    InstallFrontEndRoutines();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
