// The real game, start to exit, in the test's process: GameMain on the data
// set the build made, in the fresh HOME the test main gives every test, with a
// fixed seed and a virtual clock (frame pacing's waits advance it instead of
// sleeping, so the run goes as fast as the machine allows) that holds the wall
// clock too. A script of steps plays the player: one step runs at the end of
// each main-loop pass, pushing SDL events (pushed_input.h) or waiting, with a
// bound, until the game has got somewhere. Every wait ends in a failure naming
// what did not happen.
//
//     fixture::GameMainRun run;
//     run.WaitForState(GS_MAIN_MENU, 600)
//         .TapKey(SDL_SCANCODE_RETURN)
//         .WaitFrames(30)
//         .Quit();
//     EXPECT_EQ(run.Run(), 0);
#pragma once

#include "core/gamestate.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "persist/settingsfile.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"

#include "held_wall_clock.h"
#include "pushed_input.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

// The nanosecond clock of the run. It starts a second in and only moves when
// the game waits.
inline uint64_t s_virtualNs = 1000000000ULL;
inline uint64_t VirtualNowNs() { return s_virtualNs; }
inline void VirtualDelayNs(uint64_t ns) { s_virtualNs += ns; }
// The wall clock of a run starts at the held moment however far an earlier
// run in the process moved the virtual clock.
inline uint64_t s_runStartNs = 0;
inline int64_t VirtualNsSinceRunStart() { return static_cast<int64_t>(s_virtualNs - s_runStartNs); }

inline constexpr int kFixedSeed = 20261213;
inline int FixedSeed() { return kFixedSeed; }

class GameMainRun {
public:
    // A step runs once at the end of every pass until it answers true; the
    // next step starts at the end of the next pass.
    using Step = std::function<bool()>;

    // The steps hold on to the run: it stays where it was made.
    GameMainRun() = default;
    GameMainRun(const GameMainRun&) = delete;
    GameMainRun& operator=(const GameMainRun&) = delete;

    // A step of the test's own, named for the failure messages.
    GameMainRun& Then(std::string what, Step step)
    {
        steps_.push_back({std::move(what), std::move(step)});
        return *this;
    }
    GameMainRun& Do(std::string what, std::function<void()> action)
    {
        return Then(std::move(what), [action = std::move(action)] {
            action();
            return true;
        });
    }
    GameMainRun& WaitFrames(int frames)
    {
        auto left = std::make_shared<int>(frames);
        return Then("wait " + std::to_string(frames) + " frames", [left] { return --*left <= 0; });
    }
    // Fails the test, and ends the run, when the condition does not hold
    // within maxFrames passes.
    GameMainRun& WaitUntil(std::function<bool()> condition, int maxFrames, std::string what)
    {
        auto waited = std::make_shared<int>(0);
        return Then("wait for " + what, [this, condition = std::move(condition), maxFrames, waited, what] {
            if (condition()) {
                return true;
            }
            if (++*waited >= maxFrames) {
                Abort("no " + what + " within " + std::to_string(maxFrames) + " frames");
            }
            return false;
        });
    }
    // Down, held for holdFrames passes (every query of the game sees it),
    // then up.
    GameMainRun& TapKey(SDL_Scancode scancode, int holdFrames = 2)
    {
        const std::string name = SDL_GetScancodeName(scancode);
        Do("press " + name, [scancode] { PushKey(scancode, true); });
        WaitFrames(holdFrames);
        return Do("release " + name, [scancode] { PushKey(scancode, false); });
    }
    // Keys pressed in order, held together, released in the reverse order,
    // as a player gives Alt+Shift+F1.
    GameMainRun& TapChord(std::vector<SDL_Scancode> scancodes, int holdFrames = 2)
    {
        Do("press a chord", [scancodes] {
            for (SDL_Scancode scancode : scancodes) {
                PushKey(scancode, true);
            }
        });
        WaitFrames(holdFrames);
        return Do("release the chord", [scancodes] {
            for (auto it = scancodes.rbegin(); it != scancodes.rend(); ++it) {
                PushKey(*it, false);
            }
        });
    }
    GameMainRun& WaitForState(int state, int maxFrames)
    {
        return WaitUntil([state] { return g_gameState == state; }, maxFrames, "game state " + std::to_string(state));
    }
    GameMainRun& MoveMouse(float x, float y)
    {
        return Do("move the pointer", [x, y] { PushMouseMotion(x, y); });
    }
    // Pointer there, one pass to be seen, then the button down and up.
    GameMainRun& Click(float x, float y, uint8_t button = SDL_BUTTON_LEFT, int holdFrames = 2)
    {
        MoveMouse(x, y);
        WaitFrames(1);
        Do("button down", [=] { PushMouseButton(button, true, x, y); });
        WaitFrames(holdFrames);
        return Do("button up", [=] { PushMouseButton(button, false, x, y); });
    }
    // The focus lost and regained in one pump. A focus lost alone would park
    // the game in its wait for the focus, where no step runs to give it back.
    GameMainRun& LoseAndRegainFocus()
    {
        return Do("lose and regain the focus", [] {
            PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_LOST);
            PushWindowEvent(SDL_EVENT_WINDOW_FOCUS_GAINED);
        });
    }
    // The platform's quit event, as when the desktop ends the program.
    GameMainRun& Quit()
    {
        return Do("push the quit event", [] { PushQuit(); });
    }

    // Called at the end of every pass, before the script's step, for tests
    // that watch the whole run.
    std::function<void()> everyPass;
    // Called on every wait of the virtual clock, after the time has moved on,
    // with the wait's length: the one way into the loops that run before the
    // main loop (the splashes), where no step runs. A frame's wait is a whole
    // frame period; a wait for a key's release polls in 1-ms waits.
    std::function<void(uint64_t ns)> everyWait;

    // Runs GameMain until it returns. maxPasses bounds the whole run: past it
    // the test fails naming the step it was at, and the game is asked to quit.
    int Run(int maxPasses = 5000)
    {
        maxPasses_ = maxPasses;
        // The data set the build made, not the pictures of another fixture.
        const std::string dataFolder = std::filesystem::path(VALKOREN_TEST_DATA_DIR).parent_path().string() + "/";
        SysSetDataFolderForTesting(dataFolder.c_str());
        SysSetClockForTesting(VirtualNowNs, Wait);
        s_runStartNs = s_virtualNs;
        const HeldWallClock wallClock(VirtualNsSinceRunStart);
        // A renderer without vsync of its own would make the wait up with
        // real sleeps: the virtual clock alone paces the run.
        SysAllowVSyncForTesting(false);
        g_startSeedHook = FixedSeed;
        s_current = this;
        g_mainLoopPassHook = Pass;
        const int code = GameMain(0, nullptr);
        g_mainLoopPassHook = nullptr;
        s_current = nullptr;
        g_startSeedHook = nullptr;
        SysSetClockForTesting(nullptr, nullptr);
        SysAllowVSyncForTesting(true);
        if (!aborted_) {
            EXPECT_EQ(next_, steps_.size()) << "the game ended at step " << next_ << " (" << CurrentStep() << ")";
        }
        return code;
    }

    int passes() const { return passes_; }
    bool aborted() const { return aborted_; }
    const std::string& abortReason() const { return abortReason_; }

