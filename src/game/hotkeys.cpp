#include "game/hotkeys.h"

#include "bonus/bonuseffects.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/starfield.h"
#include "engine/timestamps.h"
#include "game/framedriver.h"
#include "game/hud.h"
#include "game/inputbindings.h"
#include "game/levelflow.h"
#include "game/newgame.h"
#include "game/videooptions.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/weapons.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kLastVoiceSetNumber = 99;
constexpr int kVoiceSearchRounds = 3;
constexpr int kMaxStars = 3000;
constexpr int kMinStars = 50;
constexpr int kStarStep = 10;
constexpr int kMaxVolume = 255;
constexpr int kBrightnessLowest = 40;
constexpr int kBrightnessHighest = 115;
constexpr int kBrightnessStep = 15;

bool ShiftHeld() { return SysKeyDown(GK_LSHIFT) || SysKeyDown(GK_RSHIFT); }
bool AltHeld() { return SysKeyDown(GK_ALT); }

void Message(const char* text) { ShowHotkeyMessage(text, kHotkeyMessageMs); }

template <typename... Args>
void MessageF(const char* format, Args... args)
{
    char text[kMessageSize];
    std::snprintf(text, sizeof text, format, args...);
    Message(text);
}

// An edge key: true once per press while usable. A key that is not usable
// counts as up, so it acts as soon as it becomes usable while held.
bool EdgeKey(int key, bool usable)
{
    if (!usable) {
        g_keyLatches[key] = 1;
        return false;
    }
    return SysKeyPressedOnce(key);
}

void LeaveDemo()
{
    g_frontEnd.returnToTitle();
    g_demoExitGuard = kDemoExitGuardFrames;
}

}  // namespace

void OfferQuitGame()
{
    g_frontEnd.closeAllGuiWindows();
    g_profileWindowOpen = 0;
    SysHideCursor();
    g_quitGameDialogOpen = 1;
    g_mouseMode = 1;
    PauseGame();
    g_frontEnd.openQuitGameDialog();
}

