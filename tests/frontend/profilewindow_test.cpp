// The profile window: which lamps light and which tooltips open, the height
// rules with the rows that follow them, the shields it awards (only ever to
// the own profile), the buttons it offers, and the pause frame's TAB.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/frontendroutines.h"
#include "core/settings.h"
#include "frontend/dialogs.h"
#include "frontend/guiwindows.h"
#include "frontend/profilewindow.h"
#include "game/framedriver.h"
#include "game/hotkeys.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/input.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "profile_fixture.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fixture::ReadFileBytes;
using fixture::ProfileFile;
using fixture::ValidRecord;
using fixture::WriteProfileFixture;

// Top edge of the game-score lamp row; nine lamps are expected on it, 9 pixels apart from x 427.
constexpr int kGameScoreLampY = 47;

class ProfileWindow : public fixture::ProfileStoreTest {
protected:
    // Each test starts on the main menu with no saved game, the own profile, no window open and
    // player 0's maxMoney at 0, so money left by another test cannot earn a shield.
    void SetUp() override
    {
        fixture::ProfileStoreTest::SetUp();
        InitGuiWindows();
        g_gameState = GS_MAIN_MENU;
        g_savedGamePending = 0;
        g_viewingOtherProfile = 0;
        g_profileWindowOpen = 0;
        g_session.currentPlayer = 0;
        CurrentPlayer().maxMoney = 0;
    }

    // Profiles 0.. from the records, the first one logged in.
    static void LoadProfiles(const std::vector<ProfileRecord>& records)
    {
        // Profile i is written from records[i] and every one must load; an ASSERT failure returns
        // only from this helper.
        for (size_t i = 0; i < records.size(); ++i) {
            WriteProfileFixture(static_cast<int>(i), records[i]);
        }
        ASSERT_EQ(LoadAllProfiles(), static_cast<int>(records.size()));
        g_currentProfile = 0;
    }

    static const GuiWindow& Window()
    {
        // The slot the dialog code recorded for the profile window, meaningful only after
        // OpenProfileWindow.
        return g_guiWindowsForProgram.windows[static_cast<size_t>(g_dialogsForProgram.profileWindow)];
    }

    static std::vector<const GuiLamp*> LampsAt(int y)
    {
        std::vector<const GuiLamp*> found;
        const GuiWindow& w = Window();
        // lastLamp is the last index, not a count, hence <=; at -1 nothing is found.
        for (int i = 0; i <= w.lastLamp; ++i) {
            if (w.lamps[i].y == y) {
                found.push_back(&w.lamps[i]);
            }
        }
        return found;
    }

    static int TooltipsOpen()
    {
        int n = 0;
        const GuiWindow& w = Window();
        for (int i = 0; i <= w.lastLamp; ++i) {
            n += w.lamps[i].tooltipEnabled ? 1 : 0;
        }
        return n;
    }

    static std::vector<int> ButtonIds()
    {
        std::vector<int> ids;
        const GuiWindow& w = Window();
        for (int i = 0; i <= w.lastButton; ++i) {
            ids.push_back(w.buttons[i].id);
        }
        return ids;
    }

    static bool HasLabel(const char* text)
    {
        const GuiWindow& w = Window();
        for (int i = 0; i <= w.lastLabel; ++i) {
            if (std::string(w.labels[i].text) == text) {
                return true;
            }
        }
        return false;
    }

    // A record that has earned every start reward the lamps show.
    static ProfileRecord EveryReward(const char* name)
    {
        // Every field is set high enough that no lamp stays unlit; OneRewardMissingAwardsNothing
        // lowers one of them.
        ProfileRecord r = ValidRecord(name);
        r.highScore = 1000000000;
        r.timeTrialHighScore = 20000000;
        r.scoreAtLevel100 = 200000001;
        r.fastestLevel = 1000 * 10000;  // 1 s in ticks
        for (int i = 0; i < kSecretPictureCount; ++i) {
            r.secretFound[i] = 1;
        }
        r.totalLevelsPlayed = 100000;
        r.bestHitPercent = 90;
        return r;
    }
};

