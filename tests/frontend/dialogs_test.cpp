// The dialogs' answers: the in-game and title quit choices, the four
// presets (settings, volumes heard at once, the file saved), the restore
// that leaves a profile untouched unless its backup is sound, the bounded
// file copy, and the windows that stay closed until the profile window
// exists.
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/starfield.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "frontend/profilebackup.h"
#include "frontend/quitflows.h"
#include "frontend/titlesettings.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "persist/hiscores.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "sound/effects.h"

#include "../support/gui_window_probe.h"
#include "../support/levelflow_fixture.h"
#include "../support/log_fixture.h"
#include "../support/profile_fixture.h"

#include <SDL3/SDL_scancode.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::AnsweringLabels;
using fixture::Bytes;
using fixture::WindowWithButton;

// Stands in for a button press: the clicked window is the one holding id, and DialogActions
// answers it once.
void Click(int id)
{
    g_clickedWindow = WindowWithButton(id);
    g_clickedButtonId = id;
    DialogActions();
}

class Dialogs : public fixture::ProfileStoreTest {
protected:
    bool keys[SDL_SCANCODE_COUNT] = {};

    void SetUp() override
    {
        ProfileStoreTest::SetUp();
        SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
        SysSetKeyLookupForTesting([](uint32_t) { return 0; });
        InitGuiWindows();
        g_clickedWindow = g_clickedButtonId = -1;
        // All three open flags are cleared, so each test opens only the windows it asks for.
        g_quitGameDialogOpen = g_dialogsForProgram.quitProgramDialogOpen = g_profileWindowOpen = 0;
        g_quitRequested = 0;
        g_savedGamePending = 0;
    }
    void TearDown() override
    {
        SysSetKeyboardStateForTesting(nullptr, 0);
        SysSetKeyLookupForTesting(nullptr);
        // Cleared again so a quit requested by one test does not leak into the next.
        g_quitRequested = 0;
    }
};

// ---- Quitting

