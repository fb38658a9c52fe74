// What the profile dialogs tell a player whose answer they cannot take: a
// refusal inside the window that met it (texts missing, a wrong password),
// the failure box for what went wrong on disk (a profile that cannot be
// created, a saved game that cannot be resumed), and each with its line in
// the debug log. Also: a press on a text field moves the typing into it, and
// a damaged profile is shown as such and taken over by the next new one.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/windowinput.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "persist/profiles.h"
#include "platform/input.h"

#include "gui_window_probe.h"
#include "log_fixture.h"
#include "profile_fixture.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::AnsweringLabels;
using fixture::Bytes;
using fixture::WindowWithButton;

// Matches any substring of the text that AnsweringLabels gathers, so the tests need not give a
// label's full text.
bool Shown(const std::string& text) { return AnsweringLabels().find(text) != std::string::npos; }

// Stands in for a button press: the clicked window is whichever window holds id (-1 when none
// does, as the tests' checks assume), and DialogActions runs once to answer it.
void Click(int id)
{
    g_clickedWindow = WindowWithButton(id);
    g_clickedButtonId = id;
    DialogActions();
}

// Writes straight into the field, bypassing the keyboard; snprintf cuts the text to the buffer,
// and the length is taken from what was stored, so the two always agree. A failed ASSERT_NE
// returns only from Type, not from the calling test.
void Type(int id, int field, const char* text)
{
    const int slot = WindowWithButton(id);
    ASSERT_NE(slot, -1) << id;
    GuiTextField& f = g_guiWindowsForProgram.windows[slot].textFields[field];
    std::snprintf(f.text, sizeof f.text, "%s", text);
    f.length = static_cast<int>(std::strlen(f.text));
}

// Reads the whole debug log on each call, so counts include everything logged since CreateDebugLog
// last ran.
int CountInLog(const std::string& text) { return fixture::CountOccurrences(fixture::DebugLogText(), text); }

class Refusals : public fixture::ProfileStoreTest {
protected:
    // Every key starts released; the array is per fixture, so no press carries over from another
    // test.
    bool keys[SDL_SCANCODE_COUNT] = {};

    void SetUp() override
    {
        ProfileStoreTest::SetUp();
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        InitGuiWindows();
        // The clicked window and button start at -1, so no press from a previous test is answered
        // by the first DialogActions.
        g_clickedWindow = g_clickedButtonId = -1;
        g_profileWindowOpen = 0;
        g_savedGamePending = 0;
        g_gameState = GS_MAIN_MENU;
        // A single profile, PILOT with id 1111 and the two-byte password PW copied without a
        // terminator; the loading must report exactly one profile.
        ProfileRecord r = fixture::ValidRecord("PILOT", 1111);
        std::memcpy(r.password, "PW", 2);
        fixture::WriteProfileFixture(0, r);
        ASSERT_EQ(LoadAllProfiles(), 1);
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
    }
};

