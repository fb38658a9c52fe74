// The wall clock a fixture holds beside its frame clock: a fixed moment moved
// on only by the fixture's own clock. A new profile's id and a saved game's
// token mix the local time's second and millisecond into the game's one
// random generator, so with the real clock every run after a profile's
// creation played another game; held, a test plays the same game at every
// run, and the game's own time stamps (play time, fastest level) follow the
// frames it played.
#pragma once

#include "platform/clock.h"

#include <cstdint>

namespace fixture {

// 2026-12-13 12:34:56.789 (a held clock has no time zone: local is UTC).
inline constexpr int64_t kHeldWallClockStartNs = 1797165296789000000LL;

// The wall clock held at the start plus how far `elapsedNs` says the
// fixture's clock has moved; restored to the real one when the scope ends.
class HeldWallClock {
public:
    explicit HeldWallClock(int64_t (*elapsedNs)())
    {
        s_elapsedNs = elapsedNs;
        SysSetWallClockForTesting(Now);
    }
    ~HeldWallClock()
    {
        SysSetWallClockForTesting(nullptr);
        s_elapsedNs = nullptr;
    }
    HeldWallClock(const HeldWallClock&) = delete;
    HeldWallClock& operator=(const HeldWallClock&) = delete;

    static int64_t Now() { return kHeldWallClockStartNs + (s_elapsedNs ? s_elapsedNs() : 0); }

private:
    inline static int64_t (*s_elapsedNs)() = nullptr;
};

}  // namespace fixture
