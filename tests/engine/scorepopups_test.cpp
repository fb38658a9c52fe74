// The pop-up table: slots, ageing, rising and the big pop-up's blink.
#include "engine/scorepopups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every test starts from an emptied pop-up table, because the table is one global shared by all
// tests.
struct Popups : ::testing::Test {
    void SetUp() override { ResetScorePopupsForGame(); }
    // Adds up the active flags of all slots.
    static int Active()
    {
        int n = 0;
        for (const ScorePopup& p : g_scorePopupsForGame.popups) {
            n += p.active;
        }
        return n;
    }
};

TEST_F(Popups, AnEleventhPopupWhileTenRunIsNotShown)
{
    for (int i = 0; i < kScorePopupSlots; ++i) {
        SpawnScorePopup(100 + i, 300, 1000 + i, false);
    }
    // With every slot taken, this spawn is dropped, not written over an older pop-up.
    SpawnScorePopup(500, 300, 99999, false);
    EXPECT_EQ(Active(), kScorePopupSlots);
    for (const ScorePopup& p : g_scorePopupsForGame.popups) {
        EXPECT_NE(p.points, 99999);
    }
    // A slot that ends is taken by the next one.
    g_scorePopupsForGame.popups[3].active = 0;
    SpawnScorePopup(500, 300, 1234567, true);
    EXPECT_EQ(g_scorePopupsForGame.popups[3].points, 1234567);
    // Points are shown with a dot between each group of three digits.
    EXPECT_EQ(std::string(g_scorePopupsForGame.popups[3].text), "1.234.567");
    EXPECT_EQ(g_scorePopupsForGame.popups[3].life, kBigScorePopupLife);
}

TEST_F(Popups, ASmallPopupRisesForNinetyOneFramesThenEnds)
{
    SpawnScorePopup(100, 400, 500, false);
    int frames = 0;
    while (Active() > 0 && frames < 1000) {
        UpdateScorePopups();
        ++frames;
    }
    // Life starts at 91. Updates at life 91 down to 0 keep the pop-up, and the 92nd update takes
    // it below 0 and ends it.
    EXPECT_EQ(frames, 92);  // life 91 .. 0 drawn, below 0 ended
}

TEST_F(Popups, APopupLeavingTheTopEndsWithLifeLeft)
{
    SpawnScorePopup(100, 1, 500, false);
    // The pop-up rises 0.3 per update from y 1. It ends once y goes below 0, whatever life it has
    // left.
    UpdateScorePopups();  // y 0.7
    UpdateScorePopups();  // y 0.4
    UpdateScorePopups();  // y 0.1
    EXPECT_EQ(Active(), 1);
    UpdateScorePopups();  // y -0.2
    EXPECT_EQ(Active(), 0);
    EXPECT_GT(g_scorePopupsForGame.popups[0].life, 80.0f);
}

TEST_F(Popups, ABigPopupShowsSteadilyForItsFirst143FramesThenBlinks)
{
    SpawnScorePopup(400, 500, 50000, true);
    int steadyFrames = 0;
    bool hiddenOnce = false;
    for (int frame = 0; frame < 221 && Active() > 0; ++frame) {
        UpdateScorePopups();
        // A blink phase below 3 counts as drawn. Any higher phase is a hidden frame of the blink.
        const bool shown = g_scorePopupsForGame.popups[0].blinkPhase < 3;
        if (!hiddenOnce && shown) {
            ++steadyFrames;
        }
        hiddenOnce = hiddenOnce || !shown;
    }
    EXPECT_TRUE(hiddenOnce);
    EXPECT_GE(steadyFrames, 143);
    // A big pop-up lasts exactly 221 updates, and the 222nd update ends it.
    EXPECT_EQ(Active(), 1);  // still there at its 221st update
    UpdateScorePopups();
    EXPECT_EQ(Active(), 0);
}

}  // namespace
