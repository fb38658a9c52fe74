/*
 * Checks a level file image, and separately an attack wave, for values the game would mishandle.
 * Every complaint becomes one readable line in a Report, so a single run lists all problems
 * instead of stopping at the first. CheckLevel first makes sure WriteLevelFile accepts the image.
 * It then checks the name, the graphic sets against the pack and the scores. The malfunction role
 * and boss levels each stop after their own short set of checks. Other levels go on to alien
 * counts, formation entries, attacker groups and entry flights simulated at every speed from
 * CheckedSpeeds. CheckAttackWave checks where a dive path ends and simulates it at the same
 * speeds.
 */
#include "levels/level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "levels/levelsim.h"

namespace levels {

namespace {

// The screen is 800 x 600. Alien sheets are 576 x 96, and a mask holds one byte per sheet pixel,
// 55,296 bytes.
constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kSheetW = 576;
constexpr int kSheetH = 96;
constexpr size_t kMaskBytes = static_cast<size_t>(kSheetW) * kSheetH;
// The play area between the side borders, and the furthest a formation place
// may sit from the centre so that the swaying alien stays inside it.
constexpr int kPlaceMaxX = 300;
// Formation places have y in 24..360, which keeps them in the upper part of the 600-pixel screen.
constexpr int kPlaceMinY = 24;
constexpr int kPlaceMaxY = 360;
// Seven frames take 7 x 64 = 448 of the sheet's 576 pixels, leaving 128.
constexpr int kMaxAttackerFrames = 7;  // 64-pixel cells left of the shot cells

// Collects complaint lines. Each check appends and none aborts, so the order of lines follows the
// order of the checks.
class Report {
public:
    // The format attribute lets the compiler match arguments to the format string. vsnprintf cuts
    // any line longer than 239 characters.
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[240];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines_.push_back(text);
    }
    std::vector<std::string>& Lines() { return lines_; }

private:
    std::vector<std::string> lines_;
};

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Counts the named slots from slot 1 up to the first empty one, so a named slot after a gap is not
// counted. CheckSets reports such gaps.
int NamedSlots(const LevelFileImage& level)
{
    int n = 0;
    while (n < kAlienGfxSlots && level.gfxNames[static_cast<size_t>(n)][0] != '\0') ++n;
    return n;
}

// Slots are 1-based here: slot 0, or a slot above kAlienGfxSlots, never counts as named.
bool SlotNamed(const LevelFileImage& level, int slot)
{
    return InRange(slot, 1, kAlienGfxSlots) && level.gfxNames[static_cast<size_t>(slot - 1)][0] != '\0';
}

// Distance from a point to a box (0 inside).
float BoxDistance(float x, float y, float x0, float y0, float x1, float y1)
{
    // For example, the point (10, 5) and the box 0..4 x 0..10 give dx = 6 and dy = 0, so the
    // distance is 6.
    const float dx = std::max({x0 - x, 0.0f, x - x1});
    const float dy = std::max({y0 - y, 0.0f, y - y1});
    return std::sqrt(dx * dx + dy * dy);
}

const char* SpeedName(float s)
{
    // The static buffer is overwritten by each call. Every report line formats at most one speed,
    // so the text is used before the next call.
    static char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(s));
    return text;
}