TEST_F(ProfileWindow, SevenAndAHalfMillionLightsTwoLampsAndOpensThreeTooltips)
{
    // 7,500,000 lights the first two of the nine score lamps; tooltips open on the lit lamps and
    // on the first unlit one, which names the next goal, 10.000.000. Scores are written with dots
    // between thousands.
    ProfileRecord r = ValidRecord("PILOT");
    r.highScore = 7500000;
    LoadProfiles({r});
    OpenProfileWindow(false);

    ASSERT_EQ(g_profileWindowOpen, 1);
    const std::vector<const GuiLamp*> row = LampsAt(kGameScoreLampY);
    ASSERT_EQ(row.size(), 9u);
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row[i]->lit, i < 2 ? 1 : 0);
        EXPECT_EQ(row[i]->tooltipEnabled, i < 3 ? 1 : 0);
        EXPECT_EQ(row[i]->x, 427 + 9 * static_cast<int>(i));
    }
    EXPECT_STREQ(row[2]->tooltip, "10.000.000 : START WITH AUTOFIRE");
    EXPECT_TRUE(HasLabel("7.500.000"));
}

TEST_F(ProfileWindow, AnotherProfileShowsNoTooltipsAndIsLeftUntouched)
{
    ProfileRecord other = EveryReward("OTHER");
    other.mostMoney = 250000;
    other.highestRank = 25;  // above what it may hold: the owner's own look forgets it
    other.ranksAvailable = 20;
    LoadProfiles({ValidRecord("OWN"), other});
    const std::vector<uint8_t> before = ReadFileBytes(ProfileFile(1));
    CurrentPlayer().maxMoney = 999990;  // would earn the own profile a shield
    const int32_t keptFlag = 0;
    CurrentPlayer().scoreAtLevel100Flag = keptFlag;

    // Profile 1 is viewed as another profile, with g_currentProfile pointed at it only for the
    // call. Though it has earned everything, its window shows no tooltips, no medals and only
    // button 252, its rank shows as ENSIGN, and neither its file, its shields nor the player's
    // flag change.
    g_viewingOtherProfile = 1;
    g_currentProfile = 1;
    OpenProfileWindow(false);
    g_currentProfile = 0;
    g_viewingOtherProfile = 0;

    EXPECT_EQ(Window().height, 366);
    EXPECT_GT(Window().lastLamp, 20);
    EXPECT_EQ(TooltipsOpen(), 0);
    EXPECT_EQ(Window().lastMedal, -1);
    EXPECT_TRUE(HasLabel("???"));  // money above 99,999
    EXPECT_TRUE(HasLabel("ENSIGN"));
    EXPECT_EQ(ReadFileBytes(ProfileFile(1)), before);
    EXPECT_EQ(GetProfileShields(1), 0);
    EXPECT_EQ(CurrentPlayer().scoreAtLevel100Flag, keptFlag);
    EXPECT_EQ(ButtonIds(), std::vector<int>{252});
}

TEST_F(ProfileWindow, HeightsAndOffsetsFollowRankAndShields)
{
    struct Case {
        bool other;
        int rank;
        bool shields;
        int height, medalOffset, planetOffset;
    };
    // An own rank of 23 or more adds 50 to the base 366 and sets planetOffset 60; shields add 75
    // and lift both offsets by 75, so rank 23 with shields gives 366 + 50 + 75 = 491 and
    // planetOffset 135. Rank 32 gives 566 with both offsets 0, and another profile's view at rank
    // 32 with shields is still 366.
    const Case cases[] = {
        {false, 10, false, 366, 0, 0},  {false, 22, false, 366, 0, 0},   {false, 23, false, 416, 0, 60},
        {false, 10, true, 441, 75, 75}, {false, 23, true, 491, 75, 135}, {false, 32, true, 566, 0, 0},
        {true, 32, true, 366, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other << " " << c.rank << " " << c.shields);
        const ProfileWindowLayout l = ProfileWindowLayoutFor(c.other, c.rank, c.shields);
        EXPECT_EQ(l.height, c.height);
        EXPECT_EQ(l.medalOffset, c.medalOffset);
        EXPECT_EQ(l.planetOffset, c.planetOffset);
    }
}

TEST_F(ProfileWindow, ShieldMedalsAndPlanetsSitAboveTheButtons)
{
    // Rank 25 with shields gives height 491. Medals follow shieldOrder, 8 before 2, at x 40 then
    // 120 and y 491 − 75 − 55 = 361. The planets for k = 0, 1, 2 sit at x 301, 249, 197 with srcY
    // 1152, 1024, 896, all at y 491 − 135 − 55 = 301.
    ProfileRecord r = ValidRecord("PILOT");
    r.highestRank = 25;
    r.ranksAvailable = 26;
    r.shields = 2 | 8;
    r.shieldOrder[0] = 8;
    r.shieldOrder[1] = 2;
    r.shieldOrderCount = 2;
    LoadProfiles({r});
    OpenProfileWindow(false);

    const GuiWindow& w = Window();
    ASSERT_EQ(w.height, 491);
    ASSERT_EQ(w.lastMedal, 1);
    EXPECT_EQ(w.medals[0].x, 40);
    EXPECT_EQ(w.medals[1].x, 120);
    EXPECT_EQ(w.medals[0].y, 491 - 75 - 55);
    EXPECT_EQ(w.medals[0].srcX, GetShieldIconX(8));
    // Rank 25: three planets, the nearest first, on the planet row.
    ASSERT_EQ(w.lastImage, 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(w.images[k].x, 26 * 25 - 52 * k - 349);
        EXPECT_EQ(w.images[k].y, 491 - 135 - 55);
        EXPECT_EQ(w.images[k].srcY, 1152 - 128 * k);
    }
}

