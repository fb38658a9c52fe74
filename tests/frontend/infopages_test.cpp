// The attract information pages: the about page's total time and its link
// presses, the controls page's lines with live values, the bonuses page's
// icon animation, and the hall of fame's rows and details, including a
// hiscore image that no loader checked.
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/weblinks.h"
#include "frontend/guiwindows.h"
#include "frontend/infopages.h"
#include "frontend/menubuttons.h"
#include "frontend/titlesettings.h"
#include "game/inputbindings.h"
#include "persist/hiscores.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "queue_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

TEST(AboutPage, TotalGameTimeByLength)
{
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {59, "TOTAL GAME TIME : 59 SECONDS"},
        {61, "TOTAL GAME TIME : 01 MINUTES. 01 SECONDS"},
        {3600, "TOTAL GAME TIME :  1 HOURS. 00 MINUTES. 00 SECONDS"},
        {25 * 3600, "TOTAL GAME TIME : 1 DAYS.  1 HOURS. 00 MINUTES. 00 SECONDS"},
        {0, "NO GAME TIME RECORDED"},
        // Whole days: no 30-day months, no year dropped.
        {40 * 86400, "TOTAL GAME TIME : 40 DAYS.  0 HOURS. 00 MINUTES. 00 SECONDS"},
        {400 * 86400 + 59, "TOTAL GAME TIME : 400 DAYS.  0 HOURS. 00 MINUTES. 59 SECONDS"},
    };
    for (const Case& c : cases) {
        char text[128];
        FormatTotalGameTime(c.seconds * kTicksPerSecond, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.seconds;
    }
}

class AboutLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitGuiWindows();
        g_infoPagesForProgram.aboutRegionPressed = 0;
        // Two recorded links: id 14 (does nothing) and id 5.
        g_textForProgram.links[0] = TextLink{100, 100, 200, 108, 14};
        g_textForProgram.links[1] = TextLink{300, 100, 400, 108, 5};
        g_textForProgram.linkCount = 2;
    }
    static int Frame(int x, int y, bool down)
    {
        g_mouseX = x;
        g_mouseY = y;
        g_mouseLeftDown = down ? 1 : 0;
        g_mouseLeftUp = down ? 0 : 1;
        return UpdateAboutLinks();
    }
};

TEST_F(AboutLinks, PressDragAndRelease)
{
    // Pressed on a link and released over it: the link acts once.
    EXPECT_EQ(Frame(150, 104, true), 0);
    EXPECT_EQ(Frame(150, 104, true), 0);
    EXPECT_EQ(Frame(150, 104, false), 14);
    EXPECT_EQ(Frame(150, 104, false), 0);

    // A press that starts off the links and is dragged onto one counts, and
    // the link under the release is the one that acts.
    EXPECT_EQ(Frame(250, 300, true), 0);
    EXPECT_EQ(Frame(150, 104, true), 0);
    EXPECT_EQ(Frame(350, 104, true), 0);
    EXPECT_EQ(Frame(350, 104, false), 5);

    // Released off the links: nothing, and the press is forgotten.
    EXPECT_EQ(Frame(150, 104, true), 0);
    EXPECT_EQ(Frame(250, 104, false), 0);
    EXPECT_EQ(g_infoPagesForProgram.aboutRegionPressed, 0);
    EXPECT_EQ(Frame(150, 104, false), 0);

    // Holding does nothing however long; the edges of a link are outside it.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Frame(150, 104, true), 0);
    }
    EXPECT_EQ(Frame(100, 104, false), 0);
}

TEST_F(AboutLinks, AnOpenWindowHidesTheLinks)
{
    ASSERT_GE(OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 300, kSlidingFrame), 0);
    EXPECT_EQ(Frame(150, 104, true), 0);
    EXPECT_EQ(Frame(150, 104, false), 0);
}

