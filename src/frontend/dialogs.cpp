#include "frontend/dialogs.h"

#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/windowinput.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/starfield.h"
#include "engine/timestamps.h"
#include "frontend/guiwindows.h"
#include "frontend/profilewindow.h"
#include "frontend/titlescreen.h"
#include "frontend/titlesettings.h"
#include "game/endgame.h"
#include "game/framedriver.h"
#include "game/gamemain.h"
#include "game/hud.h"
#include "game/inputbindings.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "game/logout.h"
#include "game/newgame.h"
#include "game/savedgame.h"
#include "game/videooptions.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/savefile.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/soundstems.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

DialogsForProgram g_dialogsForProgram{};
void ResetDialogsForProgram() { g_dialogsForProgram = DialogsForProgram{}; }

namespace {

constexpr uint32_t kLoginSongDelayMs = 1500;
constexpr uint32_t kPlaylistPageMs = 15000;
constexpr int kPlaylistPage = 3;
constexpr int kVoicePackLast = 99;
constexpr int kVoicePackWraps = 3;
constexpr int kMinNameLength = 2;
constexpr int kRetireFrames = 3;
constexpr size_t kPathRoom = 1024;

// ---- The presets: what every one sets, then the rows that differ.
struct Preset {
    const char* text;
    int32_t reserved5c, collisionMode, starsAsPoints, reserved68;
    uint8_t scrollingBorder;  // 0 on, 1 off
    float starCount;
    int32_t voiceMessages;
    uint8_t bulletIntensity;
    int32_t flareEffects;
    int32_t backgroundOn;
    float explosionSparks;
    int sparkBudget;
};
constexpr Preset kPresets[kPresetCount] = {
    {"    VERY OLD PC   ", 0, 0, 1, 0, 1, 100.0f, 0, 0, 0, 0, 15.0f, 7},
    {"      OLD  PC     ", 1, 3, 1, 0, 1, 300.0f, 0, 0, 0, 0, 30.0f, 15},
    {"     NORMAL PC    ", 0, 3, 0, 1, 0, 750.0f, 1, 0, 1, 0, 100.0f, 50},
    {" VERY POWERFUL PC ", 0, 3, 0, 1, 0, 1000.0f, 1, 2, 1, 1, 150.0f, 75},
};
constexpr int32_t kPresetEffectVolume = 204;
constexpr int32_t kPresetMusicVolume = 179;
constexpr int32_t kPresetVoiceVolume = 255;
constexpr int32_t kPresetBrightness = 70;
constexpr int32_t kPresetAlienGfxBuffers = 5;

// ---- The reset choices
struct ResetChoice {
    const char* button;
    const char* message;
    int shieldMasks;  // shields cleared afterwards
    void (*change)(ProfileRecord&);
};

void ResetTimeTrial(ProfileRecord& r) { r.timeTrialHighScore = 0; }
void ResetSecrets(ProfileRecord& r)
{
    std::memset(r.secretFound, 0, sizeof r.secretFound);
    r.reservedC0 = 0;
    r.mostSecretsInOneGame = 0;
}
void ResetPercentages(ProfileRecord& r)
{
    r.totalShotsFired = 0;
    r.totalHits = 0;
    r.bestHitPercent = 0;
}
void ResetBonusRounds(ProfileRecord& r)
{
    r.bonusLevelsPlayed = 0;
    r.perfectBonusLevels = 0;
}
void ResetTimes(ProfileRecord& r)
{
    r.fastestLevel = kNoFastestTime;
    r.fastestStorm = kNoFastestTime;
}
void ResetScores(ProfileRecord& r)
{
    r.highScore = 0;
    r.stormHighScore = 0;
    r.scoreAtLevel100 = 0;
}
// Name, password, creation date, games played, play time, voice pack, the
// easy flag, saves and their tokens, the id and the settings copy stay.
void ResetAll(ProfileRecord& r)
{
    r.reservedC4 = 30;
    ResetPercentages(r);
    ResetSecrets(r);
    ResetBonusRounds(r);
    ResetTimes(r);
    ResetScores(r);
    r.timeTrialHighScore = 0;
    r.highestRank = 0;
    r.highestLevel = 0;
    r.mostMoney = 0;
    r.reservedF4 = 0;
    r.totalLevelsPlayed = 0;
    r.shields = 0;
    r.shieldStage = 0;
    r.ranksAvailable = 20;
    r.shieldOrderState = -1;
    std::memset(r.shieldOrder, 0, sizeof r.shieldOrder);
    r.shieldOrderCount = 0;
    r.highCreditCap = 0;
    r.reserved3b64 = 0;
}

constexpr ResetChoice kResetChoices[kResetChoiceCount] = {
    {"RESET TIMETRIAL SCORES AND LOCKS", "TIMETRIAL SCORES AND LOCKS RESET", 16, ResetTimeTrial},
    {"         RESET  SECRETS         ", "SECRETS RESET", 8 | 16, ResetSecrets},
    {"       RESET  PERCENTAGES       ", "PERCENTAGE RESET", 16, ResetPercentages},
    {"       RESET BONUS ROUNDS       ", "BONUS ROUNDS RESET", 4 | 16, ResetBonusRounds},
    {"          RESET  TIMES          ", "FASTEST TIMES RESET", 16, ResetTimes},
    {"        RESET ALL SCORES        ", "ALL SCORES IS RESET", 16, ResetScores},
    {"           RESET  ALL           ", "PROFILE IS RESET", 0, ResetAll},
};

void ForgetClick()
{
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
}

// Closing everything closes the profile window or list too, so TAB on the
// title opens one again instead of closing one that is gone.
void CloseAll()
{
    CloseAllGuiWindows();
    g_profileWindowOpen = 0;
}

// A window slot still on screen and answering, with a button of this id (so
// a slot that another window took over is not mistaken for it).
bool WindowAnswersWithButton(int slot, int id)
{
    if (slot < 0 || slot >= kGuiWindowSlots) {
        return false;
    }
    const GuiWindow& w = g_guiWindowsForProgram.windows[slot];
    if (!w.active || !w.acceptsInput) {
        return false;
    }
    for (int i = 0; i <= w.lastButton && i < kGuiButtons; ++i) {
        if (w.buttons[i].id == id) {
            return true;
        }
    }
    return false;
}

// A refusal told inside the window that met it, on one line below its
// text fields, so the player mends what was typed and tries again.
constexpr int kRefusalLineY = 60;
constexpr int kRefusalColour = 2;
void SayInClickedWindow(const char* text)
{
    if (g_clickedWindow < 0 || g_clickedWindow >= kGuiWindowSlots) {
        return;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[g_clickedWindow];
    for (int i = 0; i <= w.lastLabel && i < kGuiLabels; ++i) {
        if (w.labels[i].y == kRefusalLineY) {
            std::snprintf(w.labels[i].text, sizeof w.labels[i].text, "%s", text);
            return;
        }
    }
    AddLabel(kGuiCentre, kRefusalLineY, g_clickedWindow, text, kRefusalColour);
}

// Text field i of the clicked window, or null.
GuiTextField* ClickedField(int i)
{
    if (g_clickedWindow < 0 || g_clickedWindow >= kGuiWindowSlots) {
        return nullptr;
    }
    GuiWindow& w = g_guiWindowsForProgram.windows[g_clickedWindow];
    if (i < 0 || i > w.lastTextField || i >= kGuiTextFields) {
        return nullptr;
    }
    return &w.textFields[i];
}

// The field's text, bounded by its room.
const char* FieldText(GuiTextField* f)
{
    if (!f) {
        return "";
    }
    f->text[sizeof f->text - 1] = '\0';
    return f->text;
}

void EmptyField(GuiTextField* f)
{
    if (f) {
        std::memset(f->text, 0, sizeof f->text);
        f->length = 0;
    }
}

// At most maxCharacters, zero-filled to the room; a text that fills the room
// has no terminator (a 15-character password).
void CopyInto(char* destination, size_t room, const char* source, size_t maxCharacters)
{
    std::memset(destination, 0, room);
    const size_t length = strnlen(source, maxCharacters < room ? maxCharacters : room);
    std::memcpy(destination, source, length);
}

// The profile window of the logged-in profile (or of one being viewed);
// every opening marks it open, so TAB closes it instead of stacking another.
void ShowProfileWindow()
{
    OpenProfileWindow(false);
}

void ViewOtherProfile(int n)
{
    CloseAll();
    g_viewingOtherProfile = 1;
    const int loggedIn = g_currentProfile;
    g_currentProfile = n;
    ShowProfileWindow();
    g_currentProfile = loggedIn;
}

void OpenPasswordWindow(int n)
{
    CloseAll();
    g_dialogsForProgram.loginProfile = n;
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "USE PROFILE", 8);
    AddLabel(24, 40, slot, "PASSWORD :", 8);
    AddTextField(115, 40, slot, 15, 1, 7, 1);
    AddButton(24, 75, slot, DLG_LOGIN_OK, "OK", 5);
    AddButton(360, 75, slot, DLG_CLOSE_WINDOW, "CANCEL", 5);
    SetDefaultButton(slot, DLG_LOGIN_OK);
}

void OpenNewProfileWindow()
{
    CloseAll();
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "NEW PROFILE", 8);
    AddLabel(24, 40, slot, "USER NAME :", 8);
    AddLabel(24, 50, slot, "PASSWORD  :", 8);
    AddTextField(115, 40, slot, 29, 0, 7, 1);
    AddTextField(115, 50, slot, 15, 1, 7, 0);
    AddButton(24, 75, slot, DLG_CREATE_NORMAL_PROFILE, "NORMAL PROFILE", 5);
    AddButton(214, 75, slot, DLG_CREATE_EASY_PROFILE, "EASY PROFILE", 5);
    AddButton(360, 75, slot, DLG_CLOSE_WINDOW, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CREATE_NORMAL_PROFILE);
}

