/*
 * Applies the title's setting controls: each frame the clicked menu id and the hot keys in
 * TitleKeys are matched against the controls page's arrows and buttons, and each match changes a
 * field of g_settings and pushes it on (volumes, star routine, border shade, screen mode). Most
 * actions end in SettingShown, which keeps the attract cycle on page 3 and locks the title's
 * input. The volume and star-count fine steps end in FineStep instead, whose 50 ms lock lets a
 * held button repeat. The button loop also takes the menu press after acting. A change of the
 * alien graphics buffers arms the restart notice kept in g_titleSettingsForProgram.
 */
#include "frontend/titlesettings.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/starfield.h"
#include "engine/weblinks.h"
#include "frontend/attractcycle.h"
#include "frontend/guiwindows.h"
#include "frontend/inputconfig.h"
#include "frontend/launches.h"
#include "frontend/menubuttons.h"
#include "frontend/titlekeys.h"
#include "game/hotkeys.h"
#include "game/inputbindings.h"
#include "game/videooptions.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/settingsfile.h"
#include "platform/input.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdio>

TitleSettingsForProgram g_titleSettingsForProgram{};
// Both fields go back to 0: no restart pending and no notice time.
void ResetTitleSettingsForProgram() { g_titleSettingsForProgram = TitleSettingsForProgram{}; }

namespace {

// Lock after a fine step; being this short is what lets a held arrow repeat about twenty times a
// second.
constexpr uint32_t kStepLockMs = 50;
// Lock after an alien-buffer step, a little longer than a fine step.
constexpr uint32_t kBufferLockMs = 62;
// Page 5 stays up 50 s while the online hall of fame opens in the browser.
constexpr uint32_t kOnlineHallMs = 50000;

// The restart notice shows for 10 s after the last alien-buffer change.
constexpr uint32_t kRestartNoticeMs = 10000;

// StepBrightness cycles through these in a ring, so 115 stepped up gives 40 and 40 stepped down
// gives 115.
constexpr int kBrightnessSteps[6] = {40, 55, 70, 85, 100, 115};

// The current profile's copy is updated before the settings are written out.
void SaveSettingsOfProfile()
{
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
}

// A fine step: 50 ms, and a held button steps again.
void FineStep()
{
    ShowAttractPage(3, kPageLongMs);
    LockTitleInput(kStepLockMs);
    // Marking the left button up lets a held click count as a new press once the short lock ends.
    g_mouseLeftUp = 1;
}

// The clicked id's offset from firstId picks the action: 0 off, 1 down by 4, 2 up by 4, 3 full
// (255), all kept in 0..255. For example 2 stepped down gives 0, and 253 stepped up gives 255. Any
// other offset returns before apply, so the sound volume is set only after a real change.
void StepVolume(int32_t& volume, int firstId, void (*apply)())
{
    const int step = g_guiWindowsForProgram.menuClickedId - firstId;
    switch (step) {
        case 0:
            volume = 0;
            SettingShown();
            break;
        case 1:
            volume = std::max(0, volume - 4);
            FineStep();
            break;
        case 2:
            volume = std::min(255, volume + 4);
            FineStep();
            break;
        case 3:
            volume = 255;
            SettingShown();
            break;
        default:
            return;
    }
    apply();
}

void ApplyEffects() { SetEffectsVolume(g_settings.effectVolume); }
void ApplySpeech() { SetSpeechVolume(g_settings.voiceVolume); }

void ToggleStarStyle()
{
    g_settings.starsAsPoints = g_settings.starsAsPoints ? 0 : 1;
    // The star routine is chosen again so the new drawing style is used from the next frame.
    ChooseStarRoutine(STARS_SETTING_CHANGED);
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
}

// Steps within 0..3. With a profile loaded, a step down that reaches 0 is lifted back to 1 with
// the normal pace, so going down from 1 leaves 1 and plays no click. The click sounds only when
// the value really moved.
void StepDifficulty(bool up)
{
    const int before = g_settings.difficulty;
    g_settings.difficulty = std::clamp(before + (up ? 1 : -1), 0, 3);
    g_session.hallOfFameTable = g_settings.difficulty;
    // A profile plays the difficulty it was made for: NORMAL at the least.
    if (!up && g_settings.difficulty == 0 && g_currentProfile != -1) {
        g_settings.difficulty = 1;
        g_session.hallOfFameTable = 1;
        g_settings.difficultyPace = kNormalPace;
    }
    if (g_settings.difficulty != before) {
        PlayKeyClick();
    }
}

}  // namespace

void SettingShown(uint32_t pageMs, uint32_t lockMs)
{
    ShowAttractPage(3, pageMs);
    LockTitleInput(lockMs);
}