namespace {

void PauseOrLeaveDemo()
{
    if (DemoRunning()) {
        LeaveDemo();
    } else {
        PauseGame();
    }
}

void CycleBorder()
{
    g_settings.scrollingBorder = static_cast<uint8_t>((g_settings.scrollingBorder + 1) % 3);
    const float shade = g_settings.scrollingBorder == 2 ? 0.0f : 1.0f;
    for (SysTexture* border : {g_texBorderEasy, g_texBorder, g_texBorderHard, g_texBorderAce}) {
        SysSetTextureColour(border, shade, shade, shade, 1.0f);
    }
    PlayKeyClick();
    static constexpr const char* kTexts[] = {"BORDER : SCROLLING IS ON", "BORDER : SCROLLING IS OFF",
                                             "BORDER : BLACK BORDER"};
    Message(kTexts[g_settings.scrollingBorder]);
}

void CycleBrightness()
{
    const int b = g_settings.backgroundBrightness;
    const bool known = b >= kBrightnessLowest && b < kBrightnessHighest && (b - kBrightnessLowest) % kBrightnessStep == 0;
    g_settings.backgroundBrightness = known ? b + kBrightnessStep : kBrightnessLowest;
    PlayKeyClick();
    MessageF("BACKGROUND LIGHT : %d", (g_settings.backgroundBrightness - kBrightnessLowest) / kBrightnessStep + 1);
}

void ToggleBackground()
{
    g_settings.backgroundOn = g_settings.backgroundOn ? 0 : 1;
    PlayKeyClick();
    Message(g_settings.backgroundOn ? "BACKGROUND NEBULA ON" : "BACKGROUND NEBULA OFF");
}

void ToggleWindowed()
{
    const bool wasWindowed = g_settings.windowed != 0;
    g_settings.windowed = wasWindowed ? 0 : 1;
    SysSetFullscreen(wasWindowed);
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    PlayKeyClick();
    Message(g_settings.windowed ? "SCREEN MODE : WINDOWED" : "SCREEN MODE : FULLSCREEN");
}

void ChangeSparks(bool up)
{
    StepExplosionSparks(up);
    MessageF("MAX EXPLOSION SPARKS:%d", static_cast<int>(g_settings.explosionSparks));
}

void ChangeStars(int step)
{
    const float stars = std::isfinite(g_settings.starCount) ? g_settings.starCount : static_cast<float>(kMinStars);
    g_settings.starCount = std::clamp(stars + static_cast<float>(step), static_cast<float>(kMinStars),
                                      static_cast<float>(kMaxStars));
    MessageF("NUMBERS OF STARS : %d", static_cast<int>(g_settings.starCount));
}

int StepVolume(int32_t& volume, int step)
{
    volume = std::clamp(volume + step, 0, kMaxVolume);
    return static_cast<int>(static_cast<double>(volume) / 2.55);
}

void CycleBulletIntensity()
{
    const int now = std::min<int>(g_settings.bulletIntensity, 2);
    g_settings.bulletIntensity = static_cast<uint8_t>((now + 1) % 3);
    PlayKeyClick();
    ChooseAlienShotRoutine();
    static constexpr const char* kTexts[] = {"BULLET INTENSITY :NORMAL", "BULLET INTENSITY :BRIGHT",
                                             "BULLET INTENSITY :FLARE FX"};
    Message(kTexts[g_settings.bulletIntensity]);
}

void ToggleStarKind()
{
    g_settings.starsAsPoints = g_settings.starsAsPoints ? 0 : 1;
    ChooseStarRoutine(STARS_PLAY);
    PlayKeyClick();
    Message(g_settings.starsAsPoints ? "POINT STARS ON" : "FLARE STARS ON");
}

bool ProfileLookAllowed()
{
    return g_profileWindowOpen == 0 && static_cast<int64_t>(g_nowMs) > g_dialogDebounceMs && !DemoRunning();
}

// The profile keys act once per press, and a press while the look is not
// allowed is spent, not kept for later: a press held on past the window's
// opening, its closing or the pause after either must not open or close the
// window once more.
void ProfileInfoControl()
{
    Player& p = CurrentPlayer();
    if (!IsProfileInfo(g_session.currentPlayer)) {
        p.profileInfoLatch = 1;
        return;
    }
    const bool fresh = p.profileInfoLatch != 0;
    p.profileInfoLatch = 0;
    if (fresh && ProfileLookAllowed()) {
        ProfileLook();
    }
}

// The computer at the controls shows the strong weapons: a weaker one is
// swapped for one from the quad shot up to the laser beam.
void ArmAutopilot()
{
    Player& p = CurrentPlayer();
    if (g_autoplay && p.weapon < WEAPON_QUAD_SHOT) {
        p.weapon = static_cast<int16_t>(RandInt(3, 8));
    }
}

// The loading message shows while the voices load: one frame is drawn now.
void DrawLoadingFrame()
{
    if (g_screenCallback) {
        g_screenCallback();
    }
    FlushAllDrawQueues();
    PresentFrame();
}

// ---- The rows, examined in this order every frame.
constexpr int kEveryFrame = -1;  // a step with no key of its own
enum class Press : uint8_t { Edge, Held };
enum class Mods : uint8_t { Any, Neither, Shift, NoShift, Alt, NoAlt, AltAndShift };

bool ModifiersMatch(Mods mods, bool shift, bool alt)
{
    switch (mods) {
        case Mods::Neither:
            return !shift && !alt;
        case Mods::Shift:
            return shift;
        case Mods::NoShift:
            return !shift;
        case Mods::Alt:
            return alt;
        case Mods::NoAlt:
            return !alt;
        case Mods::AltAndShift:
            return alt && shift;
        default:
            return true;
    }
}

struct HotkeyRow {
    int key;  // GK_*, or kEveryFrame
    Press press;
    bool free;  // acts only while no player steers or fires with the key
    Mods mods;
    bool (*usable)();  // a further condition of an edge key; null for none
    void (*act)();
};

void EscapeRow()
{
    if (DemoRunning()) {
        LeaveDemo();
    } else {
        OfferQuitGame();
    }
}
void InterpolationRow()
{
    const char* text = CycleInterpolation();
    PlayKeyClick();
    Message(text);
}
// TAB acts once per press through its row's latch; like the profile
// control's, a press while the look is not allowed is spent.
void ProfileLookRow()
{
    if (ProfileLookAllowed()) {
        ProfileLook();
    }
}
void PauseControlRow()
{
    if (IsPauseGamePressed()) {
        PauseOrLeaveDemo();
    }
}
void VSyncRow()
{
    const char* text = ToggleVSync();
    PlayKeyClick();
    Message(text);
}
void ToggleFps()
{
    g_hudForProgram.showFps = g_hudForProgram.showFps ? 0 : 1;
    PlayKeyClick();
    Message(g_hudForProgram.showFps ? "SHOW FRAME RATE" : "HIDE FRAME RATE");
}
void ToggleFlares()
{
    g_settings.flareEffects = g_settings.flareEffects ? 0 : 1;
    PlayKeyClick();
    Message(g_settings.flareEffects ? "USE FLARE EFFECTS" : "NO FLARE EFFECTS");
}
void MusicSourceRow()
{
    CycleMusicSource();
    PlayKeyClick();
}
void ToggleVoice()
{
    g_settings.voiceMessages = g_settings.voiceMessages ? 0 : 1;
    PlayKeyClick();
    Message(g_settings.voiceMessages ? "VOICE ON" : "VOICE OFF");
}
void EffectVolumeDown()
{
    MessageF("EFFECT VOLUM : %d", StepVolume(g_settings.effectVolume, -1));
    SetEffectsVolume(g_settings.effectVolume);
}
void EffectVolumeUp()
{
    MessageF("EFFECT VOLUM : %d", StepVolume(g_settings.effectVolume, 1));
    SetEffectsVolume(g_settings.effectVolume);
}
void MusicVolumeDown()
{
    MessageF("MUSIC VOLUM : %d", StepVolume(g_settings.musicVolume, -1));
    ApplyMusicVolume();
}
void MusicVolumeUp()
{
    MessageF("MUSIC VOLUM : %d", StepVolume(g_settings.musicVolume, 1));
    ApplyMusicVolume();
}
void VoiceVolumeDown()
{
    MessageF("VOICE VOLUM : %d", StepVolume(g_settings.voiceVolume, -1));
    SetSpeechVolume(g_settings.voiceVolume);
}
void VoiceVolumeUp()
{
    MessageF("VOICE VOLUM : %d", StepVolume(g_settings.voiceVolume, 1));
    SetSpeechVolume(g_settings.voiceVolume);
}
bool NoWindowOpen() { return !g_frontEnd.anyGuiWindowOpen(); }

const HotkeyRow kHotkeyRows[] = {
    {kEveryFrame, Press::Edge, false, Mods::Any, nullptr, RestartMusicOnF6},
    {GK_ESCAPE, Press::Edge, false, Mods::Any, nullptr, EscapeRow},
    {GK_B, Press::Edge, true, Mods::Neither, nullptr, CycleBorder},
    {GK_B, Press::Edge, true, Mods::Shift, nullptr, CycleBrightness},
    {GK_B, Press::Edge, true, Mods::Alt, nullptr, ToggleBackground},
    {GK_W, Press::Edge, true, Mods::Any, nullptr, ToggleWindowed},
    {GK_S, Press::Edge, true, Mods::Any, nullptr, InterpolationRow},
    {GK_P, Press::Edge, false, Mods::Any, nullptr, PauseOrLeaveDemo},
    {kEveryFrame, Press::Edge, false, Mods::Any, nullptr, PauseControlRow},
    // ALT+TAB belongs to the desktop.
    {GK_TAB, Press::Edge, false, Mods::NoAlt, nullptr, ProfileLookRow},
    {kEveryFrame, Press::Edge, false, Mods::Any, nullptr, ProfileInfoControl},
    {GK_V, Press::Edge, true, Mods::Alt, nullptr, VSyncRow},
    {GK_V, Press::Edge, true, Mods::NoAlt, nullptr, NextVoiceSet},
    {GK_E, Press::Held, true, Mods::NoShift, nullptr, [] { ChangeSparks(true); }},
    {GK_E, Press::Held, true, Mods::Shift, nullptr, [] { ChangeSparks(false); }},
    {GK_N, Press::Held, true, Mods::NoShift, nullptr, [] { ChangeStars(kStarStep); }},
    {GK_N, Press::Held, true, Mods::Shift, nullptr, [] { ChangeStars(-kStarStep); }},
    {GK_F, Press::Edge, true, Mods::AltAndShift, NoWindowOpen, ToggleFps},
    {GK_F, Press::Edge, true, Mods::Neither, NoWindowOpen, ToggleFlares},
    {GK_I, Press::Edge, true, Mods::Any, nullptr, CycleBulletIntensity},
    {GK_Z, Press::Edge, true, Mods::Any, nullptr, ToggleStarKind},
    {kEveryFrame, Press::Edge, false, Mods::Any, nullptr, ArmAutopilot},
    {GK_M, Press::Edge, true, Mods::Any, nullptr, MusicSourceRow},
    {GK_U, Press::Edge, true, Mods::Any, nullptr, ToggleVoice},
    {GK_PAGEDOWN, Press::Held, true, Mods::Any, nullptr, EffectVolumeDown},
    {GK_PAGEUP, Press::Held, true, Mods::Any, nullptr, EffectVolumeUp},
    {GK_KP_MINUS, Press::Held, true, Mods::Any, nullptr, MusicVolumeDown},
    {GK_KP_PLUS, Press::Held, true, Mods::Any, nullptr, MusicVolumeUp},
    // Restarting the song every frame while held would never let it play.
    {GK_KP_MULTIPLY, Press::Edge, true, Mods::Any, nullptr, PlayMusicForScene},
    {GK_END, Press::Held, true, Mods::Any, nullptr, VoiceVolumeDown},
    {GK_HOME, Press::Held, true, Mods::Any, nullptr, VoiceVolumeUp},
};

}  // namespace