void OpenEasyProfileWarning()
{
    const int slot = OpenGuiWindow(kGuiCentre, 220, 550, 160, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "W A R N I N G", 2);
    AddLabel(kGuiCentre, 50, slot, "USING AN EASY PROFILE WILL MAKE SOME", 2);
    AddLabel(kGuiCentre, 65, slot, "HIGH RANKS AND SOME OTHER FEATURES UNAVAILABLE!", 2);
    AddLabel(kGuiCentre, 100, slot, "DO YOU WANT TO CREATE THIS EASY PROFILE?", 2);
    AddButton(20, 125, slot, DLG_CONFIRM_EASY_PROFILE, " YES! ", 2);
    AddButton(470, 125, slot, DLG_CLOSE_WINDOW, " NO! ", 3);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

void OpenResetWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 225, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "RESET PROFILE", 6);
    for (int n = 0; n < kResetChoiceCount; ++n) {
        AddButton(kGuiCentre, 40 + 20 * n, slot, DLG_RESET_FIRST + n, kResetChoices[n].button, 5);
    }
    AddButton(kGuiCentre, 195, slot, DLG_CLOSE_ALL, "             CANCEL             ", 5);
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void OpenRestoreWarning()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 110, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "W A R N I N G", 5);
    AddLabel(kGuiCentre, 40, slot, "DO YOU REALY WANT TO RESTORE THE PROFILE?", 7);
    AddLabel(kGuiCentre, 50, slot, "RECORDED INFO AND LOCKS MAY BE LOST!", 7);
    AddButton(30, 80, slot, DLG_RESTORE_CONFIRM, " OK ", 5);
    AddButton(389, 80, slot, DLG_CLOSE_ALL, " CANCEL ", 5);
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void OpenChangeNameWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 115, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CHANGE USER NAME", 7);
    AddLabel(24, 40, slot, "OLD USER NAME :", 7);
    AddLabel(144, 40, slot, GetProfileName(g_currentProfile), 7);
    AddLabel(24, 55, slot, "NEW USER NAME :", 7);
    AddTextField(152, 55, slot, 29, 0, 7, 1);
    AddButton(24, 80, slot, DLG_CHANGE_NAME_OK, "OK", 5);
    AddButton(410, 80, slot, DLG_CLOSE_ALL, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CHANGE_NAME_OK);
}

void OpenChangePasswordWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 500, 115, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CHANGE PASSWORD", 7);
    AddLabel(24, 40, slot, "ENTER OLD PASSWORD :", 7);
    AddLabel(24, 55, slot, "NEW PASSWORD :", 7);
    AddTextField(192, 40, slot, 15, 1, 7, 1);
    AddTextField(144, 55, slot, 15, 1, 7, 0);
    AddButton(24, 80, slot, DLG_CHANGE_PASSWORD_OK, "OK", 5);
    AddButton(410, 80, slot, DLG_CLOSE_ALL, "CANCEL", 5);
    SetDefaultButton(slot, DLG_CHANGE_PASSWORD_OK);
}

void ResumeUnlessOnTitle()
{
    if (g_gameState != GS_MAIN_MENU) {
        ResumeGame();
    }
}

// ---- Actions

void CloseClickedWindow()
{
    PlayMinimizeSound();
    if (g_clickedWindow == g_dialogsForProgram.profileWindow && g_clickedWindow >= 0) {
        g_profileWindowOpen = 0;  // the profile list is the profile window's slot
    }
    CloseGuiWindow(g_clickedWindow);
}

void ResumeSavedGameOrRefillSaves()
{
    const int n = g_currentProfile;
    if (g_savedGamePending) {
        // The resume starts the game itself once the file passed its checks;
        // a refused file leaves the player on the title.
        g_savedGamePending = 0;
        if (!ResumeSavedGame(n)) {
            ShowFailureBox("THE SAVED GAME COULD NOT BE LOADED");
        }
        return;
    }
    g_savesLimitedByLogin = 1;
    RefillProfileSaves(n);
}

void CloseAllAndResume()
{
    PlayMinimizeSound();
    CloseAll();
    ResumeSavedGameOrRefillSaves();
}

void ToggleDefaultProfile()
{
    const int n = g_currentProfile;
    if (IsProfileIndex(n)) {
        g_settings.defaultProfile = g_settings.defaultProfile == n ? -1 : n;
        StoreSettingsInProfile(n);
        // Saved now: the next start reads the default from the settings file, and a crash must not lose the choice.
        SaveSettings();
    }
    PlayMinimizeSound();
    CloseAll();
}

// The music player is started for the profile's play list; the game steps
// aside only when it really started.
void LaunchPlaylistEditor()
{
    WriteSetProFile();
    g_attractCycleForProgram.page = kPlaylistPage;
    g_attractCycleForProgram.pageStart = static_cast<int>(g_nowMs);
    g_attractCycleForProgram.pageDuration = kPlaylistPageMs;
    WriteHiscoreFile();
    ClearHiscoreWorkCopy();
    g_mouseLeftDown = 0;
    SetInputLock();
    LaunchMusicPlayerForPlayer();
}

void ApplyResetChoice(int choice)
{
    CloseAll();
    const int n = g_currentProfile;
    if (!IsProfileIndex(n) || !BeginProfileChange(n)) {
        return;
    }
    const ResetChoice& c = kResetChoices[choice];
    c.change(g_profileRecord);
    CommitProfileChange(n);
    if (c.shieldMasks != 0) {
        ClearProfileShields(n, c.shieldMasks);
    }
    ShowMessageBox(c.message);
}

bool BackupFilePath(char* out, size_t size, int n)
{
    if (n < 0 || n >= kMaxProfiles) {
        return false;
    }
    const int written = std::snprintf(out, size, "%s/%s/profile%03d%s", GameUserFolder(), kProfileBackupFolderName, n,
                                      kProfileFileExtension);
    return written > 0 && static_cast<size_t>(written) < size;
}

void BackupProfile()
{
    CloseAll();
    const int n = g_currentProfile;
    if (!IsProfileIndex(n)) {
        return;
    }
    EnsureProfilesFolder();
    char folder[kPathRoom];
    char source[kPathRoom];
    char backup[kPathRoom];
    const bool folderReady = CheckGameSubfolder(kProfileBackupFolderName, folder, sizeof folder, true);
    const bool copied = folderReady && ProfileFilePath(source, sizeof source, n, kProfileFileExtension) &&
                        BackupFilePath(backup, sizeof backup, n) && CopyFileContents(source, backup);
    ShowMessageBox(copied ? "BACKUP OF PROFILE IS COMPLETE" : "BACKUP ERROR!");
}