void CycleBorderFromTitle()
{
    // Cycles 0, 1, 2, 0; at 2 the border textures are tinted black, otherwise they draw in full
    // colour. Textures not loaded are skipped.
    g_settings.scrollingBorder = static_cast<uint8_t>((g_settings.scrollingBorder + 1) % 3);
    const float shade = g_settings.scrollingBorder == 2 ? 0.0f : 1.0f;
    for (SysTexture* border : {g_texBorderEasy, g_texBorder, g_texBorderHard, g_texBorderAce}) {
        if (border) {
            SysSetTextureColour(border, shade, shade, shade, 1.0f);
        }
    }
    PlayKeyClick();
}

void StepBrightness(bool up)
{
    int index = -1;
    // A value not on the list resets to 40 whatever the direction.
    for (int i = 0; i < 6; ++i) {
        if (kBrightnessSteps[i] == g_settings.backgroundBrightness) {
            index = i;
        }
    }
    if (index < 0) {
        g_settings.backgroundBrightness = kBrightnessSteps[0];
    } else {
        // Adding 5 modulo 6 is one step back: index 0 down gives index 5 (115).
        g_settings.backgroundBrightness = kBrightnessSteps[(index + (up ? 1 : 5)) % 6];
    }
    PlayKeyClick();
}

void ToggleBackgroundFromTitle()
{
    g_settings.backgroundOn = g_settings.backgroundOn ? 0 : 1;
    PlayKeyClick();
}

// Every block is tested on its own, so a click and a key in the same frame can both act. The
// volume groups are matched by id range and handed to StepVolume.
void RunSettingArrows(const TitleKeys& k)
{
    const int id = g_guiWindowsForProgram.menuClickedId;
    if (id == MENU_DIFFICULTY_DOWN || id == MENU_DIFFICULTY_UP) {
        StepDifficulty(id == MENU_DIFFICULTY_UP);
        SettingShown();
    }
    if (id == MENU_MUSIC_SOURCE_DOWN || id == MENU_MUSIC_SOURCE_UP) {
        CycleMusicSource();
        PlayKeyClick();
        SettingShown();
    }
    if (MenuClickedIn(MENU_MUSIC_OFF, MENU_MUSIC_MAX)) {
        StepVolume(g_settings.musicVolume, MENU_MUSIC_OFF, ApplyMusicVolume);
    }
    if (MenuClickedIn(MENU_EFFECTS_OFF, MENU_EFFECTS_MAX)) {
        StepVolume(g_settings.effectVolume, MENU_EFFECTS_OFF, ApplyEffects);
    }
    if (MenuClickedIn(MENU_SPEECH_OFF, MENU_SPEECH_MAX)) {
        StepVolume(g_settings.voiceVolume, MENU_SPEECH_OFF, ApplySpeech);
    }
    if (id == MENU_VOICES_DOWN || id == MENU_VOICES_UP) {
        g_settings.voiceMessages = g_settings.voiceMessages ? 0 : 1;
        PlayKeyClick();
        SettingShown();
    }
    if (id == MENU_BORDER_DOWN || id == MENU_BORDER_UP) {
        CycleBorderFromTitle();
        SettingShown();
    }
    if (id == MENU_BACKGROUND_DOWN || id == MENU_BACKGROUND_UP) {
        ToggleBackgroundFromTitle();
        SettingShown();
    }
    if (id == MENU_BRIGHTNESS_DOWN || id == MENU_BRIGHTNESS_UP) {
        StepBrightness(id == MENU_BRIGHTNESS_UP);
        SettingShown();
    }
    if (id == MENU_STARS_DOWN) {
        // Star count moves by 25 within 50..3000.
        g_settings.starCount = std::max(50.0f, g_settings.starCount - 25.0f);
        FineStep();
    }
    if (id == MENU_STARS_UP) {
        g_settings.starCount = std::min(3000.0f, g_settings.starCount + 25.0f);
        FineStep();
    }
    // Collision mode flips between 0 and 3; the click sound plays only when the C key did it.
    if (id == MENU_COLLISION_DOWN || id == MENU_COLLISION_UP || k.c) {
        g_settings.collisionMode = g_settings.collisionMode == 0 ? 3 : 0;
        if (k.c) {
            PlayKeyClick();
        }
        SettingShown();
    }
    // F acts only without Alt or Shift.
    if (id == MENU_FLARES_DOWN || id == MENU_FLARES_UP || (k.f && !k.alt && !k.shift)) {
        g_settings.flareEffects = g_settings.flareEffects ? 0 : 1;
        PlayKeyClick();
        SettingShown();
    }
    if (id == MENU_BULLETS_DOWN || id == MENU_BULLETS_UP || k.i) {
        // Bullet intensity cycles 0, 1, 2, 0.
        g_settings.bulletIntensity = static_cast<uint8_t>((g_settings.bulletIntensity + 1) % 3);
        PlayKeyClick();
        SettingShown();
    }
    // Z or either arrow; here the page shows for the short time and the ordinary title lock
    // follows.
    if (id == MENU_STAR_STYLE_DOWN || id == MENU_STAR_STYLE_UP || k.z) {
        ToggleStarStyle();
        LockTitleInput(kTitleLockMs);
    }
    if (id == MENU_ALIEN_BUFFERS_DOWN || id == MENU_ALIEN_BUFFERS_UP) {
        const int step = id == MENU_ALIEN_BUFFERS_UP ? 1 : -1;
        // Buffers step by 1 within 5..100.
        g_settings.alienGfxBuffers = std::clamp(g_settings.alienGfxBuffers + step, 5, 100);
        ShowAttractPage(3, kPageLongMs);
        LockTitleInput(kBufferLockMs);
        // The notice runs 10 s from now on the title clock; restartNeeded stays set.
        g_titleSettingsForProgram.restartNoticeUntil = TitleClockMs() + static_cast<int>(kRestartNoticeMs);
        g_titleSettingsForProgram.restartNeeded = 1;
        PlayKeyClick();
    }
}