TEST_F(ProfileWindow, EveryRankReachedShowsTheRankChartAndNoMedals)
{
    // At rank 32 the chart takes the medals' place: 74 images, the first at y 566 − 265 = 301.
    ProfileRecord r = ValidRecord("PILOT");
    r.highestRank = 32;
    r.ranksAvailable = 32;
    r.shields = 63;
    for (int i = 0; i < 6; ++i) {
        r.shieldOrder[i] = static_cast<int16_t>(1 << i);
    }
    r.shieldOrderCount = 6;
    LoadProfiles({r});
    OpenProfileWindow(false);

    const GuiWindow& w = Window();
    EXPECT_EQ(w.height, 566);
    EXPECT_EQ(w.lastMedal, -1);
    // 22 insignia, 24 star marks, 11 planet ranks, 10 planets, 7 medals.
    EXPECT_EQ(w.lastImage + 1, 22 + 24 + 11 + 10 + 7);
    EXPECT_EQ(w.images[0].y, 566 - 265);
    // Rank 21 is the last of the right column: row 10, not row 21.
    bool rank21Found = false;
    for (int i = 0; i <= w.lastImage; ++i) {
        rank21Found = rank21Found || (w.images[i].x == 478 && w.images[i].y == 566 - 265 + 100);
    }
    EXPECT_TRUE(rank21Found);
}

TEST_F(ProfileWindow, NothingMissingAwardsShieldSixteen)
{
    // With no lamp unlit, opening the own window adds shield bit 16 to profile 0.
    LoadProfiles({EveryReward("PILOT")});
    OpenProfileWindow(false);
    EXPECT_EQ(g_guiWindowsForProgram.lampUnlitCount, 0);
    EXPECT_NE(GetProfileShields(0) & 16, 0);
}

TEST_F(ProfileWindow, OneRewardMissingAwardsNothing)
{
    ProfileRecord r = EveryReward("PILOT");
    r.bestHitPercent = 85;  // the third hit lamp is missing
    LoadProfiles({r});
    OpenProfileWindow(false);
    // One unlit lamp is enough to withhold the shield.
    EXPECT_EQ(g_guiWindowsForProgram.lampUnlitCount, 1);
    EXPECT_EQ(GetProfileShields(0), 0);
}

TEST_F(ProfileWindow, ButtonsByPlaceAndSavedGame)
{
    // The own window offers buttons 262 to 269 and 252, with 252 the default; after the windows
    // are reset, a pending saved game leaves only 252.
    LoadProfiles({ValidRecord("PILOT")});
    OpenProfileWindow(false);
    EXPECT_EQ(ButtonIds(), (std::vector<int>{262, 263, 264, 265, 266, 267, 268, 269, 252}));
    EXPECT_EQ(Window().defaultButtonId, 252);

    CloseAllGuiWindows();
    InitGuiWindows();
    g_savedGamePending = 1;
    OpenProfileWindow(false);
    EXPECT_EQ(ButtonIds(), std::vector<int>{252});
}

TEST_F(ProfileWindow, TheTabHintShowsOnlyItsLine)
{
    // The pause-frame form, opened with true, has no buttons and ends with the TAB hint 50 above
    // its bottom edge.
    LoadProfiles({ValidRecord("PILOT")});
    OpenProfileWindow(true);
    EXPECT_TRUE(ButtonIds().empty());
    const GuiWindow& w = Window();
    EXPECT_STREQ(w.labels[w.lastLabel].text, "PRESS TAB TO CLOSE WINDOW");
    EXPECT_EQ(w.labels[w.lastLabel].y, w.height - 50);
}

class PausedProfileWindow : public ProfileWindow {
protected:
    // Adds a keyboard read through the platform hooks, every key latch at 1, for the tests that
    // press TAB.
    bool keys[SDL_SCANCODE_COUNT] = {};
    void SetUp() override
    {
        ProfileWindow::SetUp();
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        for (int& latch : g_keyLatches) {
            latch = 1;
        }
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }
};