// The backup is read and checked whole before the profile is touched: a
// missing, unreadable, foreign or undecodable backup, or a failed copy, leaves
// the profile's file and slot as they were.
void RestoreProfile()
{
    CloseAll();
    const int n = g_currentProfile;
    if (!IsProfileIndex(n)) {
        return;
    }
    char folder[kPathRoom];
    char backup[kPathRoom];
    char target[kPathRoom];
    // A backup folder that is a link is set aside, never read from.
    if (!CheckGameSubfolder(kProfileBackupFolderName, folder, sizeof folder, false) ||
        !BackupFilePath(backup, sizeof backup, n) || SysProbePath(backup) != SYS_PATH_FILE) {
        ShowMessageBox("NO BACKUP FOUND!");
        return;
    }
    std::vector<uint8_t> image;
    static ProfileRecord s_backupRecord;
    if (!SysReadDiskFile(backup, kProfileImageSize, image)) {
        WriteDebugLogF("Profile %d: the backup %s cannot be read or is too large\r\n", n, backup);
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    const ProfileImageResult decoded = DecodeProfileImage(std::span<const uint8_t>(image), n, s_backupRecord);
    const int64_t backupId = s_backupRecord.profileId;
    std::memset(&s_backupRecord, 0, sizeof s_backupRecord);
    if (decoded == PROFILE_IMAGE_DAMAGED || decoded == PROFILE_IMAGE_REPLACED) {
        WriteDebugLogF("Profile %d: the backup does not decode, nothing is restored\r\n", n);
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    if (GetProfileId(n) != backupId) {
        ShowMessageBox("RESTORE PROFILE MATCH ERROR!");
        return;
    }
    if (!EnsureProfilesFolder() || !ProfileFilePath(target, sizeof target, n, kProfileFileExtension) ||
        !CopyFileContents(backup, target)) {
        ShowMessageBox("RESTORE COPY ERROR!");
        return;
    }
    const int length = LoadProfileBackupSlot(n);
    if (length > 0 && DecodeProfileImage(std::span<const uint8_t>(g_profileSlots[n], static_cast<size_t>(length)), n)) {
        if (EncodeProfileSlot(n)) {
            WriteProfileFile(n);
        }
    }
    ClearProfileRecord();
    ShowMessageBox("RESTORE OF PROFILE IS COMPLETE");
}

void ChangeName()
{
    GuiTextField* field = ClickedField(0);
    const char* name = FieldText(field);
    if (strnlen(name, kProfileNameSize) < kMinNameLength) {
        return;  // the window stays for a longer name
    }
    char typed[kProfileNameSize];
    CopyInto(typed, sizeof typed, name, kProfileNameSize - 1);
    const int n = g_currentProfile;
    if (IsProfileIndex(n) && BeginProfileChange(n)) {
        CopyInto(g_profileRecord.name, sizeof g_profileRecord.name, typed, kProfileNameSize - 1);
        const int64_t id = g_profileRecord.profileId;
        CommitProfileChange(n);
        if (id != 0 && DecodeHiscores()) {
            for (int t = 0; t < kHiscoreTableCount; ++t) {
                HiscoreEntry* table = HiscoreTable(t);
                for (int e = 0; e < kHiscoreEntries; ++e) {
                    if (table[e].profileId == id) {
                        // Blank-padded as a typed hiscore name is.
                        std::memset(table[e].name, ' ', kHiscoreNameSize);
                        std::memcpy(table[e].name, typed, strnlen(typed, kHiscoreNameSize));
                    }
                }
            }
            EncodeHiscores();
            WriteHiscoreFile();
        }
    }
    CloseAll();
    ShowMessageBox("USER NAME CHANGED");
}

void ChangePassword()
{
    const int n = g_currentProfile;
    const char* old = FieldText(ClickedField(0));
    const char* fresh = FieldText(ClickedField(1));
    if (!CheckProfilePassword(n, old)) {
        CloseAll();
        ShowMessageBox("INCORRECT PASSWORD !");
        return;
    }
    if (fresh[0] == '\0') {
        return;  // the window stays for a new password
    }
    char typed[kProfilePasswordSize];
    CopyInto(typed, sizeof typed, fresh, kProfilePasswordSize);
    CloseAll();
    if (BeginProfileChange(n)) {
        std::memcpy(g_profileRecord.password, typed, sizeof typed);
        CommitProfileChange(n);
    }
    ShowMessageBox("PASSWORD IS NOW CHANGED");
}

void ShowListAfterCreation()
{
    ClearProfileRecord();
    CloseAll();
    DisableGuiWindowInput();
    OpenProfileList();
}

// A new profile needs both texts; the window stays to have them typed.
bool NewProfileTextsTyped()
{
    if (FieldText(ClickedField(0))[0] != '\0' && FieldText(ClickedField(1))[0] != '\0') {
        return true;
    }
    WriteDebugLog("No profile created: a user name and a password must be typed\r\n");
    SayInClickedWindow("TYPE A USER NAME AND A PASSWORD");
    return false;
}

void ShowListOrSayNotCreated(int created)
{
    ShowListAfterCreation();
    if (created < 0) {
        WriteDebugLog("ERROR: The new profile could not be created\n");
        ShowFailureBox("THE PROFILE COULD NOT BE CREATED");
    }
}

void CreateNormalProfile()
{
    if (!NewProfileTextsTyped()) {
        return;
    }
    ShowListOrSayNotCreated(CreateProfile(FieldText(ClickedField(0)), FieldText(ClickedField(1)), false));
}

void KeepEasyProfileTexts()
{
    if (!NewProfileTextsTyped()) {
        return;
    }
    CopyInto(g_dialogsForProgram.newEasyProfileName, sizeof g_dialogsForProgram.newEasyProfileName,
             FieldText(ClickedField(0)), kProfileNameSize - 1);
    CopyInto(g_dialogsForProgram.newEasyProfilePassword, sizeof g_dialogsForProgram.newEasyProfilePassword,
             FieldText(ClickedField(1)), kProfilePasswordSize);
    CloseAll();
    OpenEasyProfileWarning();
}

void CreateEasyProfile()
{
    int created = -1;
    if (g_dialogsForProgram.newEasyProfileName[0] != '\0' && g_dialogsForProgram.newEasyProfilePassword[0] != '\0') {
        created =
            CreateProfile(g_dialogsForProgram.newEasyProfileName, g_dialogsForProgram.newEasyProfilePassword, true);
    }
    std::memset(g_dialogsForProgram.newEasyProfileName, 0, sizeof g_dialogsForProgram.newEasyProfileName);
    std::memset(g_dialogsForProgram.newEasyProfilePassword, 0, sizeof g_dialogsForProgram.newEasyProfilePassword);
    ShowListOrSayNotCreated(created);
}

void UseOrViewProfile(int n, bool view)
{
    if (AnyTextFieldFocused()) {
        return;
    }
    if (n == g_currentProfile) {
        CloseAll();
        g_viewingOtherProfile = 0;
        ShowProfileWindow();
    } else if (view) {
        ViewOtherProfile(n);
    } else {
        OpenPasswordWindow(n);
    }
}

// The voice pack from 1..99 upward, wrapping at most three times; the first
// that exists is kept and loaded.
void LoadLoginVoicePack(int n)
{
    int pack = IsProfileIndex(n) ? GetProfileVoicePack(n) : g_settings.voicePack;
    if (pack < 1 || pack > kVoicePackLast) {
        pack = 1;
    }
    for (int wraps = 0; wraps < kVoicePackWraps;) {
        if (VoiceSetExists(pack)) {
            SetProfileVoicePack(n, pack);
            LoadVoiceSamples(pack);
            return;
        }
        pack += 1;
        if (pack > kVoicePackLast) {
            pack = 1;
            wraps += 1;
        }
    }
}

// The bindings the log-in falls back to for a player whose own are unusable.
struct Bindings {
    int32_t fire, left, right, up, down, rocket, pause, profile, spare;
    int32_t joyFire, joyRocket, joySpare, joyPause, joyProfile;
};
constexpr Bindings kFallbackBindings[2] = {
    {GK_SPACE, GK_LEFT, GK_RIGHT, GK_UP, GK_DOWN, GK_Z, GK_P, GK_TAB, GK_X, 1, 2, 4, 8, 16},
    {GK_N, GK_KP_4, GK_KP_6, GK_KP_8, GK_KP_2, GK_M, GK_P, GK_TAB, GK_RETURN, 1, 2, 4, 8, 16},
};

void UseFallbackBindings(int player)
{
    const Bindings& b = kFallbackBindings[player];
    Settings& s = g_settings;
    s.fireKey[player] = b.fire;
    s.leftKey[player] = b.left;
    s.rightKey[player] = b.right;
    s.upKey[player] = b.up;
    s.downKey[player] = b.down;
    s.rocketKey[player] = b.rocket;
    s.pauseKey[player] = b.pause;
    s.profileKey[player] = b.profile;
    s.spareKey[player] = b.spare;
    s.joyFireButton[player] = b.joyFire;
    s.joyRocketButton[player] = b.joyRocket;
    s.joySpareButton[player] = b.joySpare;
    s.joyPauseButton[player] = b.joyPause;
    s.joyProfileButton[player] = b.joyProfile;
}

// A settings copy made on another machine may name a joystick this one has
// not got, or bindings that clash: such a player gets the fallback bindings.
void CheckLoginBindings()
{
    if (g_joystickCount == 0 && g_settings.inputDevice[0] != INPUT_KEYBOARD) {
        g_settings.inputDevice[0] = INPUT_KEYBOARD;
        UseFallbackBindings(0);
    }
    for (int player = 0; player < 2; ++player) {
        ResolveInputConflicts(player);
        if (g_inputBindingsForProgram.inputConflict) {
            UseFallbackBindings(player);
        }
    }
}

void LogIn()
{
    GuiTextField* field = ClickedField(0);
    const char* typed = FieldText(field);
    if (typed[0] == '\0') {
        SayInClickedWindow("TYPE THE PASSWORD");
        return;
    }
    const int n = g_dialogsForProgram.loginProfile;
    if (!CheckProfilePassword(n, typed)) {
        g_savedGamePending = 0;
        EmptyField(field);
        WriteDebugLogF("Log-in to profile %d refused: wrong password\r\n", n);
        SayInClickedWindow("WRONG PASSWORD, TRY AGAIN");
        return;
    }
    g_currentProfile = n;
    // The copy keeps the live window mode, so the next W toggles from what
    // is on screen.
    if (PutProfileSettingsInForce(n)) {
        ApplyVideoSettings();
        CheckLoginBindings();
    }
    SaveSettings();
    if (IsEasyProfile(n)) {
        if (g_settings.difficulty != DIFFICULTY_EASY) {
            g_settings.difficulty = DIFFICULTY_EASY;
            g_session.hallOfFameTable = DIFFICULTY_EASY;
            g_settings.difficultyPace = 50;
        }
    } else if (g_settings.difficulty == DIFFICULTY_EASY) {
        g_settings.difficulty = DIFFICULTY_NORMAL;
        g_session.hallOfFameTable = DIFFICULTY_NORMAL;
        g_settings.difficultyPace = 60;
    }
    ValidateSettings(g_settings, "log-in", kLoginFallbacks);
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(g_settings.explosionSparks);
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    SetEffectsVolume(g_settings.effectVolume);
    SetSpeechVolume(g_settings.voiceVolume);
    if (g_settings.voiceMessages) {
        LoadLoginVoicePack(n);
    }
    g_frameDriverForProgram.welcomeVoicePlayed = 0;
    g_dialogsForProgram.startupLoginSlot = -1;
    WriteSetProFile();
    LoadPlaylist();
    g_frameDriverForProgram.nextSongMs = g_nowMs + kLoginSongDelayMs;
    ClearProfileRecord();
    g_savedGamePending = SavedGameExists(n) ? 1 : 0;
    CloseAll();
    g_viewingOtherProfile = 0;
    ShowProfileWindow();
}

void ApplyPreset(int preset)
{
    const Preset& p = kPresets[preset];
    Settings& s = g_settings;
    s.effectVolume = kPresetEffectVolume;
    s.musicVolume = kPresetMusicVolume;
    s.voiceVolume = kPresetVoiceVolume;
    s.reserved30 = 0;
    s.musicMode = MUSIC_SOURCE_MOD;
    s.reserved50 = 1;
    s.backgroundBrightness = kPresetBrightness;
    s.alienGfxBuffers = kPresetAlienGfxBuffers;
    s.reserved5c = p.reserved5c;
    s.collisionMode = p.collisionMode;
    s.starsAsPoints = p.starsAsPoints;
    s.reserved68 = p.reserved68;
    s.scrollingBorder = p.scrollingBorder;
    s.starCount = p.starCount;
    s.voiceMessages = p.voiceMessages;
    s.bulletIntensity = p.bulletIntensity;
    s.flareEffects = p.flareEffects;
    s.backgroundOn = p.backgroundOn;
    s.explosionSparks = p.explosionSparks;
    g_settingsForProgram.sparkBudget = p.sparkBudget;
    g_titleSettingsForProgram.restartNeeded = 1;
    CloseAll();
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    // Heard at once, and kept: the next start would otherwise offer the
    // presets again.
    SetEffectsVolume(s.effectVolume);
    SetSpeechVolume(s.voiceVolume);
    ApplyMusicVolume();
    SaveSettings();
    OpenCreateProfilePrompt();
}

void QuitCurrentGame()
{
    ResumeGame();
    PlayMinimizeSound();
    CloseAll();
    g_quitGameDialogOpen = 0;
    ReturnToTitle();
    g_demoExitGuard = 100;
    g_autoplay = 0;
}

void RetireFromGame()
{
    ResumeGame();
    PlayMinimizeSound();
    CloseAll();
    g_quitGameDialogOpen = 0;
    for (int frame = 0; frame < kRetireFrames; ++frame) {
        if (g_screenCallback) {
            g_screenCallback();
        }
        FlushAllDrawQueues();
        PresentFrame();
    }
    EndGame();
}

void QuitProgram()
{
    ApplyMusicVolume();
    SetEffectsVolume(g_settings.effectVolume);
    SayGoodbye();
    ResumeUnlessOnTitle();
    CloseAll();
    g_dialogsForProgram.quitProgramDialogOpen = 0;
    QuitToDesktop();
}

void ContinueGame(unsigned char& openFlag)
{
    ResumeUnlessOnTitle();
    PlayMinimizeSound();
    CloseAll();
    openFlag = 0;
}

// The start-up log-in gone without a log-in lets the welcome voice play.
void ReleaseWelcomeVoiceOnceLoginGone()
{
    if (g_dialogsForProgram.startupLoginSlot >= 0 &&
        !WindowAnswersWithButton(g_dialogsForProgram.startupLoginSlot, DLG_STARTUP_LOGIN_CANCEL)) {
        g_dialogsForProgram.startupLoginSlot = -1;
        g_frameDriverForProgram.welcomeVoicePlayed = 0;
    }
}

// Acts on id; false for an id that is not a dialog's (its window handles it).
bool Act(int id)
{
    if (id >= DLG_PRESET_FIRST && id < DLG_PRESET_FIRST + kPresetCount) {
        ApplyPreset(id - DLG_PRESET_FIRST);
        return true;
    }
    if (id >= DLG_RESET_FIRST && id < DLG_RESET_FIRST + kResetChoiceCount) {
        ApplyResetChoice(id - DLG_RESET_FIRST);
        return true;
    }
    // A row's buttons exist only for profiles; another window's button with
    // the same number is that window's.
    if (IsProfileIndex(id - DLG_USE_PROFILE_BASE)) {
        UseOrViewProfile(id - DLG_USE_PROFILE_BASE, false);
        return true;
    }
    if (IsProfileIndex(id - DLG_VIEW_PROFILE_BASE)) {
        UseOrViewProfile(id - DLG_VIEW_PROFILE_BASE, true);
        return true;
    }
    switch (id) {
        case DLG_CLOSE_WINDOW:
            CloseClickedWindow();
            return true;
        case DLG_STARTUP_LOGIN_CANCEL:
            CloseClickedWindow();
            g_frameDriverForProgram.welcomeVoicePlayed = 0;
            g_dialogsForProgram.startupLoginSlot = -1;
            return true;
        case DLG_CLOSE_ALL:
            CloseAllAndResume();
            return true;
        case DLG_CLOSE_PROFILE:
            LogOutProfile();  // which closes every window
            g_profileWindowOpen = 0;
            return true;
        case DLG_TOGGLE_DEFAULT_PROFILE:
            ToggleDefaultProfile();
            return true;
        case DLG_PLAYLIST:
            LaunchPlaylistEditor();
            return true;
        case DLG_RESET_MENU:
            CloseAll();
            OpenResetWindow();
            return true;
        case DLG_BACKUP_PROFILE:
            BackupProfile();
            return true;
        case DLG_RESTORE_PROFILE:
            CloseAll();
            OpenRestoreWarning();
            return true;
        case DLG_RESTORE_CONFIRM:
            RestoreProfile();
            return true;
        case DLG_CHANGE_NAME:
            CloseAll();
            OpenChangeNameWindow();
            return true;
        case DLG_CHANGE_NAME_OK:
            ChangeName();
            return true;
        case DLG_CHANGE_PASSWORD:
            CloseAll();
            OpenChangePasswordWindow();
            return true;
        case DLG_CHANGE_PASSWORD_OK:
            ChangePassword();
            return true;
        case DLG_QUIT_CURRENT_GAME:
            QuitCurrentGame();
            return true;
        case DLG_RETIRE:
            RetireFromGame();
            return true;
        case DLG_QUIT_TO_DESKTOP:
            QuitGameToDesktop();
            return true;
        case DLG_CONTINUE_GAME:
            ContinueGame(g_quitGameDialogOpen);
            return true;
        case DLG_QUIT_PROGRAM_YES:
            QuitProgram();
            return true;
        case DLG_QUIT_PROGRAM_NO:
            ContinueGame(g_dialogsForProgram.quitProgramDialogOpen);
            return true;
        case DLG_PRESETS_CLOSE:
        case DLG_CREATE_PROFILE_NO:
            PlayMinimizeSound();
            CloseAll();
            return true;
        case DLG_NEW_PROFILE:
        case DLG_CREATE_PROFILE_YES:
            OpenNewProfileWindow();
            return true;
        case DLG_CREATE_NORMAL_PROFILE:
            CreateNormalProfile();
            return true;
        case DLG_CREATE_EASY_PROFILE:
            KeepEasyProfileTexts();
            return true;
        case DLG_CONFIRM_EASY_PROFILE:
            CreateEasyProfile();
            return true;
        case DLG_LOGIN_OK:
            LogIn();
            return true;
        default:
            return false;
    }
}

}  // namespace

void DialogActions()
{
    ReleaseWelcomeVoiceOnceLoginGone();
    if (g_clickedButtonId == -1) {
        return;
    }
    if (Act(g_clickedButtonId)) {
        ForgetClick();
    }
    ReleaseWelcomeVoiceOnceLoginGone();
}

void ShowMessageBox(const char* text)
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 70, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, text ? text : "", 7);
    AddButton(kGuiCentre, 40, slot, DLG_CLOSE_ALL, " OK ", 5);
    SetDefaultButton(slot, DLG_CLOSE_ALL);
}

