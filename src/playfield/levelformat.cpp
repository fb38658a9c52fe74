/*
 * Reads, checks and writes the fixed-size level and attack-wave byte images whose layout the
 * header declares. Every number passes through GetI32 or PutI32 as a little-endian int32, at
 * offsets built from the layout constants, which the static_asserts tie together so each table
 * starts where the one before ends. CheckLevelFile is the single gate. Parsing runs it before
 * DecodeLevel, so decoding can trust every count. WriteLevelFile encodes first and then runs the
 * gate over its own output, so reader and writer refuse the same images. The templates serve both
 * the int32 file form and the float live form, which differ only in DecodeFixed.
 */
#include "playfield/levelformat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Each assert checks that one region ends exactly where the next begins, so editing any size or
// offset constant fails to compile unless the layout still adds up. For example, 8 + 20 * 4 = 88
// is the reserved block, and 88 + 4 * 5 = 108 is the first formation.
static_assert(kLevelOffGroups + kGroupBytes * kAttackerGroupCount == kLevelOffReserved);
static_assert(kLevelOffReserved + 4 * kLevelReservedCount == kLevelOffFormations);
// A formation is 36 header bytes plus 50 entries of 32 bytes, 36 + 1600 = 1636.
static_assert(kFormationOffEntries + kEntryBytes * kMaxFormationEntries == kFormationBytes);
static_assert(kLevelOffFormations + kFormationBytes * kMaxFormations == kLevelOffPathCounts);
static_assert(kLevelOffPathCounts + 4 * kMaxFormations == kLevelOffName);
static_assert(kLevelOffName + 1 + kLevelNameMax == kLevelOffSecondText);
static_assert(kLevelOffSecondText + 52 == kLevelOffPaths);
// The 25 path rows of 3,000 bytes fill 41196..116195, and the graphic names start at 116196.
static_assert(kLevelOffPaths + kPathRowBytes * kMaxFormations == kLevelOffGfxNames);
static_assert(kLevelOffGfxNames + kGfxNameSize * kAlienGfxSlots == kLevelOffSpareNames);
static_assert(kLevelOffSpareNames + kGfxNameSize * kAlienGfxSlots == kLevelOffAnims);
static_assert(kLevelOffAnims + kAnimBytes * kAnimSettingCount == kLevelOffFormationScores);
static_assert(kLevelOffFormationScores + 4 * kAlienGfxSlots == kLevelOffAttackerScores);
// The last region ends at 117632 + 24 = 117656, the whole file, so nothing trails the score
// tables.
static_assert(kLevelOffAttackerScores + 4 * kAlienGfxSlots == kLevelFileSize);
// In a wave file the 150 points run from 36 to 3035, then the count takes the final 4 bytes: 3036
// + 4 = 3040.
static_assert(kWaveOffPoints + kPathRowBytes == kWaveOffPointCount);
static_assert(kWaveOffPointCount + 4 == kWaveFileSize);

// ZeroLevel clears these images with memset, which is only valid for trivially copyable types.
// Both instantiations are checked here.
static_assert(std::is_trivially_copyable_v<LevelFileImage> && std::is_trivially_copyable_v<LevelImage>);

// ---------------------------------------------------------------------------
// Little-endian integers

int32_t GetI32(std::span<const uint8_t> b, size_t off)
{
    // The bytes are assembled as unsigned so the shift into the top byte cannot touch a sign bit.
    // For example, FF FF FF FF gives 0xFFFFFFFF, which the cast below turns into -1, and 00 01 00
    // 00 gives 256, which is 1.0 in the fixed-point fields.
    const uint32_t v = static_cast<uint32_t>(b[off]) | static_cast<uint32_t>(b[off + 1]) << 8 |
                       static_cast<uint32_t>(b[off + 2]) << 16 | static_cast<uint32_t>(b[off + 3]) << 24;
    return static_cast<int32_t>(v);
}

