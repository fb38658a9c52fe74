#include "game/deadlines.h"

#include "game/framedriver.h"

namespace {

// One line per timer; see the header for the timers still to come.
const PausedDeadline kPausedDeadlines[] = {
    {"g_timeTrialEndMs", &g_timeTrialEndMs, 1, 0},
};

}  // namespace

std::span<const PausedDeadline> PausedDeadlines() { return kPausedDeadlines; }

void MovePausedDeadlines(uint32_t delta)
{
    if (delta == 0) {
        return;
    }
    for (const PausedDeadline& entry : kPausedDeadlines) {
        auto* bytes = reinterpret_cast<unsigned char*>(entry.first);
        for (int i = 0; i < entry.count; ++i) {
            MoveDeadline(*reinterpret_cast<Deadline*>(bytes + static_cast<size_t>(i) * entry.stride), delta);
        }
    }
}