void ShowFailureBox(const char* text)
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 300, 70, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, text ? text : "", 7);
    AddButton(kGuiCentre, 40, slot, DLG_CLOSE_WINDOW, " OK ", 5);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

bool OpenWebPageForPlayer(const char* address)
{
    if (!OpenWebLinkAfterSavingHiscores(address)) {
        ShowFailureBox("NO WEB BROWSER OPENED THE PAGE");
        return false;
    }
    PauseSound();
    return true;
}

bool LaunchMusicPlayerForPlayer()
{
    if (!SysLaunchTuneloft()) {
        WriteDebugLogF("ERROR: Could not start the music player %s: %s\n", SysDataPath("tuneloft"), SysLastFailure());
        ShowFailureBox("THE MUSIC PLAYER COULD NOT START");
        return false;
    }
    PauseSound();
    SysMinimizeWindow();
    return true;
}

void OpenProfileList()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 450, 260, kSlidingFrame);
    g_dialogsForProgram.profileWindow = slot;
    if (slot >= 0) {
        g_profileWindowOpen = 1;
    }
    AddLabel(kGuiCentre, 20, slot, "USER PROFILES", 8);
    for (int j = 0; j < g_profileCount && j < kMaxProfiles; ++j) {
        const int y = 40 + 17 * j;
        // A damaged row cannot be logged into; the next new profile takes it.
        AddLabel(30, y, slot, IsDamagedProfile(j) ? "(DAMAGED)" : GetProfileName(j), 8);
        if (j == g_settings.defaultProfile) {
            AddLabel(20, y, slot, "*", 6);
        }
        AddButton(270, y - 4, slot, DLG_USE_PROFILE_BASE + j, j == g_currentProfile ? "  IN  USE  " : "USE PROFILE", 5);
        AddButton(374, y - 4, slot, DLG_VIEW_PROFILE_BASE + j, "VIEW", 5);
    }
    if (g_profileCount < kMaxProfiles || DamagedProfileRow() >= 0) {
        AddButton(27, 220, slot, DLG_NEW_PROFILE, "NEW", 5);
    }
    AddButton(363, 220, slot, DLG_CLOSE_WINDOW, "CLOSE", 5);
    SetDefaultButton(slot, DLG_CLOSE_WINDOW);
}

