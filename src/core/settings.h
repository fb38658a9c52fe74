// The settings record, read everywhere. Its file "ValKoren.inf" in the user
// folder is the record's raw little-endian image, 1,592 bytes with no framing,
// so the record's layout is the file format: every field sits at a fixed
// offset that the asserts below pin down. Reading, checking and writing the
// file is persist/settingsfile.h's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr const char* kSettingsFileName = "ValKoren.inf";
inline constexpr size_t kSettingsImageSize = 1592;
inline constexpr int kSettingsFormatVersion = 120;
// Stamped into the first 27 bytes (with its NUL) before every write.
inline constexpr char kSettingsHeaderText[] = "ValKoren v1.34 Information";
// A settings file larger than this is not a settings file.
inline constexpr size_t kSettingsFileMaxBytes = 1u << 20;

// The five text areas inside Settings::texts start at these file offsets;
// nothing reads them, they are kept as read.
inline constexpr size_t kSettingsTextOffsets[5] = {438, 501, 756, 1011, 1266};

enum MusicSource : uint8_t { MUSIC_SOURCE_MOD = 0, MUSIC_SOURCE_MP3 = 1, MUSIC_SOURCE_PLAYLIST = 2 };
enum InputDevice : int32_t { INPUT_KEYBOARD = 0, INPUT_JOYSTICK_1 = 1, INPUT_JOYSTICK_2 = 2 };

// The volumes of a fresh start, 0..255: the defaults, what an out-of-range
// volume in the file becomes, and what every preset sets.
inline constexpr int32_t kDefaultMusicVolume = 179;
inline constexpr int32_t kDefaultEffectVolume = 204;
inline constexpr int32_t kDefaultVoiceVolume = 255;

// Arrays of four are indexed by player; entries 2 and 3 are unused and keep
// whatever the file held, as do the reserved areas.
struct Settings {
    char header[36];
    int32_t gamesPlayed;
    int32_t flareEffects;     // 1 on, 0 off
    uint8_t scrollingBorder;  // 0 on, 1 off, 2 black
    uint8_t reserved2d[3];
    int32_t reserved30;
    uint8_t musicMode;  // MUSIC_SOURCE_*
    uint8_t reserved35[11];
    int32_t musicVolume;     // 0..255
    int32_t effectVolume;    // 0..255
    int32_t difficultyPace;  // the difficulty's, kDifficultyPaces (core/session.h)
    float starCount;         // 50..3000
    uint8_t reserved50;
    uint8_t vsyncOff;       // 1 = vertical sync off
    uint8_t interpolation;  // 0 automatic, 1 on, 2 off
    uint8_t reserved53[5];
    int32_t voiceMessages;  // nonzero = speech is played
    int32_t reserved5c;
    int32_t collisionMode;  // 0 simple, 3 normal
    int32_t starsAsPoints;  // nonzero points, 0 flares
    int32_t reserved68;
    uint8_t bulletIntensity;  // 0 normal, 1 bright, 2 flare fx
    uint8_t reserved6d[3];
    int64_t totalPlayTime;   // ticks of the game clock, never negative
    int32_t inputDevice[4];  // INPUT_*
    int32_t fireKey[4];      // game keys 0..99
    int32_t leftKey[4];
    int32_t rightKey[4];
    int32_t upKey[4];
    int32_t downKey[4];
    int32_t rocketKey[4];
    int32_t spareKey[4];
    int32_t difficulty;            // 0 easy, 1 normal, 2 hard, 3 ace
    int32_t backgroundOn;          // 1 = background pictures on
    int32_t backgroundBrightness;  // 40, 55, 70, 85, 100 or 115
    uint8_t reserved104[4];
    float explosionSparks;     // sparks per explosion, 10..150
    int32_t defaultProfile;    // 0..9, -1 none
    int32_t joyFireButton[4];  // button masks, bit n = button n
    int32_t joyRocketButton[4];
    int32_t joySpareButton[4];
    int32_t voicePack;      // 1..99
    int32_t voiceVolume;    // 0..255
    int32_t formatVersion;  // kSettingsFormatVersion
    uint8_t reserved14c[16];
    int32_t reserved15c;
    uint8_t reserved160[32];
    int32_t alienGfxBuffers;  // alien graphic sets kept in memory, 5..100
    uint8_t reserved184[50];
    char texts[1083];  // five areas, see kSettingsTextOffsets
    uint8_t reserved5f1;
    uint8_t renderer;     // 1 automatic, 2..6 a named driver
    uint8_t songsRandom;  // 1 random, 0 in sequence
    uint8_t windowed;     // 1 window, 0 full screen
    uint8_t reserved5f5;
    int16_t reserved5f6;
    int32_t pauseKey[4];
    int32_t profileKey[4];
    int32_t joyPauseButton[4];
    int32_t joyProfileButton[4];
};

