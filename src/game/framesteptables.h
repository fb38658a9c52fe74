// The words the frame tables are written in (the frame driver's update steps
// and the play field's drawing layers). Included only by the units that hold
// such a table: the macros stay out of every other unit.
#pragma once

#include "core/frontendroutines.h"
#include "game/framedriver.h"

// A per-mode routine (or the star routine the scene and the settings chose),
// called through the hook that holds it: a step that does nothing while the
// hook is null.
template <void (*&Hook)()>
void CallHook()
{
    if (Hook) {
        Hook();
    }
}

// A routine of the front end, which lies above the game: called through the
// front end's table.
template <void (*FrontEndRoutines::*Routine)()>
void CallFrontEnd()
{
    (g_frontEnd.*Routine)();
}

// A routine named as it is called.
#define STEP(routine) \
    FrameStep { #routine, routine, nullptr, 0 }
// Skipped while the query is true.
#define STEP_UNLESS(routine, query) \
    FrameStep { #routine, routine, query, 0 }
// A per-mode routine reached through its hook, named after the hook.
#define HOOK(hook) \
    FrameStep { #hook, CallHook < hook>, nullptr, 0 }
// A routine of the table's own unit under the name the game knows the step by.
#define OWN(name, routine) \
    FrameStep { name, routine, nullptr, 0 }
// A step of the play field's update that only some states run.
#define PART(routine, part) \
    FrameStep { #routine, routine, nullptr, part }