// This is the exact inverse of GetI32. The value is taken as unsigned so that the shifts of a
// negative number are well defined, and -1 comes out as FF FF FF FF.
void PutI32(std::span<uint8_t> b, size_t off, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    b[off] = static_cast<uint8_t>(v);
    b[off + 1] = static_cast<uint8_t>(v >> 8);
    b[off + 2] = static_cast<uint8_t>(v >> 16);
    b[off + 3] = static_cast<uint8_t>(v >> 24);
}

constexpr size_t GroupOff(int g) { return kLevelOffGroups + kGroupBytes * static_cast<size_t>(g); }
constexpr size_t FormationOff(int f) { return kLevelOffFormations + kFormationBytes * static_cast<size_t>(f); }
// Entry e of formation f starts after the formation's 36-byte header. For example, EntryOff(1, 2)
// = 108 + 1636 + 36 + 64 = 1844.
constexpr size_t EntryOff(int f, int e)
{
    return FormationOff(f) + kFormationOffEntries + kEntryBytes * static_cast<size_t>(e);
}
// Rows are 3,000 bytes apart and points 20 apart within a row, so PathPointOff(1, 2) = 41196 +
// 3000 + 40 = 44236.
constexpr size_t PathPointOff(int f, int i)
{
    return kLevelOffPaths + kPathRowBytes * static_cast<size_t>(f) + kPathPointBytes * static_cast<size_t>(i);
}
constexpr size_t AnimOff(int k) { return kLevelOffAnims + kAnimBytes * static_cast<size_t>(k); }
constexpr size_t WavePointOff(int i) { return kWaveOffPoints + kPathPointBytes * static_cast<size_t>(i); }

// The format attribute lets GCC and Clang check each caller's arguments against its printf string.
bool Refuse(std::string* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));
// This always returns false, so a check can refuse with a single return Refuse(...). With a null
// reason nothing is formatted. Longer messages are cut to 159 characters by vsnprintf.
bool Refuse(std::string* reason, const char* format, ...)
{
    if (reason) {
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        *reason = text;
    }
    return false;
}

// Both bounds are inclusive.
bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool IsLevelKind(int32_t kind)
{
    // Only the values 1, 2, 3, 4 and 6 pass, so 5 is refused.
    return kind == LEVEL_FORMATION || kind == LEVEL_SWARM || kind == LEVEL_BONUS || kind == LEVEL_BOSS ||
           kind == LEVEL_FORMATION_AIMED;
}

// The value 0 and 4..9 pass, so 1, 2 and 3 are refused.
bool IsFormationKind(int32_t kind) { return kind == FORMATION_ORDINARY || InRange(kind, 4, 9); }

