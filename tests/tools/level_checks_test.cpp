// The data builder's level rules and its path making: every broken rule is
// caught and named, and a designed shape turned into path points flies where
// it was designed to go when flown the way the game flies it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "databuilder/levels/level_checks.h"
#include "databuilder/levels/levelsim.h"
#include "databuilder/levels/paths.h"

namespace {

using namespace levels;

// A pack holding the sheets of the named sets: TGA headers of the given
// size (the checks read only the header) and hit masks.
struct FakePack {
    // Sheets and masks by member name; Lookup hands out pointers into this map, so erasing or
    // overwriting a member invalidates what an earlier lookup returned.
    std::map<std::string, std::vector<uint8_t>> members;

    // Builds the 18-byte TGA header the checks read: image type 2, width and height little-endian
    // at bytes 12 to 15, 32 bits per pixel at byte 16. For 576 the bytes are 64 and 2, since 2 *
    // 256 + 64 = 576; sizes past 65535 would be truncated.
    static std::vector<uint8_t> TgaHeader(int w, int h)
    {
        std::vector<uint8_t> b(18, 0);
        b[2] = 2;
        b[12] = uint8_t(w);
        b[13] = uint8_t(w >> 8);
        b[14] = uint8_t(h);
        b[15] = uint8_t(h >> 8);
        b[16] = 32;
        return b;
    }
    // Adds the sheet, its mask sheet and its hit mask under one base name. The default mask size
    // is 576 * 96 = 55296, one byte per pixel. Calling again with the same base overwrites all
    // three, which is how the wrong-size cases break a set.
    void AddSet(const std::string& base, int w = 576, int h = 96, size_t maskBytes = 55296)
    {
        members[base + ".tga"] = TgaHeader(w, h);
        members[base + "_mask.tga"] = TgaHeader(w, h);
        members[base + ".hma"] = std::vector<uint8_t>(maskBytes, 0);
    }
    // The lambda captures this, so it reads only the pack it was taken from and must not outlive
    // it. A name that is absent gives nullptr.
    MemberLookup Lookup() const
    {
        return [this](const std::string& name) -> const std::vector<uint8_t>* {
            auto it = members.find(name);
            return it == members.end() ? nullptr : &it->second;
        };
    }
};

// Packs a segment. The type decides what a to d mean. Every call that leaves d out gets 0.4.
Segment Seg(SegType t, double a = 0, double b = 0, double c = 0, double d = 0.4)
{
    Segment s;
    s.type = t;
    s.a = a;
    s.b = b;
    s.c = c;
    s.d = d;
    return s;
}

// Down from the top, a turn, up into place.
PathShape HookShape()
{
    // Starts above and left of the target, heading 180, then a 260 line, a 55 arc of -180 and a
    // Home segment whose d is 0.35.
    PathShape s;
    s.start = {-140, -40};
    s.heading = 180;
    s.speed = 4.5;
    s.segs = {Seg(SegType::Line, 260), Seg(SegType::Arc, 55, -180), Seg(SegType::Home, 0, 0, 0, 0.35)};
    return s;
}

// Copies a compiled path into formation f: start position and velocity, point count and points.
// Nothing here checks f or the point count against the tables, so callers must keep the path
// within kMaxPathPoints.
void PutPath(LevelFileImage& level, int f, const CompiledPath& cp)
{
    FileFormation& form = level.formations[size_t(f)];
    form.x = cp.startX;
    form.y = cp.startY;
    form.startVx = cp.startVx;
    form.startVy = cp.startVy;
    level.pathPointCounts[size_t(f)] = int32_t(cp.points.size());
    for (size_t i = 0; i < cp.points.size(); ++i) level.paths[size_t(f)][i] = cp.points[i];
}

// A sound formation level: one row of four wasps flying the hook home.
LevelFileImage GoodFormationLevel()
{
    LevelFileImage level;
    // Every field not set below keeps the empty level's value.
    MakeEmptyLevel(level);
    level.kind = LEVEL_FORMATION;
    SetLevelName(level, "TEST LEVEL");
    SetGfxName(level, 1, "gfx\\alien01.tga");
    SetGfxName(level, 2, "gfx\\alien02.tga");
    level.anims[0] = {7, 0, {}};
    level.formationCount = 1;
    FileFormation& form = level.formations[0];
    form.entryCount = 4;
    form.delayStep = 12;
    for (int e = 0; e < 4; ++e) {
        // The places sit at x -60, -20, 20 and 60, all at y 84. Entry 0 uses slot 2 and the rest
        // use slot 1, so both named sets are in use.
        form.entries[size_t(e)] = {-60 + 40 * e, 84, e == 0 ? 2 : 1, 2, 2000, 5, 3000, 20};
    }
    CompiledPath cp;
    std::string why;
    // EXPECT rather than ASSERT, because this helper returns a value; a failed compile is reported
    // with its reason and the level is still returned.
    EXPECT_TRUE(CompilePath(HookShape(), FlyModel::Entry, {0, 100}, PATH_STOP, cp, why)) << why;
    PutPath(level, 0, cp);
    return level;
}

// A sound boss level: down to its home, a loop with a volley, and back.
LevelFileImage GoodBossLevel()
{
    LevelFileImage level;
    MakeEmptyLevel(level);
    level.kind = LEVEL_BOSS;
    SetLevelName(level, "TEST BOSS");
    // Names slots 1 to 4 after the four boss sets that SetUp puts in the pack.
    for (int k = 1; k <= 4; ++k) SetGfxName(level, k, ("gfx\\boss1_" + std::to_string(k) + ".tga").c_str());
    PathShape enter;
    enter.start = {0, -160};
    enter.heading = 180;
    enter.speed = 3;
    enter.segs = {Seg(SegType::Line, 60), Seg(SegType::Home, 0, 0, 180)};
    CompiledPath in, round;
    std::string why;
    // The entry path ends at the home {0, 50}; its designEnd becomes both the loop's start and its
    // target, so the loop leaves and returns to the same point.
    EXPECT_TRUE(CompilePath(enter, FlyModel::BossEnter, {0, 50}, PATH_NONE, in, why)) << why;
    PathShape loop;
    loop.start = in.designEnd;
    loop.heading = 90;
    loop.speed = 2.5;
    // A Mark segment carrying PATH_BURN; the boss test below checks that a PATH_BURN point
    // survives into the compiled return path.
    Segment volley = Seg(SegType::Mark);
    volley.command = PATH_BURN;
    loop.segs = {Seg(SegType::Line, 20), Seg(SegType::Curve, 160, 160, 180, 0.5), volley,
                 Seg(SegType::Curve, -160, 160, 0, 0.5), Seg(SegType::Curve, 0, 50, 90, 0.5)};
    EXPECT_TRUE(CompilePath(loop, FlyModel::BossLoop, in.designEnd, PATH_NONE, round, why)) << why;
    // Four formations in the order the boss cases rely on: the boss's own path at 0, the return
    // path, one gun port and one group-A mount, with group ids 1 to 3.
    level.formationCount = 4;
    level.formations[0].kind = FORMATION_BOSS_PATH;
    PutPath(level, 0, in);
    level.formations[1].kind = FORMATION_BOSS_RETURN;
    level.formations[1].groupId = 1;
    PutPath(level, 1, round);
    FileFormation& port = level.formations[2];
    port.kind = FORMATION_GUN_PORT;
    port.groupId = 2;
    port.x = 0;
    port.y = 60;
    port.entryCount = 2;
    // Two port entries at x -1 and 1. A case below clears entry 1 and expects "no direction", and
    // another expects a shot-speed failure after setting hitPoints of entry 0 to 9.
    port.entries[0] = {-1, 2, 1, 30, 0, 0, 0, 0};
    port.entries[1] = {1, 2, 1, 30, 0, 0, 0, 0};
    level.formations[3].kind = FORMATION_GUNS_A;
    level.formations[3].groupId = 3;
    level.groups[0] = {0, 1, 200, 500, 5};
    level.attackerScores[0] = 50;
    level.anims[0] = {4, 0, {}};
    return level;
}

// A dive from the default start: an arc, a speed change to 4.5, then a straight drop of the given
// length. With a drop of 820 the re-enter-from-top wave passes, and with 300 it fails the "at
// least 620" rule.
AttackWave GoodWave(int endBehaviour, double drop)
{
    PathShape s;
    s.heading = 0;
    s.speed = 1.5;
    s.segs = {Seg(SegType::Arc, 22, -180), Seg(SegType::Speed, 4.5), Seg(SegType::Line, drop)};
    CompiledPath cp;
    std::string why;
    // Dives have no home to reach, so the target is left empty.
    EXPECT_TRUE(CompilePath(s, FlyModel::Dive, {}, PATH_NONE, cp, why)) << why;
    AttackWave w;
    w.startVx = cp.startVx;
    w.startVy = cp.startVy;
    w.endBehaviour = endBehaviour;
    w.pointCount = int32_t(cp.points.size());
    for (size_t i = 0; i < cp.points.size(); ++i) w.points[i] = cp.points[i];
    return w;
}

// Matches the rule text anywhere in any line, not only at its start.
bool Names(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// Ends every line with a newline, so a list with no failures joins to "" and the passing checks
// compare against that.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class LevelChecksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers every set that the good formation and boss levels name, each at the default
        // sizes.
        pack_.AddSet("alien01");
        pack_.AddSet("alien02");
        for (int k = 1; k <= 4; ++k) pack_.AddSet("boss1_" + std::to_string(k));
    }
    FakePack pack_;
};

