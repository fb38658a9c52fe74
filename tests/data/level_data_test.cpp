// The levels and attack waves of the built pack: the game's own reader takes
// every one of them without a refusal, each keeps the rules the builder
// checks, and the hundred classic levels have the rhythm of the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/gamestate.h"
#include "core/session.h"
#include "databuilder/levels/level_checks.h"
#include "databuilder/levels/levelsim.h"
#include "engine/debuglog.h"
#include "engine/random.h"
#include "platform/pack.h"
#include "playfield/aliens.h"
#include "playfield/levelfiles.h"
#include "playfield/player.h"

namespace {

// Fixture for the tests below: SetUp makes sure the user folder exists, starts the debug log and
// opens the built pack from the test data folder, and TearDown closes the pack again, so every
// test reads from a freshly opened pack.
class LevelDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the
        // folder that Log() reads the debug log from.
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        SysOpenPack(VALKOREN_TEST_DATA_DIR "/valkoren.pac");
    }
    void TearDown() override { SysClosePack(); }

    // Reads the whole debug log as raw bytes; the first test searches it for refusals after all
    // its loads.
    static std::string Log()
    {
        std::ifstream in(std::filesystem::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Members read once through the pack reader, for the checks' lookups.
    const std::vector<uint8_t>* Member(const std::string& name)
    {
        // Each name goes through the pack reader at most once; the cached empty vector stands for
        // a member that is missing or could not be read, so an empty member also comes back as
        // nullptr.
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second.empty() ? nullptr : &it->second;
        // The entry is inserted before the read, so a failed lookup is cached too and not retried;
        // std::map nodes stay put as other names are added, so pointers handed out earlier stay
        // valid.
        std::vector<uint8_t>& bytes = cache_[name];
        if (SysFindPackEntry(name.c_str())) {
            size_t size = 0;
            SysFileBuffer b = SysReadFile(name.c_str(), &size);
            if (b) bytes.assign(b.get(), b.get() + size);
        }
        return bytes.empty() ? nullptr : &bytes;
    }
    // Hands the builder's checks the same cache, so a check that looks up other members reads them
    // through this fixture; the lambda captures this and must not outlive the fixture.
    levels::MemberLookup Lookup()
    {
        return [this](const std::string& name) { return Member(name); };
    }
    // A missing member returns false with no failure, leaving the report to the caller; a member
    // that fails to parse also returns false but first adds a non-fatal failure naming the file
    // and the parser's reason.
    bool ReadLevel(const char* name, LevelFileImage& out)
    {
        const std::vector<uint8_t>* bytes = Member(name);
        std::string why;
        if (!bytes) return false;
        const bool ok = ParseLevelFile(*bytes, out, &why);
        EXPECT_TRUE(ok) << name << ": " << why;
        return ok;
    }

    // Member name to bytes; an empty vector marks a name already found absent.
    std::map<std::string, std::vector<uint8_t>> cache_;
};

// Loads every level of the three kinds through the game's own loaders, then the attack waves, and
// only afterwards looks in the debug log.
TEST_F(LevelDataTest, TheGameReadsEveryFileWithoutARefusal)
{
    std::array<AlienGfxNames, kAlienGfxSlots> names;
    for (int n = 1; n <= kClassicLevelCount; ++n) EXPECT_TRUE(LoadLevelFile(LEVELFILE_CLASSIC, n, names)) << n;
    // The counts must be taken before the loops below read g_timeTrialLevelCount and
    // g_malfunctionLevelCount.
    ASSERT_TRUE(CountTimeTrialLevels());
    CountMalfunctionLevels();
    // About ten and about five, numbered without gaps, and room in the cache.
    EXPECT_GE(g_timeTrialLevelCount, 8);
    EXPECT_GE(g_malfunctionLevelCount, 3);
    EXPECT_LE(g_timeTrialLevelCount + g_malfunctionLevelCount, 100);
    // The same names array is overwritten by each load; only the malfunction loop below looks at
    // it.
    for (int n = 1; n <= g_timeTrialLevelCount; ++n) EXPECT_TRUE(LoadLevelFile(LEVELFILE_TIME_TRIAL, n, names)) << n;
    for (int n = 1; n <= g_malfunctionLevelCount; ++n) {
        EXPECT_TRUE(LoadLevelFile(LEVELFILE_MALFUNCTION, n, names)) << n;
        // Only the first character is tested, so any non-empty name in the first slot passes.
        EXPECT_NE(names[0].sheet[0], '\0') << "malfunction " << n << " names no attacker set";
    }
    LoadAttackWaves();
    EXPECT_EQ(g_attackWaveCount, kMaxAttackWaves);
    const std::string log = Log();
    // Any "refused" anywhere in the log, from any of the loads above, fails the test and prints
    // the whole log.
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

// Re-runs the builder's own checks on every level and attack wave read back from the pack; each
// string a check returns is one broken rule, and an empty result passes.
TEST_F(LevelDataTest, EveryFileKeepsTheBuildersRules)
{
    struct Kind {
        const char* pattern;
        int count;
        levels::LevelRole role;
    };
    // The kinds array below copies the counts when it is built, so they must be set first.
    CountTimeTrialLevels();
    CountMalfunctionLevels();
    const Kind kinds[] = {{"classic_level_%03d.lvd", kClassicLevelCount, levels::LevelRole::Classic},
                          {"timetrial_%02d.lvd", g_timeTrialLevelCount, levels::LevelRole::TimeTrial},
                          {"malfunction_%02d.lvd", g_malfunctionLevelCount, levels::LevelRole::Malfunction}};
    // One image in static storage, overwritten by every read in the loop.
    static LevelFileImage level;
    for (const Kind& k : kinds) {
        for (int n = 1; n <= k.count; ++n) {
            char name[40];
            // For example, n = 7 gives "classic_level_007.lvd" or "timetrial_07.lvd".
            std::snprintf(name, sizeof name, k.pattern, n);
            // A false return skips the rule checks for that file but lets the loop go on to the
            // next one.
            if (!ReadLevel(name, level)) {
                ADD_FAILURE() << name << " missing";
                continue;
            }
            for (const std::string& rule : levels::CheckLevel(level, k.role, Lookup()))
                ADD_FAILURE() << name << ": " << rule;
        }
    }
    // Unlike the levels, a missing or unparseable wave stops the whole test at the first one.
    for (int n = 1; n <= kMaxAttackWaves; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "att%03d.swd", n);
        const std::vector<uint8_t>* bytes = Member(name);
        ASSERT_NE(bytes, nullptr) << name;
        AttackWave wave;
        std::string why;
        ASSERT_TRUE(ParseAttackWave(*bytes, wave, &why)) << name << ": " << why;
        for (const std::string& rule : levels::CheckAttackWave(wave)) ADD_FAILURE() << name << ": " << rule;
    }
}

// Collects each classic level's kind and, for formation levels only, three measures, then checks
// the order of level kinds and how the measures grow.
TEST_F(LevelDataTest, HundredLevelsHaveTheRhythmOfTheGame)
{
    std::vector<int> kinds;
    std::vector<int> hp, dive, armoured;
    static LevelFileImage level;
    for (int n = 1; n <= kClassicLevelCount; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "classic_level_%03d.lvd", n);
        ASSERT_TRUE(ReadLevel(name, level)) << name;
        kinds.push_back(level.kind);
        // minDive starts at 1 << 30, so a formation level with no positive dive chance keeps that
        // huge value and pulls its tenth's mean up.
        int maxHp = 0, minDive = 1 << 30, layers = 0;
        if (level.kind == LEVEL_FORMATION || level.kind == LEVEL_FORMATION_AIMED) {
            for (int f = 0; f < level.formationCount; ++f) {
                for (int e = 0; e < level.formations[size_t(f)].entryCount; ++e) {
                    const FormationEntry& en = level.formations[size_t(f)].entries[size_t(e)];
                    maxHp = std::max(maxHp, en.hitPoints);
                    if (en.diveChance > 0) minDive = std::min(minDive, en.diveChance);
                    // A slot of 1 adds nothing; an entry in slot 3 adds 2.
                    layers += en.slot - 1;
                }
            }
            // These vectors hold formation levels only, so their indices count formation levels,
            // not level numbers.
            hp.push_back(maxHp);
            dive.push_back(minDive);
            armoured.push_back(layers);
        }
    }
    // Stages of a few formation levels, each closed by a swarm, bonus or
    // boss level; a boss at least every 20 levels and at level 100.
    int run = 0, sinceBoss = 0, aimed = 0;
    std::map<int, int> enders;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int k = kinds[i];
        const bool ends = k == LEVEL_SWARM || k == LEVEL_BONUS || k == LEVEL_BOSS;
        // For example, seven formation levels in a row give run = 7 on the seventh and fail.
        run = ends ? 0 : run + 1;
        // Counting from the start, level 20 fails unless a boss came by then, and after each boss
        // at most 19 other levels may follow.
        sinceBoss = k == LEVEL_BOSS ? 0 : sinceBoss + 1;
        EXPECT_LE(run, 6) << "level " << i + 1 << ": too long without a stage end";
        EXPECT_LT(sinceBoss, 20) << "level " << i + 1 << ": too long without a boss";
        if (ends) ++enders[k];
        aimed += k == LEVEL_FORMATION_AIMED;
    }
    EXPECT_EQ(kinds.back(), LEVEL_BOSS);
    EXPECT_EQ(kinds.front(), LEVEL_FORMATION);
    EXPECT_GE(enders[LEVEL_SWARM], 5);
    EXPECT_GE(enders[LEVEL_BONUS], 5);
    EXPECT_GE(aimed, 10);
    // The fight hardens: the last tenth against the first.
    auto mean = [](const std::vector<int>& v, size_t from, size_t to) {
        double s = 0;
        for (size_t i = from; i < to; ++i) s += v[i];
        return s / double(to - from);
    };
    // Integer division: with 70 formation levels, tenth is 7, and the last seven are weighed
    // against the first seven.
    const size_t n = hp.size(), tenth = n / 10;
    EXPECT_GT(mean(hp, n - tenth, n), 4 * mean(hp, 0, tenth));
    EXPECT_LT(mean(dive, n - tenth, n), 0.5 * mean(dive, 0, tenth));
    EXPECT_GT(mean(armoured, n - tenth, n), 3 * mean(armoured, 0, tenth) + 10);
}