// Every press searches its three rounds afresh, with no count of wraps kept from a press that found
// nothing: a voice set put into the data folder after such a press is found by the next one.
int FindNextVoiceSet(int current)
{
    int n = std::clamp(current, 0, kLastVoiceSetNumber) + 1;
    for (int rounds = 0; rounds < kVoiceSearchRounds;) {
        if (VoiceSetExists(n)) {
            return n;
        }
        if (n >= kLastVoiceSetNumber) {
            n = 1;
            ++rounds;
        } else {
            ++n;
        }
    }
    return 0;
}

void NextVoiceSet()
{
    g_settings.voiceMessages = 1;
    ClearSpeechQueue();
    const bool profileSet = IsProfileIndex(g_currentProfile) &&
                            (g_session.gameMode == MODE_ONE_PLAYER || g_session.gameMode == MODE_TIME_TRIAL) &&
                            !DemoRunning();
    const int current = profileSet ? GetProfileVoicePack(g_currentProfile) : g_settings.voicePack;
    const int next = FindNextVoiceSet(current);
    if (next == 0) {
        return;
    }
    if (profileSet) {
        SetProfileVoicePack(g_currentProfile, next);
    } else {
        g_settings.voicePack = next;
    }
    char text[kMessageSize];
    std::snprintf(text, sizeof text, "*  L O A D I N G   V O I C E  *  :%d", next);
    ShowCentreMessage(text, kVoiceLoadingMessageStyle, kVoiceLoadingMessageMs);
    DrawLoadingFrame();
    LoadVoiceSamples(next);
    if (g_voiceSamples[VOICE_GETREADY] != 0) {
        PlaySpeechSample(g_voiceSamples[VOICE_GETREADY], -1, 255, 0.0f);
    }
}