void CheckSets(const LevelFileImage& level, const MemberLookup& pack, Report& r)
{
    // The sets must run from slot 1 without gaps. For each set, its sheet and flash member must be
    // 576 x 96 TGAs in the pack, and its mask must have exactly 55,296 bytes.
    const int named = NamedSlots(level);
    if (named == 0) r.Add("graphic slots: no alien set is named (slot 1 must be)");
    // The scan starts at the first empty slot. Only the first named slot after it is reported,
    // because of the break.
    for (int s = named; s < kAlienGfxSlots; ++s) {
        if (level.gfxNames[static_cast<size_t>(s)][0] != '\0') {
            r.Add("graphic slots: slot %d is named but slot %d is empty (named slots run from slot 1 without gaps)",
                  s + 1, named + 1);
            break;
        }
    }
    for (int s = 0; s < named; ++s) {
        const GfxName& name = level.gfxNames[static_cast<size_t>(s)];
        AlienGfxNames derived;
        std::string why;
        // When the names cannot be derived, the pack checks for that slot are skipped, since there
        // is nothing to look up.
        if (!DeriveAlienGfxNames(name, derived, &why)) {
            r.Add("graphic slot %d: %s", s + 1, why.c_str());
            continue;
        }
        // strnlen bounds the search to the array, so a name that fills the array without a
        // terminator is not read past its end.
        if (std::memchr(name.data(), '\\', strnlen(name.data(), name.size())) == nullptr) {
            r.Add("graphic slot %d: \"%s\" has no folder part, so the game would drop its first letter", s + 1,
                  name.data());
        }
        for (const char* member : {derived.sheet.data(), derived.flash.data()}) {
            const std::vector<uint8_t>* bytes = pack(member);
            int w = 0, h = 0;
            if (!bytes) {
                r.Add("graphic slot %d: the set's %s is not in the pack", s + 1, member);
            } else if (!TgaSize(*bytes, w, h) || w != kSheetW || h != kSheetH) {
                r.Add("graphic slot %d: %s is not a %d x %d TGA sheet", s + 1, member, kSheetW, kSheetH);
            }
        }
        // The mask's member name is the derived stem plus ".hma".
        const std::string mask = std::string(derived.stem.data()) + ".hma";
        const std::vector<uint8_t>* bytes = pack(mask);
        if (!bytes) {
            r.Add("graphic slot %d: the set's %s is not in the pack", s + 1, mask.c_str());
        } else if (bytes->size() != kMaskBytes) {
            r.Add("graphic slot %d: %s holds %zu bytes, not %zu", s + 1, mask.c_str(), bytes->size(), kMaskBytes);
        }
    }
}

// Index of the point that ends a path, or -1: the first point after the
// first whose command ends an entry (PATH_STOP of duration 100, PATH_LEAVE).
int EntryEndPoint(const LevelFileImage& level, int f, bool& isLeave)
{
    // The search starts at point 1, so point 0 never ends an entry. isLeave is written only when
    // an end is found.
    const int count = level.pathPointCounts[static_cast<size_t>(f)];
    for (int i = 1; i < count; ++i) {
        const FilePathPoint& p = level.paths[static_cast<size_t>(f)][static_cast<size_t>(i)];
        if (p.command == PATH_STOP && p.duration == 100) {
            isLeave = false;
            return i;
        }
        if (p.command == PATH_LEAVE) {
            isLeave = true;
            return i;
        }
    }
    return -1;
}

int ZeroDurationPoint(const LevelFileImage& level, int f)
{
    // Returns the first point after point 0 whose duration is 0, or -1 if there is none.
    const int count = level.pathPointCounts[static_cast<size_t>(f)];
    for (int i = 1; i < count; ++i)
        if (level.paths[static_cast<size_t>(f)][static_cast<size_t>(i)].duration == 0) return i;
    return -1;
}