// The builder's flight of a path is the game's own: an alien started on each
// entry path of real levels, and moved by the game's alien update, ends its
// path exactly where the builder's simulation says it does.
TEST_F(LevelDataTest, TheGameFliesEveryEntryWhereTheBuilderChecksIt)
{
    static SysTexture sheet;
    // A fixed seed makes the game's random draws repeat from run to run.
    SeedRandom(99);
    SetGameSessionDefaults();
    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 0;
    g_gameState = GS_PLAYING;
    g_nowMs = 100000;
    g_aliensForGame.getReadyEndMs = kDeadlineOff;
    for (Player& p : g_players) {
        p = Player{};
        p.swayMax = 9.0f;
        p.swayMin = -9.0f;
        p.waveTotal = 1000;
        p.x = 380.0f;
    }
    // Every slot points at one default-constructed static texture.
    for (AlienGfxSlot& slot : g_slotSheets) slot.sheet = &sheet;
    static LevelFileImage image;
    std::array<AlienGfxNames, kAlienGfxSlots> names;
    int flown = 0;
    // Every third level from 1 to 100: 34 levels in all.
    for (int n = 1; n <= kClassicLevelCount; n += 3) {
        char name[40];
        std::snprintf(name, sizeof name, "classic_level_%03d.lvd", n);
        // The game's loader fills g_level, which UpdateAliens flies, and ReadLevel fills image
        // from the same member for SimulateEntry, so both sides start from the same file.
        ASSERT_TRUE(LoadLevelFile(LEVELFILE_CLASSIC, n, names));
        ASSERT_TRUE(ReadLevel(name, image));
        if (g_level.kind == LEVEL_BOSS) continue;
        // Four flights per formation: two speeds, each plain and mirrored.
        for (float s : {levels::kSpeedNormal, levels::kSpeedAce}) {
            for (bool mirrored : {false, true}) {
                g_gameSpeed = s;
                g_aliensForLevel.levelMirrored = mirrored ? 1 : 0;
                for (int f = 0; f < g_level.formationCount; ++f) {
                    // All aliens are cleared, so only g_aliens[0][0] moves during the update loop.
                    for (AlienField& field : g_aliens)
                        for (Alien& a : field) a = Alien{};
                    const Formation& form = g_level.formations[size_t(f)];
                    const FormationEntry& entry = form.entries[0];
                    Alien& a = g_aliens[0][0];
                    ResetAlienForLevel(a);
                    a.active = 1;
                    a.mode = ALIEN_ENTERING;
                    a.x = float(FormationStartX(form.x, mirrored));
                    a.y = float(FormationStartY(form.y));
                    a.vx = MirrorX(form.startVx, mirrored);
                    a.vy = form.startVy;
                    a.ax = MirrorX(g_level.paths[size_t(f)][0].accelX, mirrored);
                    a.ay = g_level.paths[size_t(f)][0].accelY;
                    a.stepElapsed = s;
                    a.pathIndex = f;
                    a.pathStep = 0;
                    a.swarmDriftFactor = entry.diveChanceStep;
                    a.swarmDriftRate = float(entry.diveChance) / 512.0f;
                    a.formationX = float(FormationPlaceX(entry.x, mirrored));
                    a.formationY = float(entry.y);
                    a.fireDelay = 1 << 30;
                    a.hitPoints = 1.0f;
                    a.sheet = &sheet;
                    float x = a.x, y = a.y;
                    // x and y hold the position from before each update; the loop stops when the
                    // alien leaves ALIEN_ENTERING, turns inactive, or reaches 5000 frames.
                    for (int frame = 0; frame < 5000 && a.active && a.mode == ALIEN_ENTERING; ++frame) {
                        x = a.x;
                        y = a.y;
                        UpdateAliens();
                    }
                    // A freed alien keeps the place it left from in its record.
                    if (a.mode != ALIEN_ENTERING || !a.active) {
                        x = a.x;
                        y = a.y;
                    }
                    const levels::EntryResult r = levels::SimulateEntry(image, f, s, mirrored, 0);
                    // EXPECT_FLOAT_EQ allows only a few units in the last place, so the two
                    // flights must agree almost bit for bit.
                    EXPECT_FLOAT_EQ(x, r.at.x) << name << " formation " << f << " speed " << s;
                    EXPECT_FLOAT_EQ(y, r.at.y) << name << " formation " << f << " speed " << s;
                    ++flown;
                }
            }
        }
    }
    // Every flown formation counts once for each speed and mirroring, so this bound counts all
    // four flights of each.
    EXPECT_GT(flown, 400);
}

