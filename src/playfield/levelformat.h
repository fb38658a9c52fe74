// Byte layout of the level files (".lvd") and the attack-wave files (".swd"):
// the records, a checking reader and a writer for both. The game reads its
// levels with the reader and the data builder writes every level with the
// writer, so the two can never disagree about a byte. This unit needs only
// the standard library: the tools compile it too.
//
// Every number in both files is a signed 32-bit little-endian integer. The
// fields called fixed hold 24.8 fixed point: the value / 256 is pixels per
// frame (a velocity) or pixels per frame squared (an acceleration).
//
// Level and wave files come from outside, so the reader refuses a file of the
// wrong size and every count or index that would reach past its table, and
// says why; the writer refuses exactly what the reader would refuse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Sizes and limits

inline constexpr size_t kLevelFileSize = 117656;
inline constexpr size_t kWaveFileSize = 3040;

inline constexpr int kMaxFormations = 25;
inline constexpr int kMaxFormationEntries = 50;
inline constexpr int kMaxPathPoints = 150;
inline constexpr int kAttackerGroupCount = 4;
inline constexpr int kLevelReservedCount = 5;
inline constexpr int kAlienGfxSlots = 6;  // graphic slots 1..6 in the files
inline constexpr int kGfxNameSize = 51;   // bytes per graphic name
inline constexpr int kGfxBaseMax = 40;    // longest base of a derived picture name
inline constexpr int kLevelNameMax = 35;  // characters of the level name
inline constexpr int kAnimSettingCount = 50;
inline constexpr int kFormationGroupIds = 25;  // group ids 0..24
inline constexpr int kAlienFieldSize = 150;    // aliens of one field: the most a group can spawn
inline constexpr int kMaxAttackerFrames = 9;   // 64-pixel cells across a 576-pixel sheet
inline constexpr int kMaxAttackWaves = 50;

// Byte offsets of the level file.
inline constexpr size_t kLevelOffKind = 0;
inline constexpr size_t kLevelOffFormationCount = 4;
inline constexpr size_t kLevelOffGroups = 8;                // AttackerGroup[4], 20 bytes each
inline constexpr size_t kLevelOffReserved = 88;             // int32[5]
inline constexpr size_t kLevelOffFormations = 108;          // Formation[25], 1,636 bytes each
inline constexpr size_t kLevelOffPathCounts = 41008;        // int32[25]
inline constexpr size_t kLevelOffName = 41108;              // length byte + 35 characters
inline constexpr size_t kLevelOffSecondText = 41144;        // 52 bytes, not used
inline constexpr size_t kLevelOffPaths = 41196;             // PathPoint[25][150], 20 bytes each
inline constexpr size_t kLevelOffGfxNames = 116196;         // char[6][51]
inline constexpr size_t kLevelOffSpareNames = 116502;       // char[6][51], not used
inline constexpr size_t kLevelOffAnims = 116808;            // AnimSetting[50], 16 bytes each
inline constexpr size_t kLevelOffFormationScores = 117608;  // int32[6]
inline constexpr size_t kLevelOffAttackerScores = 117632;   // int32[6]

inline constexpr size_t kGroupBytes = 20;
inline constexpr size_t kFormationBytes = 1636;
inline constexpr size_t kFormationOffEntries = 36;
inline constexpr size_t kEntryBytes = 32;
inline constexpr size_t kPathPointBytes = 20;
inline constexpr size_t kPathRowBytes = kPathPointBytes * kMaxPathPoints;  // 3,000
inline constexpr size_t kAnimBytes = 16;

// Byte offsets of the attack-wave file.
inline constexpr size_t kWaveOffStartVx = 20;
inline constexpr size_t kWaveOffStartVy = 24;
inline constexpr size_t kWaveOffEndBehaviour = 32;
inline constexpr size_t kWaveOffPoints = 36;  // PathPoint[150]
inline constexpr size_t kWaveOffPointCount = 3036;

// ---------------------------------------------------------------------------
// Values

enum LevelKind : int32_t {
    LEVEL_FORMATION = 1,        // fly in and hold a formation
    LEVEL_SWARM = 2,            // fly the paths, then climb away
    LEVEL_BONUS = 3,            // cross the screen and leave, no bombs
    LEVEL_BOSS = 4,             // the boss
    LEVEL_FORMATION_AIMED = 6,  // a formation whose bombs drift toward the ship
};

enum PathCommand : int32_t {
    PATH_NONE = 0,
    PATH_STOP = 1,
    PATH_BURN = 2,
    PATH_BOSS_GUNS = 3,
    PATH_LEAVE = 6,
    PATH_BOSS_RETURN = 7,
};

// Formation kinds; everything but FORMATION_ORDINARY belongs to boss levels.
enum FormationKind : int32_t {
    FORMATION_ORDINARY = 0,
    FORMATION_BOSS_PATH = 4,    // the boss's own path
    FORMATION_BOSS_RETURN = 5,  // the return path the boss repeats
    FORMATION_GUN_PORT = 6,     // entries are the shot origins of the port volley
    FORMATION_GUNS_A = 7,       // gun mounts of groups A, B and C
    FORMATION_GUNS_B = 8,
    FORMATION_GUNS_C = 9,
};