// Uppercase letters, '.', '\' and '/' are all refused. This keeps a derived picture name inside
// its folder.
bool IsBaseChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// Copies text into a fixed name field; false when it does not fit.
template <size_t N>
bool CopyName(std::array<char, N>& field, const char* text, size_t maxChars)
{
    // A null text counts as length 0. It clears the field and succeeds.
    const size_t len = text ? std::strlen(text) : 0;
    // The length must also be below N so that at least one NUL remains. SetGfxName passes maxChars
    // 50 for a 51-byte field, which allows at most 50 characters.
    if (len > maxChars || len >= N) {
        return false;
    }
    // The whole field is zeroed first, so characters left from a longer earlier name cannot
    // survive past the new NUL. The writer copies whole graphic-name fields, so any leftovers
    // would reach the file.
    field.fill('\0');
    if (len > 0) {
        std::memcpy(field.data(), text, len);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Decoding

template <typename Fixed>
Fixed DecodeFixed(int32_t value)
{
    // The live form stores 24.8 values as floats, value / 256. The file form keeps the raw int32
    // unchanged.
    if constexpr (std::is_same_v<Fixed, float>) {
        return FixedToFloat(value);
    } else {
        return value;
    }
}

template <typename Fixed>
void ZeroLevel(BasicLevelImage<Fixed>& level)
{
    // The image is all integers and floats, so the all-bits-zero pattern gives 0 and 0.0f (IEEE
    // 754) in every field.
    std::memset(static_cast<void*>(&level), 0, sizeof level);
}

template <typename Fixed>
void DecodePathPoint(std::span<const uint8_t> b, size_t off, BasicPathPoint<Fixed>& p)
{
    p.accelX = DecodeFixed<Fixed>(GetI32(b, off));
    p.accelY = DecodeFixed<Fixed>(GetI32(b, off + 4));
    p.command = GetI32(b, off + 8);
    p.reserved = GetI32(b, off + 12);
    p.duration = GetI32(b, off + 16);
}

// Decodes a level image that CheckLevelFile has passed: every count it reads
// is within its table.
template <typename Fixed>
void DecodeLevel(std::span<const uint8_t> b, BasicLevelImage<Fixed>& out)
{
    // Zeroing first is what leaves formations, entries and points past their counts, and every
    // field never read, at zero. Neither SecondText nor the spare names are decoded.
    ZeroLevel(out);
    out.kind = GetI32(b, kLevelOffKind);
    out.formationCount = GetI32(b, kLevelOffFormationCount);
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        AttackerGroup& group = out.groups[static_cast<size_t>(g)];
        const size_t off = GroupOff(g);
        group.count = GetI32(b, off);
        group.slot = GetI32(b, off + 4);
        group.hitPoints = GetI32(b, off + 8);
        group.fireDelay = GetI32(b, off + 12);
        group.fireDelayStep = GetI32(b, off + 16);
    }
    for (int i = 0; i < kLevelReservedCount; ++i) {
        out.reserved[static_cast<size_t>(i)] = GetI32(b, kLevelOffReserved + 4 * static_cast<size_t>(i));
    }
    // The loop trusts formationCount, entryCount and the path count, because CheckLevelFile has
    // already held each of them within its table.
    for (int f = 0; f < out.formationCount; ++f) {
        BasicFormation<Fixed>& form = out.formations[static_cast<size_t>(f)];
        const size_t off = FormationOff(f);
        form.x = GetI32(b, off);
        form.y = GetI32(b, off + 4);
        form.startDelay = GetI32(b, off + 8);
        form.delayStep = GetI32(b, off + 12);
        form.entryCount = GetI32(b, off + 16);
        form.startVx = DecodeFixed<Fixed>(GetI32(b, off + 20));
        form.startVy = DecodeFixed<Fixed>(GetI32(b, off + 24));
        form.groupId = GetI32(b, off + 28);
        form.kind = GetI32(b, off + 32);
        for (int e = 0; e < form.entryCount; ++e) {
            FormationEntry& entry = form.entries[static_cast<size_t>(e)];
            const size_t eo = EntryOff(f, e);
            entry.x = GetI32(b, eo);
            entry.y = GetI32(b, eo + 4);
            entry.slot = GetI32(b, eo + 8);
            entry.hitPoints = GetI32(b, eo + 12);
            entry.fireDelay = GetI32(b, eo + 16);
            entry.fireDelayStep = GetI32(b, eo + 20);
            entry.diveChance = GetI32(b, eo + 24);
            entry.diveChanceStep = GetI32(b, eo + 28);
        }
        // A path count is read only for formations below formationCount. The others stay zero.
        const int32_t points = GetI32(b, kLevelOffPathCounts + 4 * static_cast<size_t>(f));
        out.pathPointCounts[static_cast<size_t>(f)] = points;
        for (int i = 0; i < points; ++i) {
            DecodePathPoint(b, PathPointOff(f, i), out.paths[static_cast<size_t>(f)][static_cast<size_t>(i)]);
        }
    }
    // The name is held as a C string: a NUL among its characters ends it.
    const auto* nameChars = reinterpret_cast<const char*>(b.data() + kLevelOffName + 1);
    // The length byte is read as signed, matching CheckLevelFile, which held it to 0..35.
    const int nameLength = static_cast<int8_t>(b[kLevelOffName]);
    // strnlen stops at an earlier NUL, so "ab\0cd" with length 5 copies only "ab". The 36-byte
    // name was zeroed above, so it always ends in a NUL.
    std::memcpy(out.name.data(), nameChars, strnlen(nameChars, static_cast<size_t>(nameLength)));
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        // All 51 bytes are copied, including anything after the NUL, so writing the image back
        // reproduces the field byte for byte.
        std::memcpy(out.gfxNames[static_cast<size_t>(s)].data(),
                    b.data() + kLevelOffGfxNames + kGfxNameSize * static_cast<size_t>(s), kGfxNameSize);
    }
    for (int k = 0; k < kAnimSettingCount; ++k) {
        AnimSetting& anim = out.anims[static_cast<size_t>(k)];
        const size_t off = AnimOff(k);
        anim.frameCount = GetI32(b, off);
        anim.pingPong = GetI32(b, off + 4);
        anim.reserved[0] = GetI32(b, off + 8);
        anim.reserved[1] = GetI32(b, off + 12);
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        out.formationScores[static_cast<size_t>(s)] = GetI32(b, kLevelOffFormationScores + 4 * static_cast<size_t>(s));
        out.attackerScores[static_cast<size_t>(s)] = GetI32(b, kLevelOffAttackerScores + 4 * static_cast<size_t>(s));
    }
}