TEST_F(Dialogs, TheQuitChoicesEachCloseTheirWindowAndDoTheirOneThing)
{
    struct Case {
        int id;
        // The title's quit window is built by hand in the test rather than through QUIT GAME.
        bool overTitle;  // the title's quit window instead of QUIT GAME?
        int stateAfter;
        bool quits;
        int returnsToTitle;
    };
    const Case cases[] = {
        {DLG_QUIT_CURRENT_GAME, false, GS_MAIN_MENU, false, 1},
        {DLG_QUIT_TO_DESKTOP, false, GS_PLAYING, true, 0},
        {DLG_CONTINUE_GAME, false, GS_PLAYING, false, 0},
        {DLG_QUIT_PROGRAM_YES, true, GS_MAIN_MENU, true, 0},
        {DLG_QUIT_PROGRAM_NO, true, GS_MAIN_MENU, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        InitGuiWindows();
        g_quitRequested = 0;
        // Each value is set to something the click should change: a page duration of 0, autoplay
        // on and the demo guard at 0. The settings file is removed so that its reappearance shows
        // a save.
        g_attractCycleForProgram.pageDuration = 0;
        g_autoplay = 1;
        g_demoExitGuard = 0;
        fs::remove(fs::path(GameUserFolder()) / kSettingsFileName);
        if (c.overTitle) {
            g_gameState = GS_MAIN_MENU;
            // Built from the same pieces the game uses, with YES and NO as buttons 3, so the click
            // reaches the title quit handling.
            g_dialogsForProgram.quitProgramWindow = OpenGuiWindow(kGuiCentre, kGuiCentre, 200, 100, kSlidingFrame);
            AddButton(kGuiCentre, 40, g_dialogsForProgram.quitProgramWindow, DLG_QUIT_PROGRAM_YES, " YES ", 3);
            AddButton(kGuiCentre, 60, g_dialogsForProgram.quitProgramWindow, DLG_QUIT_PROGRAM_NO, " NO ", 3);
            g_dialogsForProgram.quitProgramDialogOpen = 1;
        } else {
            g_gameState = GS_PLAYING;
            // Play is paused before the quit window opens; the tests then expect the window to be
            // the one recorded as quitGameWindow.
            PauseGame();
            OpenQuitGameDialog();
            ASSERT_EQ(g_quitGameDialogOpen, 1);
            ASSERT_EQ(WindowWithButton(DLG_QUIT_CURRENT_GAME), g_dialogsForProgram.quitGameWindow);
        }
        Click(c.id);
        // The click is taken: both the button id and the window go back to -1.
        EXPECT_EQ(g_clickedButtonId, -1);
        EXPECT_EQ(g_clickedWindow, -1);
        EXPECT_EQ(g_quitGameDialogOpen, 0);
        EXPECT_EQ(g_dialogsForProgram.quitProgramDialogOpen, 0);
        EXPECT_EQ(WindowWithButton(c.id), -1) << "the window no longer answers";
        EXPECT_EQ(g_gameState, c.stateAfter);
        EXPECT_EQ(SysQuitRequested(), c.quits);
        // The settings file exists exactly when the choice quits, so each quit path saves.
        EXPECT_EQ(fs::exists(fs::path(GameUserFolder()) / kSettingsFileName), c.quits) << "a quit saves the settings";
        // Back on the title, its page 0 shows for 30 s.
        EXPECT_EQ(g_attractCycleForProgram.pageDuration, c.returnsToTitle ? 30000 : 0);
        if (c.id == DLG_QUIT_CURRENT_GAME) {
            // Quitting the current game also turns autoplay off and sets the demo exit guard to
            // 100.
            EXPECT_EQ(g_autoplay, 0);
            EXPECT_EQ(g_demoExitGuard, 100);
        }
    }
}

TEST_F(Dialogs, QuitGameFocusesQuitCurrentGameAndEscapeInThePauseResumes)
{
    g_gameState = GS_PLAYING;
    PauseGame();
    OpenQuitGameDialog();
    const GuiWindow& w = g_guiWindowsForProgram.windows[g_dialogsForProgram.quitGameWindow];
    // The default button, the first button and its focus are all QUIT CURRENT GAME; the third
    // button's text keeps its padding spaces.
    EXPECT_EQ(w.defaultButtonId, DLG_QUIT_CURRENT_GAME);
    EXPECT_EQ(w.buttons[0].id, DLG_QUIT_CURRENT_GAME);
    EXPECT_EQ(w.buttons[0].focused, 1);
    EXPECT_STREQ(w.buttons[2].text, " QUIT TO DESKTOP ");
    EXPECT_TRUE(PauseWindowOpen());

    // Cleared elsewhere (a save and exit): the window goes and play resumes.
    g_quitGameDialogOpen = 0;
    // Only the flag was cleared; RunPausedQuitDialogs notices this, closes the window and resumes
    // play.
    RunPausedQuitDialogs();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(WindowWithButton(DLG_QUIT_CURRENT_GAME), -1);
    EXPECT_FALSE(PauseWindowOpen());
}

// ---- Presets

TEST_F(Dialogs, EachPresetSetsItsRowAppliesTheVolumesSavesAndAsksForAProfile)
{
    // Only the settings that differ between presets; those shared by all four are checked as
    // constants below.
    struct Row {
        int32_t reserved5c, collisionMode, starsAsPoints, reserved68;
        uint8_t scrollingBorder;
        float starCount;
        int32_t voiceMessages;
        uint8_t bulletIntensity;
        int32_t flareEffects, backgroundOn;
        float explosionSparks;
        int sparkBudget;
    };
    // One row per preset, in the order of DLG_PRESET_FIRST + n. In every row the spark budget is
    // half of explosionSparks rounded down: 15 gives 7, 150 gives 75.
    const Row rows[kPresetCount] = {
        {0, 0, 1, 0, 1, 100.0f, 0, 0, 0, 0, 15.0f, 7},
        {1, 3, 1, 0, 1, 300.0f, 0, 0, 0, 0, 30.0f, 15},
        {0, 3, 0, 1, 0, 750.0f, 1, 0, 1, 0, 100.0f, 50},
        {0, 3, 0, 1, 0, 1000.0f, 1, 2, 1, 1, 150.0f, 75},
    };
    for (int n = 0; n < kPresetCount; ++n) {
        SCOPED_TRACE(n);
        InitGuiWindows();
        // Volumes set to 0, the volume tables filled with -1 and the restart flag cleared, so
        // every value read afterwards must have been written by the preset.
        g_settings.effectVolume = 0;
        g_settings.voiceVolume = 0;
        g_effectsVolumes.fill(-1);
        g_speechVolumes.fill(-1);
        g_titleSettingsForProgram.restartNeeded = 0;
        fs::remove(fs::path(GameUserFolder()) / kSettingsFileName);
        OpenPresetsWindow();
        Click(DLG_PRESET_FIRST + n);

        const Settings& s = g_settings;
        const Row& r = rows[n];
        // Values shared by all four presets.
        EXPECT_EQ(s.effectVolume, 204);
        EXPECT_EQ(s.musicVolume, 179);
        EXPECT_EQ(s.voiceVolume, 255);
        EXPECT_EQ(s.musicMode, 0);
        EXPECT_EQ(s.reserved50, 1);
        EXPECT_EQ(s.backgroundBrightness, 70);
        EXPECT_EQ(s.alienGfxBuffers, 5);
        EXPECT_EQ(s.reserved5c, r.reserved5c);
        EXPECT_EQ(s.collisionMode, r.collisionMode);
        EXPECT_EQ(s.starsAsPoints, r.starsAsPoints);
        EXPECT_EQ(s.reserved68, r.reserved68);
        EXPECT_EQ(s.scrollingBorder, r.scrollingBorder);
        EXPECT_EQ(s.starCount, r.starCount);
        EXPECT_EQ(s.voiceMessages, r.voiceMessages);
        EXPECT_EQ(s.bulletIntensity, r.bulletIntensity);
        EXPECT_EQ(s.flareEffects, r.flareEffects);
        EXPECT_EQ(s.backgroundOn, r.backgroundOn);
        EXPECT_EQ(s.explosionSparks, r.explosionSparks);
        EXPECT_EQ(g_settingsForProgram.sparkBudget, r.sparkBudget);
        EXPECT_EQ(g_titleSettingsForProgram.restartNeeded, 1);
        // The star drawer follows starsAsPoints: the point drawer when it is 1, the textured one
        // when it is 0.
        EXPECT_EQ(g_drawStarsFn, r.starsAsPoints ? DrawStarfieldAtShipSpeed : DrawStarfieldTextured);

        // The volumes are heard at once: the tables follow the new settings.
        EXPECT_EQ(g_effectsVolumes[255], 204);
        // The top entry of each table equals its volume, which shows the tables were rebuilt from
        // the new settings.
        EXPECT_EQ(g_speechVolumes[255], 255);

        // The file holds the preset, so the next start does not ask again.
        const Bytes file = fixture::ReadFileBytes(fs::path(GameUserFolder()) / kSettingsFileName);
        // The file starts with the raw Settings struct, so its first sizeof(Settings) bytes are
        // copied back and compared.
        ASSERT_GE(file.size(), sizeof(Settings));
        Settings saved;
        std::memcpy(&saved, file.data(), sizeof saved);
        EXPECT_EQ(saved.starCount, r.starCount);
        EXPECT_EQ(saved.collisionMode, r.collisionMode);
        EXPECT_EQ(saved.effectVolume, 204);

        EXPECT_EQ(WindowWithButton(DLG_PRESET_FIRST), -1);
        // After a preset, the presets window is closed and the prompt asking for a profile is
        // open.
        EXPECT_NE(WindowWithButton(DLG_CREATE_PROFILE_YES), -1);
    }
    // The prompt's NO closes it.
    Click(DLG_CREATE_PROFILE_NO);
    // Closing the prompt leaves no text field with the typing.
    EXPECT_FALSE(AnyTextFieldFocused());
    EXPECT_EQ(WindowWithButton(DLG_CREATE_PROFILE_YES), -1);
}

// ---- Restore

class Restore : public Dialogs {
protected:
    // The backup sits in the user folder's backup subfolder, named after profile 0.
    fs::path backup = fs::path(GameUserFolder()) / "backup" / "profile000.acc";

    void SetUp() override
    {
        Dialogs::SetUp();
        // Snapshots of the file, the in-memory slot and its length, taken after loading, give the
        // baseline that every refused restore must leave intact.
        fixture::WriteProfileFixture(0, fixture::ValidRecord("PILOT", 1111));
        ASSERT_EQ(LoadAllProfiles(), 1);
        g_currentProfile = 0;
        before = fixture::ReadFileBytes(fixture::ProfileFile(0));
        std::memcpy(slotBefore, g_profileSlots[0], sizeof slotBefore);
        lengthBefore = g_profileSlotLengths[0];
    }

    // Confirms the restore, then checks that the expected message is shown and that the file, the
    // slot, its length and the id 1111 are all unchanged.
    void RestoreAndExpectUntouched(const char* message)
    {
        Click(DLG_RESTORE_CONFIRM);
        EXPECT_NE(AnsweringLabels().find(message), std::string::npos) << AnsweringLabels();
        EXPECT_EQ(fixture::ReadFileBytes(fixture::ProfileFile(0)), before) << "the profile file is byte-identical";
        EXPECT_EQ(std::memcmp(slotBefore, g_profileSlots[0], sizeof slotBefore), 0) << "and so is its slot";
        EXPECT_EQ(g_profileSlotLengths[0], lengthBefore);
        EXPECT_EQ(GetProfileId(0), 1111);
    }

    Bytes before;
    uint8_t slotBefore[kProfileImageSize];
    int lengthBefore = 0;
};

TEST_F(Restore, WithoutABackupNothingIsFound)
{
    RestoreAndExpectUntouched("NO BACKUP FOUND!");
}

TEST_F(Restore, ABackupOfAnotherProfileIsRefused)
{
    const ProfileRecord other = fixture::ValidRecord("OTHER", 2222);
    // A backup with a valid record but a different id, 2222, is refused as a mismatch.
    fixture::WriteFileBytes(backup, fixture::FileImage(&other, sizeof other));
    RestoreAndExpectUntouched("RESTORE PROFILE MATCH ERROR!");
}

TEST_F(Restore, ACorruptOrOversizedBackupIsRefused)
{
    // 5000 filler bytes first, then a valid record padded to one byte over kProfileImageSize; both
    // give the copy error.
    fixture::WriteFileBytes(backup, Bytes(5000, 0x5A));
    RestoreAndExpectUntouched("RESTORE COPY ERROR!");

    InitGuiWindows();
    const ProfileRecord same = fixture::ValidRecord("PILOT", 1111);
    Bytes huge = fixture::FileImage(&same, sizeof same);
    huge.resize(kProfileImageSize + 1, 0);
    fixture::WriteFileBytes(backup, huge);
    RestoreAndExpectUntouched("RESTORE COPY ERROR!");
}

TEST_F(Restore, AFailedCopyLeavesTheProfile)
{
    const ProfileRecord same = fixture::ValidRecord("PILOT", 1111);
    fixture::WriteFileBytes(backup, fixture::FileImage(&same, sizeof same));
    // Nothing can be written beside the profile: the disk is full.
    SysFailFileWritesForTesting(true);
    RestoreAndExpectUntouched("RESTORE COPY ERROR!");
    // Reached even when the checks above fail, since they are EXPECTs, so later tests can still
    // write files.
    SysFailFileWritesForTesting(false);
}

TEST_F(Restore, ASoundBackupOfTheSameProfileComesBack)
{
    ProfileRecord old = fixture::ValidRecord("PILOT", 1111);
    // The high score differs from the live profile's, so finding 4242 afterwards shows that the
    // backup was copied in.
    old.highScore = 4242;
    fixture::WriteFileBytes(backup, fixture::FileImage(&old, sizeof old));
    Click(DLG_RESTORE_CONFIRM);
    EXPECT_NE(AnsweringLabels().find("RESTORE OF PROFILE IS COMPLETE"), std::string::npos);
    EXPECT_EQ(fixture::ReadProfileFixture(0).highScore, 4242);
    // The restored value is read back both from the file and through ReadProfile; the record is
    // cleared afterwards so it does not reach the next test.
    ASSERT_TRUE(ReadProfile(0));
    EXPECT_EQ(g_profileRecord.highScore, 4242);
    ClearProfileRecord();
}

TEST_F(Restore, ABackupIsACopyOfTheProfileFile)
{
    Click(DLG_BACKUP_PROFILE);
    EXPECT_NE(AnsweringLabels().find("BACKUP OF PROFILE IS COMPLETE"), std::string::npos);
    // The backup is byte-identical to the profile file snapshotted in SetUp.
    EXPECT_EQ(fixture::ReadFileBytes(backup), before);
}

// ---- The profile window's actions for the logged-in profile

class ProfileActions : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        ProfileRecord r = fixture::ValidRecord("PILOT", 1111);
        // Seven-byte password OLDPASS; the totals and ranks are set so the reset test can tell
        // which values survive.
        std::memcpy(r.password, "OLDPASS", 7);
        r.totalGamesPlayed = 12;
        r.totalPlayTime = 987654321;
        r.highestRank = 9;
        r.ranksAvailable = 25;
        r.shields = 8 | 16 | 32;
        fixture::WriteProfileFixture(0, r);
        ASSERT_EQ(LoadAllProfiles(), 1);
        g_currentProfile = 0;
        // Loads the hiscore file so that a rename can reach the entries written below.
        LoadHiscoreFile();
    }

    // Types into field i of the answering window that has button id.
    static void Type(int id, int i, const char* text)
    {
        // A failed ASSERT_NE here returns from Type only; the calling test goes on.
        const int slot = WindowWithButton(id);
        ASSERT_NE(slot, -1);
        GuiTextField& f = g_guiWindowsForProgram.windows[slot].textFields[i];
        std::snprintf(f.text, sizeof f.text, "%s", text);
        f.length = static_cast<int>(std::strlen(f.text));
    }
};