// A dive's end behaviour in an attack-wave file; any other value sends the
// alien back to its formation place at once.
inline constexpr int32_t kWaveEndBackToPlace = 2;
inline constexpr int32_t kWaveEndReenterFromTop = 3;

// ---------------------------------------------------------------------------
// Records. The file form keeps the fixed-point fields as int32; the live
// level holds them as float (value / 256). Value-initialise them ({}): every
// field starts at zero.

// Four per level; each spawns `count` free-roaming attackers. In a boss level
// group 0 carries the boss's hit points, fire delay and fire-delay step.
struct AttackerGroup {
    int32_t count = 0;  // 0 = group not used
    int32_t slot = 0;   // graphic slot 1..6
    int32_t hitPoints = 0;
    int32_t fireDelay = 0;      // 1-in-N fire chance per frame
    int32_t fireDelayStep = 0;  // taken off the others' fire delay per kill
    bool operator==(const AttackerGroup&) const = default;
};

// One alien of a formation.
struct FormationEntry {
    int32_t x = 0;     // place x relative to the screen centre
    int32_t y = 0;     // place y
    int32_t slot = 0;  // graphic slot 1..6, also the armour layer
    int32_t hitPoints = 0;
    int32_t fireDelay = 0;
    int32_t fireDelayStep = 0;
    int32_t diveChance = 0;      // 1-in-N per frame; in a swarm also the drift rate (/ 512)
    int32_t diveChanceStep = 0;  // in a swarm also the drift factor; both 0 = explosive, never dives
    bool operator==(const FormationEntry&) const = default;
};

template <typename Fixed>
struct BasicPathPoint {
    Fixed accelX{};
    Fixed accelY{};
    int32_t command = PATH_NONE;  // PATH_*
    int32_t reserved = 0;
    int32_t duration = 0;  // frames; a dive ends at the first point (after the first) of duration 0
    bool operator==(const BasicPathPoint&) const = default;
};

template <typename Fixed>
struct BasicFormation {
    int32_t x = 0;  // path start relative to the screen centre
    int32_t y = 0;
    int32_t startDelay = 0;  // frames before the first alien starts
    int32_t delayStep = 0;   // frames between aliens (not in a swarm)
    int32_t entryCount = 0;  // 0..50
    Fixed startVx{};
    Fixed startVy{};
    int32_t groupId = 0;  // 0..24
    int32_t kind = FORMATION_ORDINARY;
    std::array<FormationEntry, kMaxFormationEntries> entries{};
    bool operator==(const BasicFormation&) const = default;
};

struct AnimSetting {
    int32_t frameCount = 0;
    int32_t pingPong = 0;  // 0 cycles forward, anything else runs forward and back
    std::array<int32_t, 2> reserved{};
    bool operator==(const AnimSetting&) const = default;
};

using GfxName = std::array<char, kGfxNameSize>;

template <typename Fixed>
struct BasicLevelImage {
    int32_t kind = 0;  // LEVEL_*
    int32_t formationCount = 0;
    std::array<AttackerGroup, kAttackerGroupCount> groups{};
    std::array<int32_t, kLevelReservedCount> reserved{};
    std::array<BasicFormation<Fixed>, kMaxFormations> formations{};
    std::array<int32_t, kMaxFormations> pathPointCounts{};
    // The level name as a C string (the file stores a length byte and up to
    // 35 characters; a NUL among them ends the name early).
    std::array<char, kLevelNameMax + 1> name{};
    // paths[f] is the entry path of formation f.
    std::array<std::array<BasicPathPoint<Fixed>, kMaxPathPoints>, kMaxFormations> paths{};
    // Picture of graphic slot s + 1, e.g. "gfx\alien01.tga": see DeriveAlienGfxNames.
    std::array<GfxName, kAlienGfxSlots> gfxNames{};
    // Entries 0..3 animate attacker groups 0..3; the ping-pong flag of entry 0
    // also applies to every formation alien and to the boss.
    std::array<AnimSetting, kAnimSettingCount> anims{};
    std::array<int32_t, kAlienGfxSlots> formationScores{};  // per graphic slot 1..6
    std::array<int32_t, kAlienGfxSlots> attackerScores{};   // per slot; entry 0 = the boss's score
    bool operator==(const BasicLevelImage&) const = default;
};

using FilePathPoint = BasicPathPoint<int32_t>;
using PathPoint = BasicPathPoint<float>;
using FileFormation = BasicFormation<int32_t>;
using Formation = BasicFormation<float>;
// The level file as it stands (fixed point); what the data builder fills in.
using LevelFileImage = BasicLevelImage<int32_t>;
// The live level: fixed-point fields of formations and path points as floats.
using LevelImage = BasicLevelImage<float>;