void CheckFormationEntries(const LevelFileImage& level, Report& r)
{
    // Checks every formation's kind, group id and delays, then each entry's slot, hit points and
    // fire delay. Further rules depend on the level kind: swarm aliens must drift, and formation
    // places on non-bonus levels must lie in the play area.
    const bool swarm = level.kind == LEVEL_SWARM;
    for (int f = 0; f < level.formationCount; ++f) {
        const FileFormation& form = level.formations[static_cast<size_t>(f)];
        if (form.kind != FORMATION_ORDINARY) {
            r.Add("formation %d: kind %d belongs to boss levels only", f, form.kind);
        }
        if (form.entryCount < 1) r.Add("formation %d: no aliens", f);
        if (!InRange(form.groupId, 0, kFormationGroupIds - 1))
            r.Add("formation %d: group id %d is outside 0..%d", f, form.groupId, kFormationGroupIds - 1);
        if (form.startDelay < 0 || form.delayStep < 0) r.Add("formation %d: negative start delay", f);
        // The loop bound is clamped so that a negative or oversized entry count never indexes past
        // the entries array. A count below 1 has already been reported.
        for (int e = 0; e < std::clamp(form.entryCount, 0, kMaxFormationEntries); ++e) {
            const FormationEntry& en = form.entries[static_cast<size_t>(e)];
            if (!SlotNamed(level, en.slot)) r.Add("formation %d entry %d: graphic slot %d names no set", f, e, en.slot);
            if (en.hitPoints < 1) r.Add("formation %d entry %d: hit points %d (at least 1)", f, e, en.hitPoints);
            if (en.fireDelay < 100) r.Add("formation %d entry %d: fire delay %d (at least 100)", f, e, en.fireDelay);
            if (swarm) {
                // A swarm entry with both dive fields at 0 becomes the explosive alien, so at
                // least one field must be non-zero.
                if (en.diveChance == 0 && en.diveChanceStep == 0)
                    r.Add("formation %d entry %d: a swarm alien needs a drift (dive fields both 0 make it explosive)",
                          f, e);
            } else if (level.kind != LEVEL_BONUS) {
                if (std::abs(en.x) > kPlaceMaxX || !InRange(en.y, kPlaceMinY, kPlaceMaxY))
                    r.Add("formation %d entry %d: place (%d, %d) lies outside the play area (|x| <= %d, y %d..%d)", f,
                          e, en.x, en.y, kPlaceMaxX, kPlaceMinY, kPlaceMaxY);
                // A dive chance of 0 means the alien never dives. Any other value is "1 in N", and
                // N must be at least 200.
                if (en.diveChance != 0 && en.diveChance < 200)
                    r.Add("formation %d entry %d: dive chance 1 in %d is below the game's floor", f, e, en.diveChance);
                // An alien that never dives has no armour; only the explosive
                // one (both dive fields 0) may show a higher slot's picture.
                if (en.slot > 1 && en.diveChance == 0 && en.diveChanceStep != 0)
                    r.Add(
                        "formation %d entry %d: an armoured alien (slot %d) must be able to dive, or it has no "
                        "armour",
                        f, e, en.slot);
            }
        }
    }
}