TEST_F(ProfileActions, ChangeNameWantsTwoLettersAndRenamesTheProfilesHiscoresBlankPadded)
{
    // Entry 0 of the normal table holds PILOT with id 1111 and entry 1 holds STRANGER with id
    // 2222, both blank-padded, while storm entry 3 carries id 1111 with no name written.
    // EncodeHiscores stores them back before the rename.
    ASSERT_TRUE(DecodeHiscores());
    HiscoreEntry* normal = HiscoreTable(DIFFICULTY_NORMAL);
    std::memset(normal[0].name, ' ', kHiscoreNameSize);
    std::memcpy(normal[0].name, "PILOT", 5);
    normal[0].profileId = 1111;
    std::memset(normal[1].name, ' ', kHiscoreNameSize);
    std::memcpy(normal[1].name, "STRANGER", 8);
    normal[1].profileId = 2222;
    HiscoreTable(kStormTable)[3].profileId = 1111;
    ASSERT_TRUE(EncodeHiscores());

    Click(DLG_CHANGE_NAME);
    // A one-letter name is refused and the window stays open.
    Type(DLG_CHANGE_NAME_OK, 0, "X");
    Click(DLG_CHANGE_NAME_OK);
    EXPECT_NE(WindowWithButton(DLG_CHANGE_NAME_OK), -1) << "one letter: the window stays";
    EXPECT_STREQ(GetProfileName(0), "PILOT");

    Type(DLG_CHANGE_NAME_OK, 0, "ACE ONE");
    Click(DLG_CHANGE_NAME_OK);
    EXPECT_EQ(WindowWithButton(DLG_CHANGE_NAME_OK), -1);
    EXPECT_NE(AnsweringLabels().find("USER NAME CHANGED"), std::string::npos);
    EXPECT_STREQ(GetProfileName(0), "ACE ONE");
    EXPECT_EQ(GetProfileId(0), 1111) << "the id stays";

    // The seven letters of ACE ONE followed by blanks up to kHiscoreNameSize.
    const std::string padded = "ACE ONE" + std::string(kHiscoreNameSize - 7, ' ');
    ASSERT_TRUE(DecodeHiscores());
    EXPECT_EQ(std::string(HiscoreTable(DIFFICULTY_NORMAL)[0].name, kHiscoreNameSize), padded);
    // The storm entry never held PILOT, yet it is renamed, so entries are matched by profile id
    // rather than by name.
    EXPECT_EQ(std::string(HiscoreTable(kStormTable)[3].name, kHiscoreNameSize), padded);
    // STRANGER has another id and keeps its name.
    EXPECT_EQ(std::string(HiscoreTable(DIFFICULTY_NORMAL)[1].name, 8), "STRANGER");
    ClearHiscoreWorkCopy();
}

