// The names of every sound the game plays: the 103 effect samples with the
// voices each may sound at once and whether it loops, the 104 spoken voices
// and the stems of the 11 music scenes. Files are named after these stems
// exactly (the case matters: "Bronze" and "Silver"). The data builder
// compiles this file too, so it includes no other game header and no SDL.
#pragma once

#include <array>
#include <string_view>

struct EffectStem {
    const char* stem;
    int channels;  // voices of the sample that may sound at once
    bool loops;
};

enum SoundEffectId : int {
    SFX_ALIENSHOOT1 = 0,
    SFX_ALIENSHOOT2 = 1,
    SFX_ALIENSHOOT3 = 2,
    SFX_ALIENSHOOT4 = 3,
    SFX_ALIENSHOOT5 = 4,
    SFX_ALIENSHOOT6 = 5,
    SFX_ALIENSHOOT7 = 6,
    SFX_ALIENSHOOT8 = 7,
    SFX_ALIENSHOOT9 = 8,
    SFX_ALIENSHOOT10 = 9,
    SFX_ALIENSHOOT11 = 10,
    SFX_ALIENSHOOT12 = 11,
    SFX_ALIENSHOOT12_2 = 12,
    SFX_ALIENSHOOT13 = 13,
    SFX_ALIENSHOOT14 = 14,
    SFX_ALIENSHOOT15 = 15,
    SFX_ALIENSHOOT16 = 16,
    SFX_ALIENSHOOT17 = 17,
    SFX_ALIENSHOOT18 = 18,
    SFX_TAST = 19,
    SFX_BELL1 = 20,
    SFX_BELL2 = 21,
    SFX_BELL3 = 22,
    SFX_BIGFIRE = 23,
    SFX_BIGSMALL = 24,
    SFX_HIT1 = 25,
    SFX_HIT2 = 26,
    SFX_HIT3 = 27,
    SFX_HIT4 = 28,
    SFX_CLICK = 29,
    SFX_OVER = 30,
    SFX_FOUNDIT = 31,
    SFX_BING = 32,
    SFX_BIRTH = 33,
    SFX_CHACHING = 34,
    SFX_CASH = 35,
    SFX_EXPLO1 = 36,
    SFX_EXPLO2 = 37,
    SFX_EXPLO3 = 38,
    SFX_EXPLO4 = 39,
    SFX_EXPLO5 = 40,
    SFX_GUIT = 41,
    SFX_FANFARE = 42,
    SFX_FANFARE1 = 43,
    SFX_LASER1 = 44,
    SFX_LASER2 = 45,
    SFX_ORKHIT = 46,
    SFX_SHOT1 = 47,
    SFX_SHOT2 = 48,
    SFX_WAOM = 49,
    SFX_WOOING = 50,
    SFX_WAAUW = 51,
    SFX_ZUZK = 52,
    SFX_JANGLE = 53,
    SFX_HARPGLISS1 = 54,
    SFX_MACHINE = 55,
    SFX_ROCKET = 56,
    SFX_MOUWW = 57,
    SFX_PING = 58,
    SFX_WARP = 59,
    SFX_WARP2 = 60,
    SFX_WARP3 = 61,
    SFX_WHEOMMM = 62,
    SFX_SCOPEHUM = 63,
    SFX_SHIELDHUM = 64,
    SFX_MOTHER = 65,
    SFX_GUARD = 66,
    SFX_BOSS = 67,
    SFX_MSHIPHUM = 68,
    SFX_ALIENATTACK = 69,
    SFX_ALIENATTACK2 = 70,
    SFX_ALIENATTACK3 = 71,
    SFX_ALIENATTACK4 = 72,
    SFX_ALIENATTACK5 = 73,
    SFX_METEORPASS = 74,
    SFX_DEATH = 75,
    SFX_CAPTURE = 76,
    SFX_SLIDE = 77,
    SFX_KANGANANG = 78,
    SFX_JINGLES = 79,
    SFX_HAHAHA = 80,
    SFX_MOTHERSHIP = 81,
    SFX_PING2 = 82,
    SFX_COIN = 83,
    SFX_CURRENT = 84,
    SFX_ROLLOVER = 85,
    SFX_BUZZER = 86,
    SFX_BUZZER2 = 87,
    SFX_MONEYBOMB = 88,
    SFX_GEMBOMB = 89,
    SFX_MAXIMIZE = 90,
    SFX_MINIMIZE = 91,
    SFX_BUTTONCLICK = 92,
    SFX_ZOOM = 93,
    SFX_METAL = 94,
    SFX_SWORD = 95,
    SFX_THUMP = 96,
    SFX_THUMPBIG = 97,
    SFX_SWOOSH = 98,
    SFX_COMING = 99,
    SFX_WHIP = 100,
    SFX_FALLING = 101,
    SFX_SINGLESHOT = 102,
    SFX_COUNT = 103,
};