// On a refusal out is not left half decoded. It becomes the empty level, chosen by overload for
// the file or live form.
template <typename Fixed>
bool ParseLevelAs(std::span<const uint8_t> bytes, BasicLevelImage<Fixed>& out, std::string* reason)
{
    if (!CheckLevelFile(bytes, reason)) {
        MakeEmptyLevel(out);
        return false;
    }
    DecodeLevel(bytes, out);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

bool DeriveAlienGfxNames(const GfxName& graphicName, AlienGfxNames& out, std::string* reason)
{
    // The output is reset first, so an empty name and every refusal leave all three picture names
    // empty.
    out = AlienGfxNames{};
    const char* name = graphicName.data();
    if (name[0] == '\0') {
        return true;  // slot not used
    }
    // If the field holds no NUL, end is 51 and the whole field is scanned.
    const size_t end = std::find(graphicName.begin(), graphicName.end(), '\0') - graphicName.begin();
    size_t start = 1;
    size_t dot = 0;
    // The scan starts at index 1, so the first character is never taken as the '.' or a '\'. Only
    // backslashes before the first '.' move the start. For example, "gfx\saucer.bmp" finds '\' at
    // 3, giving start 4, and '.' at 10, giving length 6, the base "saucer".
    for (size_t i = 1; i < end; ++i) {
        if (name[i] == '.') {
            dot = i;
            break;
        }
        if (name[i] == '\\') {
            start = i + 1;
        }
    }
    // A dot of 0 means no '.' was found from index 1 on, because index 0 is never scanned.
    if (dot == 0) {
        return Refuse(reason, "graphic name \"%.*s\" has no '.' after its first character", static_cast<int>(end),
                      name);
    }
    const size_t length = dot - start;
    // "x.bmp" finds '.' at 1 with start 1, which gives length 0 and is refused.
    if (length == 0 || length > static_cast<size_t>(kGfxBaseMax)) {
        return Refuse(reason, "graphic name \"%.*s\" gives a base of %zu characters (1..%d allowed)",
                      static_cast<int>(end), name, length, kGfxBaseMax);
    }
    for (size_t i = start; i < dot; ++i) {
        if (!IsBaseChar(name[i])) {
            return Refuse(reason, "graphic name \"%.*s\" holds a character other than a-z, 0-9, '_' and '-'",
                          static_cast<int>(end), name);
        }
    }
    const std::string base(name + start, length);
    // The 40-character base limit keeps every output within its 51 bytes. The longest is 40 + 9
    // characters of "_mask.tga" plus the NUL, which is 50 bytes.
    std::snprintf(out.sheet.data(), out.sheet.size(), "%s.tga", base.c_str());
    std::snprintf(out.flash.data(), out.flash.size(), "%s_mask.tga", base.c_str());
    std::snprintf(out.stem.data(), out.stem.size(), "%s", base.c_str());
    return true;
}

bool CheckLevelFile(std::span<const uint8_t> b, std::string* reason)
{
    // The size is checked first, because every later read indexes fixed offsets up to the end of
    // the file.
    if (b.size() != kLevelFileSize) {
        return Refuse(reason, "size %zu bytes, expected %zu", b.size(), kLevelFileSize);
    }
    const int32_t kind = GetI32(b, kLevelOffKind);
    if (!IsLevelKind(kind)) {
        return Refuse(reason, "level kind %d is not 1, 2, 3, 4 or 6", kind);
    }
    const int32_t formationCount = GetI32(b, kLevelOffFormationCount);
    if (!InRange(formationCount, 0, kMaxFormations)) {
        return Refuse(reason, "formation count %d is outside 0..%d", formationCount, kMaxFormations);
    }
    // This records which attacker groups spawn anything, because the animation check further down
    // demands frames only for those groups.
    std::array<bool, kAttackerGroupCount> groupUsed{};
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        const int32_t count = GetI32(b, GroupOff(g));
        if (!InRange(count, 0, kAlienFieldSize)) {
            return Refuse(reason, "attacker group %d: count %d is outside 0..%d", g, count, kAlienFieldSize);
        }
        groupUsed[static_cast<size_t>(g)] = count > 0;
        const int32_t slot = GetI32(b, GroupOff(g) + 4);
        // An unused group, with a count of 0, may carry any slot value.
        if (count > 0 && !InRange(slot, 1, kAlienGfxSlots)) {
            return Refuse(reason, "attacker group %d: graphic slot %d is outside 1..%d", g, slot, kAlienGfxSlots);
        }
    }
    // Formations past formationCount are not inspected at all. Their bytes may hold anything.
    for (int f = 0; f < formationCount; ++f) {
        const size_t off = FormationOff(f);
        const int32_t entryCount = GetI32(b, off + 16);
        if (!InRange(entryCount, 0, kMaxFormationEntries)) {
            return Refuse(reason, "formation %d: entry count %d is outside 0..%d", f, entryCount, kMaxFormationEntries);
        }
        const int32_t groupId = GetI32(b, off + 28);
        if (!InRange(groupId, 0, kFormationGroupIds - 1)) {
            return Refuse(reason, "formation %d: group id %d is outside 0..%d", f, groupId, kFormationGroupIds - 1);
        }
        const int32_t formationKind = GetI32(b, off + 32);
        if (!IsFormationKind(formationKind)) {
            return Refuse(reason, "formation %d: formation kind %d is not 0 or 4..9", f, formationKind);
        }
        // The entries of a boss level's formations are gun ports and mounts,
        // not aliens: their slot field is not used.
        if (kind != LEVEL_BOSS) {
            for (int e = 0; e < entryCount; ++e) {
                const int32_t slot = GetI32(b, EntryOff(f, e) + 8);
                if (!InRange(slot, 1, kAlienGfxSlots)) {
                    return Refuse(reason, "formation %d entry %d: graphic slot %d is outside 1..%d", f, e, slot,
                                  kAlienGfxSlots);
                }
            }
        }
        // Path counts past formationCount are never checked or decoded.
        const int32_t points = GetI32(b, kLevelOffPathCounts + 4 * static_cast<size_t>(f));
        if (!InRange(points, 0, kMaxPathPoints)) {
            return Refuse(reason, "formation %d: path point count %d is outside 0..%d", f, points, kMaxPathPoints);
        }
    }
    // The byte is read as signed, so a length byte of 200 gives -56 and is refused rather than
    // read as 200.
    const int nameLength = static_cast<int8_t>(b[kLevelOffName]);
    if (!InRange(nameLength, 0, kLevelNameMax)) {
        return Refuse(reason, "level name length %d is outside 0..%d", nameLength, kLevelNameMax);
    }
    // Every slot is judged, even those no group or entry uses. An empty name passes because it
    // derives nothing. The reason is reported with the slot numbered from 1, as in the files.
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        GfxName name;
        std::memcpy(name.data(), b.data() + kLevelOffGfxNames + kGfxNameSize * static_cast<size_t>(s), kGfxNameSize);
        AlienGfxNames derived;
        std::string why;
        if (!DeriveAlienGfxNames(name, derived, &why)) {
            return Refuse(reason, "graphic slot %d: %s", s + 1, why.c_str());
        }
    }
    // Attackers draw frame k from the 64-pixel cell at x 64k of their sheet;
    // setting 0 also animates the attackers of a warp malfunction.
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        // Group 0 always needs 1..9 frames, as does any group with a count above 0. An unused
        // group may also have 0. For example, group 2 with count 0 and 0 frames passes, and with
        // count 3 and 0 frames it is refused.
        const int32_t frames = GetI32(b, AnimOff(g));
        const int32_t low = (g == 0 || groupUsed[static_cast<size_t>(g)]) ? 1 : 0;
        if (!InRange(frames, low, kMaxAttackerFrames)) {
            return Refuse(reason, "animation setting %d: frame count %d is outside %d..%d", g, frames, low,
                          kMaxAttackerFrames);
        }
    }
    return true;
}