TEST_F(PausedProfileWindow, TabClosesItAndResumesOncePastTheDebounce)
{
    // TAB at 5000 falls before the 5500 debounce and is ignored; after a frame with TAB up, TAB at
    // 6000 closes the window, play resumes, and the debounce moves to 6000 + 750 = 6750.
    LoadProfiles({ValidRecord("PILOT")});
    g_gameState = GS_PLAYING;
    g_nowMs = 5000;
    PauseGame();
    OpenProfileWindow(true);
    g_dialogDebounceMs = 5500;
    keys[SDL_SCANCODE_TAB] = true;

    g_frontEnd.runPausedProfileWindow();  // within the debounce: stays
    EXPECT_EQ(g_profileWindowOpen, 1);
    EXPECT_EQ(g_gameState, GS_PAUSED);

    keys[SDL_SCANCODE_TAB] = false;
    g_frontEnd.runPausedProfileWindow();
    keys[SDL_SCANCODE_TAB] = true;
    g_nowMs = 6000;
    g_frontEnd.runPausedProfileWindow();
    EXPECT_EQ(g_profileWindowOpen, 0);
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_dialogDebounceMs, 6750);
}

// The two steps of a frame in play that read the profile keys: the option
// hot keys while the game runs, the window's own while it is paused.
int s_opened = 0;
int s_closed = 0;
// Runs the one step a playing frame would: the paused window's handler while paused, the option
// hot keys otherwise; s_opened and s_closed count only changes of g_profileWindowOpen, so a window
// open over many frames counts once.
void ProfileKeysFrame()
{
    g_nowMs += 16;
    const int wasOpen = g_profileWindowOpen;
    if (g_gameState == GS_PAUSED) {
        g_frontEnd.runPausedProfileWindow();
    } else {
        HandleOptionHotkeys();
    }
    s_opened += !wasOpen && g_profileWindowOpen ? 1 : 0;
    s_closed += wasOpen && !g_profileWindowOpen ? 1 : 0;
}

TEST_F(PausedProfileWindow, OnePressOpensItTheNextClosesItWhicheverWayItIsBound)
{
    LoadProfiles({ValidRecord("PILOT")});
    const struct {
        const char* what;
        int profileKey;
        int pressed;
    } cases[] = {
        {"TAB, the hot key and the profile control at once", GK_TAB, GK_TAB},
        {"TAB as the hot key alone", GK_K, GK_TAB},
        {"the profile control alone", GK_K, GK_K},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset per case: player one on the keyboard with profileKey bound to the case's key, a
        // one-player game under human control, the window shut and no debounce pending.
        g_settings.inputDevice[0] = INPUT_KEYBOARD;
        g_settings.profileKey[0] = c.profileKey;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_gameState = GS_PLAYING;
        g_playerControlFn = ControlShipHuman;
        g_profileWindowOpen = 0;
        g_dialogDebounceMs = 0;
        g_nowMs = 100000;
        s_opened = s_closed = 0;
        // Held for some frames, as a real key press is, then let go.
        const auto press = [&](int frames) {
            keys[kDefaultKeyScancodes[c.pressed]] = true;
            for (int i = 0; i < frames; ++i) {
                ProfileKeysFrame();
            }
            keys[kDefaultKeyScancodes[c.pressed]] = false;
            for (int i = 0; i < 3; ++i) {
                ProfileKeysFrame();
            }
        };

        press(6);
        EXPECT_EQ(g_profileWindowOpen, 1) << "the first press opens it";
        EXPECT_EQ(g_gameState, GS_PAUSED);
        EXPECT_EQ(s_closed, 0) << "and the same press does not close it";
        g_nowMs += 1000;
        press(6);
        EXPECT_EQ(g_profileWindowOpen, 0) << "the next press closes it";
        EXPECT_EQ(g_gameState, GS_PLAYING);
        // No time is added after the close, so this press falls within the debounce the close set.
        press(6);
        EXPECT_EQ(g_profileWindowOpen, 0) << "a press right after the closing does nothing";
        g_nowMs += 1000;
        // 125 frames of 16 ms is 2000 ms held; the window must open on the press and stay open, so
        // s_opened rises by only one.
        press(125);
        EXPECT_EQ(g_profileWindowOpen, 1) << "a press held two seconds opens it once";
        EXPECT_EQ(s_opened, 2);
        EXPECT_EQ(s_closed, 1);
        g_nowMs += 1000;
        press(6);
        EXPECT_EQ(g_profileWindowOpen, 0);
        EXPECT_EQ(g_gameState, GS_PLAYING);
        EXPECT_EQ(s_opened, 2);
        EXPECT_EQ(s_closed, 2);
    }
}

}  // namespace