TEST_F(ProfileActions, ChangePasswordChecksTheOldOne)
{
    Click(DLG_CHANGE_PASSWORD);
    // OLDPAS is the stored password minus its last letter.
    Type(DLG_CHANGE_PASSWORD_OK, 0, "OLDPAS");
    Type(DLG_CHANGE_PASSWORD_OK, 1, "NEWPASS");
    Click(DLG_CHANGE_PASSWORD_OK);
    EXPECT_NE(AnsweringLabels().find("INCORRECT PASSWORD !"), std::string::npos) << "a prefix is not the password";
    EXPECT_TRUE(CheckProfilePassword(0, "OLDPASS"));

    InitGuiWindows();
    Click(DLG_CHANGE_PASSWORD);
    Type(DLG_CHANGE_PASSWORD_OK, 0, "OLDPASS");
    Click(DLG_CHANGE_PASSWORD_OK);
    EXPECT_NE(WindowWithButton(DLG_CHANGE_PASSWORD_OK), -1) << "no new password: the window stays";
    // Fifteen letters, the full password size, as stored with no terminator in the log-in test.
    Type(DLG_CHANGE_PASSWORD_OK, 1, "FIFTEENLETTERSX");
    Click(DLG_CHANGE_PASSWORD_OK);
    EXPECT_NE(AnsweringLabels().find("PASSWORD IS NOW CHANGED"), std::string::npos);
    EXPECT_TRUE(CheckProfilePassword(0, "FIFTEENLETTERSX"));
    EXPECT_FALSE(CheckProfilePassword(0, "OLDPASS"));
}