bool ParseLevelFile(std::span<const uint8_t> bytes, LevelFileImage& out, std::string* reason)
{
    return ParseLevelAs(bytes, out, reason);
}

bool ParseLiveLevel(std::span<const uint8_t> bytes, LevelImage& out, std::string* reason)
{
    return ParseLevelAs(bytes, out, reason);
}

// The kind is set to 1 and the frame count of animation 0 to 1, which are the fields
// CheckLevelFile needs. A zero count with no formations passes the rest, so this level would also
// pass the check.
void MakeEmptyLevel(LevelFileImage& level)
{
    ZeroLevel(level);
    level.kind = LEVEL_FORMATION;
    level.anims[0].frameCount = 1;
}

void MakeEmptyLevel(LevelImage& level)
{
    ZeroLevel(level);
    level.kind = LEVEL_FORMATION;
    level.anims[0].frameCount = 1;
}

bool WriteLevelFile(const LevelFileImage& level, std::span<uint8_t, kLevelFileSize> out, std::string* reason)
{
    // Zero-filling first makes every byte not written below, the unused regions included, come out
    // as zero.
    std::fill(out.begin(), out.end(), uint8_t{0});
    // If the 36-byte name has no NUL, its length is 36, which exceeds 35 and is refused.
    const size_t nameLength = std::find(level.name.begin(), level.name.end(), '\0') - level.name.begin();
    if (nameLength > static_cast<size_t>(kLevelNameMax)) {
        return Refuse(reason, "level name is longer than %d characters", kLevelNameMax);
    }
    PutI32(out, kLevelOffKind, level.kind);
    PutI32(out, kLevelOffFormationCount, level.formationCount);
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        const AttackerGroup& group = level.groups[static_cast<size_t>(g)];
        const size_t off = GroupOff(g);
        PutI32(out, off, group.count);
        PutI32(out, off + 4, group.slot);
        PutI32(out, off + 8, group.hitPoints);
        PutI32(out, off + 12, group.fireDelay);
        PutI32(out, off + 16, group.fireDelayStep);
    }
    for (int i = 0; i < kLevelReservedCount; ++i) {
        PutI32(out, kLevelOffReserved + 4 * static_cast<size_t>(i), level.reserved[static_cast<size_t>(i)]);
    }
    // Counts out of range are written as they are (the check below refuses
    // them) but never index past a table here.
    const int formations = std::clamp(level.formationCount, 0, kMaxFormations);
    for (int f = 0; f < formations; ++f) {
        const FileFormation& form = level.formations[static_cast<size_t>(f)];
        const size_t off = FormationOff(f);
        PutI32(out, off, form.x);
        PutI32(out, off + 4, form.y);
        PutI32(out, off + 8, form.startDelay);
        PutI32(out, off + 12, form.delayStep);
        PutI32(out, off + 16, form.entryCount);
        PutI32(out, off + 20, form.startVx);
        PutI32(out, off + 24, form.startVy);
        PutI32(out, off + 28, form.groupId);
        PutI32(out, off + 32, form.kind);
        const int entries = std::clamp(form.entryCount, 0, kMaxFormationEntries);
        for (int e = 0; e < entries; ++e) {
            const FormationEntry& entry = form.entries[static_cast<size_t>(e)];
            const size_t eo = EntryOff(f, e);
            PutI32(out, eo, entry.x);
            PutI32(out, eo + 4, entry.y);
            PutI32(out, eo + 8, entry.slot);
            PutI32(out, eo + 12, entry.hitPoints);
            PutI32(out, eo + 16, entry.fireDelay);
            PutI32(out, eo + 20, entry.fireDelayStep);
            PutI32(out, eo + 24, entry.diveChance);
            PutI32(out, eo + 28, entry.diveChanceStep);
        }
        // The count is written as given. Only the number of points copied is clamped to 0..150.
        const int32_t pointCount = level.pathPointCounts[static_cast<size_t>(f)];
        PutI32(out, kLevelOffPathCounts + 4 * static_cast<size_t>(f), pointCount);
        const int points = std::clamp(pointCount, 0, kMaxPathPoints);
        for (int i = 0; i < points; ++i) {
            const FilePathPoint& p = level.paths[static_cast<size_t>(f)][static_cast<size_t>(i)];
            const size_t po = PathPointOff(f, i);
            PutI32(out, po, p.accelX);
            PutI32(out, po + 4, p.accelY);
            PutI32(out, po + 8, p.command);
            PutI32(out, po + 12, p.reserved);
            PutI32(out, po + 16, p.duration);
        }
    }
    // The name goes out as a length byte followed by exactly nameLength characters. The rest of
    // the 35 stays zero from the fill above.
    out[kLevelOffName] = static_cast<uint8_t>(nameLength);
    std::memcpy(out.data() + kLevelOffName + 1, level.name.data(), nameLength);
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        std::memcpy(out.data() + kLevelOffGfxNames + kGfxNameSize * static_cast<size_t>(s),
                    level.gfxNames[static_cast<size_t>(s)].data(), kGfxNameSize);
    }
    for (int k = 0; k < kAnimSettingCount; ++k) {
        const AnimSetting& anim = level.anims[static_cast<size_t>(k)];
        const size_t off = AnimOff(k);
        PutI32(out, off, anim.frameCount);
        PutI32(out, off + 4, anim.pingPong);
        PutI32(out, off + 8, anim.reserved[0]);
        PutI32(out, off + 12, anim.reserved[1]);
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        PutI32(out, kLevelOffFormationScores + 4 * static_cast<size_t>(s),
               level.formationScores[static_cast<size_t>(s)]);
        PutI32(out, kLevelOffAttackerScores + 4 * static_cast<size_t>(s), level.attackerScores[static_cast<size_t>(s)]);
    }
    // Checking the finished bytes with the reader's own gate is what makes the writer refuse
    // exactly what the reader would. On a refusal the partial image is wiped, so it cannot be
    // saved by mistake.
    if (!CheckLevelFile(out, reason)) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        return false;
    }
    return true;
}