void CheckEntryFlights(const LevelFileImage& level, Report& r)
{
    // For each formation, the entry path is simulated mirrored and unmirrored at every checked
    // speed. Where the flight ends is then judged by the level kind: formation levels must end on
    // screen near the places, bonus flights must end off screen, and swarm flights must not end
    // above it.
    const std::vector<float> speeds = CheckedSpeeds();
    for (int f = 0; f < level.formationCount; ++f) {
        const FileFormation& form = level.formations[static_cast<size_t>(f)];
        bool isLeave = false;
        const int endPoint = EntryEndPoint(level, f, isLeave);
        if (endPoint < 0) {
            r.Add(
                "formation %d: the entry path does not end with PATH_STOP of duration 100 or PATH_LEAVE before "
                "point %d",
                f, kMaxPathPoints);
            // Without an end point there is nothing to simulate, so the other checks for this
            // formation are skipped.
            continue;
        }
        const int entries = std::clamp(form.entryCount, 0, kMaxFormationEntries);
        if (entries == 0) continue;
        const bool formationKind = level.kind == LEVEL_FORMATION || level.kind == LEVEL_FORMATION_AIMED;
        // On formation levels, PATH_LEAVE would carry the aliens away, so no flights are simulated
        // for that formation.
        if (formationKind && isLeave) {
            r.Add(
                "formation %d: a formation level's entry path ends with PATH_LEAVE, so its aliens never take "
                "their places",
                f);
            continue;
        }
        for (bool mirrored : {false, true}) {
            // The box around the formation's places, as top-left positions.
            float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
            for (int e = 0; e < entries; ++e) {
                const FormationEntry& en = form.entries[static_cast<size_t>(e)];
                const float px = static_cast<float>(FormationPlaceX(en.x, mirrored));
                const float py = static_cast<float>(en.y);
                bx0 = std::min(bx0, px);
                by0 = std::min(by0, py);
                bx1 = std::max(bx1, px);
                by1 = std::max(by1, py);
            }
            for (float s : speeds) {
                const bool demo = s >= kSpeedDemo;
                // Swarm aliens drift each their own way: fly each of them.
                const int flights = level.kind == LEVEL_SWARM ? entries : 1;
                for (int e = 0; e < flights; ++e) {
                    const EntryResult res = SimulateEntry(level, f, s, mirrored, level.kind == LEVEL_SWARM ? e : -1);
                    const char* how = mirrored ? "mirrored" : "unmirrored";
                    if (res.end == EntryEnd::RanOut) {
                        r.Add("formation %d: the simulated entry (%s, speed %s) never reaches its end", f, how,
                              SpeedName(s));
                        continue;
                    }
                    const float x = res.at.x, y = res.at.y;
                    // Beyond 150 pixels outside the screen, x < -150 or x > 950, the alien turns
                    // free attacker. This is checked even at demo speed.
                    if (formationKind && (x < -150 || x > kW + 150)) {
                        r.Add(
                            "formation %d: the simulated entry (%s, speed %s) ends at x %.0f, beyond the 150 "
                            "pixels past the screen where an alien turns free attacker",
                            f, how, SpeedName(s), x);
                        continue;
                    }
                    // At demo speed, only whether the simulation ends and the 150-pixel limit are
                    // checked.
                    if (demo) continue;
                    if (formationKind) {
                        // The end is a top-left position of a 32-pixel alien, so x must stay
                        // within 0..768 and y within 0..568.
                        if (x < 0 || x > kW - 32 || y < 0 || y > kH - 32) {
                            r.Add(
                                "formation %d: the simulated entry (%s, speed %s) ends off the screen at (%.0f, %.0f)",
                                f, how, SpeedName(s), x, y);
                            continue;
                        }
                        // The allowed distance is tighter at the design speed than at the faster
                        // speeds.
                        const float near = (s == kSpeedNormal) ? kNearAtDesignSpeed : kNearAtOtherSpeeds;
                        // The game's mirror image sits 32 pixels apart from the design's.
                        const float slack = mirrored ? 32.0f : 0.0f;
                        const float d = BoxDistance(x, y, bx0, by0, bx1, by1);
                        if (d > near + slack) {
                            r.Add(
                                "formation %d: the simulated entry (%s, speed %s) ends %.0f pixels from its "
                                "formation's places (at most %.0f)",
                                f, how, SpeedName(s), d, near + slack);
                        }
                        // Every place must lie within kFarthestPlace of the end point. This is
                        // checked only at the design speed and unmirrored, and only the first
                        // place too far away is reported.
                        if (s == kSpeedNormal && !mirrored) {
                            for (int k = 0; k < entries; ++k) {
                                const FormationEntry& en = form.entries[static_cast<size_t>(k)];
                                const float dx = static_cast<float>(FormationPlaceX(en.x, false)) - x;
                                const float dy = static_cast<float>(en.y) - y;
                                if (std::sqrt(dx * dx + dy * dy) > kFarthestPlace) {
                                    r.Add(
                                        "formation %d entry %d: its place lies %.0f pixels from where the entry "
                                        "ends (at most %.0f)",
                                        f, k, std::sqrt(dx * dx + dy * dy), kFarthestPlace);
                                    break;
                                }
                            }
                        }
                    } else if (level.kind == LEVEL_BONUS) {
                        // An alien ends off screen only when it lies wholly outside: x < -32 or x
                        // > 800, or y < -32 or y > 600.
                        const bool off = x < -32 || x > kW || y < -32 || y > kH;
                        if (!off) {
                            r.Add(
                                "formation %d: the simulated flight (%s, speed %s) ends on the screen at (%.0f, "
                                "%.0f), where the alien would vanish",
                                f, how, SpeedName(s), x, y);
                        }
                    } else if (level.kind == LEVEL_SWARM) {
                        // A swarm flight ending more than 16 pixels above the screen is accepted
                        // when the path ends with PATH_LEAVE.
                        if (y < -16 && !isLeave) {
                            r.Add("formation %d: the simulated flight (%s, speed %s) ends above the screen", f, how,
                                  SpeedName(s));
                        }
                    }
                }
            }
        }
    }
}

void CheckAttackers(const LevelFileImage& level, Report& r)
{
    // A group's slot, hit points and fire delay are checked only when the group has aliens.
    // Animation setting 0 is checked even when group 0 is empty.
    for (int g = 0; g < kAttackerGroupCount; ++g) {
        const AttackerGroup& group = level.groups[static_cast<size_t>(g)];
        const AnimSetting& anim = level.anims[static_cast<size_t>(g)];
        if (group.count > 0) {
            if (!SlotNamed(level, group.slot)) r.Add("attacker group %d: graphic slot %d names no set", g, group.slot);
            if (group.hitPoints < 1) r.Add("attacker group %d: hit points %d (at least 1)", g, group.hitPoints);
            if (group.fireDelay < 100) r.Add("attacker group %d: fire delay %d (at least 100)", g, group.fireDelay);
        }
        if ((g == 0 || group.count > 0) && !InRange(anim.frameCount, 1, kMaxAttackerFrames)) {
            r.Add("animation setting %d: %d attacker frames (1..%d keep clear of the shot cells)", g, anim.frameCount,
                  kMaxAttackerFrames);
        }
    }
}