TEST_F(Refusals, AnAnswerThatCannotBeTakenKeepsItsWindowAndSaysWhy)
{
    struct Case {
        const char* what;
        void (*open)();
        int answer;
        const char* name;      // field 0 of the window
        const char* password;  // field 1, or null for a one-field window
        const char* shown;
        const char* logged;
    };
    // Three creation refusals (no password, no name, an easy profile without a password), then
    // wrong passwords from the list and at start-up, then an empty password; the last case logs
    // nothing, so its logged text is null.
    const Case cases[] = {
        {"a normal profile without a password", [] { Click(DLG_NEW_PROFILE); }, DLG_CREATE_NORMAL_PROFILE, "ROOKIE",
         "", "TYPE A USER NAME AND A PASSWORD", "No profile created"},
        {"a normal profile without a name", [] { Click(DLG_NEW_PROFILE); }, DLG_CREATE_NORMAL_PROFILE, "", "PW",
         "TYPE A USER NAME AND A PASSWORD", "No profile created"},
        {"an easy profile without a password", [] { Click(DLG_NEW_PROFILE); }, DLG_CREATE_EASY_PROFILE, "CALM", "",
         "TYPE A USER NAME AND A PASSWORD", "No profile created"},
        {"a wrong password", [] { Click(DLG_USE_PROFILE_BASE); }, DLG_LOGIN_OK, "WRONG", nullptr,
         "WRONG PASSWORD, TRY AGAIN", "Log-in to profile 0 refused: wrong password"},
        {"a wrong password at start-up", [] { ASSERT_TRUE(OpenStartupLogin(0)); }, DLG_LOGIN_OK, "PX", nullptr,
         "WRONG PASSWORD, TRY AGAIN", "Log-in to profile 0 refused: wrong password"},
        {"no password", [] { Click(DLG_USE_PROFILE_BASE); }, DLG_LOGIN_OK, "", nullptr, "TYPE THE PASSWORD", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and windows are started afresh for each case, so the count of two below covers
        // only this case's two attempts.
        CreateDebugLog();
        InitGuiWindows();
        // Nobody is logged in before the answer, so the check that g_currentProfile is still -1
        // shows that the refusal did not log anyone in.
        g_currentProfile = -1;
        OpenProfileList();
        c.open();
        const int slot = WindowWithButton(c.answer);
        ASSERT_NE(slot, -1);
        // Twice: the second refusal replaces the first, it does not stack.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Type(c.answer, 0, c.name);
            if (c.password != nullptr) {
                Type(c.answer, 1, c.password);
            }
            // The second press answers the refusal already on screen, which is why the shown text
            // must still occur only once.
            Click(c.answer);
        }

        EXPECT_EQ(WindowWithButton(c.answer), slot) << "the window stays for another try";
        EXPECT_EQ(fixture::CountOccurrences(AnsweringLabels(), c.shown), 1) << AnsweringLabels();
        EXPECT_EQ(g_profileCount, 1) << "no profile created";
        EXPECT_EQ(g_currentProfile, -1) << "nobody logged in";
        EXPECT_EQ(WindowWithButton(DLG_CONFIRM_EASY_PROFILE), -1) << "no easy-profile warning";
        // A log-in window has a single field, which holds the password and is cleared after a
        // refusal; the creation windows keep the typed name in field 0.
        if (c.password == nullptr) {
            EXPECT_EQ(g_guiWindowsForProgram.windows[slot].textFields[0].text[0], '\0')
                << "the password field is emptied";
        } else {
            EXPECT_STREQ(g_guiWindowsForProgram.windows[slot].textFields[0].text, c.name) << "what was typed stays";
        }
        if (c.logged != nullptr) {
            // One log line per attempt, so two attempts give a count of 2.
            EXPECT_EQ(CountInLog(c.logged), 2) << fixture::DebugLogText();
        }
    }

    // Mended, the same window takes the answer.
    InitGuiWindows();
    // The same password window first refuses WRONG and then accepts PW, so a refusal leaves the
    // window able to take a later answer.
    OpenProfileList();
    Click(DLG_USE_PROFILE_BASE);
    Type(DLG_LOGIN_OK, 0, "WRONG");
    Click(DLG_LOGIN_OK);
    Type(DLG_LOGIN_OK, 0, "PW");
    Click(DLG_LOGIN_OK);
    EXPECT_EQ(g_currentProfile, 0);
}

