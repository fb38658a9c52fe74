// The game played after a profile's creation, the whole game on the built
// data set: the profile's id mixes the local time's second and millisecond
// into the game's one random generator, and the run holds the wall clock
// beside the frame clock, so the same script plays the same game whenever it
// runs. Each run of the script is a process of its own, started one after
// the other, so the real clock has moved on between them: two runs must play
// alike, and a profile made a millisecond later must leave the generator
// otherwise, which shows that the game follows the local time wherever it is
// not held.
#include "core/gamestate.h"
#include "core/session.h"
#include "engine/random.h"
#include "persist/profiles.h"
#include "platform/clock.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/player.h"

#include "gamemain_fixture.h"
#include "held_wall_clock.h"
#include "profile_fixture.h"
#include "title_menu_input.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixture::GameMainRun;

// Set in a run's own process: the file its trace goes to, and whether its
// profile is made a millisecond after the held time.
constexpr const char* kTraceVariable = "VALKOREN_PROFILE_REPLAY_TRACE";
constexpr const char* kLaterVariable = "VALKOREN_PROFILE_REPLAY_LATER";

// The computer's play after the profile's creation: long enough for its
// first shots, kills and dives, traced every kTraceEvery frames.
constexpr int kPlayFrames = 600;
constexpr int kTraceEvery = 30;

// What a point of the trace holds: the generator, the player and the aliens
// of the field in play, laid out without padding so that equal points are
// equal bytes.
struct TracePoint {
    int64_t score;
    RandomForProgram random;
    float x;
    float y;
    int32_t lives;
    int32_t level;
    int32_t activeAliens;
    float alienXSum;
    float alienYSum;
};
static_assert(sizeof(TracePoint) == 8 + sizeof(RandomForProgram) + 7 * 4);

TracePoint PointNow()
{
    TracePoint t{};
    t.random = g_randomForProgram;
    const Player& p = g_players[0];
    t.x = p.x;
    t.y = p.y;
    t.score = p.score;
    t.lives = p.lives;
    t.level = p.level;
    for (const Alien& a : g_aliens[0]) {
        if (a.active) {
            ++t.activeAliens;
            t.alienXSum += a.x;
            t.alienYSum += a.y;
        }
    }
    return t;
}

void Put(std::vector<uint8_t>& trace, const TracePoint& t)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
    trace.insert(trace.end(), bytes, bytes + sizeof t);
}

int64_t AMillisecondAfterTheHeldTime() { return fixture::HeldWallClock::Now() + 1000000; }

// One run of the script, in a process started by the test below: the title
// reached, a profile made, a one-player game flown by the computer (a run
// whose profile is made later ends at the profile).
TEST(GameMainProfileReplay, OneRunOfTheScript)
{
    const char* tracePath = std::getenv(kTraceVariable);
    if (tracePath == nullptr) {
        GTEST_SKIP() << "runs only in the processes the replay test starts";
    }
    const bool later = std::getenv(kLaterVariable) != nullptr;
    auto trace = std::make_shared<std::vector<uint8_t>>();
    GameMainRun run;
    fixture::title::ReachTheTitle(run);
    run.Do("a profile made",
           [later, trace] {
               if (later) {
                   SysSetWallClockForTesting(AMillisecondAfterTheHeldTime);
               }
               ASSERT_EQ(CreateProfile("PILOT", "PW", false), 0);
               if (later) {
                   SysSetWallClockForTesting(fixture::HeldWallClock::Now);
               }
               Put(*trace, PointNow());
           });
    if (later) {
        // Only the generator the creation leaves is compared.
        run.Quit();
        EXPECT_EQ(run.Run(20000), 0);
        fixture::WriteFileBytes(tracePath, *trace);
        return;
    }
    run.TapKey(SDL_SCANCODE_F1)
        .WaitForState(GS_GET_READY, 30)
        .Do("the game flown by the computer", [] {
            EXPECT_EQ(g_session.gameMode, MODE_ONE_PLAYER);
            g_autoplay = 1;
        });
    auto frame = std::make_shared<int>(0);
    run.Then("the computer's play traced", [trace, frame] {
        if (++*frame % kTraceEvery == 0) {
            Put(*trace, PointNow());
        }
        return *frame >= kPlayFrames;
    });
    run.Quit();
    EXPECT_EQ(run.Run(20000), 0);
    ASSERT_FALSE(run.aborted()) << run.abortReason();
    fixture::WriteFileBytes(tracePath, *trace);
}

// The trace of one run of the script in a process of its own: one run, even
// when this test runs repeated (GTEST_REPEAT, which the process inherits).
std::vector<uint8_t> TraceOfARun(const fs::path& folder, const std::string& name, bool later)
{
    const fs::path trace = folder / (name + ".trace");
    const fs::path out = folder / (name + ".out");
    const std::string command =
        std::string(kTraceVariable) + "=" + trace.string() + " " +
        (later ? std::string(kLaterVariable) + "=1 " : std::string()) + fs::read_symlink("/proc/self/exe").string() +
        " --gtest_repeat=1 --gtest_filter=GameMainProfileReplay.OneRunOfTheScript > " + out.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << name << ":\n" << fixture::ReadFileText(out);
    const std::vector<uint8_t> bytes = fixture::ReadFileBytes(trace);
    const size_t points = later ? 1 : 1 + kPlayFrames / kTraceEvery;
    EXPECT_EQ(bytes.size(), points * sizeof(TracePoint)) << name << " traced every point";
    return bytes;
}

// The first point at which two traces part, or -1.
int FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    for (size_t at = 0; at < std::min(a.size(), b.size()); at += sizeof(TracePoint)) {
        if (!std::equal(a.begin() + static_cast<std::ptrdiff_t>(at),
                        a.begin() + static_cast<std::ptrdiff_t>(std::min(at + sizeof(TracePoint), a.size())),
                        b.begin() + static_cast<std::ptrdiff_t>(at))) {
            return static_cast<int>(at / sizeof(TracePoint));
        }
    }
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()) / sizeof(TracePoint));
}

TEST(GameMainProfileReplay, TheGameAfterAProfilesCreationIsTheSameAtEveryRun)
{
    if (std::getenv(kTraceVariable) != nullptr) {
        GTEST_SKIP() << "this is a run's own process";
    }
    const fs::path folder = fs::temp_directory_path() / ("valkoren-profile-replay-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<uint8_t> first = TraceOfARun(folder, "first", false);
    const std::vector<uint8_t> second = TraceOfARun(folder, "second", false);
    const std::vector<uint8_t> later = TraceOfARun(folder, "later", true);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(FirstDifference(first, second), -1)
        << "two runs of the script played different games from that trace point on (0: the profile's creation)";
    EXPECT_EQ(FirstDifference(first, later), 0)
        << "a profile made a millisecond later left the generator as it was: the trace no longer sees the local time";
    fs::remove_all(folder);
}

}  // namespace
