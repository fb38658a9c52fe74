/*
 * Applies the profile window's edits to the logged-in profile and creates new profiles. Each edit
 * of the current profile makes its change in g_profileRecord between BeginProfileChange and
 * CommitProfileChange. Shield clearing and the hiscore rename happen only after the commit. The
 * reset choices form one table of button text, confirmation message, shield mask and change
 * function, indexed by the choice number. An easy profile is made in two steps:
 * KeepEasyProfileTexts keeps the typed texts in g_dialogsForProgram and opens the warning, then
 * CreateEasyProfile uses those kept texts and wipes them.
 */
#include "frontend/profileedits.h"

#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/timestamps.h"
#include "frontend/dialogs.h"
#include "frontend/dialogwindows.h"
#include "frontend/guiwindows.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/settingsfile.h"
#include "sound/effects.h"

#include <cstring>

namespace {

// A typed name shorter than this, counted up to kProfileNameSize bytes, returns early and leaves
// the rename window open.
constexpr int kMinNameLength = 2;

// ---- The reset choices
struct ResetChoice {
    const char* button;
    const char* message;
    int shieldMasks;  // shields cleared afterwards
    // Runs on g_profileRecord after BeginProfileChange has succeeded and before
    // CommitProfileChange.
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
    // The rest of the record keeps its values, so an all-reset profile still logs in with its old
    // name and password.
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

// Indexed by choice from 0 to kResetChoiceCount-1; neither ResetChoiceButton nor ApplyResetChoice
// checks the range. The button texts are space-padded to one common width. Every single-topic
// reset clears shield 16, secrets also clear 8 and bonus rounds also clear 4. RESET ALL passes a
// mask of 0, because ResetAll zeroes r.shields itself.
constexpr ResetChoice kResetChoices[kResetChoiceCount] = {
    {"RESET TIMETRIAL SCORES AND LOCKS", "TIMETRIAL SCORES AND LOCKS RESET", 16, ResetTimeTrial},
    {"         RESET  SECRETS         ", "SECRETS RESET", 8 | 16, ResetSecrets},
    {"       RESET  PERCENTAGES       ", "PERCENTAGE RESET", 16, ResetPercentages},
    {"       RESET BONUS ROUNDS       ", "BONUS ROUNDS RESET", 4 | 16, ResetBonusRounds},
    {"          RESET  TIMES          ", "FASTEST TIMES RESET", 16, ResetTimes},
    {"        RESET ALL SCORES        ", "ALL SCORES IS RESET", 16, ResetScores},
    {"           RESET  ALL           ", "PROFILE IS RESET", 0, ResetAll},
};

// The working record is cleared and every window closed before the list opens, and GUI input is
// disabled in between.
void ShowListAfterCreation()
{
    ClearProfileRecord();
    CloseAllWindows();
    DisableGuiWindowInput();
    OpenProfileList();
}

// A new profile needs both texts; the window stays to have them typed.
bool NewProfileTextsTyped()
{
    // Field 0 holds the name and field 1 the password; only emptiness is checked here, not length.
    if (FieldText(ClickedField(0))[0] != '\0' && FieldText(ClickedField(1))[0] != '\0') {
        return true;
    }
    WriteDebugLog("No profile created: a user name and a password must be typed\r\n");
    SayInClickedWindow("TYPE A USER NAME AND A PASSWORD");
    return false;
}

// created is CreateProfile's result. A negative value adds a failure box over the reopened list;
// any other value just shows the list.
void ShowListOrSayNotCreated(int created)
{
    ShowListAfterCreation();
    if (created < 0) {
        WriteDebugLog("ERROR: The new profile could not be created\n");
        ShowFailureBox("THE PROFILE COULD NOT BE CREATED");
    }
}

}  // namespace

const char* ResetChoiceButton(int choice) { return kResetChoices[choice].button; }

// The windows close first, so nothing further is shown when there is no valid current profile or
// the change cannot begin. Example: choice 1 runs ResetSecrets, commits, clears shields 8|16 and
// shows "SECRETS RESET".
void ApplyResetChoice(int choice)
{
    CloseAllWindows();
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

// Pressing on the default profile clears the default: default 3, current 3 gives -1. Otherwise the
// current profile becomes the default: default -1, current 5 gives 5. The sound plays and the
// windows close even without a valid profile.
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
    CloseAllWindows();
}

// The name is copied out of the field before the change begins. After the commit, every hiscore
// entry carrying the profile's id takes the new name. This happens only for a nonzero id and only
// when the tables decode. The confirmation shows even when the change could not begin.
void ChangeProfileName()
{
    GuiTextField* field = ClickedField(0);
    const char* name = FieldText(field);
    if (strnlen(name, kProfileNameSize) < kMinNameLength) {
        return;  // the window stays for a longer name
    }
    char typed[kProfileNameSize];
    CopyTypedText(typed, sizeof typed, name, kProfileNameSize - 1);
    const int n = g_currentProfile;
    if (IsProfileIndex(n) && BeginProfileChange(n)) {
        CopyTypedText(g_profileRecord.name, sizeof g_profileRecord.name, typed, kProfileNameSize - 1);
        // Read before the commit and used afterwards to find the profile's own hiscore entries.
        const int64_t id = g_profileRecord.profileId;
        CommitProfileChange(n);
        if (id != 0 && DecodeHiscores()) {
            for (int t = 0; t < kHiscoreTableCount; ++t) {
                HiscoreEntry* table = HiscoreTable(t);
                for (int e = 0; e < kHiscoreEntries; ++e) {
                    if (table[e].profileId == id) {
                        // Blank-padded as a typed hiscore name is.
                        std::memset(table[e].name, ' ', kHiscoreNameSize);
                        // At most kHiscoreNameSize bytes are copied, with no terminator. Example:
                        // a 5-letter name fills the first 5 bytes and leaves the rest as spaces.
                        std::memcpy(table[e].name, typed, strnlen(typed, kHiscoreNameSize));
                    }
                }
            }
            // Encoded and written once, after every table has been edited.
            EncodeHiscores();
            WriteHiscoreFile();
        }
    }
    CloseAllWindows();
    ShowMessageBox("USER NAME CHANGED");
}

// The old password is checked first. A wrong one closes the window with a message, even when the
// new field is empty. The whole kProfilePasswordSize buffer is copied into the record.
void ChangeProfilePassword()
{
    const int n = g_currentProfile;
    const char* old = FieldText(ClickedField(0));
    const char* fresh = FieldText(ClickedField(1));
    if (!CheckProfilePassword(n, old)) {
        CloseAllWindows();
        ShowMessageBox("INCORRECT PASSWORD !");
        return;
    }
    if (fresh[0] == '\0') {
        return;  // the window stays for a new password
    }
    char typed[kProfilePasswordSize];
    CopyTypedText(typed, sizeof typed, fresh, kProfilePasswordSize);
    CloseAllWindows();
    if (BeginProfileChange(n)) {
        std::memcpy(g_profileRecord.password, typed, sizeof typed);
        CommitProfileChange(n);
    }
    ShowMessageBox("PASSWORD IS NOW CHANGED");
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
    // The name is capped at kProfileNameSize-1 characters and the password at
    // kProfilePasswordSize, as in the rename and password paths.
    CopyTypedText(g_dialogsForProgram.newEasyProfileName, sizeof g_dialogsForProgram.newEasyProfileName,
                  FieldText(ClickedField(0)), kProfileNameSize - 1);
    CopyTypedText(g_dialogsForProgram.newEasyProfilePassword, sizeof g_dialogsForProgram.newEasyProfilePassword,
                  FieldText(ClickedField(1)), kProfilePasswordSize);
    CloseAllWindows();
    OpenEasyProfileWarning();
}

void CreateEasyProfile()
{
    // created stays -1 unless both kept texts are non-empty, and -1 brings up the failure box.
    int created = -1;
    if (g_dialogsForProgram.newEasyProfileName[0] != '\0' && g_dialogsForProgram.newEasyProfilePassword[0] != '\0') {
        created =
            CreateProfile(g_dialogsForProgram.newEasyProfileName, g_dialogsForProgram.newEasyProfilePassword, true);
    }
    // Zeroed on every path, so a second warning answer finds empty texts and creates nothing.
    std::memset(g_dialogsForProgram.newEasyProfileName, 0, sizeof g_dialogsForProgram.newEasyProfileName);
    std::memset(g_dialogsForProgram.newEasyProfilePassword, 0, sizeof g_dialogsForProgram.newEasyProfilePassword);
    ShowListOrSayNotCreated(created);
}
