/*
 * Loads, checks, resets and saves the global settings record g_settings as a fixed-size byte image
 * in the user's settings file. LoadSettings probes the path with CheckUserFile, reads the bytes
 * and copies the first kSettingsImageSize of them over g_settings. A missing, short, unreadable or
 * wrong-version file instead gets ResetSettingsToDefaults; a usable file then goes through
 * ValidateSettings, which uses a FieldChecker to replace each out-of-range field with its
 * fallback. Both paths finish by pushing the volumes, the alien gfx limit and the spark budget
 * into g_settingsForProgram. SaveSettings writes the record over the existing file's first bytes,
 * so any bytes beyond the record are kept.
 */
#include "persist/settingsfile.h"

#include "core/session.h"
#include "engine/debuglog.h"
#include "persist/fieldchecker.h"
#include "persist/userfiles.h"
#include "platform/files.h"
#include "platform/window.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// ValidateSettings uses this as the upper bound of alienGfxBuffers, so a file value above it is
// replaced by 5.
constexpr int kMaxAlienGfxBuffers = 100;  // the options menu's ceiling

// Defaults of the per-player arrays, players 1 and 2.
struct PlayerDefaults {
    int32_t inputDevice, fireKey, leftKey, rightKey, upKey, downKey, rocketKey, spareKey;
    int32_t pauseKey, profileKey;
    int32_t joyFireButton, joyRocketButton, joySpareButton, joyPauseButton, joyProfileButton;
};
// Indexed by player, 0 or 1. ResetSettingsToDefaults and the PerPlayer fallbacks both read this
// table, so changing an entry moves the reset value and the replacement for a bad file value
// together.
constexpr PlayerDefaults kPlayerDefaults[2] = {
    // keyboard: left CTRL, cursor keys, left SHIFT, X, P, TAB
    {INPUT_KEYBOARD, 9, 0, 3, 1, 2, 5, 48, 40, 23, 1, 2, 4, 8, 16},
    // keyboard: right CTRL, keypad 4 6 8 2, right SHIFT, RETURN, P, TAB
    {INPUT_KEYBOARD, 8, 65, 67, 69, 63, 6, 7, 40, 23, 1, 2, 4, 8, 16},
};

// False when GameUserPath cannot build the path into out. LoadSettings then uses the defaults, and
// SaveSettings returns false without writing.
bool SettingsPath(char* out, unsigned size) { return GameUserPath(out, size, kSettingsFileName); }

// Entries for players 1 and 2; entries 2 and 3 are unused and kept.
template <typename Ok>
void PerPlayer(FieldChecker& c, const char* name, int32_t (&values)[4], Ok ok, int32_t PlayerDefaults::*fallback)
{
    for (int p = 0; p < 2; ++p) {
        char label[48];
        // Builds labels such as "fireKey[1]", so the log line names the player as well as the
        // field.
        std::snprintf(label, sizeof label, "%s[%d]", name, p);
        // fallback is a member pointer, so this one helper picks the matching field of each
        // player's defaults. For example, with &PlayerDefaults::leftKey a bad leftKey[1] becomes
        // 65.
        c.Check(label, values[p], ok, kPlayerDefaults[p].*fallback);
    }
}

bool IsGameKey(int32_t key) { return key >= 0 && key <= 99; }
bool IsButtonMask(int32_t mask) { return mask != 0; }  // a zero mask could never be pressed
bool IsDevice(int32_t device) { return device >= INPUT_KEYBOARD && device <= INPUT_JOYSTICK_2; }

// Accepts only 40, 55, 70, 85, 100 and 115. For example, 60 fails because (60 - 40) % 15 is 5.
bool IsBrightness(int32_t value) { return value >= 40 && value <= 115 && (value - 40) % 15 == 0; }

}  // namespace

int SparkBudgetForSparks(float explosionSparks)
{
    int sparks = 0;
    // Values outside plus or minus 1e9, and NaN (every comparison with it is false), give 0 before
    // halving and so end at the floor of 5. For example, 20.0 gives 10, 9.0 gives 4 and then 5,
    // and 31.9 truncates to 31 and gives 15.
    if (explosionSparks >= -1.0e9f && explosionSparks <= 1.0e9f) {
        sparks = static_cast<int>(explosionSparks);  // truncates toward zero
    }
    const int half = sparks >> 1;
    return half < 5 ? 5 : half;
}