private:
    struct NamedStep {
        std::string what;
        Step step;
    };

    inline static GameMainRun* s_current = nullptr;

    static void Pass() { s_current->OnPass(); }
    static void Wait(uint64_t ns)
    {
        VirtualDelayNs(ns);
        if (s_current != nullptr && s_current->everyWait) {
            s_current->everyWait(ns);
        }
    }

    void OnPass()
    {
        ++passes_;
        if (aborted_) {
            return;
        }
        if (everyPass) {
            everyPass();
        }
        if (passes_ >= maxPasses_) {
            Abort("still running after " + std::to_string(maxPasses_) + " passes");
            return;
        }
        if (next_ < steps_.size() && steps_[next_].step()) {
            ++next_;
        }
    }

    std::string CurrentStep() const { return next_ < steps_.size() ? steps_[next_].what : "the script had ended"; }

    void Abort(const std::string& reason)
    {
        if (aborted_) {
            return;
        }
        aborted_ = true;
        abortReason_ = reason;
        ADD_FAILURE() << reason << " (pass " << passes_ << ", at step " << next_ << ": " << CurrentStep() << ")";
        SysRequestQuit();
    }

    std::vector<NamedStep> steps_;
    size_t next_ = 0;
    int passes_ = 0;
    int maxPasses_ = 0;
    bool aborted_ = false;
    std::string abortReason_;
};

// The settings file of the user folder, checked as the game reads it: there,
// the whole record long, with the game's header and format version, and no
// field out of range. Empty when it is valid, otherwise what is wrong.
inline std::string SettingsFileProblem()
{
    const std::filesystem::path path = std::filesystem::path(GameUserFolder()) / kSettingsFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return path.string() + " does not exist";
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < kSettingsImageSize) {
        return path.string() + " holds only " + std::to_string(bytes.size()) + " bytes";
    }
    Settings settings;
    std::memcpy(&settings, bytes.data(), kSettingsImageSize);
    if (std::strncmp(settings.header, kSettingsHeaderText, sizeof settings.header) != 0) {
        return "its header is not \"" + std::string(kSettingsHeaderText) + "\"";
    }
    if (settings.formatVersion != kSettingsFormatVersion) {
        return "its format version is " + std::to_string(settings.formatVersion);
    }
    if (const int replaced = ValidateSettings(settings, "the written file"); replaced != 0) {
        return std::to_string(replaced) + " fields are out of range";
    }
    return {};
}

// Copies the screenshots the run left in the user folder ("screenshots/",
// which the fresh HOME loses at the end of the test) into the build folder as
// "<prefix>-ScreenShotNNN.jpg" beside the other test pictures, to be looked at.
// Returns how many were copied.
inline int KeepScreenshots(const std::string& prefix)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(GameUserFolder()) / "screenshots";
    const fs::path to = VALKOREN_TEST_PICTURE_DIR;
    std::error_code error;
    fs::create_directories(to, error);
    int copied = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (entry.path().extension() == ".jpg" &&
            fs::copy_file(entry.path(), to / (prefix + "-" + entry.path().filename().string()),
                          fs::copy_options::overwrite_existing, error)) {
            ++copied;
        }
    }
    return copied;
}

}  // namespace fixture
