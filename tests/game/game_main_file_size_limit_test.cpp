// The whole game started under a file-size limit (ulimit -f) with a profile
// in the user folder: the kernel's signal for a write past the limit must not
// end it. Every write that does not fit fails as on a full disk: the log and
// the profile store say so once, the title follows, and the profile and its
// folder are as they were.
#include "core/gamestate.h"
#include "engine/debuglog.h"
#include "persist/userfiles.h"

#include "gamemain_fixture.h"
#include "profile_fixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// What the child's run reached, one bit each; all of them is a good start.
enum ChildResult {
    CHILD_RAN_TO_THE_TITLE = 1,
    CHILD_PROFILES_TOLD = 2,
    CHILD_LOG_TOLD_AND_OFF = 4,
    CHILD_ALL = 7,
};

// Starts the game in a child process whose files may not grow past limit
// bytes, shows the title for a few frames and quits. The child's exit code
// is its ChildResult; -signal when a signal ended it.
int StartWithFileSizeLimit(rlim_t limit)
{
    const pid_t child = fork();
    if (child == 0) {
        const struct rlimit cap = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &cap);
        const int boxes = SysErrorBoxesShown();
        fixture::GameMainRun run;
        run.WaitForState(GS_MAIN_MENU, 600).WaitFrames(30).Quit();
        const int code = run.Run();
        int result = 0;
        if (code == 0 && !run.aborted()) {
            result |= CHILD_RAN_TO_THE_TITLE;
        }
        if (g_userFilesForProgram.failureShown[USER_STORE_PROFILES]) {
            result |= CHILD_PROFILES_TOLD;
        }
        if (g_debugLogForProgram.off && SysErrorBoxesShown() - boxes >= 2) {
            result |= CHILD_LOG_TOLD_AND_OFF;
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        return -WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(GameMainFileSizeLimit, AStartUnderAFileSizeLimitReachesTheTitleAndLosesNothing)
{
    ASSERT_TRUE(EnsureUserFolder());
    fixture::WriteProfileFixture(0, fixture::ValidRecord("LIMITED"));
    const fixture::Bytes profile = fixture::ReadFileBytes(fixture::ProfileFile(0));
    ASSERT_GT(profile.size(), 1024u) << "the start rewrites the profile past the limit";

    // As "ulimit -f 1" sets it.
    EXPECT_EQ(StartWithFileSizeLimit(1024), CHILD_ALL) << "a negative value is the signal that ended the game";

    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), profile) << "the profile is as it was";
    for (const fs::directory_entry& entry : fs::directory_iterator(fixture::ProfilesFolder())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << entry.path() << " is a temporary left behind";
    }
}

}  // namespace