void CheckBoss(const LevelFileImage& level, Report& r)
{
    // Boss levels need formation 0 as the boss path and formation 1 as the only return path. The
    // other formations may be gun ports or gun mounts. The boss is then simulated at each speed,
    // and the checks cover where its home lies, how far the return loop ends from home, and how
    // far it flies.
    if (level.formationCount < 2) {
        r.Add("boss: the level needs the boss's own path (formation 0) and its return path (formation 1)");
        return;
    }
    if (level.formations[0].kind != FORMATION_BOSS_PATH) r.Add("boss: formation 0 is not the boss's own path (kind 4)");
    if (level.formations[1].kind != FORMATION_BOSS_RETURN) r.Add("boss: formation 1 is not the return path (kind 5)");
    std::array<int, 3> mounts{};
    int returns = 0;
    for (int f = 0; f < level.formationCount; ++f) {
        const FileFormation& form = level.formations[static_cast<size_t>(f)];
        switch (form.kind) {
            case FORMATION_BOSS_PATH:
                if (f != 0) r.Add("boss: formation %d is a second boss path (kind 4)", f);
                break;
            case FORMATION_BOSS_RETURN:
                ++returns;
                break;
            case FORMATION_GUN_PORT: {
                if (form.entryCount < 1) r.Add("boss: gun port %d has no shot direction", f);
                // Shot speed comes from integer division, so hit points of 9 give 0 and are
                // reported.
                if (form.entryCount >= 1 && form.entries[0].hitPoints / 10 < 1)
                    r.Add("boss: gun port %d: entry 0's hit points / 10 is its shot speed and is below 1", f);
                for (int e = 0; e < std::clamp(form.entryCount, 0, kMaxFormationEntries); ++e) {
                    const FormationEntry& en = form.entries[static_cast<size_t>(e)];
                    if (en.x == 0 && en.y == 0) r.Add("boss: gun port %d entry %d has no direction", f, e);
                }
                break;
            }
            case FORMATION_GUNS_A:
            case FORMATION_GUNS_B:
            case FORMATION_GUNS_C:
                // Each mount past the tenth in a group adds its own line, so 12 mounts in group A
                // give two lines.
                if (++mounts[static_cast<size_t>(form.kind - FORMATION_GUNS_A)] > 10)
                    r.Add("boss: more than 10 gun mounts in group %c", 'A' + (form.kind - FORMATION_GUNS_A));
                break;
            default:
                // Ordinary formations and any unknown kind land here.
                r.Add("boss: formation %d is an ordinary formation, which a boss level never flies", f);
                break;
        }
    }
    if (returns != 1) r.Add("boss: %d return paths (kind 5); exactly one, at formation 1", returns);
    if (ZeroDurationPoint(level, 0) < 0)
        r.Add("boss: the boss's own path (formation 0) has no duration-0 end, so the boss never finds its home");
    if (ZeroDurationPoint(level, 1) < 0)
        r.Add("boss: the return path (formation 1) has no duration-0 end, so it never repeats");
    const AttackerGroup& boss = level.groups[0];
    if (boss.hitPoints < 1) r.Add("boss: hit points %d (attacker group 0)", boss.hitPoints);
    if (boss.fireDelay < 100) r.Add("boss: fire delay %d (at least 100)", boss.fireDelay);
    if (level.attackerScores[0] < 0 || level.attackerScores[0] > 20000000)
        r.Add("boss: score %d is outside 0..20,000,000", level.attackerScores[0]);
    // Without a named set, no simulation is run.
    if (NamedSlots(level) < 1) return;
    for (float s : CheckedSpeeds()) {
        const BossResult res = SimulateBoss(level, s);
        if (!res.entered) {
            r.Add("boss: at speed %s the boss never reaches the end of its own path", SpeedName(s));
            continue;
        }
        // Boss x, y: the body is drawn from x - 112 to x + 144 and y to y + 128.
        if (res.home.x < 112 - 16 || res.home.x > kW - 144 + 16 || res.home.y < 0 || res.home.y > 200)
            r.Add("boss: at speed %s its home (%.0f, %.0f) leaves the body off the screen", SpeedName(s), res.home.x,
                  res.home.y);
        if (!res.looped) {
            r.Add("boss: at speed %s the return path never ends", SpeedName(s));
            continue;
        }
        // At demo speed, the jump back to home and the flight range are not checked.
        if (s >= kSpeedDemo) continue;
        const float dx = res.loopEnd.x - res.home.x, dy = res.loopEnd.y - res.home.y;
        const float jump = std::sqrt(dx * dx + dy * dy);
        // For example, a loop ending at (106, 60) with home at (100, 52) jumps 10 pixels. That
        // fails at normal speed but passes at the others.
        const float allowed = s == kSpeedNormal ? 8.0f : 64.0f;
        if (jump > allowed)
            r.Add("boss: at speed %s the return path ends %.0f pixels from home (at most %.0f), and the boss jumps",
                  SpeedName(s), jump, allowed);
        // The right-hand limit kW + 80 - 32 is 848, the number quoted in the message.
        if (res.minX < -80 || res.maxX > kW + 80 - 32 || res.minY < -40 || res.maxY > 300)
            r.Add("boss: at speed %s it flies out to x %.0f..%.0f, y %.0f..%.0f (x -80..848, y -40..300)", SpeedName(s),
                  res.minX, res.maxX, res.minY, res.maxY);
    }
}

}  // namespace