TEST_F(ProfileActions, ResetAllKeepsGamesAndPlayTimeAndReopensTwentyRanks)
{
    Click(DLG_RESET_MENU);
    // Reset choice 6, the one this test checks against a full reset.
    Click(DLG_RESET_FIRST + 6);
    EXPECT_NE(AnsweringLabels().find("PROFILE IS RESET"), std::string::npos);
    const ProfileRecord r = fixture::ReadProfileFixture(0);
    EXPECT_EQ(r.totalGamesPlayed, 12);
    EXPECT_EQ(r.totalPlayTime, 987654321);
    EXPECT_EQ(r.highestRank, 0);
    // After the reset, the ranks available go back to 20, and the shields, rank, shield order and
    // fastest level are cleared, while name and id stay.
    EXPECT_EQ(r.ranksAvailable, 20);
    EXPECT_EQ(r.shields, 0);
    EXPECT_EQ(r.shieldOrderState, -1);
    EXPECT_EQ(r.fastestLevel, kNoFastestTime);
    EXPECT_STREQ(r.name, "PILOT");
    EXPECT_EQ(r.profileId, 1111);
}

TEST_F(ProfileActions, TheDefaultProfileToggleIsSaved)
{
    const fs::path file = fs::path(GameUserFolder()) / kSettingsFileName;
    // Two clicks: the first leaves 0, the second -1, and each value is also found in the saved
    // file.
    for (const int expected : {0, -1}) {
        Click(DLG_TOGGLE_DEFAULT_PROFILE);
        EXPECT_EQ(g_settings.defaultProfile, expected);
        const Bytes saved = fixture::ReadFileBytes(file);
        ASSERT_GE(saved.size(), sizeof(Settings));
        Settings s;
        std::memcpy(&s, saved.data(), sizeof s);
        EXPECT_EQ(s.defaultProfile, expected);
    }
}

TEST_F(ProfileActions, ANewProfileNeedsNameAndPasswordAndShowsTheList)
{
    Click(DLG_NEW_PROFILE);
    Type(DLG_CREATE_NORMAL_PROFILE, 0, "ROOKIE");
    Click(DLG_CREATE_NORMAL_PROFILE);
    // With no password, the profile count stays at 1 and the creation window remains open.
    EXPECT_EQ(g_profileCount, 1) << "no password: nothing";
    EXPECT_NE(WindowWithButton(DLG_CREATE_NORMAL_PROFILE), -1);

    Type(DLG_CREATE_NORMAL_PROFILE, 1, "PW");
    Click(DLG_CREATE_NORMAL_PROFILE);
    ASSERT_EQ(g_profileCount, 2);
    EXPECT_STREQ(GetProfileName(1), "ROOKIE");
    EXPECT_TRUE(CheckProfilePassword(1, "PW"));
    EXPECT_EQ(IsEasyProfile(1), 0);
    // After creation, the profile list is the window answering for row 1, and it is the window
    // recorded as profileWindow.
    const int list = WindowWithButton(DLG_VIEW_PROFILE_BASE + 1);
    ASSERT_NE(list, -1) << "the list shows the new row";
    EXPECT_EQ(list, g_dialogsForProgram.profileWindow);
    EXPECT_EQ(g_profileWindowOpen, 1);

    // An easy profile goes through its warning.
    Click(DLG_NEW_PROFILE);
    Type(DLG_CREATE_EASY_PROFILE, 0, "CALM");
    Type(DLG_CREATE_EASY_PROFILE, 1, "PW");
    Click(DLG_CREATE_EASY_PROFILE);
    // The easy profile is not created until its warning is confirmed.
    EXPECT_EQ(g_profileCount, 2);
    Click(DLG_CONFIRM_EASY_PROFILE);
    ASSERT_EQ(g_profileCount, 3);
    EXPECT_EQ(IsEasyProfile(2), 1);
    // The password kept for the warning is cleared once the profile is made.
    EXPECT_EQ(g_dialogsForProgram.newEasyProfilePassword[0], '\0') << "the typed password is not kept";
}