void OpenCreateProfilePrompt()
{
    const int slot = OpenGuiWindow(kGuiCentre, 225, 600, 150, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "CREATE A NEW PROFILE", 4);
    AddLabel(kGuiCentre, 35, slot, "DO YOU WANT TO CREATE A NEW PLAYER PROFILE ?", 3);
    AddLabel(kGuiCentre, 45, slot, "WITH THE PROFILE SYSTEM YOU CAN RECORD YOUR PROGRESS", 3);
    AddLabel(kGuiCentre, 55, slot, "AND OPEN UP LOCKS AND NEW FEATURES OF THE GAME", 3);
    AddLabel(kGuiCentre, 70, slot, "NB!! REMEMBER TO OPEN AND USE THE PROFILE AFTER YOU HAVE CREATED IT !", 2);
    AddLabel(kGuiCentre, 80, slot, "     PLEASE READ THE MANUAL FOR MORE INFO ON THE PROFILE SYSTEM !    ", 2);
    AddButton(30, 115, slot, DLG_CREATE_PROFILE_NO, "  NO  ", 3);
    AddButton(500, 115, slot, DLG_CREATE_PROFILE_YES, "  YES  ", 2);
    SetDefaultButton(slot, DLG_CREATE_PROFILE_YES);
}

void OpenQuitGameDialog()
{
    const int slot = OpenGuiWindow(kGuiCentre, kGuiCentre, 200, 140, kSlidingFrame);
    if (slot < 0) {
        return;
    }
    g_dialogsForProgram.quitGameWindow = slot;
    g_quitGameDialogOpen = 1;
    AddLabel(kGuiCentre, 20, slot, "QUIT GAME?", 4);
    AddButton(kGuiCentre, 40, slot, DLG_QUIT_CURRENT_GAME, "QUIT CURRENT GAME", 3);
    AddButton(kGuiCentre, 60, slot, DLG_RETIRE, "RETIRE FROM  GAME", 3);
    // The game runs on Linux: every way out (this button, the title's QUIT
    // window, the shop's save line) says DESKTOP where one might read WINDOWS.
    AddButton(kGuiCentre, 80, slot, DLG_QUIT_TO_DESKTOP, " QUIT TO DESKTOP ", 3);
    AddButton(kGuiCentre, 100, slot, DLG_CONTINUE_GAME, "  CONTINUE GAME  ", 3);
    SetDefaultButton(slot, DLG_QUIT_CURRENT_GAME);
    FocusButton(slot, DLG_QUIT_CURRENT_GAME);
}