// The same for the dives: an alien in formation breaks out on each wave of
// the pack as the game starts a dive, and follows the builder's flight of it
// frame by frame.
TEST_F(LevelDataTest, TheGameFliesEveryDiveAsTheBuilderChecksIt)
{
    static SysTexture sheet;
    SeedRandom(7);
    SetGameSessionDefaults();
    g_session.gameMode = MODE_ONE_PLAYER;
    g_session.currentPlayer = 0;
    g_gameState = GS_PLAYING;
    g_nowMs = 100000;
    g_aliensForGame.getReadyEndMs = kDeadlineOff;
    g_aliensForLevel.levelMirrored = 0;
    for (Player& p : g_players) {
        p = Player{};
        p.swayMax = 9.0f;
        p.swayMin = -9.0f;  // and a sway that stands still
        p.waveTotal = 1000;
        p.x = 380.0f;
    }
    for (AlienGfxSlot& slot : g_slotSheets) slot.sheet = &sheet;
    for (int n = 1; n <= kMaxAttackWaves; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "att%03d.swd", n);
        const std::vector<uint8_t>* bytes = Member(name);
        ASSERT_NE(bytes, nullptr) << name;
        AttackWave wave;
        ASSERT_TRUE(ParseAttackWave(*bytes, wave));
        for (float s : {levels::kSpeedNormal, levels::kSpeedHard}) {
            g_gameSpeed = s;
            // With this wave as the only one in the table, any dive the game starts must follow
            // it.
            g_attackWaves = {};
            g_attackWaves[0] = wave;
            g_attackWaveCount = 1;
            for (AlienField& field : g_aliens)
                for (Alien& a : field) a = Alien{};
            Alien& a = g_aliens[0][0];
            ResetAlienForLevel(a);
            a.active = 1;
            a.mode = ALIEN_IN_FORMATION;
            a.x = a.formationX = 400.0f;
            a.y = a.formationY = 100.0f;
            a.diveChance = 2;
            a.diveChanceStep = 1;
            a.fireDelay = 1 << 30;
            a.hitPoints = 1.0f;
            a.sheet = &sheet;
            // Up to 1000 frames for the alien to break out; the assert stops the test if it never
            // does.
            for (int frame = 0; frame < 1000 && a.mode != ALIEN_DIVING; ++frame) UpdateAliens();
            ASSERT_EQ(a.mode, ALIEN_DIVING) << name;
            // The start of the dive is taken as the origin, so trace[0] is the offset 0 and the
            // comparison starts at k = 1.
            const float x0 = a.x, y0 = a.y;
            const levels::DiveResult r = levels::SimulateDive(wave, s, true);
            ASSERT_TRUE(r.ended) << name;
            // The game moves the alien where it is on the screen and the
            // builder from 0: the two round apart by a trifle.
            size_t k = 1;
            for (; k < r.trace.size(); ++k) {
                UpdateAliens();
                // After k updates the alien is compared with trace[k], until it stops diving or
                // goes inactive.
                if (a.mode != ALIEN_DIVING || !a.active) break;
                ASSERT_NEAR(a.x - x0, r.trace[k].x, 0.05) << name << " frame " << k << " speed " << s;
                ASSERT_NEAR(a.y - y0, r.trace[k].y, 0.05) << name << " frame " << k << " speed " << s;
            }
            // It ends in the same frame as the builder's flight.
            EXPECT_EQ(k, r.trace.size() - 1) << name << " speed " << s;
        }
    }
}

}  // namespace