std::vector<float> CheckedSpeeds()
{
    // Each difficulty's factor, and the same after one and two hundred-level
    // steps (added in single precision, as the game adds them).
    std::vector<float> v;
    for (float base : {kSpeedNormal, kSpeedHard, kSpeedAce}) {
        float s = base;
        for (int step = 0; step < 3; ++step) {
            v.push_back(s);
            // Adding in float reproduces the game's rounding. Computing base + 2 * step at once
            // could give a slightly different value.
            s += kSpeedHundredStep;
        }
    }
    v.push_back(kSpeedDemo);
    return v;
}

bool IsLevelNameText(const std::string& name)
{
    // The name must be 1..kLevelNameMax characters long. Only capitals, digits, spaces and the
    // listed punctuation are allowed, and it may not begin or end with a space.
    if (name.empty() || name.size() > static_cast<size_t>(kLevelNameMax)) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        std::strchr(".,$?-=:!*+/#_~<>", c) != nullptr;
        // strchr matches a '\0' against the list's terminator, so ok would be true for a NUL. The
        // explicit test rejects an embedded NUL.
        if (!ok || c == '\0') return false;
    }
    return name.front() != ' ' && name.back() != ' ';
}

bool TgaSize(std::span<const uint8_t> b, int& width, int& height)
{
    // The TGA header is 18 bytes. Byte 2 is the image type, and only 2 (uncompressed truecolour)
    // and 10 (run-length truecolour) are accepted. Width and height are little-endian 16-bit
    // values at bytes 12 and 14.
    if (b.size() < 18 || (b[2] != 2 && b[2] != 10)) return false;
    width = b[12] | (b[13] << 8);
    height = b[14] | (b[15] << 8);
    return true;
}