bool WriteLevelFile(const LevelFileImage& level, std::vector<uint8_t>& out, std::string* reason)
{
    // The vector is resized to the full file size first, so the fixed-extent span over its data is
    // valid.
    out.assign(kLevelFileSize, 0);
    return WriteLevelFile(level, std::span<uint8_t, kLevelFileSize>(out.data(), kLevelFileSize), reason);
}

bool SetLevelName(LevelFileImage& level, const char* text) { return CopyName(level.name, text, kLevelNameMax); }

bool SetGfxName(LevelFileImage& level, int slot, const char* text)
{
    if (!InRange(slot, 1, kAlienGfxSlots)) {
        return false;
    }
    // Slots are 1-based and the array is 0-based. At most 50 characters are allowed, so a NUL
    // always remains in the 51-byte field.
    return CopyName(level.gfxNames[static_cast<size_t>(slot - 1)], text, kGfxNameSize - 1);
}

bool ParseAttackWave(std::span<const uint8_t> b, AttackWave& out, std::string* reason)
{
    // The reset comes before any check, so a refused wave is all zero and the points past the
    // count stay zero after a success. Bytes 0..19 and 28..31 are never read.
    out = AttackWave{};
    if (b.size() != kWaveFileSize) {
        return Refuse(reason, "size %zu bytes, expected %zu", b.size(), kWaveFileSize);
    }
    const int32_t count = GetI32(b, kWaveOffPointCount);
    if (!InRange(count, 0, kMaxPathPoints)) {
        return Refuse(reason, "point count %d is outside 0..%d", count, kMaxPathPoints);
    }
    out.startVx = GetI32(b, kWaveOffStartVx);
    out.startVy = GetI32(b, kWaveOffStartVy);
    out.endBehaviour = GetI32(b, kWaveOffEndBehaviour);
    out.pointCount = count;
    // A dive ends at the first point of duration 0: the zeroed tail ends every
    // wave after its last counted point.
    for (int i = 0; i < count; ++i) {
        DecodePathPoint(b, WavePointOff(i), out.points[static_cast<size_t>(i)]);
    }
    return true;
}

