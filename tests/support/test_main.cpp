// Every test runs headless, on SDL's dummy drivers and software renderer, with
// HOME in a fresh temporary folder so no test touches a real user folder.
//
// The tests of one file share a process where none of them needs a fresh
// one: between two tests the game's state goes back to its start values.
#include "engine/drawqueues.h"
#include "frontend/frontendinstall.h"
#include "game/programreset.h"
#include "platform/system.h"
#include "platform/texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// No test run starts the desktop's browser: a page handed to it is refused,
// as on a desktop without one. Tests that want one accepted stand in their
// own.
bool RefuseWebPage(const char*) { return false; }

// The second and every later test of a process start from the state the
// first one found: the program's own start values and an empty HOME.
class ResetBetweenTests : public ::testing::EmptyTestEventListener {
public:
    explicit ResetBetweenTests(std::string home) : m_home(std::move(home)) {}

private:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (m_testsStarted++ == 0) {
            return;
        }
        ResetProgramState();
        SysSetOpenURLForTesting(RefuseWebPage);
        std::error_code ignored;
        std::vector<std::filesystem::path> left;
        for (const auto& entry : std::filesystem::directory_iterator(m_home, ignored)) {
            left.push_back(entry.path());
        }
        for (const auto& path : left) {
            std::filesystem::remove_all(path, ignored);
        }
    }

    std::string m_home;
    int m_testsStarted = 0;
};

// One line per test, "file<TAB>Suite.Name", the file relative to tests/: the
// suite's CTest entries are made from it (tests/ctest_entries.cmake).
int WriteTestFiles(const char* path)
{
    std::ofstream out(path, std::ios::trunc);
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& test = *suite.GetTestInfo(t);
            std::string file = test.file();
            const size_t at = file.rfind("/tests/");
            if (at != std::string::npos) {
                file.erase(0, at + std::strlen("/tests/"));
            }
            out << file << '\t' << suite.name() << '.' << test.name() << '\n';
        }
    }
    out.close();
    return out ? 0 : 1;
}

constexpr const char* kListFilesFlag = "--valkoren_list_files=";

}  // namespace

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

    SysSetOpenURLForTesting(RefuseWebPage);

    // The program always has its front end; tests that want none, or a
    // stand-in, change the table and put it back.
    InstallFrontEndRoutines();
    // And the draw queues' part in freeing a picture, which start-up hands
    // the textures; a test that runs no start-up has it all the same.
    SysSetTextureFreedHook(ForgetTextureInQueues);

    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1 && std::strncmp(argv[1], kListFilesFlag, std::strlen(kListFilesFlag)) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        return WriteTestFiles(argv[1] + std::strlen(kListFilesFlag));
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests(home));
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return result;
}