TEST_F(Refusals, APressOnATextFieldMovesTheTypingIntoIt)
{
    OpenProfileList();
    Click(DLG_NEW_PROFILE);
    const int slot = WindowWithButton(DLG_CREATE_NORMAL_PROFILE);
    ASSERT_NE(slot, -1);
    GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    // The loop ends only when the offset is exactly 0.0f; the field coordinates read below are
    // taken after that.
    while (w.slideOffset != 0.0f) {
        DrawGuiWindow(slot);  // slid in, its place resolved
    }
    ASSERT_EQ(w.focusedTextField, 0) << "the name field has the typing at first";

    struct Case {
        const char* what;
        // Offsets from the window's corner; each press adds them to w.x and w.y.
        int x, y;  // inside the window
        int focused;
    };
    const GuiTextField& name = w.textFields[0];
    const GuiTextField& password = w.textFields[1];
    // The widths assume 8 pixels per character, so the last place of a field with maxLength 10 is
    // x + 78. The order matters: the last two cases expect focus 1 only because the case before
    // left the password field focused.
    const Case cases[] = {
        {"the password field's first place", password.x + 2, password.y + 4, 1},
        {"the name field's last place", name.x + 8 * name.maxLength - 2, name.y + 4, 0},
        {"the password field's last place", password.x + 8 * password.maxLength - 2, password.y + 7, 1},
        {"beside the fields: the typing stays", 5, password.y + 4, 1},
        {"the label left of the name field", 30, name.y + 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_mouseMode = 1;
        g_mouseX = w.x + c.x;
        g_mouseY = w.y + c.y;
        // A press takes two frames: one with the left button down, then one with it up after the
        // press latches are released, so the release is seen as new.
        g_mouseLeftDown = 1;
        g_mouseLeftUp = 0;
        ProcessWindowEvents();
        g_mouseLeftDown = 0;
        g_mouseLeftUp = 1;
        ReleaseWindowPressLatches();
        ProcessWindowEvents();
        EXPECT_EQ(w.focusedTextField, c.focused);
        EXPECT_EQ(w.textFields[c.focused].cursorShown, 1);
        // With two fields, 1 - focused picks the other one, and its cursor must be hidden.
        EXPECT_EQ(w.textFields[1 - c.focused].cursorShown, 0) << "one cursor";
        EXPECT_TRUE(AnyTextFieldFocused());
    }
    // Still only the one profile from SetUp: a press on a field does not count as the create
    // button.
    EXPECT_EQ(g_profileCount, 1) << "a press on a field answers no button";
}

TEST_F(Refusals, ASavedGameThatCannotBeResumedIsShownAndTheTitleStays)
{
    // Profile 0's saved-game file holds ten bytes of plain text that cannot be loaded as a game.
    fixture::WriteFileBytes(fixture::ProfileFile(0, ".svg"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'a', 'm', 'e'});
    g_currentProfile = 0;
    g_savedGamePending = 1;
    OpenProfileList();
    Click(DLG_CLOSE_ALL);  // the profile window's CLOSE resumes the pending game
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_savedGamePending, 0);
    EXPECT_TRUE(Shown("THE SAVED GAME COULD NOT BE LOADED")) << AnsweringLabels();
    // The error is logged once, and the pending flag above is cleared even though nothing was
    // resumed.
    EXPECT_EQ(CountInLog("ERROR: The saved game "), 1);
    EXPECT_TRUE(fs::exists(fixture::ProfileFile(0, ".svg"))) << "a refused file stays on disk";

    // Its OK closes the box and resumes nothing else.
    Click(DLG_CLOSE_WINDOW);
    EXPECT_FALSE(Shown("THE SAVED GAME COULD NOT BE LOADED"));
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
}

TEST_F(Refusals, AProfileThatCannotBeCreatedIsShown)
{
    // The next number's file appeared after the loading: nothing is
    // created over it.
    fixture::WriteProfileFixture(1, fixture::ValidRecord("STRANGER", 2222));
    // Kept to compare byte for byte afterwards: the failed creation must not write over this file.
    const Bytes stranger = fixture::ReadFileBytes(fixture::ProfileFile(1));
    OpenProfileList();
    Click(DLG_NEW_PROFILE);
    Type(DLG_CREATE_NORMAL_PROFILE, 0, "ROOKIE");
    Type(DLG_CREATE_NORMAL_PROFILE, 1, "PW");
    // Only profile 0 was loaded, so the new profile would take number 1, whose file now exists on
    // disk.
    Click(DLG_CREATE_NORMAL_PROFILE);
    EXPECT_EQ(g_profileCount, 1);
    EXPECT_TRUE(Shown("THE PROFILE COULD NOT BE CREATED")) << AnsweringLabels();
    EXPECT_NE(WindowWithButton(DLG_VIEW_PROFILE_BASE), -1) << "the list is back behind the box";
    EXPECT_EQ(CountInLog("ERROR: The new profile could not be created"), 1);
    EXPECT_EQ(CountInLog("exists but was not loaded"), 1);
    EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(1)), stranger);
}

