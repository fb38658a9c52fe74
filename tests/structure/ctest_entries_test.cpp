// The script that makes the suite's CTest entries from the test program's
// list (tests/ctest_entries.cmake): a mistake in the list or in the names of
// the heavy tests stops the build instead of leaving a test out unseen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The result of one run of the script; status stays -1 when popen fails or the child did not exit
// normally, so such a run never counts as success.
struct ScriptRun {
    int status = -1;
    std::string output;   // what CMake said
    std::string entries;  // the entries written, empty when none were
};

// Runs the script on the list's text with the given heavy names.
ScriptRun MakeEntries(const std::string& list, const std::string& heavy)
{
    // Each run clears and recreates its folder so that an entries.cmake left by an earlier run
    // cannot be read back as this run's output.
    const fs::path folder = fs::path(getenv("HOME")) / "ctest-entries";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "list.txt", std::ios::binary) << list;
    // Each path and the whole -DHEAVY argument are quoted because heavy names can hold semicolons
    // (as "Cases/Heavy.*;Gone.Test"), which the shell would otherwise split on; 2>&1 sends CMake's
    // error messages into output.
    const std::string command = std::string("\"") + VALKOREN_CMAKE_COMMAND + "\" -DEXE=tests -DLIST=\"" +
                                (folder / "list.txt").string() + "\" -DOUT=\"" + (folder / "entries.cmake").string() +
                                "\" -DWORKDIR=w -DFRESH= \"-DHEAVY=" + heavy + "\" -DTIMEOUT=300 -P \"" +
                                VALKOREN_SOURCE_DIR + "/tests/ctest_entries.cmake\" 2>&1";
    ScriptRun run;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // fgets reads at most 511 characters at a time, so a longer line arrives in pieces that
        // are appended in order.
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            run.output += buffer;
        }
        const int status = pclose(pipe);
        // pclose gives a wait status, and WEXITSTATUS turns it into the script's own exit code.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // When the script wrote no file, the stream fails to open and entries stays empty, which the
    // failing cases rely on.
    std::ifstream in(folder / "entries.cmake", std::ios::binary);
    run.entries.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// Each line is a source file, a tab, then a test name; the two b_test rows match the heavy pattern
// "Cases/Heavy.*".
const std::string kGoodList = "game/a_test.cpp\tSuite.One\ngame/a_test.cpp\tSuite.Two\n"
                              "game/b_test.cpp\tCases/Heavy.Row/0\ngame/b_test.cpp\tCases/Heavy.Row/1\n";

TEST(CtestEntries, AGoodListGivesEachFileItsEntryAndEachHeavyTestItsOwn)
{
    const ScriptRun run = MakeEntries(kGoodList, "Cases/Heavy.*");
    ASSERT_EQ(run.status, 0) << run.output;
    // The light tests of one file share a single entry whose filter joins their names with a
    // colon.
    EXPECT_NE(run.entries.find("--gtest_filter=Suite.One:Suite.Two]==]"), std::string::npos) << run.entries;
    // Each heavy test gets its own add_test, named after the test.
    EXPECT_NE(run.entries.find("add_test([=[Cases/Heavy.Row/0]=]"), std::string::npos) << run.entries;
    EXPECT_NE(run.entries.find("add_test([=[Cases/Heavy.Row/1]=]"), std::string::npos) << run.entries;
}

TEST(CtestEntries, ALineWithoutATabOrAHeavyNameThatMatchesNoTestStopsTheScript)
{
    struct Case {
        const char* what;
        std::string list;
        std::string heavy;
        const char* said;
    };
    const Case cases[] = {
        {"a line without a tab", kGoodList + "game/c_test.cpp Suite.Three\n", "Cases/Heavy.*", "Suite.Three"},
        {"a line without a file", kGoodList + "\tSuite.Four\n", "Cases/Heavy.*", "Suite.Four"},
        {"a heavy name of no test", kGoodList, "Cases/Heavy.*;Gone.Test", "Gone.Test"},
        {"a heavy pattern of no test", kGoodList, "Gone/Cases.*;Cases/Heavy.*", "Gone/Cases.*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScriptRun run = MakeEntries(c.list, c.heavy);
        // Every case must fail, name the bad line or pattern in CMake's output, and leave no
        // entries file behind.
        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(run.entries, "") << "no entries are written";
    }
}

}  // namespace