// The one window open: the card a link opened.
static const GuiWindow* OpenCard()
{
    const GuiWindow* card = nullptr;
    for (const GuiWindow& w : g_guiWindowsForProgram.windows) {
        if (w.active) {
            EXPECT_EQ(card, nullptr) << "one card at a time";
            card = &w;
        }
    }
    return card;
}

TEST_F(AboutLinks, APersonLinkOpensACardWithMailAndWebPage)
{
    ActOnAboutLink(1);
    ASSERT_NE(OpenCard(), nullptr);
    const GuiWindow& card = *OpenCard();
    EXPECT_EQ(card.width, 300);
    EXPECT_EQ(card.lastLink, 1);
    EXPECT_STREQ(card.links[0].caption, "EMAIL");
    EXPECT_EQ(std::string(card.links[0].url).rfind("mailto:", 0), 0u);
    EXPECT_NE(std::string(card.links[0].url).find(kMaker.domain), std::string::npos);
    EXPECT_STREQ(card.links[1].caption, "WEB PAGE");
    EXPECT_EQ(card.defaultButtonId, 255);

    // A tester's card has the mail link only; ids 5 and 14 open nothing.
    CloseAllGuiWindows();
    InitGuiWindows();
    ActOnAboutLink(11);
    ASSERT_NE(OpenCard(), nullptr);
    EXPECT_EQ(OpenCard()->lastLink, 0);
    CloseAllGuiWindows();
    InitGuiWindows();
    ActOnAboutLink(5);
    ActOnAboutLink(14);
    EXPECT_FALSE(AnyGuiWindowOpen());
}

// The credits record a link for every name that does something, and only
// ids that the page knows; a negative total time is put right first.
TEST(AboutPage, CreditsRecordTheirLinks)
{
    fixture::FakeHudPictures();
    InitGuiWindows();
    ResetSettingsToDefaults();
    g_settings.totalPlayTime = -5;
    g_mouseLeftDown = 1;  // held: no underlines, so the queues stay queued
    g_mouseX = 0;
    g_mouseY = 0;
    RunAboutPage();

    EXPECT_EQ(g_settings.totalPlayTime, 0);
    std::set<int> ids;
    for (int i = 0; i < g_textForProgram.linkCount; ++i) {
        ids.insert(g_textForProgram.links[i].linkId);
    }
    EXPECT_EQ(ids, (std::set<int>{1, 3, 4, 5, 6, 11, 14, 16, 17, 25, 26}));
    EXPECT_FALSE(AnyGuiWindowOpen());
    g_mouseLeftDown = 0;
}

class ControlsPage : public ::testing::Test {
protected:
    void SetUp() override { ResetSettingsToDefaults(); }
    static std::string Line(int row)
    {
        char text[128];
        return FormatControlsLine(row, text, sizeof text) ? std::string(text) : std::string("<none>");
    }
};

// Every line, whatever its value, keeps the width that lines its key column
// up with the others when centred.
TEST_F(ControlsPage, EveryLineHasAKeyColumnWidth)
{
    for (int variant = 0; variant < 3; ++variant) {
        g_settings.difficulty = variant;
        g_settings.musicMode = static_cast<uint8_t>(variant);
        g_settings.scrollingBorder = static_cast<uint8_t>(variant);
        g_settings.bulletIntensity = static_cast<uint8_t>(variant);
        g_settings.interpolation = static_cast<uint8_t>(variant);
        g_settings.windowed = static_cast<uint8_t>(variant & 1);
        g_settings.renderer = static_cast<uint8_t>(variant + 4);
        for (int row = 0; row < kControlsLineCount; ++row) {
            const std::string line = Line(row);
            SCOPED_TRACE(testing::Message() << "row " << row << " '" << line << "'");
            EXPECT_TRUE(line.size() == 43 || line.size() == 47 || line.size() == 51);
            if (const char* dots = ControlsDotLine(row)) {
                EXPECT_TRUE(std::strlen(dots) == 43 || std::strlen(dots) == 47);
            }
        }
    }
}