TEST_F(Refusals, ADamagedProfileIsShownAsSuchAndTheNextNewProfileTakesItsPlace)
{
    // Forty filler bytes that do not form a valid record, beside a saved game and a play list that
    // belong to the same number.
    fixture::WriteFileBytes(fixture::ProfileFile(0), Bytes(40, 0x5a));
    fixture::WriteFileBytes(fixture::ProfileFile(0, ".svg"), Bytes{'s'});
    fixture::WriteFileBytes(fixture::ProfileFile(0, ".wpl"), Bytes{'w'});
    fixture::WriteProfileFixture(1, fixture::ValidRecord("NEXT", 2222));
    // The damaged profile still counts among those loaded, and DamagedProfileRow reports its row.
    ASSERT_EQ(LoadAllProfiles(), 2);
    EXPECT_TRUE(IsDamagedProfile(0));
    EXPECT_FALSE(IsDamagedProfile(1));
    EXPECT_EQ(DamagedProfileRow(), 0);

    OpenProfileList();
    EXPECT_TRUE(Shown("(DAMAGED)|")) << AnsweringLabels();
    EXPECT_TRUE(Shown("NEXT|"));
    Click(DLG_NEW_PROFILE);
    Type(DLG_CREATE_NORMAL_PROFILE, 0, "ROOKIE");
    Type(DLG_CREATE_NORMAL_PROFILE, 1, "PW");
    Click(DLG_CREATE_NORMAL_PROFILE);

    // The new profile is written into the damaged row 0 rather than taking number 2, and the sound
    // profile 1 is left alone.
    EXPECT_EQ(g_profileCount, 2) << "no new number";
    EXPECT_STREQ(GetProfileName(0), "ROOKIE");
    EXPECT_TRUE(CheckProfilePassword(0, "PW"));
    EXPECT_STREQ(GetProfileName(1), "NEXT");
    EXPECT_EQ(DamagedProfileRow(), -1);
    EXPECT_STREQ(fixture::ReadProfileFixture(0).name, "ROOKIE");
    EXPECT_FALSE(Shown("(DAMAGED)"));
    // The damaged profile's saved game and play list are nobody's now.
    EXPECT_FALSE(fs::exists(fixture::ProfileFile(0, ".svg")));
    EXPECT_FALSE(fs::exists(fixture::ProfileFile(0, ".wpl")));
    // The damaged profile's saved game is kept under a name with an .orphan suffix.
    EXPECT_TRUE(fs::exists(fixture::ProfilesFolder() / "profile000.svg.orphan"));
    EXPECT_EQ(CountInLog("Profile 0 was damaged; the new profile takes its place"), 1);

    // Ten sound profiles leave no room; a damaged one among ten does.
    for (int n = 2; n < kMaxProfiles; ++n) {
        // CreateProfile returns the number it used, which here is the next free one each time.
        ASSERT_EQ(CreateProfile(("P" + std::to_string(n)).c_str(), "PW", false), n);
    }
    InitGuiWindows();
    OpenProfileList();
    EXPECT_EQ(WindowWithButton(DLG_NEW_PROFILE), -1) << "ten sound profiles: no NEW";
    // Zeroing the in-memory image is enough to make row 5 count as damaged; nothing is changed on
    // disk.
    std::memset(g_profileSlots[5], 0, kProfileImageSize);
    InitGuiWindows();
    OpenProfileList();
    EXPECT_NE(WindowWithButton(DLG_NEW_PROFILE), -1) << "NEW, for the damaged row";
    // The damaged row is the one reused.
    EXPECT_EQ(CreateProfile("LAST", "PW", false), 5);
}

TEST_F(Refusals, ADefaultProfileThatIsNotLoadedIsLogged)
{
    // Only one profile is loaded, so number 3 opens no window and is logged with both numbers.
    EXPECT_FALSE(OpenStartupLogin(3));
    EXPECT_FALSE(AnyGuiWindowOpen());
    EXPECT_EQ(CountInLog("ERROR: The default profile 3 is not among the 1 loaded"), 1);
}

}  // namespace
