/*
 * Starts the whole game on start-up data installed by the fixture and uses g_mainLoopPassHook to
 * act from inside the main loop: RunGame counts passes and asks for a quit, while LookAround and
 * NoteNewscreenThenQuit copy what start-up loaded into s_seen during the first pass, before
 * shutdown releases it. After GameMain returns, the tests check the exit code, the debug log in
 * the user folder and what shutdown cleared. The cases with missing or wrong files vary the
 * installed data through FixtureOptions omit and resized, so one fixture serves both the good and
 * the failing starts.
 */
#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/screenflash.h"
#include "game/gamemain.h"
#include "game/graphics.h"
#include "platform/clock.h"
#include "platform/window.h"

#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using fixture::FixtureOptions;
using fixture::InstallStartupData;
using fixture::kExactSizes;
using fixture::kMaskPictures;

std::string DebugLog()
{
    // Binary mode keeps the line endings as written, which some searched messages include.
    std::ifstream in(fs::path(GameUserFolder()) / "valkoren.dbg", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int s_passes = 0;
int s_quitAfter = 0;
void CountPassesThenQuit()
{
    // Pre-increment: with s_quitAfter 5 the quit is asked on the fifth call and s_passes ends at
    // 5; a value of 0 or 1 both quit on the first pass.
    if (++s_passes >= s_quitAfter) {
        SysRequestQuit();
    }
}

int RunGame(int passes, void (*hook)() = CountPassesThenQuit)
{
    s_passes = 0;
    s_quitAfter = passes;
    // The hook is cleared after the run, so a later GameMain call does not inherit it.
    g_mainLoopPassHook = hook;
    const int code = GameMain(0, nullptr);
    g_mainLoopPassHook = nullptr;
    return code;
}

TEST(GameMain, RunsItsLoopUntilQuitAndExitsWithZero)
{
    InstallStartupData("game-run");
    EXPECT_EQ(RunGame(5), 0);
    EXPECT_EQ(s_passes, 5);
    EXPECT_FALSE(SysHasWindow()) << "shutdown closes the window";
    EXPECT_EQ(g_gameState, GS_MAIN_MENU);
    EXPECT_EQ(g_texBigFont, nullptr) << "shutdown releases the pictures";
    EXPECT_EQ(g_hitMaskFighter1, nullptr) << "and frees the masks";
}

TEST(GameMain, FrameClockIsStampedBeforeStartUpSetsDeadlines)
{
    InstallStartupData("game-clock");
    // Cleared first, so the check proves that start-up stamped the frame clock itself.
    g_nowMs = 0;
    RunGame(1);
    EXPECT_GE(g_nowMs, kFrameClockOffsetMs);
}

TEST(GameMain, PictureListRunsFromTheBigFontToTheOptionalScreen)
{
    ASSERT_EQ(kStartupPictureCount, 108);
    EXPECT_STREQ(StartupPictureName(0), "abcd_3.tga");
    EXPECT_STREQ(StartupPictureName(kStartupPictureCount - 1), "newscreen.png");
    // One past the last index answers nullptr.
    EXPECT_EQ(StartupPictureName(kStartupPictureCount), nullptr);
    std::set<std::string> names;
    for (int i = 0; i < kStartupPictureCount; ++i) {
        names.insert(StartupPictureName(i));
    }
    EXPECT_EQ(names.size(), 108u) << "no picture is loaded twice";
    EXPECT_TRUE(names.count("flare21.tga") && names.count("flare23.tga") && names.count("flare34.tga"));
    // flare22 is not loaded; its slot in the flare table holds the planet flare instead.
    EXPECT_FALSE(names.count("flare22.tga"));
}

// What start-up left in place, seen from inside the first pass of the loop.
struct Seen {
    bool allFlares = false, allStarBackgrounds = false;
    // These pointers are taken during the pass and are gone after shutdown, so the test only
    // compares them as addresses and never reads through them.
    SysTexture* flareTable[kFlareTableSize] = {};
    SysTexture* flares[kFlareCount] = {};
    SysTexture* flareplanet = nullptr;
    SysTexture* flareTwo = nullptr;
    int fighterW = 0, fighterH = 0, meteorsW = 0, meteorsH = 0;
    std::map<std::string, int> blend;
    bool filtered = false;
    bool newscreen = false;
    std::map<std::string, bool> masks;
    int guardMaskSum = 0;
    ClipRect clip{};
} s_seen;

void LookAround()
{
    s_seen.allFlares = true;
    for (int i = 0; i < kFlareCount; ++i) {
        s_seen.flares[i] = g_texFlares[i];
        // Short-circuit order keeps a null flare from being read for its blend type.
        s_seen.allFlares = s_seen.allFlares && g_texFlares[i] && g_texFlares[i]->blendType == BLEND_ADDITIVE;
    }
    s_seen.allStarBackgrounds = true;
    for (SysTexture* t : g_texStarBackgrounds) {
        s_seen.allStarBackgrounds = s_seen.allStarBackgrounds && t && t->blendType == BLEND_NORMAL;
    }
    // Copied now because the table's entries are released at shutdown.
    std::copy(std::begin(g_flareTable), std::end(g_flareTable), s_seen.flareTable);
    s_seen.flareplanet = g_texPlanetFlare;
    s_seen.flareTwo = g_texBarFlare;
    s_seen.fighterW = g_texFighter1->width;
    s_seen.fighterH = g_texFighter1->height;
    s_seen.meteorsW = g_texMeteors->width;
    s_seen.meteorsH = g_texMeteors->height;
    const std::pair<const char*, SysTexture*> blends[] = {
        {"div", g_texInterfaceIcons}, {"flareplanet", g_texPlanetFlare}, {"star_2", g_texStar2},
        {"skalle", g_texSkull},       {"flare_laser", g_texFlareLaser},  {"flarebomb3", g_texCloudFlare},
        {"shield_new", g_texShield},  {"border", g_texBorder},           {"figterfire2", g_texExhaustFlame},
    };
    for (const auto& [name, t] : blends) {
        // -1 stands for a texture that was not loaded, so it can never equal a blend type in the
        // expected map.
        s_seen.blend[name] = t ? t->blendType : -1;
    }
    s_seen.filtered = g_texBigFont->linearFilter && g_texExhaustFlame->linearFilter;
    s_seen.newscreen = g_texWindowSkin != nullptr;
    const std::pair<const char*, HitMask*> masks[] = {
        {"fighter1", g_hitMaskFighter1},
        {"fighter2", g_hitMaskFighter2},
        {"weapons_big", g_hitMaskWeaponsBig},
        {"bonuses", g_hitMaskBonuses},
        {"diamant", g_hitMaskGems},
        {"diamantbig", g_hitMaskBigGems},
        {"marks", g_hitMaskRankMarkers},
        {"guard", g_hitMaskGuard},
        {"meteors", g_hitMaskMeteors},
        {"moneyship", g_hitMaskMoneyShip},
        {"moneysucker2", g_hitMaskMoneySucker},
        {"rocket", g_hitMaskRocket},
    };
    for (const auto& [name, m] : masks) {
        s_seen.masks[name] = m != nullptr;
    }
    s_seen.guardMaskSum = 0;
    // The null check stops the loop at once when the guard has no mask; otherwise 15 entries are
    // summed.
    for (int i = 0; g_hitMaskGuard && i < 15; ++i) {
        s_seen.guardMaskSum += g_hitMaskGuard[i];
    }
    s_seen.clip = g_clipRect;
    // Asked after the snapshot, so the loop ends after this one pass.
    SysRequestQuit();
}

TEST(GameMain, StartUpLoadsEveryPictureItsMasksAndTables)
{
    FixtureOptions options;
    options.omit = {"marks.hma"};                    // a missing mask is no error
    options.resized = {{"fighter2.tga", {40, 27}}};  // a sheet of the wrong size gets no mask
    InstallStartupData("game-tables", options);
    EXPECT_EQ(RunGame(1, LookAround), 0);

    EXPECT_TRUE(s_seen.allFlares) << "all 33 flares, additive";
    EXPECT_TRUE(s_seen.allStarBackgrounds) << "five JPEG star backgrounds";
    // fighter1 keeps its 440 x 27 sheet; fighter2 was resized to 40 x 27, which is why it has no
    // mask below.
    EXPECT_EQ(s_seen.fighterW, 440);
    EXPECT_EQ(s_seen.fighterH, 27);
    EXPECT_EQ(s_seen.meteorsW, 624);
    EXPECT_EQ(s_seen.meteorsH, 717);
    const std::map<std::string, int> wantBlend = {
        {"div", BLEND_NORMAL},          {"flareplanet", BLEND_NORMAL},   {"star_2", BLEND_ADDITIVE},
        {"skalle", BLEND_ADDITIVE},     {"flare_laser", BLEND_ADDITIVE}, {"flarebomb3", BLEND_ADDITIVE},
        {"shield_new", BLEND_ADDITIVE}, {"border", BLEND_NORMAL},        {"figterfire2", BLEND_NORMAL},
    };
    EXPECT_EQ(s_seen.blend, wantBlend);
    EXPECT_TRUE(s_seen.filtered) << "pictures are smoothed when scaled";
    EXPECT_TRUE(s_seen.newscreen);

    const std::map<std::string, bool> wantMasks = {
        {"fighter1", true}, {"fighter2", false},  {"weapons_big", true},  {"bonuses", true},
        {"diamant", true},  {"diamantbig", true}, {"marks", false},       {"guard", true},
        {"meteors", true},  {"moneyship", true},  {"moneysucker2", true}, {"rocket", true},
    };
    EXPECT_EQ(s_seen.masks, wantMasks);
    EXPECT_EQ(s_seen.guardMaskSum, 15) << "the guard mask has guard.tga's 3 x 5 size";
    EXPECT_NE(DebugLog().find("fighter2.hma not used"), std::string::npos);

    // The flare table: 0..20 flare1..21, 21 the planet flare, 22..33 flare23..34, 34 flare_2.
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(s_seen.flareTable[i], s_seen.flares[i]) << i;
    }
    EXPECT_EQ(s_seen.flareTable[21], s_seen.flareplanet);
    for (int i = 22; i < 34; ++i) {
        // Slot 22 holds flares[21], which is flare23, because the flare array skips flare22; slot
        // 33 holds flares[32], flare34.
        EXPECT_EQ(s_seen.flareTable[i], s_seen.flares[i - 1]) << i;
    }
    EXPECT_EQ(s_seen.flareTable[34], s_seen.flareTwo);
    // Needed because equality alone would also pass if both the slot and flare_2 were null.
    EXPECT_NE(s_seen.flareTable[34], nullptr);

    // The expected rectangle spans 600 and 800, the screen's height and width, and is compared
    // byte for byte.
    const ClipRect wantClip{0, 600, 0, 800};
    EXPECT_EQ(std::memcmp(&s_seen.clip, &wantClip, sizeof wantClip), 0) << "the clip rectangle is the screen";

    struct FlashCase {
        int kind, step;
        float r, g, b;
    };
    // Kind 0 fades white from 1 by 1/30 a step, so step 29 gives 1/30; kind 1 keeps red 0 and
    // halves cyan at step 15 (1 - 15/30 = 0.5); kind 2 fades red likewise while green falls from
    // 0.5 by 1/60 a step, to 0.5 - 29/60 at step 29.
    const FlashCase flash[] = {
        {0, 0, 1.0f, 1.0f, 1.0f}, {0, 29, 1 / 30.0f, 1 / 30.0f, 1 / 30.0f},
        {1, 0, 0.0f, 1.0f, 1.0f}, {1, 15, 0.0f, 0.5f, 0.5f},
        {2, 0, 1.0f, 0.5f, 0.0f}, {2, 29, 1 / 30.0f, 0.5f - 29 / 60.0f, 0.0f},
    };
    for (const FlashCase& c : flash) {
        EXPECT_NEAR(g_flashRed[c.kind][c.step], c.r, 1e-5f) << c.kind << "/" << c.step;
        EXPECT_NEAR(g_flashGreen[c.kind][c.step], c.g, 1e-5f) << c.kind << "/" << c.step;
        EXPECT_NEAR(g_flashBlue[c.kind][c.step], c.b, 1e-5f) << c.kind << "/" << c.step;
    }
}

TEST(GameMain, MissingRequiredPictureEndsStartUpWithOne)
{
    // The list's first picture, a middle one, the last flare and the exhaust flame, each of which
    // must stop the start.
    const char* required[] = {"abcd_3.tga", "div.tga", "flare34.tga", "figterfire2.tga"};
    for (const char* name : required) {
        FixtureOptions options;
        options.omit = {name};
        InstallStartupData(std::string("game-missing-") + name, options);
        EXPECT_EQ(RunGame(1), 1) << name;
        // Stays 0 because RunGame reset it and the hook was never called.
        EXPECT_EQ(s_passes, 0) << name << ": the main loop never starts";
        EXPECT_NE(DebugLog().find("ERROR: Could not load " + std::string(name) + " file\n"), std::string::npos) << name;
        // The next start of this test begins from nothing, as a new process would.
        ReleaseGraphics();
        SysCloseWindow();
    }
}

void NoteNewscreenThenQuit()
{
    // Set on the pass the start reached despite the missing file.
    s_seen.newscreen = g_texWindowSkin != nullptr;
    // allFlares is reused here to tell whether a picture loaded before newscreen.png, the exhaust
    // flame.
    s_seen.allFlares = g_texExhaustFlame != nullptr;
    SysRequestQuit();
}

TEST(GameMain, MissingNewscreenStillStarts)
{
    FixtureOptions options;
    options.omit = {"newscreen.png"};
    InstallStartupData("game-no-newscreen", options);
    // Preset to true, so reading false proves the hook ran and found no window skin.
    s_seen.newscreen = true;
    EXPECT_EQ(RunGame(1, NoteNewscreenThenQuit), 0);
    EXPECT_FALSE(s_seen.newscreen);
    EXPECT_TRUE(s_seen.allFlares) << "everything before it loaded";
    EXPECT_NE(DebugLog().find("ERROR: Could not load newscreen.png file\n"), std::string::npos);
}

}  // namespace