extern const std::array<EffectStem, SFX_COUNT> kEffectStems;

// Every voice is one-shot with this many voices of its own.
inline constexpr int kVoiceChannels = 8;

enum VoiceId : int {
    VOICE_BONUS = 0,
    VOICE_EXTRABULLET = 1,
    VOICE_EXTRALIFE = 2,
    VOICE_EXTRASPEED = 3,
    VOICE_EXTRATIME = 4,
    VOICE_GETREADY = 5,
    VOICE_GETREADY2 = 6,
    VOICE_GETREADY3 = 7,
    VOICE_HURRYUP1 = 8,
    VOICE_HURRYUP2 = 9,
    VOICE_MONEY = 10,
    VOICE_SCOOP = 11,
    VOICE_SHIELD = 12,
    VOICE_SINGLESHOT = 13,
    VOICE_DOUBLESHOT = 14,
    VOICE_SUCKER = 15,
    VOICE_SUCKER2 = 16,
    VOICE_SUCKER3 = 17,
    VOICE_SUPERTRIPLESHOT = 18,
    VOICE_TRIPLESHOT = 19,
    VOICE_QUADSHOT = 20,
    VOICE_ENSIGN = 21,
    VOICE_LIEUTENANT = 22,
    VOICE_COMMANDER = 23,
    VOICE_CAPTAIN = 24,
    VOICE_ADMIRAL = 25,
    VOICE_ALRIGHT = 26,
    VOICE_CONGRATULATIONS = 27,
    VOICE_ARMOUR = 28,
    VOICE_BONUS2 = 29,
    VOICE_METEORSTORM = 30,
    VOICE_MEMORYSTATION = 31,
    VOICE_OOPS = 32,
    VOICE_PLAYER1 = 33,
    VOICE_PLAYER2 = 34,
    VOICE_WARNING = 35,
    VOICE_WARPMALFUNCTION = 36,
    VOICE_WELCOME = 37,
    VOICE_E = 38,
    VOICE_X = 39,
    VOICE_T = 40,
    VOICE_R = 41,
    VOICE_A = 42,
    VOICE_SECRETFOUND = 43,
    VOICE_GAMEOVER = 44,
    VOICE_TIMES2 = 45,
    VOICE_TIMES5 = 46,
    VOICE_PERFECT = 47,
    VOICE_GOODBYE = 48,
    VOICE_FREEZE = 49,
    VOICE_GEMDROP = 50,
    VOICE_PLAYER = 51,
    VOICE_PLAYERS = 52,
    VOICE_AUTOFIRE = 53,
    VOICE_DRUNK = 54,
    VOICE_MIRROR = 55,
    VOICE_SHOP1 = 56,
    VOICE_SHOP2 = 57,
    VOICE_SHOP3 = 58,
    VOICE_SHOP4 = 59,
    VOICE_SHOP5 = 60,
    VOICE_ONE = 61,
    VOICE_TWO = 62,
    VOICE_THREE = 63,
    VOICE_FOUR = 64,
    VOICE_FIVE = 65,
    VOICE_SIX = 66,
    VOICE_SEVEN = 67,
    VOICE_EIGHT = 68,
    VOICE_NINE = 69,
    VOICE_TEN = 70,
    VOICE_KNIGHT = 71,
    VOICE_LORD = 72,
    VOICE_OVERLORD = 73,
    VOICE_GRANDMASTER = 74,
    VOICE_CHAMPION = 75,
    VOICE_GOD = 76,
    VOICE_STAR = 77,
    VOICE_STARS = 78,
    VOICE_VALKOREN = 79,
    VOICE_BRONZE = 80,
    VOICE_SILVER = 81,
    VOICE_GOLD = 82,
    VOICE_OHNO = 83,
    VOICE_BOMB = 84,
    VOICE_RANKMARKER = 85,
    VOICE_GOTCHA = 86,
    VOICE_SPEED = 87,
    VOICE_PLUTO = 88,
    VOICE_NEPTUNE = 89,
    VOICE_URANUS = 90,
    VOICE_SATURN = 91,
    VOICE_JUPITER = 92,
    VOICE_MARS = 93,
    VOICE_TELLUS = 94,
    VOICE_VENUS = 95,
    VOICE_MERCURY = 96,
    VOICE_SOL = 97,
    VOICE_ULTIMATERANK = 98,
    VOICE_RANK = 99,
    VOICE_AVAILABLE = 100,
    VOICE_PLANET = 101,
    VOICE_NEW = 102,
    VOICE_YOUARETHE = 103,
    VOICE_COUNT = 104,
};