TEST_F(ControlsPage, LiveValuesAndValuesOutsideTheList)
{
    g_settings.backgroundBrightness = 85;
    EXPECT_EQ(Line(14), "SHIFT + B    BACKGROUND BRIGHTNESS  :4     ");
    g_settings.backgroundBrightness = 60;
    EXPECT_EQ(Line(14), "<none>");
    EXPECT_NE(ControlsDotLine(14), nullptr);  // the dots are still drawn

    g_settings.musicVolume = 128;
    EXPECT_EQ(Line(7), "+ -          MUSIC VOLUME           :50    ");
    g_settings.difficulty = 7;
    EXPECT_EQ(Line(4), "<none>");
    g_settings.collisionMode = 1;
    EXPECT_EQ(Line(16), "<none>");
    g_settings.bulletIntensity = 2;
    EXPECT_EQ(Line(19), "  I            BULLET INTENSITY       :FLARE FX");
    g_settings.renderer = 3;  // a driver this platform does not have
    EXPECT_EQ(Line(25), "               RENDERER               :AUTO    ");
    g_settings.renderer = 5;
    EXPECT_EQ(Line(25), "               RENDERER               :OPENGL  ");
    g_settings.interpolation = 2;
    EXPECT_EQ(Line(27), "  S            INTERPOLATION          :OFF     ");
    g_settings.windowed = 0;
    EXPECT_EQ(Line(32), "    W            TOGGLE SCREEN MODE     :FULLSCREEN");
    g_settings.starCount = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Line(15), "N            NUMBER OF STARS        :0     ");
}

// A brightness the list does not know leaves its line out, but its dots
// keep the row's place: the rows below stay where they belong.
TEST_F(ControlsPage, AnUnlistedValueKeepsItsRow)
{
    fixture::FakeHudPictures();
    g_settings.backgroundBrightness = 60;
    g_titleSettingsForProgram.restartNoticeUntil = 0;
    RunControlsPage();

    // Below the heading (y 22, its next line 34), rows 4 and on are 11
    // pixels apart from y 129.
    const auto rowY = [](int row) { return 129 + 11 * (row - 4); };
    char text[128];
    ASSERT_TRUE(FormatControlsLine(13, text, sizeof text));
    const std::string above = text;
    EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextSmall(above.c_str(), TEXT_CENTRE, rowY(13), 3); }));
    EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextSmall(ControlsDotLine(14), TEXT_CENTRE, rowY(14), 2); }));
    ASSERT_TRUE(FormatControlsLine(15, text, sizeof text));
    const std::string below = text;
    EXPECT_TRUE(fixture::QueuedAlike(false, [&] { DrawTextSmall(below.c_str(), TEXT_CENTRE, rowY(15), 3); }));
}

// After a swap the page shows both players' summaries for ten seconds.
TEST_F(ControlsPage, ASwapShowsBothSummariesForTenSeconds)
{
    fixture::FakeHudPictures();
    g_titleSettingsForProgram.restartNoticeUntil = 0;
    g_nowMs = 100000;
    // Blits queued by a second pass at the same time (the first settles the
    // footer's blink).
    const auto queued = [] {
        RunControlsPage();
        ResetDrawQueues();
        RunControlsPage();
        const int n = g_blitQueueCount;
        ResetDrawQueues();
        return n;
    };
    g_inputBindingsForProgram.inputSummaryUntil = kDeadlineOff;
    const int without = queued();
    SwapPlayerInputs();
    FormatPlayerInputSummary(0);
    const int summaryGlyphs = static_cast<int>(std::strlen(g_textBuffer));
    EXPECT_GE(queued(), without + summaryGlyphs / 2) << "the summaries show";
    g_nowMs += 10001;
    const int later = queued();
    g_inputBindingsForProgram.inputSummaryUntil = kDeadlineOff;
    EXPECT_EQ(later, queued()) << "gone after ten seconds";
}