bool OpenStartupLogin(int profile)
{
    if (!IsProfileIndex(profile)) {
        WriteDebugLogF("ERROR: The default profile %d is not among the %d loaded; no log-in is offered\n", profile,
                       g_profileCount);
        return false;
    }
    DisableGuiWindowInput();
    const int slot = OpenGuiWindow(kGuiCentre, 410, 450, 110, kSlidingFrame);
    if (slot < 0) {
        WriteDebugLog("ERROR: No window slot was free for the default profile's log-in\n");
        return false;
    }
    g_dialogsForProgram.loginProfile = profile;
    g_dialogsForProgram.startupLoginSlot = slot;
    AddLabel(30, 20, slot, "USE PROFILE : ", 12);
    AddLabel(150, 20, slot, GetProfileName(profile), 12);
    AddLabel(30, 40, slot, "PASSWORD :", 12);
    AddTextField(120, 40, slot, 15, 1, 3, 1);
    AddButton(24, 75, slot, DLG_LOGIN_OK, "OK", 5);
    AddButton(360, 75, slot, DLG_STARTUP_LOGIN_CANCEL, "CANCEL", 6);
    SetDefaultButton(slot, DLG_LOGIN_OK);
    return true;
}

void OpenPresetsWindow()
{
    const int slot = OpenGuiWindow(kGuiCentre, 220, 250, 160, kSlidingFrame);
    AddLabel(kGuiCentre, 20, slot, "PRESETS", 5);
    for (int n = 0; n < kPresetCount; ++n) {
        AddButton(kGuiCentre, 40 + 20 * n, slot, DLG_PRESET_FIRST + n, kPresets[n].text, 5);
    }
    AddButton(kGuiCentre, 125, slot, DLG_PRESETS_CLOSE, "  CLOSE  ", 6);
    SetDefaultButton(slot, DLG_PRESETS_CLOSE);
}