void StepExplosionSparks(bool up)
{
    constexpr float kStep = 2.0f;
    float& sparks = g_settings.explosionSparks;
    // Each direction clamps only against its own bound. At 9, up gives 11 and down gives max(10,
    // 7) = 10; at 200, up gives min(150, 202) = 150 and down gives 198.
    sparks = up ? std::min(kMaxSparksOption, sparks + kStep) : std::max(kMinSparksOption, sparks - kStep);
    // Recomputed here so that g_settingsForProgram always matches the edited setting.
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(sparks);
}

void ResetSettingsToDefaults()
{
    Settings& s = g_settings;
    s.flareEffects = 1;
    s.scrollingBorder = 0;
    s.reserved30 = 0;
    s.musicMode = MUSIC_SOURCE_MP3;
    s.musicVolume = kDefaultMusicVolume;
    s.effectVolume = kDefaultEffectVolume;
    s.difficultyPace = kNormalPace;
    s.starCount = 600.0f;
    s.reserved50 = 1;
    s.vsyncOff = 0;
    s.interpolation = 0;
    s.voiceMessages = 1;
    s.reserved5c = 0;
    s.collisionMode = 3;
    s.starsAsPoints = 1;
    s.reserved68 = 1;
    s.bulletIntensity = 0;
    s.totalPlayTime = 0;
    for (int p = 0; p < 2; ++p) {
        const PlayerDefaults& d = kPlayerDefaults[p];
        s.inputDevice[p] = d.inputDevice;
        s.fireKey[p] = d.fireKey;
        s.leftKey[p] = d.leftKey;
        s.rightKey[p] = d.rightKey;
        s.upKey[p] = d.upKey;
        s.downKey[p] = d.downKey;
        s.rocketKey[p] = d.rocketKey;
        s.spareKey[p] = d.spareKey;
        s.pauseKey[p] = d.pauseKey;
        s.profileKey[p] = d.profileKey;
        s.joyFireButton[p] = d.joyFireButton;
        s.joyRocketButton[p] = d.joyRocketButton;
        s.joySpareButton[p] = d.joySpareButton;
        s.joyPauseButton[p] = d.joyPauseButton;
        s.joyProfileButton[p] = d.joyProfileButton;
    }
    s.difficulty = 1;
    s.backgroundOn = 0;
    s.backgroundBrightness = 55;
    s.explosionSparks = 20.0f;
    s.defaultProfile = -1;
    s.voicePack = 1;
    s.voiceVolume = kDefaultVoiceVolume;
    s.formatVersion = kSettingsFormatVersion;
    std::memset(s.reserved14c, 0, sizeof s.reserved14c);
    s.reserved15c = 0;
    s.alienGfxBuffers = 5;
    // Each offset becomes an index into texts relative to the first offset, and that string's
    // first byte is zeroed, which empties it; the rest of each buffer is left as it was.
    for (size_t offset : kSettingsTextOffsets) {
        s.texts[offset - kSettingsTextOffsets[0]] = '\0';
    }
    s.reserved5f1 = 1;
    s.renderer = 1;
    s.songsRandom = 1;
    s.windowed = 1;
    s.reserved5f6 = 0;

    // Called after every field above is set, so anything it reads from g_settings sees the
    // defaults.
    ApplyDifficultyParameters();
    // 10 equals SparkBudgetForSparks(20.0f), the default set above. LoadSettings clears
    // showPresets again whenever a file was usable.
    g_settingsForProgram.sparkBudget = 10;
    g_settingsForProgram.showPresets = 1;
}