bool WriteAttackWave(const AttackWave& wave, std::span<uint8_t, kWaveFileSize> out, std::string* reason)
{
    // The fill comes before the check, so a refused wave leaves the buffer all zero. The
    // fixed-extent span already enforces the size that the parser checks, which leaves the point
    // count as the only thing to refuse.
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (!InRange(wave.pointCount, 0, kMaxPathPoints)) {
        return Refuse(reason, "point count %d is outside 0..%d", wave.pointCount, kMaxPathPoints);
    }
    PutI32(out, kWaveOffStartVx, wave.startVx);
    PutI32(out, kWaveOffStartVy, wave.startVy);
    PutI32(out, kWaveOffEndBehaviour, wave.endBehaviour);
    for (int i = 0; i < wave.pointCount; ++i) {
        const FilePathPoint& p = wave.points[static_cast<size_t>(i)];
        const size_t off = WavePointOff(i);
        PutI32(out, off, p.accelX);
        PutI32(out, off + 4, p.accelY);
        PutI32(out, off + 8, p.command);
        PutI32(out, off + 12, p.reserved);
        PutI32(out, off + 16, p.duration);
    }
    // This is the same count the loop above used, 0..150, so reading the file back gives the same
    // pointCount and points.
    PutI32(out, kWaveOffPointCount, wave.pointCount);
    return true;
}

bool WriteAttackWave(const AttackWave& wave, std::vector<uint8_t>& out, std::string* reason)
{
    // The vector is sized to 3,040 bytes before the fixed-extent span is made over it.
    out.assign(kWaveFileSize, 0);
    return WriteAttackWave(wave, std::span<uint8_t, kWaveFileSize>(out.data(), kWaveFileSize), reason);
}