void RunPausedQuitDialogs()
{
    struct PauseDialog {
        unsigned char& open;
        int& slot;
        int answerId;  // a button only this window has
    };
    PauseDialog dialogs[] = {
        {g_dialogsForProgram.quitProgramDialogOpen, g_dialogsForProgram.quitProgramWindow, DLG_QUIT_PROGRAM_YES},
        {g_quitGameDialogOpen, g_dialogsForProgram.quitGameWindow, DLG_QUIT_CURRENT_GAME},
    };
    for (PauseDialog& d : dialogs) {
        if (!d.open && !WindowAnswersWithButton(d.slot, d.answerId)) {
            continue;
        }
        if (g_frameDriverForProgram.mouseMoved) {
            ClearButtonFocus();
        }
        if (SysKeyPressedOnce(GK_ESCAPE) || !d.open) {
            ResumeGame();
            PlayMinimizeSound();
            CloseAllGuiWindows();
            d.open = 0;
            g_mouseMode = 0;
            SysHideCursor();
        }
        ProcessWindowEvents();
    }
}

bool PauseWindowOpen()
{
    return g_dialogsForProgram.quitProgramDialogOpen || g_quitGameDialogOpen || g_profileWindowOpen;
}

bool CopyFileContents(const char* source, const char* destination)
{
    if (!source || !destination) {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!SysReadDiskFile(source, kProfileImageSize, bytes)) {
        WriteDebugLogF("Copy: %s cannot be read or is larger than a profile\r\n", source);
        return false;
    }
    static const uint8_t kNothing = 0;
    if (!SysWriteFileAtomic(destination, bytes.empty() ? &kNothing : bytes.data(), bytes.size())) {
        WriteDebugLogF("Copy: %s could not be written\r\n", destination);
        return false;
    }
    return true;
}