// "bonus" stands twice (VOICE_BONUS and VOICE_BONUS2): one file for both.
extern const std::array<const char*, VOICE_COUNT> kVoiceStems;

enum MusicScene : int {
    MUSIC_NONE = -1,  // before the first scene starts
    MUSIC_TITLE = 0,
    MUSIC_GAME = 1,
    MUSIC_TIME_TRIAL = 2,
    MUSIC_BOSS = 3,
    MUSIC_MEMORY = 4,
    MUSIC_METEOR = 5,
    MUSIC_PROMOTED = 6,
    MUSIC_GEMS = 7,
    MUSIC_HISCORE = 8,
    MUSIC_SHOP = 9,
    MUSIC_END = 10,
    MUSIC_SCENE_COUNT = 11,
};

extern const std::array<const char*, MUSIC_SCENE_COUNT> kMusicStems;

// Every place the game plays an effect at a rate of its own choosing: one
// rate, or a range it draws the rate from at random (RandInt's two ends, the
// high one never reached). An effect listed here is listed at each of its
// rates, its own 44,100 Hz included where a place plays it so. The data
// builder makes each such effect for its lowest to highest rate and checks
// its length, its body and its loudness as heard at both ends of every entry.
enum EffectRateUse : int {
    RATE_TITLE_THUMPBIG = 0,
    RATE_TITLE_THUMP = 1,
    RATE_TITLE_WHIP = 2,
    RATE_TITLE_SWORD = 3,
    RATE_TITLE_COMING = 4,
    RATE_STORM_HIT = 5,
    RATE_SHOP_PANEL = 6,
    RATE_ESCORT_CAPTURED = 7,  // the left escort at the high end, the right at the low
    RATE_DOUBLER = 8,
    RATE_DOUBLER_MALFUNCTION = 9,
    RATE_MEMORY_DOUBLER_MALFUNCTION = 10,
    RATE_MEMORY_CARD = 11,
    RATE_GEM_CAUGHT = 12,
    // The player's guns, in the weapons' order.
    RATE_GUN_SINGLE = 13,
    RATE_GUN_DOUBLE = 14,
    RATE_GUN_TRIPLE = 15,
    RATE_GUN_QUAD = 16,
    RATE_GUN_SUPER_TRIPLE = 17,
    RATE_GUN_PLASMA = 18,
    RATE_GUN_FIRE_BALLS = 19,
    RATE_GUN_LASER_BEAM = 20,
    RATE_GUN_WAR_PLASMA = 21,
    RATE_GUN_TIME_TRIAL = 22,
    RATE_PLAYER_ROCKET = 23,
    RATE_ROCKET_BLAST = 24,
    RATE_BEAM_HIT = 25,  // retriggered every 60-300 ms while a beam burns
    RATE_ALIEN_SHOTS = 26,
    RATE_MISSILE_BURNT_OUT = 27,
    RATE_DIVE_CALL = 28,  // by the diver's sheet: first, second, third, and with escorts
    RATE_DIVE_CALL_SECOND = 29,
    RATE_DIVE_CALL_THIRD = 30,
    RATE_DIVE_CALL_ESCORTED = 31,
    RATE_SWARM_CALL = 32,
    RATE_ALIEN_BLAST = 33,
    RATE_ESCORT_LOST = 34,
    RATE_WANDERER_BLAST_HIGH = 35,  // the wanderer's four blasts, from the high to the low
    RATE_WANDERER_BLAST_MIDDLE = 36,
    RATE_WANDERER_BLAST_LOW = 37,
    RATE_WANDERER_BLAST_OWN = 38,  // a ranked wanderer's and the armour's, at the sample's own rate
    RATE_SUCKER_BLAST = 39,
    RATE_BIG_BLAST_HIGH = 40,  // a big ship's or the boss's blasts, from the high to the low
    RATE_BIG_BLAST_MIDDLE = 41,
    RATE_BIG_BLAST_LOW = 42,
    RATE_SHIP_LOST = 43,
    RATE_BIG_SHIP_HIT_RING = 44,  // a big ship hit and still flying, one of the two at random
    RATE_BIG_SHIP_HIT_CLANG = 45,
    RATE_BOSS_HIT = 46,
    RATE_BOSS_WOUNDED = 47,
    RATE_KNOCKED_AWAY = 48,
    RATE_BOSS_PORT_FIRE = 49,
    RATE_BOSS_GUN_FIRE = 50,
    RATE_BOSS_HUM_START = 51,
    RATE_BOSS_HUM = 52,  // the range its pitch wanders in
    RATE_GUARD_BEAM = 53,
    RATE_MONEY_SHIP_HUM = 54,
    RATE_MONEY_SHIP_ROCKET = 55,
    RATE_WARP_MALFUNCTION = 56,
    RATE_METEOR_PASS = 57,
    RATE_STORM_BELL = 58,
    RATE_GEM_BELL = 59,
    RATE_RANK_MARKER_BELL = 60,
    RATE_DEMOTION_BELL = 61,
    RATE_MEMORY_BELL = 62,
    RATE_MEMORY_TICK_BELL = 63,
    RATE_MEMORY_EXTRA_TIME_BELL = 64,
    RATE_TITLE_ZOOM = 65,
    RATE_WINDOW_OPENS = 66,
    RATE_WINDOW_CLOSES = 67,
    RATE_FIREWORK = 68,      // over the duel's result
    RATE_FIREWORK_OWN = 69,  // over a promotion, a perfect wave and the name entry
    RATE_ALIEN_BOMB = 70,
    RATE_USE_COUNT = 71,
};
struct EffectRate {
    SoundEffectId sample;
    int lowHz, highHz;  // the same for a fixed rate
};
inline constexpr int kEffectRateUses = RATE_USE_COUNT;
inline constexpr std::array<EffectRate, kEffectRateUses> kEffectRates = {{
    {SFX_THUMPBIG, 44100, 44100},        // RATE_TITLE_THUMPBIG
    {SFX_THUMP, 24000, 24000},           // RATE_TITLE_THUMP
    {SFX_WHIP, 32000, 32000},            // RATE_TITLE_WHIP
    {SFX_SWORD, 34000, 34000},           // RATE_TITLE_SWORD
    {SFX_COMING, 32000, 32000},          // RATE_TITLE_COMING
    {SFX_THUMPBIG, 30000, 30000},        // RATE_STORM_HIT
    {SFX_SLIDE, 20000, 20000},           // RATE_SHOP_PANEL
    {SFX_CAPTURE, 15000, 18000},         // RATE_ESCORT_CAPTURED
    {SFX_CHACHING, 44100, 44100},        // RATE_DOUBLER
    {SFX_CHACHING, 15000, 18000},        // RATE_DOUBLER_MALFUNCTION
    {SFX_CHACHING, 12000, 16000},        // RATE_MEMORY_DOUBLER_MALFUNCTION
    {SFX_CLICK, 40000, 40000},           // RATE_MEMORY_CARD
    {SFX_JINGLES, 30000, 45000},         // RATE_GEM_CAUGHT
    {SFX_SINGLESHOT, 44100, 44100},      // RATE_GUN_SINGLE
    {SFX_ALIENSHOOT2, 25000, 25000},     // RATE_GUN_DOUBLE
    {SFX_ALIENSHOOT17, 22000, 22000},    // RATE_GUN_TRIPLE
    {SFX_ALIENSHOOT12_2, 32000, 32000},  // RATE_GUN_QUAD
    {SFX_ALIENSHOOT3, 32000, 32000},     // RATE_GUN_SUPER_TRIPLE
    {SFX_ALIENSHOOT9, 17500, 17500},     // RATE_GUN_PLASMA
    {SFX_ALIENSHOOT18, 28000, 28000},    // RATE_GUN_FIRE_BALLS
    {SFX_LASER2, 24000, 24000},          // RATE_GUN_LASER_BEAM
    {SFX_ALIENSHOOT16, 44100, 44100},    // RATE_GUN_WAR_PLASMA
    {SFX_ALIENSHOOT4, 20000, 20000},     // RATE_GUN_TIME_TRIAL
    {SFX_ROCKET, 32000, 32000},          // RATE_PLAYER_ROCKET
    {SFX_EXPLO1, 35000, 44100},          // RATE_ROCKET_BLAST
    {SFX_CURRENT, 10000, 20100},         // RATE_BEAM_HIT
    {SFX_ALIENSHOOT2, 24000, 30000},     // RATE_ALIEN_SHOTS
    {SFX_EXPLO1, 38000, 44100},          // RATE_MISSILE_BURNT_OUT
    {SFX_ALIENATTACK, 35000, 50000},     // RATE_DIVE_CALL
    {SFX_ALIENATTACK3, 35000, 50000},    // RATE_DIVE_CALL_SECOND
    {SFX_ALIENATTACK5, 35000, 50000},    // RATE_DIVE_CALL_THIRD
    {SFX_ALIENATTACK4, 35000, 50000},    // RATE_DIVE_CALL_ESCORTED
    {SFX_ALIENATTACK2, 30000, 40000},    // RATE_SWARM_CALL
    {SFX_EXPLO1, 35000, 44100},          // RATE_ALIEN_BLAST
    {SFX_EXPLO1, 35000, 44100},          // RATE_ESCORT_LOST
    {SFX_EXPLO2, 35000, 44100},          // RATE_WANDERER_BLAST_HIGH
    {SFX_EXPLO2, 30000, 40100},          // RATE_WANDERER_BLAST_MIDDLE
    {SFX_EXPLO2, 25000, 30100},          // RATE_WANDERER_BLAST_LOW
    {SFX_EXPLO2, 44100, 44100},          // RATE_WANDERER_BLAST_OWN
    {SFX_EXPLO5, 35000, 44100},          // RATE_SUCKER_BLAST
    {SFX_EXPLO4, 35000, 44100},          // RATE_BIG_BLAST_HIGH
    {SFX_EXPLO4, 30000, 40100},          // RATE_BIG_BLAST_MIDDLE
    {SFX_EXPLO4, 25000, 30100},          // RATE_BIG_BLAST_LOW
    {SFX_EXPLO4, 44100, 44100},          // RATE_SHIP_LOST
    {SFX_HIT3, 20000, 50000},            // RATE_BIG_SHIP_HIT_RING
    {SFX_HIT4, 15000, 40000},            // RATE_BIG_SHIP_HIT_CLANG
    {SFX_HIT1, 25000, 44100},            // RATE_BOSS_HIT
    {SFX_HIT2, 25000, 44100},            // RATE_BOSS_WOUNDED
    {SFX_MOUWW, 15000, 22000},           // RATE_KNOCKED_AWAY
    {SFX_BIGFIRE, 28000, 32000},         // RATE_BOSS_PORT_FIRE
    {SFX_BIGSMALL, 28000, 32000},        // RATE_BOSS_GUN_FIRE
    {SFX_BOSS, 44100, 44100},            // RATE_BOSS_HUM_START
    {SFX_BOSS, 15000, 30000},            // RATE_BOSS_HUM
    {SFX_WOOING, 12000, 20000},          // RATE_GUARD_BEAM
    {SFX_MSHIPHUM, 40000, 40000},        // RATE_MONEY_SHIP_HUM
    {SFX_ROCKET, 32000, 32000},          // RATE_MONEY_SHIP_ROCKET
    {SFX_ALIENSHOOT15, 10000, 14000},    // RATE_WARP_MALFUNCTION
    {SFX_METEORPASS, 15000, 15000},      // RATE_METEOR_PASS
    {SFX_BELL1, 22000, 32000},           // RATE_STORM_BELL
    {SFX_BELL1, 22000, 41000},           // RATE_GEM_BELL
    {SFX_BELL1, 22000, 32000},           // RATE_RANK_MARKER_BELL
    {SFX_BELL1, 9000, 10100},            // RATE_DEMOTION_BELL
    {SFX_BELL1, 22000, 32000},           // RATE_MEMORY_BELL
    {SFX_BELL1, 10000, 41000},           // RATE_MEMORY_TICK_BELL
    {SFX_BELL1, 40000, 40000},           // RATE_MEMORY_EXTRA_TIME_BELL
    {SFX_ZOOM, 54000, 54000},            // RATE_TITLE_ZOOM
    {SFX_MAXIMIZE, 30000, 30000},        // RATE_WINDOW_OPENS
    {SFX_MINIMIZE, 44100, 44100},        // RATE_WINDOW_CLOSES
    {SFX_EXPLO3, 10000, 22000},          // RATE_FIREWORK
    {SFX_EXPLO3, 44100, 44100},          // RATE_FIREWORK_OWN
    {SFX_ALIENSHOOT18, 44100, 44100},    // RATE_ALIEN_BOMB
}};

// Effects the game plays only at a volume index of its own, which the data
// builder weighs them at: the memory station's cursor, and the fireworks,
// their volume drawn from RandInt's two ends.
inline constexpr int kCardCursorVolume = 60;
inline constexpr int kFireworkVolumeLow = 30, kFireworkVolumeHigh = 100;

// By weapon: the player's gun sounds, each at its place in the rate table
// and at its volume index. The data builder sets their loudness by it.
struct ShotSound {
    EffectRateUse rate;
    int volume;
};
inline constexpr int kShotSoundKinds = 10;
extern const std::array<ShotSound, kShotSoundKinds> kShotSounds;

inline constexpr int kEffectCount = SFX_COUNT;
inline constexpr int kVoiceCount = VOICE_COUNT;
inline constexpr int kMusicSceneCount = MUSIC_SCENE_COUNT;

// The effect id of a stem, or -1.
int FindEffectStem(std::string_view stem);
// The first voice id of a stem, or -1.
int FindVoiceStem(std::string_view stem);
// The scene of a music stem, or -1.
int FindMusicStem(std::string_view stem);