void StepSparks(bool up)
{
    StepExplosionSparks(up);
    ShowAttractPage(3, kPageShortMs);
}

// The difficulty must be a valid index into kDifficultyPaces; the hall-of-fame table and the pace
// follow it.
void ChooseDifficulty(int difficulty)
{
    g_settings.difficulty = difficulty;
    g_session.hallOfFameTable = difficulty;
    g_settings.difficultyPace = kDifficultyPaces[difficulty];
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
}

// The page and the click come before the load, so they are in effect while the loading frame is
// drawn.
void NextVoicePack()
{
    ShowAttractPage(3, kPageShortMs);
    PlayKeyClick();
    // The in-play path: the search, the loading message and one whole frame
    // drawn and presented with it before the set loads.
    NextVoiceSet();
}

namespace {

void CycleRenderer()
{
    // The renderer index runs 1..6: one past 6 wraps to 1. The new choice is saved at once.
    const int next = ValidRendererIndex(g_settings.renderer) + 1;
    g_settings.renderer = static_cast<uint8_t>(next > 6 ? 1 : next);
    SaveSettingsOfProfile();
}

void ToggleSongOrder()
{
    g_settings.songsRandom = g_settings.songsRandom ? 0 : 1;
    SaveSettingsOfProfile();
    BuildMainMenu();  // the item names the other order now
}

void ToggleWindowed()
{
    const bool wasWindowed = g_settings.windowed != 0;
    g_settings.windowed = wasWindowed ? 0 : 1;
    // The old windowed state is passed, so leaving windowed mode asks for fullscreen.
    SysSetFullscreen(wasWindowed);
    SaveSettingsOfProfile();
}

void ToggleVSyncSetting() { ToggleVSync(); }
void CycleInterpolationSetting() { CycleInterpolation(); }

// The setting buttons that act once per press: each clicks, shows the
// controls page with the lock as every setting action does, and takes the
// press so that a held button does not act again. A key of its own acts as
// the button.
struct SettingButton {
    int id;
    void (*act)();
    // A pointer to the TitleKeys member whose key also triggers the button.
    bool TitleKeys::* key;  // null: the button alone
};
// Only the screen-mode button has a key of its own (W).
constexpr SettingButton kSettingButtons[] = {
    {MENU_CYCLE_RENDERER, CycleRenderer, nullptr},
    {MENU_TOGGLE_VSYNC, ToggleVSyncSetting, nullptr},
    {MENU_CYCLE_INTERPOLATION, CycleInterpolationSetting, nullptr},
    {MENU_SONG_ORDER, ToggleSongOrder, nullptr},
    {MENU_TOGGLE_SCREEN, ToggleWindowed, &TitleKeys::w},
};

}  // namespace

void RunSettingButtons(const TitleKeys& k)
{
    // F9 or the config button opens the input screen at its top row and returns, so no other
    // button acts that frame.
    if (MenuClicked(MENU_CONFIG) || k.f9) {
        g_inputConfigForProgram.cursorRow = 0;
        g_gameState = GS_INPUT_CONFIG;
        ConsumeMenuPress();
        return;
    }
    for (const SettingButton& b : kSettingButtons) {
        // k.*b.key reads that button's key flag out of this frame's keys.
        if (MenuClicked(b.id) || (b.key != nullptr && k.*b.key)) {
            b.act();
            PlayKeyClick();
            SettingShown();
            ConsumeMenuPress();
        }
    }
    // T without Alt swaps the two players' inputs; the click sound is added only for the key.
    if (MenuClicked(MENU_TOGGLE_INPUT) || (k.t && !k.alt)) {
        SwapPlayerInputs();
        if (k.t) {
            PlayKeyClick();
        }
        SettingShown();
        ConsumeMenuPress();
    }
    // Closes the GUI windows, holds page 5 for 50 s and opens the hall-of-fame link in the
    // browser.
    if (MenuClicked(MENU_ONLINE_HALL_OF_FAME)) {
        PlayMinimizeSound();
        CloseAllGuiWindows();
        ShowAttractPage(5, kOnlineHallMs);
        LockTitleInput(kTitleLockMs);
        OpenWebPageForPlayer(WebLinkAddress(WEBLINK_HALL_OF_FAME));
        ConsumeMenuPress();
    }
}