TEST(BonusesPage, IconFrameMovesAfterNinetyMillisecondsAndWraps)
{
    g_infoPagesForProgram.bonusIconFrame = 0;
    g_infoPagesForProgram.bonusIconFrameAt = 1000;
    g_nowMs = 1090;
    StepBonusIconFrame();
    EXPECT_EQ(g_infoPagesForProgram.bonusIconFrame, 0);
    g_nowMs = 1091;
    StepBonusIconFrame();
    EXPECT_EQ(g_infoPagesForProgram.bonusIconFrame, 1);
    EXPECT_EQ(g_infoPagesForProgram.bonusIconFrameAt, 1091u);

    g_infoPagesForProgram.bonusIconFrame = 9;
    g_nowMs = 2000;
    StepBonusIconFrame();
    EXPECT_EQ(g_infoPagesForProgram.bonusIconFrame, 0);
}

TEST(HallOfFame, PointerRowsAndHitRates)
{
    EXPECT_EQ(HallOfFameEntryAtPointer(87), -1);
    EXPECT_EQ(HallOfFameEntryAtPointer(88), 0);
    EXPECT_EQ(HallOfFameEntryAtPointer(103), 0);
    EXPECT_EQ(HallOfFameEntryAtPointer(104), 1);
    EXPECT_EQ(HallOfFameEntryAtPointer(426), 19);
    EXPECT_EQ(HallOfFameEntryAtPointer(427), -1);

    EXPECT_EQ(HiscoreHitRate(0, 5), 100);
    EXPECT_EQ(HiscoreHitRate(200, 50), 25);
    EXPECT_EQ(HiscoreHitRate(1, 2000000000), 100);
    EXPECT_EQ(HiscoreHitRate(-4, -9), 0);
}

HiscoreEntry DatedEntry()
{
    HiscoreEntry e{};
    e.date.year = 2026;
    e.date.month = 12;
    e.date.day = 13;
    e.shotsFired = 200;
    e.hits = 50;
    e.gameDuration = 25 * 3600 * kTicksPerSecond;
    e.rank = 6;
    return e;
}

TEST(HallOfFame, DetailsByTable)
{
    char lines[4][kDetailLineSize];
    const HiscoreEntry e = DatedEntry();

    ASSERT_EQ(FormatHallOfFameDetails(e, 1, lines), 4);
    EXPECT_STREQ(lines[0], "DATE OF RECORDING: 13 12 2026");
    EXPECT_STREQ(lines[1], "NUMBER OF BULLETS FIRED: 200    NUMBER OF HITS: 50   HIT RATE: 25%");
    EXPECT_STREQ(lines[2], "GAME LASTED: 1 HOURS, 0 MINUTES, 0 SECONDS");  // the day is not counted
    EXPECT_STREQ(lines[3], "RANK : ADMIRAL 2 BRONZE STARS");

    EXPECT_EQ(FormatHallOfFameDetails(e, kStormTable, lines), 0);
    EXPECT_EQ(FormatHallOfFameDetails(e, kTimeTrialTable, lines), 2);

    HiscoreEntry undated = e;
    undated.date.year = 0;
    EXPECT_EQ(FormatHallOfFameDetails(undated, 0, lines), 0);

    HiscoreEntry hostile = e;
    hostile.rank = 99;
    hostile.gameDuration = -1;
    ASSERT_EQ(FormatHallOfFameDetails(hostile, 3, lines), 4);
    EXPECT_STREQ(lines[3], "RANK : VALKOREN GOD  SOL RANK");
}

