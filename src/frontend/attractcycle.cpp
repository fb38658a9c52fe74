#include "frontend/attractcycle.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "frontend/infopages.h"
#include "frontend/titlekeys.h"
#include "frontend/titlescreen.h"
#include "persist/hiscores.h"
#include "platform/input.h"

namespace {

constexpr int kPages = 6;
constexpr uint32_t kPageMs[kPages] = {60000, 30000, 30000, 15000, 15000, 15000};
// The screen routine of each page, the title first.
void (*const kPageRoutines[kPages])() = {RunTitleScreen,  RunAboutPage,   RunMissionPage,
                                         RunControlsPage, RunBonusesPage, RunHallOfFamePage};

bool InCycle(int page) { return page >= 0 && page < kPages; }

// Past the last page the title comes back with a flare sweep of a random red.
void RearmTitle()
{
    // Colours are drawn until they are bright enough; a generator that keeps
    // giving dark ones gets a full red after a while instead of a hang.
    constexpr int kColourTries = 64;
    int r = 255;
    for (int tries = 0; tries < kColourTries; ++tries) {
        const int red = RandInt(0, 255);
        const int green = RandInt(0, 255);
        const int blue = RandInt(0, 255);
        if (red + green + blue >= 50) {
            r = red;  // green and blue are drawn, but the sweep is red only
            break;
        }
    }
    const float spin0 = RandFloat(-10.0f, 10.0f);
    const float spin1 = RandFloat(-10.0f, 10.0f);
    const float spin2 = RandFloat(-10.0f, 10.0f);
    StartFlareSweep(r, spin0, spin1, spin2);
}

void NextPage()
{
    g_attractCycleForProgram.page += 1;
    if (!InCycle(g_attractCycleForProgram.page)) {
        g_attractCycleForProgram.page = 0;
        RearmTitle();
    }
}

void InstallPage()
{
    g_screenCallback = kPageRoutines[g_attractCycleForProgram.page];
    if (g_attractCycleForProgram.page == 0) {
        ConfineMouseUnlessWindowed();
    }
}

}  // namespace

void RunAttractCycle()
{
    if (g_attractCycleForProgram.advance) {
        g_attractCycleForProgram.pageStart = TitleClockMs();
        g_attractCycleForProgram.advance = 0;
        NextPage();
        ClearHiscoreWorkCopy();
        g_attractCycleForProgram.pageDuration = static_cast<int>(kPageMs[g_attractCycleForProgram.page]);
        if (g_attractCycleForProgram.page == 0) {
            g_attractCycleForProgram.titleEntered = 1;
        }
        InstallPage();
    } else {
        if (!InCycle(g_attractCycleForProgram.page)) {
            // A page outside the cycle: the title shows meanwhile.
            g_attractCycleForProgram.advance = 1;
            g_screenCallback = RunTitleScreen;
        } else {
            if (TitleClockMs() - g_attractCycleForProgram.pageStart > g_attractCycleForProgram.pageDuration) {
                g_attractCycleForProgram.advance = 1;
            }
            InstallPage();
        }
    }
    ResetDrawQueues();  // the six queues, drawn by nobody
}

void ShowAttractPage(int page, int ms)
{
    if (!InCycle(page)) {
        return;
    }
    g_attractCycleForProgram.page = page;
    g_attractCycleForProgram.pageStart = TitleClockMs();
    g_attractCycleForProgram.pageDuration = ms;
}