TEST_F(LevelChecksTest, SoundLevelsAndWavesPass)
{
    const LevelFileImage formation = GoodFormationLevel();
    EXPECT_EQ(Joined(CheckLevel(formation, LevelRole::Classic, pack_.Lookup())), "");
    const LevelFileImage boss = GoodBossLevel();
    EXPECT_EQ(Joined(CheckLevel(boss, LevelRole::Classic, pack_.Lookup())), "");
    EXPECT_EQ(Joined(CheckAttackWave(GoodWave(kWaveEndReenterFromTop, 820))), "");
    EXPECT_EQ(Joined(CheckAttackWave(GoodWave(kWaveEndBackToPlace, 200))), "");
}

TEST_F(LevelChecksTest, EveryBrokenFormationRuleIsNamed)
{
    struct Case {
        const char* what;
        void (*breakIt)(LevelFileImage&, FakePack&);
        const char* rule;
    };
    // Each case breaks one rule and names a fragment of the message expected for it.
    const Case cases[] = {
        {"path without an end", [](LevelFileImage& l, FakePack&) { l.paths[0][size_t(l.pathPointCounts[0] - 1)] = {}; },
         "does not end with PATH_STOP of duration 100"},
        {"a hold of 100 frames is not an end",
         [](LevelFileImage& l, FakePack&) {
             // Same command as a real end, but duration 99 instead of the required 100.
             l.paths[0][size_t(l.pathPointCounts[0] - 1)] = {0, 0, PATH_STOP, 0, 99};
         },
         "does not end with PATH_STOP of duration 100"},
        {"leave in a formation level",
         [](LevelFileImage& l, FakePack&) {
             l.paths[0][size_t(l.pathPointCounts[0] - 1)] = {0, 0, PATH_LEAVE, 0, 1};
         },
         "never take"},
        {"path ends far from the places",
         [](LevelFileImage& l, FakePack&) {
             // Shifts all four places 240 pixels right, away from where the unchanged path ends.
             for (int e = 0; e < 4; ++e) l.formations[0].entries[size_t(e)].x += 240;
         },
         "pixels from its formation's places"},
        {"path flies off the side", [](LevelFileImage& l, FakePack&) { l.paths[0][0].accelX += 256; }, "free attacker"},
        {"slot names a missing set", [](LevelFileImage& l, FakePack&) { l.formations[0].entries[1].slot = 3; },
         "graphic slot 3 names no set"},
        {"named slots with a gap", [](LevelFileImage& l, FakePack&) { SetGfxName(l, 4, "gfx\\alien01.tga"); },
         "named slots run from slot 1 without gaps"},
        {"set not in the pack", [](LevelFileImage&, FakePack& p) { p.members.erase("alien02_mask.tga"); },
         "alien02_mask.tga is not in the pack"},
        {"sheet of the wrong size", [](LevelFileImage&, FakePack& p) { p.AddSet("alien02", 512, 96); },
         "is not a 576 x 96 TGA sheet"},
        {"hit mask of the wrong size", [](LevelFileImage&, FakePack& p) { p.AddSet("alien02", 576, 96, 1000); },
         "alien02.hma holds 1000 bytes"},
        {"name without a folder", [](LevelFileImage& l, FakePack&) { SetGfxName(l, 2, "alien02.tga"); },
         "drop its first letter"},
        {"lower-case level name", [](LevelFileImage& l, FakePack&) { SetLevelName(l, "Test"); }, "name:"},
        {"place under the ship", [](LevelFileImage& l, FakePack&) { l.formations[0].entries[2].y = 420; },
         "outside the play area"},
        {"armour that never dives", [](LevelFileImage& l, FakePack&) { l.formations[0].entries[0].diveChance = 0; },
         "must be able to dive"},
        {"too many aliens",
         [](LevelFileImage& l, FakePack&) {
             // A single group large enough to push the alien count past what a field holds.
             l.groups[0] = {148, 1, 10, 1000, 0};
         },
         "a field holds 150"},
        {"too many attacker frames",
         [](LevelFileImage& l, FakePack&) {
             l.groups[1] = {1, 2, 10, 1000, 0};
             // Adds a second group of attackers whose animation runs to 8 frames.
             l.anims[1] = {8, 0, {}};
         },
         "keep clear of the shot cells"},
        {"a boss path in a formation level",
         [](LevelFileImage& l, FakePack&) { l.formations[0].kind = FORMATION_BOSS_PATH; },
         "belongs to boss levels only"},
        {"formation count past its table", [](LevelFileImage& l, FakePack&) { l.formationCount = 26; }, "file:"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh level and a copy of the pack, so no break leaks into the
        // next case.
        LevelFileImage level = GoodFormationLevel();
        FakePack pack = pack_;
        c.breakIt(level, pack);
        // Lookup is taken from the copy, because the lambda reads only the pack it came from.
        const std::vector<std::string> lines = CheckLevel(level, LevelRole::Classic, pack.Lookup());
        EXPECT_TRUE(Names(lines, c.rule)) << c.what << " gave:\n" << Joined(lines);
    }
}

TEST_F(LevelChecksTest, BonusAndSwarmRules)
{
    // A bonus path that ends on the screen would make its aliens vanish.
    LevelFileImage bonus = GoodFormationLevel();
    // Keeps the PATH_STOP path, which ends on screen and so breaks the bonus rule.
    bonus.kind = LEVEL_BONUS;
    EXPECT_TRUE(Names(CheckLevel(bonus, LevelRole::Classic, pack_.Lookup()), "where the alien would vanish"));
    // A swarm alien without drift is explosive by accident.
    LevelFileImage swarm = GoodFormationLevel();
    swarm.kind = LEVEL_SWARM;
    swarm.formations[0].entries[3].diveChance = swarm.formations[0].entries[3].diveChanceStep = 0;
    const std::vector<std::string> lines = CheckLevel(swarm, LevelRole::Classic, pack_.Lookup());
    EXPECT_TRUE(Names(lines, "entry 3: a swarm alien needs a drift")) << Joined(lines);
    EXPECT_FALSE(Names(lines, "entry 2: a swarm alien needs a drift")) << Joined(lines);
}

TEST_F(LevelChecksTest, EveryBrokenBossRuleIsNamed)
{
    struct Case {
        const char* what;
        void (*breakIt)(LevelFileImage&);
        const char* rule;
    };
    const Case cases[] = {
        {"own path not at formation 0",
         [](LevelFileImage& l) { std::swap(l.formations[0].kind, l.formations[1].kind); },
         "formation 0 is not the boss's own path"},
        {"a second return path", [](LevelFileImage& l) { l.formations[3].kind = FORMATION_BOSS_RETURN; },
         "2 return paths"},
        {"own path without an end",
         [](LevelFileImage& l) {
             // Together with the lines after it, this leaves 150 points that are each 5 frames
             // long, so none of them is the path's home point.
             for (int i = 1; i < l.pathPointCounts[0]; ++i) l.paths[0][size_t(i)].duration = 5;
             l.pathPointCounts[0] = 150;
             for (int i = 0; i < 150; ++i) l.paths[0][size_t(i)].duration = 5;
         },
         "never finds its home"},
        {"port shots too slow", [](LevelFileImage& l) { l.formations[2].entries[0].hitPoints = 9; }, "shot speed"},
        {"port without a direction", [](LevelFileImage& l) { l.formations[2].entries[1] = {}; },
         "entry 1 has no direction"},
        {"eleven gun mounts",
         [](LevelFileImage& l) {
             // Formations 4 to 14 are eleven group-B mounts; the count is raised so the checks
             // read them.
             for (int f = 4; f < 15; ++f) l.formations[size_t(f)].kind = FORMATION_GUNS_B;
             l.formationCount = 15;
         },
         "more than 10 gun mounts in group B"},
        {"an ordinary formation", [](LevelFileImage& l) { l.formations[3].kind = FORMATION_ORDINARY; },
         "which a boss level never flies"},
        {"slots with a gap", [](LevelFileImage& l) { l.gfxNames[2] = {}; }, "without gaps"},
        {"return path that does not come home", [](LevelFileImage& l) { l.formations[1].startVx += 512; },
         "the boss jumps"},
    };
    for (const Case& c : cases) {
        LevelFileImage level = GoodBossLevel();
        c.breakIt(level);
        const std::vector<std::string> lines = CheckLevel(level, LevelRole::Classic, pack_.Lookup());
        EXPECT_TRUE(Names(lines, c.rule)) << c.what << " gave:\n" << Joined(lines);
    }
}

TEST_F(LevelChecksTest, BrokenWavesAreNamed)
{
    AttackWave open = GoodWave(kWaveEndBackToPlace, 200);
    // A wave's last point must have duration 0; 7 breaks that.
    open.points[size_t(open.pointCount - 1)].duration = 7;
    EXPECT_TRUE(Names(CheckAttackWave(open), "duration-0 point"));
    // Re-entering from the top from a dive that never left the screen.
    EXPECT_TRUE(Names(CheckAttackWave(GoodWave(kWaveEndReenterFromTop, 300)), "at least 620"));
    AttackWave sideways = GoodWave(kWaveEndBackToPlace, 200);
    // Gives the wave a large sideways start velocity while everything else stays as it was.
    sideways.startVx = 3 * 256;
    EXPECT_TRUE(Names(CheckAttackWave(sideways), "to the side"));
}

TEST(LevelNames, BigFontTextOnly)
{
    EXPECT_TRUE(IsLevelNameText("FIRST CONTACT"));
    EXPECT_TRUE(IsLevelNameText("LEVEL 99: GO!"));
    EXPECT_FALSE(IsLevelNameText(""));
    EXPECT_FALSE(IsLevelNameText("First"));
    EXPECT_FALSE(IsLevelNameText("A@B"));
    EXPECT_FALSE(IsLevelNameText(" LEADING"));
    // 36 characters is over the name's length limit, even though each letter is allowed.
    EXPECT_FALSE(IsLevelNameText(std::string(36, 'A')));
}

// ---------------------------------------------------------------------------
// Paths made from shapes

TEST(PathMaking, EntryEndsWhereItWasDesignedAndFollowsTheShape)
{
    const Vec2 target{60, 120};
    // The mirrored hook must compile, end and fly as well as the original.
    for (bool mirror : {false, true}) {
        const PathShape shape = mirror ? Mirrored(HookShape()) : HookShape();
        CompiledPath cp;
        std::string why;
        ASSERT_TRUE(CompilePath(shape, FlyModel::Entry, target, PATH_STOP, cp, why)) << why;
        // Checked so that PutPath stays inside the level's point table.
        ASSERT_LE(cp.points.size(), size_t(kMaxPathPoints));
        EXPECT_EQ(cp.points.back().command, PATH_STOP);
        EXPECT_EQ(cp.points.back().duration, 100);
        LevelFileImage level;
        MakeEmptyLevel(level);
        level.formationCount = 1;
        PutPath(level, 0, cp);
        const EntryResult r = SimulateEntry(level, 0, kSpeedNormal, false, -1, true);
        ASSERT_EQ(r.end, EntryEnd::Place);
        // Game coordinates are the sprite's top-left: the centre less 16.
        EXPECT_NEAR(r.at.x, 400 + target.x - 16, 1.0);
        EXPECT_NEAR(r.at.y, target.y - 16, 1.0);
        std::vector<Vec2> design;
        ASSERT_TRUE(DesignTrack(shape, target, design, why));
        // One trace position per design position, so the two tracks are compared frame by frame.
        ASSERT_EQ(r.trace.size(), design.size());
        double worst = 0;
        for (size_t i = 0; i < design.size(); ++i) {
            // Turns each traced corner back into design coordinates before measuring the distance.
            worst = std::max(worst, std::hypot(r.trace[i].x + 16 - 400 - design[i].x, r.trace[i].y + 16 - design[i].y));
        }
        // The points trade a little of the shape at factor 1 for a path that
        // stays near it at the other factors.
        EXPECT_LT(worst, 20.0) << "the flown path strays from its shape";
        // The game cuts points short at other movement factors; the path
        // still ends near its place.
        for (float s : {kSpeedHard, kSpeedAce, kSpeedNormal + kSpeedHundredStep}) {
            // The other speed factors are flown with the remaining SimulateEntry arguments left at
            // their defaults.
            const EntryResult o = SimulateEntry(level, 0, s, false);
            EXPECT_LT(std::hypot(o.at.x - r.at.x, o.at.y - r.at.y), kNearAtOtherSpeeds) << "speed " << s;
        }
    }
}

TEST(PathMaking, HoldStandsStillAndLongStraightsTakeFewPoints)
{
    PathShape s;
    s.start = {-300, 300};
    s.heading = 90;
    s.speed = 4;
    s.segs = {Seg(SegType::Line, 200), Seg(SegType::Hold, 30), Seg(SegType::Line, 200), Seg(SegType::Exit)};
    CompiledPath cp;
    std::string why;
    // Ends with PATH_LEAVE, so the level is made a bonus level, since formation levels reject
    // PATH_LEAVE.
    ASSERT_TRUE(CompilePath(s, FlyModel::Entry, {}, PATH_LEAVE, cp, why)) << why;
    EXPECT_LE(cp.points.size(), 12u) << "straight flight needs few points";
    LevelFileImage level;
    MakeEmptyLevel(level);
    level.kind = LEVEL_BONUS;
    level.formationCount = 1;
    PutPath(level, 0, cp);
    const EntryResult r = SimulateEntry(level, 0, kSpeedNormal, false, -1, true);
    EXPECT_EQ(r.end, EntryEnd::Leave);
    // A path that leaves must end past x 800.
    EXPECT_GT(r.at.x, 800.0f);
    // Somewhere the alien stands for the 30 frames of the hold, and one more:
    // the first frame after it starts from rest.
    int longest = 0, run = 0;
    for (size_t i = 1; i < r.trace.size(); ++i) {
        // Counts consecutive frames with an unchanged position; any move resets the count.
        run = (r.trace[i].x == r.trace[i - 1].x && r.trace[i].y == r.trace[i - 1].y) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // 30 frames of hold plus the one rest frame after it.
    EXPECT_EQ(longest, 31);
}

TEST(PathMaking, BossLoopComesHomeAndDivesEndWhereTheyShould)
{
    const LevelFileImage boss = GoodBossLevel();
    // Flies the boss's entry and return loop at the normal speed factor.
    const BossResult r = SimulateBoss(boss, kSpeedNormal);
    ASSERT_TRUE(r.entered);
    // The home {0, 50} as game corner coordinates: 400 + 0 - 16 = 384 and 50 - 16 = 34.
    EXPECT_NEAR(r.home.x, 384, 2.0);
    EXPECT_NEAR(r.home.y, 34, 2.0);
    ASSERT_TRUE(r.looped);
    // The return loop must end within 2 of the home it started from.
    EXPECT_LT(std::hypot(r.loopEnd.x - r.home.x, r.loopEnd.y - r.home.y), 2.0f);
    // The volley point is there, and the restarted path's first point flies
    // without acceleration (the game restarts it so).
    bool volley = false;
    // Looks through every point of the return path for the volley.
    for (int i = 0; i < boss.pathPointCounts[1]; ++i) volley |= boss.paths[1][size_t(i)].command == PATH_BURN;
    EXPECT_TRUE(volley);
    EXPECT_EQ(boss.paths[1][0].accelX, 0);
    EXPECT_EQ(boss.paths[1][0].accelY, 0);

    const AttackWave top = GoodWave(kWaveEndReenterFromTop, 820);
    // Flies the re-enter-from-top wave to its end at the normal speed factor.
    const DiveResult d = SimulateDive(top, kSpeedNormal);
    ASSERT_TRUE(d.ended);
    EXPECT_NEAR(d.at.x, -44, 2.0);  // the roll over to the left is 44 wide
    EXPECT_NEAR(d.at.y, 820, 2.0);
}

}  // namespace