int ValidateSettings(Settings& s, const char* origin, const SettingsFallbacks& fallbacks)
{
    // A null origin is logged as "settings".
    FieldChecker c("Settings", origin ? origin : "settings");
    c.Range("flareEffects", s.flareEffects, 0, 1, 1);
    c.Range<uint8_t>("scrollingBorder", s.scrollingBorder, 0, 2, 0);
    c.Range<uint8_t>("musicMode", s.musicMode, MUSIC_SOURCE_MOD, MUSIC_SOURCE_PLAYLIST, MUSIC_SOURCE_MP3);
    c.Range("musicVolume", s.musicVolume, 0, 255, kDefaultMusicVolume);
    c.Range("effectVolume", s.effectVolume, 0, 255, kDefaultEffectVolume);
    // Pace, star count and sparks take their fallbacks from the caller, so the file uses the
    // struct's defaults and a profile's copy uses kLoginFallbacks.
    c.Range("difficultyPace", s.difficultyPace, 50, 90, fallbacks.difficultyPace);
    c.FloatRange("starCount", s.starCount, 50.0f, 3000.0f, fallbacks.starCount);
    c.Range<uint8_t>("vsyncOff", s.vsyncOff, 0, 1, 0);
    c.Range<uint8_t>("interpolation", s.interpolation, 0, 2, 0);
    c.Check(
        "collisionMode", s.collisionMode, [](int32_t v) { return v == 0 || v == 3; }, 3);
    c.Range<uint8_t>("bulletIntensity", s.bulletIntensity, 0, 2, 0);
    c.Check(
        "totalPlayTime", s.totalPlayTime, [](int64_t v) { return v >= 0; }, int64_t{0});
    PerPlayer(c, "inputDevice", s.inputDevice, IsDevice, &PlayerDefaults::inputDevice);
    PerPlayer(c, "fireKey", s.fireKey, IsGameKey, &PlayerDefaults::fireKey);
    PerPlayer(c, "leftKey", s.leftKey, IsGameKey, &PlayerDefaults::leftKey);
    PerPlayer(c, "rightKey", s.rightKey, IsGameKey, &PlayerDefaults::rightKey);
    PerPlayer(c, "upKey", s.upKey, IsGameKey, &PlayerDefaults::upKey);
    PerPlayer(c, "downKey", s.downKey, IsGameKey, &PlayerDefaults::downKey);
    PerPlayer(c, "rocketKey", s.rocketKey, IsGameKey, &PlayerDefaults::rocketKey);
    PerPlayer(c, "spareKey", s.spareKey, IsGameKey, &PlayerDefaults::spareKey);
    c.Range("difficulty", s.difficulty, 0, 3, 1);
    c.Range("backgroundOn", s.backgroundOn, 0, 1, 0);
    c.Check("backgroundBrightness", s.backgroundBrightness, IsBrightness, 55);
    // With the default fallbacks, any value from 0 to kMaxExplosionSparks passes, which is wider
    // than the options' range of 10 to 150.
    c.FloatRange("explosionSparks", s.explosionSparks, fallbacks.minSparks, fallbacks.maxSparks, fallbacks.explosionSparks);
    // Accepts -1 and 0 through 9.
    c.Range("defaultProfile", s.defaultProfile, -1, 9, -1);
    PerPlayer(c, "joyFireButton", s.joyFireButton, IsButtonMask, &PlayerDefaults::joyFireButton);
    PerPlayer(c, "joyRocketButton", s.joyRocketButton, IsButtonMask, &PlayerDefaults::joyRocketButton);
    PerPlayer(c, "joySpareButton", s.joySpareButton, IsButtonMask, &PlayerDefaults::joySpareButton);
    c.Range("voicePack", s.voicePack, 1, 99, 1);
    c.Range("voiceVolume", s.voiceVolume, 0, 255, kDefaultVoiceVolume);
    // Above 100 too: the options stop there, so a larger count comes from an edited or damaged file.
    c.Range("alienGfxBuffers", s.alienGfxBuffers, 5, kMaxAlienGfxBuffers, 5);
    c.Range<uint8_t>("renderer", s.renderer, 1, 6, 1);
    c.Range<uint8_t>("songsRandom", s.songsRandom, 0, 1, 1);
    c.Range<uint8_t>("windowed", s.windowed, 0, 1, 1);
    PerPlayer(c, "pauseKey", s.pauseKey, IsGameKey, &PlayerDefaults::pauseKey);
    PerPlayer(c, "profileKey", s.profileKey, IsGameKey, &PlayerDefaults::profileKey);
    PerPlayer(c, "joyPauseButton", s.joyPauseButton, IsButtonMask, &PlayerDefaults::joyPauseButton);
    PerPlayer(c, "joyProfileButton", s.joyProfileButton, IsButtonMask, &PlayerDefaults::joyProfileButton);
    return c.Replaced();
}