TEST_F(ProfileActions, AMusicPlayerThatDoesNotStartLeavesTheSoundPlaying)
{
    // Audio is opened and sound enabled, so the check that audio is not paused has something to
    // observe.
    ASSERT_TRUE(SysOpenAudio());
    g_soundEnabled = 1;
    g_attractCycleForProgram.page = 0;
    g_inputLock = 0;
    CreateDebugLog();
    Click(DLG_PLAYLIST);  // this data folder has no music player
    EXPECT_FALSE(SysAudioPaused());
    EXPECT_NE(AnsweringLabels().find("THE MUSIC PLAYER COULD NOT START"), std::string::npos);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "ERROR: Could not start the music player "), 1);
    // Even though the player failed to start, the title shows page 3 for 15000 ms, input is locked
    // and the click is taken.
    EXPECT_EQ(g_attractCycleForProgram.page, 3) << "the controls page shows while the list is edited";
    EXPECT_EQ(g_attractCycleForProgram.pageDuration, 15000);
    EXPECT_EQ(g_inputLock, 1);
    EXPECT_EQ(g_clickedButtonId, -1);
    g_soundEnabled = 0;
    SysCloseAudio();
}

// ---- The copy

TEST_F(Dialogs, CopyFileContentsCopiesAProfileSizedFileAndRefusesMore)
{
    const fs::path folder = fs::path(GameUserFolder());
    const fs::path source = folder / "source.bin";
    const fs::path target = folder / "target.bin";
    struct Case {
        size_t size;
        bool copied;
    };
    // Sizes 0, 1, exactly kProfileImageSize and one byte more; only the last is refused.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{kProfileImageSize, true}, Case{kProfileImageSize + 1, false}}) {
        SCOPED_TRACE(c.size);
        Bytes bytes(c.size);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // A byte pattern that changes along the file, so a copy that shifted or cut bytes
            // would not compare equal.
            bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        fixture::WriteFileBytes(source, bytes);
        const Bytes old = {'o', 'l', 'd'};
        // The target starts as "old", so a refused copy must leave it untouched.
        fixture::WriteFileBytes(target, old);
        EXPECT_EQ(CopyFileContents(source.c_str(), target.c_str()), c.copied);
        EXPECT_EQ(fixture::ReadFileBytes(target), c.copied ? bytes : old);
    }
    // A source that does not exist is refused as well.
    EXPECT_FALSE(CopyFileContents((folder / "missing.bin").c_str(), target.c_str()));

    // A copy that cannot be written says why, in the system's words.
    CreateDebugLog();
    fixture::WriteFileBytes(source, {1, 2, 3});
    struct Unwritable {
        fs::path target;
        int error;
    };
    const Unwritable unwritable[] = {
        {folder / "no" / "such" / "folder.bin", ENOENT},
        {source / "folder.bin", ENOTDIR},  // a file where the folder should be
    };
    for (const Unwritable& u : unwritable) {
        SCOPED_TRACE(u.target);
        EXPECT_FALSE(CopyFileContents(source.c_str(), u.target.c_str()));
        // The log line names the target and the strerror text for the expected errno, and ends in
        // "\r\n".
        const std::string line = "Copy: " + u.target.string() + " could not be written: " + std::strerror(u.error);
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), line + "\r\n"), 1) << line;
    }
}

// ---- The log-in and the profile window

TEST_F(Dialogs, TheLogInChecksThePasswordAndMarksTheProfileWindowOpen)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("PILOT", 1111));
    ASSERT_EQ(LoadAllProfiles(), 1);
    // Profile 7 is not loaded, so no window opens.
    EXPECT_FALSE(OpenStartupLogin(7)) << "no such profile";
    EXPECT_FALSE(AnyGuiWindowOpen());

    ASSERT_TRUE(OpenStartupLogin(0));
    const int slot = WindowWithButton(DLG_LOGIN_OK);
    ASSERT_NE(slot, -1);
    GuiTextField& field = g_guiWindowsForProgram.windows[slot].textFields[0];

    // A wrong password empties the field and the window stays.
    std::strcpy(field.text, "WRONG");
    field.length = 5;
    Click(DLG_LOGIN_OK);
    // A wrong password empties the field, leaves nobody logged in and keeps the window in the same
    // slot.
    EXPECT_EQ(field.length, 0);
    EXPECT_EQ(field.text[0], '\0');
    EXPECT_EQ(g_currentProfile, -1);
    EXPECT_EQ(WindowWithButton(DLG_LOGIN_OK), slot);

    // The right one (empty stored password needs an empty field: none here)
    // logs in once a password is stored.
    ASSERT_TRUE(BeginProfileChange(0));
    // BeginProfileChange and CommitProfileChange bracket the edit of g_profileRecord for profile
    // 0.
    std::memcpy(g_profileRecord.password, "SECRETPASSWORD1", kProfilePasswordSize);  // 15, no NUL
    CommitProfileChange(0);
    std::strcpy(field.text, "SECRETPASSWORD1");
    field.length = 15;
    // Set to 1 so its return to 0 shows that the log-in reset it; the live windowed value is saved
    // to check that it survives.
    g_frameDriverForProgram.welcomeVoicePlayed = 1;
    const uint8_t windowed = g_settings.windowed;
    Click(DLG_LOGIN_OK);
    EXPECT_EQ(g_currentProfile, 0);
    EXPECT_EQ(g_profileWindowOpen, 1) << "the profile window opened after a log-in is known to be open";
    EXPECT_EQ(g_frameDriverForProgram.welcomeVoicePlayed, 0);
    EXPECT_EQ(g_settings.windowed, windowed);
}