// A hiscore image straight into the compressed copy, past every check the
// loader makes: names that fill their 30 bytes with no end mark, rank 99,
// and a table index from a hostile saved game. Under ASan nothing may read
// past a name, and the table shown is one of the six.
TEST(HallOfFame, AHostileImageAndTableIndexDrawSafely)
{
    fixture::FakeHudPictures();
    g_texRankInsignia = fixture::FakeTexture(8);
    ResetHiscoreTables();
    ASSERT_TRUE(DecodeHiscores());
    for (int t = 0; t < kHiscoreTableCount; ++t) {
        for (int i = 0; i < kHiscoreEntries; ++i) {
            HiscoreEntry& e = HiscoreTable(t)[i];
            std::memset(e.name, 'W', sizeof e.name);
            std::memset(e.reserved30, 'X', sizeof e.reserved30);
            e.rank = 99;
            e.level = -2147483647 - 1;
            e.score = 123456;
            e.date.year = 2026;
            e.shotsFired = -1;
            e.hits = 2147483647;
        }
    }
    ASSERT_TRUE(EncodeHiscores());

    for (const int table : {9, -3}) {
        SCOPED_TRACE(table);
        g_session.hallOfFameTable = table;
        ResetDrawQueues();
        g_mouseLeftDown = 1;
        g_mouseY = 100;
        RunHallOfFamePage();
        const int shown = HallOfFameTableShown();
        EXPECT_EQ(shown, table > 0 ? kTimeTrialTable : 0);
        const char* name = table > 0 ? "TIME TRIAL" : "EASY GAME MODE";
        EXPECT_TRUE(fixture::QueuedAlike(false, [name] { DrawTextBig(name, TEXT_CENTRE, 64, 5); }));

        // The first row: the name cut at its field, the score grouped.
        char score[40];
        FormatGroupedNumber(123456, score, sizeof score);
        const std::string name30(30, 'W');
        const std::string row = table > 0 ? name30 + "  " + std::string(13 - std::strlen(score), ' ') + score
                                          : name30 + "  " + std::string(13 - std::strlen(score), ' ') + score +
                                                "  -2147483648        ";
        EXPECT_TRUE(fixture::QueuedAlike(false, [&row] { DrawTextBig(row.c_str(), TEXT_CENTRE, 91, 1); }));
    }
    // The pointer held over entry 0: its date and bullets (a time-trial
    // entry has no more), with no shot counting as one.
    EXPECT_TRUE(fixture::QueuedAlike(false, [] { DrawTextSmall("DATE OF RECORDING: 0 0 2026", TEXT_CENTRE, 440, 1); }));
    // The work copies are cleared after the page.
    EXPECT_EQ(g_hiscoreTables.timeTrial[0].rank, 0);
    g_mouseLeftDown = 0;
}

// The online hall of fame's button is added once, shows on its page and is
// hidden on every other.
TEST(HallOfFame, ItsOnlineButtonIsAddedOnceAndShowsOnItsPageOnly)
{
    fixture::FakeHudPictures();
    g_texRankInsignia = fixture::FakeTexture(8);
    BuildMainMenu();
    g_mouseMode = 1;
    auto buttons = [] {
        int n = 0;
        const MenuButton* found = nullptr;
        for (const MenuButton& b : g_menuButtonsForProgram.buttons) {
            if (b.active && b.id == MENU_ONLINE_HALL_OF_FAME) {
                ++n;
                found = &b;
            }
        }
        return std::pair{n, found};
    };
    EXPECT_EQ(buttons().first, 0);
    for (int pass = 0; pass < 2; ++pass) {
        ResetDrawQueues();
        RunHallOfFamePage();
    }
    const auto [count, button] = buttons();
    ASSERT_EQ(count, 1);
    EXPECT_EQ(button->page, 3);
    EXPECT_STREQ(button->text, "VIEW THE ONLINE HALL OF FAME");
    EXPECT_TRUE(button->visible);
    ResetDrawQueues();
    RunMissionPage();
    EXPECT_FALSE(buttons().second->visible);
    g_mouseMode = 0;
}

}  // namespace