void LoadSettings()
{
    char path[1200];
    std::vector<uint8_t> bytes;
    bool usable = false;
    // A file that is there but refused is kept as ".bad" beside the new one.
    bool refused = false;
    const bool havePath = SettingsPath(path, sizeof path);
    // CheckUserFile may already have renamed a non-regular entry aside and reported it as missing.
    // Nothing is read then, and refused stays false, so the entry is not set aside a second time.
    if (havePath && CheckUserFile(path) == SYS_PATH_FILE) {
        if (SysReadDiskFile(path, kSettingsFileMaxBytes, bytes)) {
            // Exactly kSettingsImageSize bytes is enough; one byte fewer is refused.
            usable = bytes.size() >= kSettingsImageSize;
            if (!usable) {
                WriteDebugLogF("Settings file %s is too short (%zu bytes), using the defaults\r\n", path, bytes.size());
                refused = true;
            }
        } else {
            WriteDebugLogF("Settings file %s could not be read or is larger than %zu bytes, using the defaults\r\n",
                           path, kSettingsFileMaxBytes);
            refused = true;
        }
    }

    if (usable) {
        // A longer file is accepted; only its first bytes are the record.
        std::memcpy(&g_settings, bytes.data(), kSettingsImageSize);
        // The version is read from the copied bytes, so a mismatching file has already overwritten
        // g_settings. The reset below then restores every field that has a default.
        if (g_settings.formatVersion != kSettingsFormatVersion) {
            WriteDebugLogF("Settings file %s has version %d, not %d: using the defaults\r\n", path,
                           g_settings.formatVersion, kSettingsFormatVersion);
            refused = true;
            ResetSettingsToDefaults();
        }
    }
    if (refused) {
        // Renamed only after its bytes were read. SaveSettings then finds nothing at path and
        // writes a fresh, zero-padded image.
        SetUserFileAside(path, kRefusedFileSuffix);
    }

    if (!usable) {
        // Nothing of a short file is taken over: it counts as missing.
        ResetSettingsToDefaults();
        // Without a file the game starts in the default window mode, so the
        // pointer is not confined as if the game ran full screen.
        g_windowedAtStart = g_settings.windowed;
    } else {
        // A file of another version gives the defaults but no presets offer.
        g_settingsForProgram.showPresets = 0;
        // On a version mismatch this checks the freshly reset defaults; for a matching file it
        // repairs out-of-range fields using the default SettingsFallbacks.
        ValidateSettings(g_settings, path);
        // Read after validation, so a damaged windowed byte has already become 0 or 1.
        g_windowedAtStart = g_settings.windowed;
    }

    // Runs on both branches, so the volumes, the gfx limit and the spark budget match the settings
    // now in force.
    g_settingsForProgram.alienGfxLimit = g_settings.alienGfxBuffers;
    SetSpeechVolume(g_settings.voiceVolume);
    SetEffectsVolume(g_settings.effectVolume);
    ApplyMusicVolume();
    g_settingsForProgram.sparkBudget = SparkBudgetForSparks(g_settings.explosionSparks);
}

bool SaveSettings()
{
    char path[1200];
    if (!SettingsPath(path, sizeof path)) {
        return false;
    }
    // The header is stamped into g_settings itself, so the record in memory carries it too.
    std::memcpy(g_settings.header, kSettingsHeaderText, sizeof kSettingsHeaderText);

    // A longer file keeps what it holds beyond the record.
    std::vector<uint8_t> image;
    // A missing, unreadable, oversized or too-short file starts from a zeroed image of exactly one
    // record; otherwise the old bytes are kept and only the first kSettingsImageSize are
    // overwritten.
    if (!SysReadDiskFile(path, kSettingsFileMaxBytes, image) || image.size() < kSettingsImageSize) {
        image.assign(kSettingsImageSize, 0);
    }
    std::memcpy(image.data(), &g_settings, kSettingsImageSize);

    // The whole image is written, so a file longer than the record keeps its length.
    if (!SysWriteFileAtomic(path, image.data(), image.size())) {
        ReportUserStoreSaveFailed(USER_STORE_SETTINGS, "settings file", path, "ERROR",
                                  "Could not open/create ValKoren information file");
        return false;
    }
    // Clears the shown flag, so the next failing save shows its box again.
    NoteUserStoreSaved(USER_STORE_SETTINGS);
    return true;
}