TEST_F(Dialogs, TheLogInPutsTheProfilesSettingsInForceWithBindingsThisMachineCanUse)
{
    ProfileRecord r = fixture::ValidRecord("PILOT", 1111);
    std::memcpy(r.password, "PW", 2);
    Settings& copy = r.settingsCopy;
    // The copy is set up to break three rules: player 0 uses a joystick this machine lacks, player
    // 1 has left and right on the same key, and a normal profile asks for EASY.
    copy.inputDevice[0] = INPUT_JOYSTICK_1;  // this machine has no joystick
    copy.inputDevice[1] = INPUT_KEYBOARD;
    copy.leftKey[1] = GK_A;
    copy.rightKey[1] = GK_A;  // two controls on one key
    copy.starCount = 1234.0f;
    copy.windowed = 0;
    copy.difficulty = DIFFICULTY_EASY;  // a normal profile does not play EASY
    fixture::WriteProfileFixture(0, r);
    ASSERT_EQ(LoadAllProfiles(), 1);
    g_settings.windowed = 1;
    // No joysticks, so player 0's joystick cannot be used.
    g_joystickCount = 0;

    Click(DLG_USE_PROFILE_BASE + 0);  // from the list: the password window
    ASSERT_NE(WindowWithButton(DLG_LOGIN_OK), -1);
    const int slot = WindowWithButton(DLG_LOGIN_OK);
    std::strcpy(g_guiWindowsForProgram.windows[slot].textFields[0].text, "PW");
    g_guiWindowsForProgram.windows[slot].textFields[0].length = 2;
    Click(DLG_LOGIN_OK);

    ASSERT_EQ(g_currentProfile, 0);
    // The star count comes from the profile but windowed stays live, and EASY becomes NORMAL with
    // pace 60. Player 0 falls back to the keyboard with its default keys, and player 1's clashing
    // keys are replaced by the keypad set.
    EXPECT_EQ(g_settings.starCount, 1234.0f);
    EXPECT_EQ(g_settings.windowed, 1) << "the live window mode stays";
    EXPECT_EQ(g_settings.difficulty, DIFFICULTY_NORMAL);
    EXPECT_EQ(g_settings.difficultyPace, 60);
    EXPECT_EQ(g_settings.inputDevice[0], INPUT_KEYBOARD);
    EXPECT_EQ(g_settings.fireKey[0], GK_SPACE);
    EXPECT_EQ(g_settings.rocketKey[0], GK_Z);
    EXPECT_EQ(g_settings.joyProfileButton[0], 16);
    EXPECT_EQ(g_settings.leftKey[1], GK_KP_4);
    EXPECT_EQ(g_settings.rightKey[1], GK_KP_6);
    EXPECT_EQ(g_settings.fireKey[1], GK_N);
    EXPECT_EQ(g_settings.spareKey[1], GK_RETURN);
    EXPECT_EQ(g_profileWindowOpen, 1);
}

TEST_F(Dialogs, TheLogInBringsAProfilesWildSettingsBackToItsOwnFallbacks)
{
    ProfileRecord r = fixture::ValidRecord("PILOT", 1111);
    std::memcpy(r.password, "PW", 2);
    Settings& copy = r.settingsCopy;
    // Values outside what the profile allows: HARD at pace 200, 10 stars and 5 sparks, drawn as
    // points. The drawer is nulled so its reassignment can be seen.
    copy.difficulty = DIFFICULTY_HARD;
    copy.difficultyPace = 200;
    copy.starCount = 10.0f;
    copy.explosionSparks = 5.0f;
    copy.starsAsPoints = 1;
    fixture::WriteProfileFixture(0, r);
    ASSERT_EQ(LoadAllProfiles(), 1);
    g_drawStarsFn = nullptr;

    Click(DLG_USE_PROFILE_BASE + 0);
    const int slot = WindowWithButton(DLG_LOGIN_OK);
    ASSERT_NE(slot, -1);
    std::strcpy(g_guiWindowsForProgram.windows[slot].textFields[0].text, "PW");
    g_guiWindowsForProgram.windows[slot].textFields[0].length = 2;
    Click(DLG_LOGIN_OK);

    ASSERT_EQ(g_currentProfile, 0);
    // Each value falls back (pace 70, 500 stars, 50 sparks), and the spark budget is half the
    // sparks, 25; the drawer follows starsAsPoints.
    EXPECT_EQ(g_settings.difficultyPace, 70);
    EXPECT_EQ(g_settings.starCount, 500.0f);
    EXPECT_EQ(g_settings.explosionSparks, 50.0f);
    EXPECT_EQ(g_settingsForProgram.sparkBudget, 25);
    EXPECT_EQ(g_drawStarsFn, DrawStarfieldAtShipSpeed);
}