std::vector<std::string> CheckLevel(const LevelFileImage& level, LevelRole role, const MemberLookup& pack)
{
    Report r;
    // Whatever the reader refuses comes first: nothing else is meaningful then.
    {
        std::vector<uint8_t> bytes;
        std::string why;
        if (!WriteLevelFile(level, bytes, &why)) {
            r.Add("file: %s", why.c_str());
            return r.Lines();
        }
    }
    const std::string name(level.name.data());
    // The malfunction role skips the name check.
    if (role != LevelRole::Malfunction && !IsLevelNameText(name))
        r.Add("name: \"%s\" is not 1..%d capitals, digits, spaces and the big font's punctuation", name.c_str(),
              kLevelNameMax);
    CheckSets(level, pack, r);
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        // Formation scores must lie in 0..50,000 for every slot. Attacker scores must lie in
        // 0..200,000, except on boss levels, where CheckBoss limits the boss's score instead.
        if (level.formationScores[static_cast<size_t>(s)] < 0 || level.formationScores[static_cast<size_t>(s)] > 50000)
            r.Add("scores: formation score of slot %d is outside 0..50,000", s + 1);
        if (level.kind != LEVEL_BOSS &&
            (level.attackerScores[static_cast<size_t>(s)] < 0 || level.attackerScores[static_cast<size_t>(s)] > 200000))
            r.Add("scores: attacker score of slot %d is outside 0..200,000", s + 1);
    }
    // Malfunction levels stop after the set, score and animation 0 checks.
    if (role == LevelRole::Malfunction) {
        // Only the slots (drawn as attackers) and attacker animation 0 are used.
        if (!InRange(level.anims[0].frameCount, 1, kMaxAttackerFrames))
            r.Add("animation setting 0: %d attacker frames (1..%d)", level.anims[0].frameCount, kMaxAttackerFrames);
        return r.Lines();
    }
    if (level.kind == LEVEL_BOSS) {
        CheckBoss(level, r);
        if (!InRange(level.anims[0].frameCount, 1, kMaxAttackerFrames))
            r.Add("animation setting 0: %d frames (1..%d)", level.anims[0].frameCount, kMaxAttackerFrames);
        return r.Lines();
    }
    int aliens = 0;
    // The sum uses the raw entry counts, which are not clamped. For example, three formations of
    // 20 aliens plus groups of 50 make 110, and this is compared with kAlienFieldSize.
    for (int f = 0; f < level.formationCount; ++f) aliens += level.formations[static_cast<size_t>(f)].entryCount;
    for (const AttackerGroup& g : level.groups) aliens += g.count;
    if (aliens < 1) r.Add("counts: the level has no aliens and would end at once");
    if (aliens > kAlienFieldSize)
        r.Add("counts: %d aliens, but a field holds %d and the rest would be dropped", aliens, kAlienFieldSize);
    CheckFormationEntries(level, r);
    CheckAttackers(level, r);
    // Entry flights are simulated last.
    CheckEntryFlights(level, r);
    return r.Lines();
}

std::vector<std::string> CheckAttackWave(const AttackWave& wave)
{
    Report r;
    // If the point count is out of range, nothing else can be checked, so the report ends here.
    if (!InRange(wave.pointCount, 2, kMaxPathPoints)) {
        r.Add("wave: point count %d is outside 2..%d", wave.pointCount, kMaxPathPoints);
        return r.Lines();
    }
    int end = -1;
    for (int i = 1; i < wave.pointCount; ++i) {
        if (wave.points[static_cast<size_t>(i)].duration == 0) {
            end = i;
            break;
        }
    }
    // The first duration-0 point after point 0 must be the last point. An earlier one would cut
    // the path short, and having none means it never ends.
    if (end != wave.pointCount - 1) {
        r.Add("wave: it does not end with a duration-0 point as its last point");
        return r.Lines();
    }
    for (float s : CheckedSpeeds()) {
        const DiveResult res = SimulateDive(wave, s);
        // A dive that leaves the screen counts as finished, even without reaching its end point.
        if (!res.ended && !res.left) {
            r.Add("wave: at speed %s the dive never ends", SpeedName(s));
            continue;
        }
        if (std::fabs(res.at.x) > 250)
            r.Add(
                "wave: at speed %s the dive ends %.0f pixels to the side (at most 250, or the alien turns free "
                "attacker)",
                SpeedName(s), res.at.x);
        // The end y is measured from the alien's place. A wave that re-enters from the top must
        // end at least 620 pixels below it, which is past the 600-pixel screen.
        if (wave.endBehaviour == kWaveEndReenterFromTop && res.at.y < 620)
            r.Add(
                "wave: at speed %s it re-enters from the top, but ends only %.0f pixels below its place (at least "
                "620, off the bottom)",
                SpeedName(s), res.at.y);
        if (res.minX < -450 || res.maxX > 450)
            r.Add("wave: at speed %s the dive swings %.0f..%.0f pixels to the sides (at most 450)", SpeedName(s),
                  res.minX, res.maxX);
    }
    return r.Lines();
}

}  // namespace levels
