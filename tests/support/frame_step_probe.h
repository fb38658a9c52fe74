// A probe of the frame tables through the driver's step runner: which steps
// (and drawing layers) a frame runs, by name and routine, in order, with the
// routines either called or only noted. Stand-ins replace the routine of a
// named step of one state.
#pragma once

#include "core/gamestate.h"
#include "game/framedriver.h"

#include <string>
#include <vector>

namespace fixture {

struct RanStep {
    std::string name;
    void (*routine)();
};

inline constexpr int kEveryState = -2;

struct StepStandIn {
    int state;  // the state of the frame the stand-in acts in, or kEveryState
    std::string name;
    void (*routine)();  // null: the step does nothing
};

struct FrameStepProbe {
    std::vector<RanStep> ran;
    std::vector<StepStandIn> standIns;
    bool callRoutines = true;
    int frameState = -1;  // the state the frame began in, set by RunFrameOf
};

inline FrameStepProbe& Probe()
{
    static FrameStepProbe probe;
    return probe;
}

inline void ProbeRunner(const FrameStep& step)
{
    FrameStepProbe& probe = Probe();
    probe.ran.push_back(RanStep{step.name, step.routine});
    if (!probe.callRoutines) {
        return;
    }
    for (const StepStandIn& standIn : probe.standIns) {
        if ((standIn.state == kEveryState || standIn.state == probe.frameState) && standIn.name == step.name) {
            if (standIn.routine) {
                standIn.routine();
            }
            return;
        }
    }
    if (step.routine) {
        step.routine();
    }
}

// The probe stands in for the routine calls while it lives.
struct ScopedStepProbe {
    ScopedStepProbe()
    {
        Probe() = FrameStepProbe{};
        SetFrameStepRunnerForTesting(ProbeRunner);
    }
    ~ScopedStepProbe()
    {
        SetFrameStepRunnerForTesting(nullptr);
        Probe() = FrameStepProbe{};
    }
    ScopedStepProbe(const ScopedStepProbe&) = delete;
    ScopedStepProbe& operator=(const ScopedStepProbe&) = delete;
};

// One frame from the current state, noting every step it runs.
inline void RunFrameOf()
{
    Probe().frameState = g_gameState;
    RunFrame();
}

// The names of the steps run since the last call, and forgets them.
inline std::vector<std::string> TakeRanNames()
{
    std::vector<std::string> names;
    for (const RanStep& step : Probe().ran) {
        names.push_back(step.name);
    }
    Probe().ran.clear();
    return names;
}

// What one frame of the state would run, in order, without running a routine
// (each step's skip query is still asked). The game state and the screen
// routine are left as they were.
inline std::vector<RanStep> StepsOfFrame(int state)
{
    FrameStepProbe& probe = Probe();
    const bool call = probe.callRoutines;
    const int savedState = g_gameState;
    void (*const savedScreen)() = g_screenCallback;
    probe.callRoutines = false;
    probe.ran.clear();
    g_gameState = state;
    RunFrameOf();
    std::vector<RanStep> steps = probe.ran;
    probe.ran.clear();
    probe.callRoutines = call;
    g_gameState = savedState;
    g_screenCallback = savedScreen;
    return steps;
}

}  // namespace fixture