static_assert(std::endian::native == std::endian::little, "the settings image is little-endian");
static_assert(sizeof(Settings) == kSettingsImageSize);
static_assert(offsetof(Settings, gamesPlayed) == 36);
static_assert(offsetof(Settings, flareEffects) == 40);
static_assert(offsetof(Settings, scrollingBorder) == 44);
static_assert(offsetof(Settings, reserved30) == 48);
static_assert(offsetof(Settings, musicMode) == 52);
static_assert(offsetof(Settings, musicVolume) == 64);
static_assert(offsetof(Settings, effectVolume) == 68);
static_assert(offsetof(Settings, difficultyPace) == 72);
static_assert(offsetof(Settings, starCount) == 76);
static_assert(offsetof(Settings, reserved50) == 80);
static_assert(offsetof(Settings, vsyncOff) == 81);
static_assert(offsetof(Settings, interpolation) == 82);
static_assert(offsetof(Settings, voiceMessages) == 88);
static_assert(offsetof(Settings, reserved5c) == 92);
static_assert(offsetof(Settings, collisionMode) == 96);
static_assert(offsetof(Settings, starsAsPoints) == 100);
static_assert(offsetof(Settings, reserved68) == 104);
static_assert(offsetof(Settings, bulletIntensity) == 108);
static_assert(offsetof(Settings, totalPlayTime) == 112);
static_assert(offsetof(Settings, inputDevice) == 120);
static_assert(offsetof(Settings, fireKey) == 136);
static_assert(offsetof(Settings, leftKey) == 152);
static_assert(offsetof(Settings, rightKey) == 168);
static_assert(offsetof(Settings, upKey) == 184);
static_assert(offsetof(Settings, downKey) == 200);
static_assert(offsetof(Settings, rocketKey) == 216);
static_assert(offsetof(Settings, spareKey) == 232);
static_assert(offsetof(Settings, difficulty) == 248);
static_assert(offsetof(Settings, backgroundOn) == 252);
static_assert(offsetof(Settings, backgroundBrightness) == 256);
static_assert(offsetof(Settings, explosionSparks) == 264);
static_assert(offsetof(Settings, defaultProfile) == 268);
static_assert(offsetof(Settings, joyFireButton) == 272);
static_assert(offsetof(Settings, joyRocketButton) == 288);
static_assert(offsetof(Settings, joySpareButton) == 304);
static_assert(offsetof(Settings, voicePack) == 320);
static_assert(offsetof(Settings, voiceVolume) == 324);
static_assert(offsetof(Settings, formatVersion) == 328);
static_assert(offsetof(Settings, reserved14c) == 332);
static_assert(offsetof(Settings, reserved15c) == 348);
static_assert(offsetof(Settings, reserved160) == 352);
static_assert(offsetof(Settings, alienGfxBuffers) == 384);
static_assert(offsetof(Settings, reserved184) == 388);
static_assert(offsetof(Settings, texts) == kSettingsTextOffsets[0]);
static_assert(offsetof(Settings, reserved5f1) == 1521);
static_assert(offsetof(Settings, renderer) == 1522);
static_assert(offsetof(Settings, songsRandom) == 1523);
static_assert(offsetof(Settings, windowed) == 1524);
static_assert(offsetof(Settings, reserved5f6) == 1526);
static_assert(offsetof(Settings, pauseKey) == 1528);
static_assert(offsetof(Settings, profileKey) == 1544);
static_assert(offsetof(Settings, joyPauseButton) == 1560);
static_assert(offsetof(Settings, joyProfileButton) == 1576);

// ---- Kept for the whole program; the time trial overrides the difficulty
// and the pace for one game (newgame.h keeps what it overrode).
extern Settings g_settings;
// The flare look of explosions, debris, sparks and shots is on.
inline bool FlareEffects() { return g_settings.flareEffects != 0; }

// Values derived from the settings, kept as long as the settings are.
struct SettingsForProgram {
    int alienGfxLimit = 0;    // copy of alienGfxBuffers
    int sparkBudget = 0;      // sparks per explosion actually spawned
    uint8_t showPresets = 0;  // no usable settings file: offer the presets
    bool operator==(const SettingsForProgram&) const = default;
};
extern SettingsForProgram g_settingsForProgram;

// The settings and the values derived from them as at start-up, before the
// settings file is read.
void ResetSettingsForProgram();