TEST_F(Dialogs, EscapeInThePauseClosesQuitGameAndResumes)
{
    // Every latch is set to 1, the value RearmTypingKeys gives the keys it rearms, before Escape
    // is held.
    for (int& latch : g_keyLatches) {
        latch = 1;
    }
    g_gameState = GS_PLAYING;
    PauseGame();
    OpenQuitGameDialog();
    RunPausedQuitDialogs();
    EXPECT_EQ(g_gameState, GS_PAUSED) << "nothing pressed: the window stays";
    EXPECT_NE(WindowWithButton(DLG_QUIT_CURRENT_GAME), -1);
    // Escape is held only from here on, so the earlier pass saw no key at all.
    keys[SDL_SCANCODE_ESCAPE] = true;
    RunPausedQuitDialogs();
    EXPECT_EQ(g_gameState, GS_PLAYING);
    EXPECT_EQ(g_quitGameDialogOpen, 0);
    EXPECT_EQ(WindowWithButton(DLG_QUIT_CURRENT_GAME), -1);
}

TEST_F(Dialogs, TheStartUpLogInClosedWithoutLoggingInLetsTheWelcomePlay)
{
    fixture::WriteProfileFixture(0, fixture::ValidRecord("PILOT", 1111));
    ASSERT_EQ(LoadAllProfiles(), 1);
    ASSERT_TRUE(OpenStartupLogin(0));
    // The presets window opens on top of the start-up log-in; the welcome stays marked as played
    // until the last of them closes.
    OpenPresetsWindow();
    g_frameDriverForProgram.welcomeVoicePlayed = 1;
    DialogActions();
    EXPECT_EQ(g_frameDriverForProgram.welcomeVoicePlayed, 1) << "the log-in is still open";
    Click(DLG_PRESETS_CLOSE);
    EXPECT_EQ(g_frameDriverForProgram.welcomeVoicePlayed, 0);
}

// ---- Retiring from a game

struct Retire : fixture::GameFlow {
    // A game with no profiles and nobody logged in, a human-controlled ship, fresh end-game state
    // and hiscores loaded, and no screen callback until the test sets one.
    void SetUp() override
    {
        GameFlow::SetUp();
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        g_profileCount = 0;
        g_currentProfile = -1;
        g_playerControlFn = ControlShipHuman;
        ResetEndGameForGame();
        LoadHiscoreFile();
        InitGuiWindows();
        g_screenCallback = nullptr;
    }
};

TEST_F(Retire, RetiringEndsTheGameAtOnceAfterThreeDrawnFrames)
{
    // Static so the captureless lambda below can reach it; it is reset by hand because a static
    // keeps its value between runs.
    static int draws;
    draws = 0;
    g_gameState = GS_PLAYING;
    g_players[0].score = 1234;
    PauseGame();
    OpenQuitGameDialog();
    g_screenCallback = [] { ++draws; };
    Click(DLG_RETIRE);
    // Retiring draws three frames before the game ends in GS_GAME_OVER with the quit window gone.
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(g_quitGameDialogOpen, 0);
    EXPECT_EQ(g_gameState, GS_GAME_OVER);
    EXPECT_EQ(WindowWithButton(DLG_RETIRE), -1);
    g_screenCallback = nullptr;
}

// ---- The windows start-up offers

bool s_presetsShown = false;
bool s_loginShown = false;

// Runs on the main loop's first pass: it records which start-up windows are open, then asks to
// quit so GameMain ends.
void LookAtTheFirstFrameAndQuit()
{
    s_presetsShown = WindowWithButton(DLG_PRESET_FIRST) != -1;
    s_loginShown = WindowWithButton(DLG_STARTUP_LOGIN_CANCEL) != -1;
    SysRequestQuit();
}

TEST(StartUpWindows, ShiftOffersThePresetsAndTheDefaultProfileItsLogIn)
{
    ASSERT_TRUE(EnsureUserFolder());
    fixture::WriteProfileFixture(0, fixture::ValidRecord("PILOT", 1111));
    // Saved settings name profile 0 as the default, so every start-up offers its log-in.
    ResetSettingsToDefaults();
    g_settings.defaultProfile = 0;
    ASSERT_TRUE(SaveSettings());
    // Static so the pointer handed to the platform layer stays valid through each GameMain run.
    static bool keys[SDL_SCANCODE_COUNT] = {};
    SysSetKeyboardStateForTesting(keys, SDL_SCANCODE_COUNT);
    g_mainLoopPassHook = LookAtTheFirstFrameAndQuit;

    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        keys[SDL_SCANCODE_LSHIFT] = shift;
        g_quitRequested = 0;
        // Reset before each run, so the 0 read afterwards comes from that run's start-up.
        g_dialogsForProgram.loginProfile = -1;
        GameMain(0, nullptr);
        EXPECT_EQ(s_presetsShown, shift);
        EXPECT_TRUE(s_loginShown);
        EXPECT_EQ(g_dialogsForProgram.loginProfile, 0);
    }
    // The hook and the fake keyboard are taken away so no other test runs them.
    g_mainLoopPassHook = nullptr;
    SysSetKeyboardStateForTesting(nullptr, 0);
}

}  // namespace