void ProfileLook()
{
    const int n = g_currentProfile;
    const bool twoPlayers =
        g_session.gameMode == MODE_TWO_PLAYERS_TURNS || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER;
    if (!IsProfileIndex(n) || twoPlayers) {
        return;
    }
    const Player& p = CurrentPlayer();
    const bool onePlayer = g_session.gameMode == MODE_ONE_PLAYER;
    // The window shows the game so far: one write of the file for all of it.
    HoldProfileWrites(n);
    if (onePlayer) {
        RecordProfileHighScore(n, p.score);
    }
    RecordProfileStormScore(n, p.stormScore);
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        RecordProfileTimeTrialScore(n, p.score);
    }
    AddProfileBonusLevels(n, g_session.perfectBonusLevels, g_session.bonusLevelsPlayed);
    CheckBonusLevelShield(n);
    if (onePlayer) {
        RecordProfileLevelTime(n, g_timestampsForGame.fastestLevelTime);
        RecordProfileStormTime(n, g_timestampsForGame.fastestMeteorStormTime);
    }
    AddProfileShotsFired(n, g_session.shotsFiredTotal);
    g_session.shotsFiredTotal = 0;
    AddProfileHits(n, g_session.aliensKilled);
    g_session.aliensKilled = 0;
    if (onePlayer) {
        RecordProfileLevelReached(n, p.level);
        AddProfileLevelsPlayed(n, g_levelFlowForGame.levelsPlayedThisGame);
        g_levelFlowForGame.levelsPlayedThisGame = 0;
        RecordProfileRank(n, p.rank);
    }
    RecordProfileMoney(n, g_bonusForGame.mostMoneyThisGame);
    WriteHeldProfile();
    // The press that opens the window is spent on both ways it can be bound,
    // TAB and the player's profile control, which are the same key by
    // default: it does not close the window again.
    g_keyLatches[GK_TAB] = 0;
    CurrentPlayer().profileInfoLatch = 0;
    g_profileWindowOpen = 1;
    PauseGame();
    g_viewingOtherProfile = 0;
    g_frontEnd.openProfileWindow(true);
    g_dialogDebounceMs = static_cast<int>(g_nowMs) + kProfileLookDebounceMs;
}

void HandleOptionHotkeys()
{
    const bool shift = ShiftHeld();
    const bool alt = AltHeld();
    // Rows of one key share its latch: the key's press is read once a frame.
    std::array<int8_t, kGameKeyCount> pressed;
    pressed.fill(-1);
    for (const HotkeyRow& row : kHotkeyRows) {
        if (row.key == kEveryFrame) {
            row.act();
            continue;
        }
        bool down = false;
        if (row.press == Press::Held) {
            down = (!row.free || IsHotkeyFree(row.key)) && SysKeyDown(row.key);
        } else {
            int8_t& edge = pressed[static_cast<size_t>(row.key)];
            if (edge < 0) {
                const bool usable = (!row.free || IsHotkeyFree(row.key)) && (!row.usable || row.usable());
                edge = EdgeKey(row.key, usable) ? 1 : 0;
            }
            down = edge == 1;
        }
        if (down && ModifiersMatch(row.mods, shift, alt)) {
            row.act();
        }
    }
}