// One attack-wave file: a dive path any formation alien may fly. Kept in
// file form; a dive converts the fixed-point values when it uses them. A dive
// is relative motion and is never mirrored.
struct AttackWave {
    int32_t startVx = 0;                                 // fixed
    int32_t startVy = 0;                                 // fixed
    int32_t endBehaviour = 0;                            // kWaveEnd*
    std::array<FilePathPoint, kMaxPathPoints> points{};  // zero from pointCount on
    int32_t pointCount = 0;                              // 0..150
    bool operator==(const AttackWave&) const = default;
};

// The three picture names derived from a graphic name; all empty for an empty
// graphic name.
struct AlienGfxNames {
    std::array<char, kGfxNameSize> sheet{};  // base + ".tga"
    std::array<char, kGfxNameSize> flash{};  // base + "_mask.tga": the hit-flash sheet
    std::array<char, kGfxNameSize> stem{};   // base alone: the hit mask is stem + ".hma"
    bool operator==(const AlienGfxNames&) const = default;
};

// ---------------------------------------------------------------------------
// Conversions

inline constexpr float FixedToFloat(int32_t fixed) { return static_cast<float>(fixed) / 256.0f; }

// Levels 100..199, 300..399, ... are played mirrored left-right.
inline constexpr bool LevelIsMirrored(int level) { return ((level / 100) & 1) != 0; }

// Where an alien of a formation starts: the path start is relative to the
// screen centre and names the centre of a 32 x 32 alien.
inline constexpr int FormationStartX(int32_t pathX, bool mirrored, int screenWidth = 800)
{
    return mirrored ? screenWidth / 2 - (pathX + 16) : pathX - 16 + screenWidth / 2;
}
inline constexpr int FormationStartY(int32_t pathY) { return pathY - 16; }
// An alien's place in its formation.
inline constexpr int FormationPlaceX(int32_t entryX, bool mirrored, int screenWidth = 800)
{
    return mirrored ? screenWidth / 2 - entryX : screenWidth / 2 + entryX;
}
// Start velocities and path accelerations in x flip sign in a mirrored level.
inline constexpr float MirrorX(float value, bool mirrored) { return mirrored ? -value : value; }

// ---------------------------------------------------------------------------
// Reading and writing. Every function that can refuse returns false and, when
// reason is not null, stores one line of text saying why.

// Derives the picture names of one graphic slot. The scan runs from the second
// character up to the first '.'; the base starts after the last '\' met on
// the way (at the second character when there is none) and ends before that
// '.'; the name's own extension is ignored. So "gfx\saucer.bmp" gives
// "saucer.tga", "saucer_mask.tga" and "saucer", while "saucer.bmp" gives the
// base "aucer". Refused: a non-empty name without a '.' after its first
// character, and a base that is empty, longer than 40 characters or holds
// anything but a-z, 0-9, '_' and '-' (so no name can reach another folder).
bool DeriveAlienGfxNames(const GfxName& graphicName, AlienGfxNames& out, std::string* reason = nullptr);

// Checks a level file image without decoding it.
bool CheckLevelFile(std::span<const uint8_t> bytes, std::string* reason = nullptr);
// Reads a level file image. Formations, entries and path points past their
// counts, the unused fields and the unused tail of the name are zero. On a
// refusal out is the empty level (see MakeEmptyLevel).
bool ParseLevelFile(std::span<const uint8_t> bytes, LevelFileImage& out, std::string* reason = nullptr);
// The same into the live form, converting the fixed-point fields to floats.
bool ParseLiveLevel(std::span<const uint8_t> bytes, LevelImage& out, std::string* reason = nullptr);
// Writes exactly kLevelFileSize bytes. Only what the reader reads is written:
// formations, entries and path points past their counts come out as zero, as
// do the unused fields. Refuses (and leaves out all zero) what the reader
// would refuse.
bool WriteLevelFile(const LevelFileImage& level, std::span<uint8_t, kLevelFileSize> out, std::string* reason = nullptr);
bool WriteLevelFile(const LevelFileImage& level, std::vector<uint8_t>& out, std::string* reason = nullptr);
// The level a refused file is replaced with: a formation level with nothing in
// it, which completes at once (its attacker animation 0 has one frame, so it
// is a valid file too).
void MakeEmptyLevel(LevelFileImage& level);
void MakeEmptyLevel(LevelImage& level);
// Sets the level name; false when it is longer than 35 characters.
bool SetLevelName(LevelFileImage& level, const char* text);
// Sets the graphic name of slot 1..6; false for a bad slot or a name that
// does not fit (DeriveAlienGfxNames still judges the name itself).
bool SetGfxName(LevelFileImage& level, int slot, const char* text);

// Reads an attack-wave file; points from the point count on are zero.
bool ParseAttackWave(std::span<const uint8_t> bytes, AttackWave& out, std::string* reason = nullptr);
// Writes exactly kWaveFileSize bytes; points from the point count on and the
// unused fields come out as zero.
bool WriteAttackWave(const AttackWave& wave, std::span<uint8_t, kWaveFileSize> out, std::string* reason = nullptr);
bool WriteAttackWave(const AttackWave& wave, std::vector<uint8_t>& out, std::string* reason = nullptr);
