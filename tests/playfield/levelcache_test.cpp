#include "playfield/levelcache.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/strings.h"
#include "game/gamemain.h"
#include "platform/pack.h"
#include "platform/system.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"

#include "draw_fixture.h"
#include "log_fixture.h"
#include "pack_fixture.h"
#include "startup_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Fixture data: level files written by the game's own writer, and alien
// sheets, flash sheets and hit masks of the alien layout.

struct LevelSpec {
    std::string name;
    std::vector<std::string> gfx;  // graphic names of slots 1, 2, ...
    int32_t scoreBase = 0;         // formation score of slot s = base + s
};

std::vector<uint8_t> LevelBytes(const LevelSpec& spec)
{
    auto level = std::make_unique<LevelFileImage>();
    MakeEmptyLevel(*level);
    EXPECT_TRUE(SetLevelName(*level, spec.name.c_str()));
    for (size_t s = 0; s < spec.gfx.size(); ++s) {
        EXPECT_TRUE(SetGfxName(*level, static_cast<int>(s) + 1, spec.gfx[s].c_str()));
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        level->formationScores[s] = spec.scoreBase + s + 1;
        level->attackerScores[s] = 10 * (spec.scoreBase + s + 1);
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(WriteLevelFile(*level, bytes, &reason)) << reason;
    return bytes;
}

// A 576 x 96 mask whose bomb cell (480, 0) is solid in columns 12..19 and
// rows 3..20, and whose aimed-shot cell (448, 0) holds one pixel at (5, 7).
std::string AlienMask()
{
    std::string mask(static_cast<size_t>(kAlienSheetWidth * kAlienSheetHeight), '\0');
    for (int y = 3; y <= 20; ++y) {
        for (int x = 12; x <= 19; ++x) {
            mask[static_cast<size_t>(y * kAlienSheetWidth + 480 + x)] = 1;
        }
    }
    mask[static_cast<size_t>(7 * kAlienSheetWidth + 448 + 5)] = 1;
    return mask;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Members for one alien set with base name `base`: sheet, flash sheet, mask.
void AddAlienSet(std::map<std::string, std::string>& members, const std::string& base, int w = kAlienSheetWidth,
                 int h = kAlienSheetHeight)
{
    members[base + ".tga"] = Bytes(fixture::SolidTgaRle(w, h, {40, 200, 90, 255}));
    members[base + "_mask.tga"] =
        Bytes(fixture::SolidTgaRle(kAlienSheetWidth, kAlienSheetHeight, {255, 255, 255, 255}));
    members[base + ".hma"] = AlienMask();
}

// A window, a pack of level files and alien sets, and a fresh debug log.
class LevelCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::path(std::getenv("HOME")) / "cachedir";
        fs::create_directories(root_ / "data");
        SysSetDataFolderForTesting((root_.string() + "/").c_str());
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        ASSERT_TRUE(SysOpenWindow(800, 600, true, "test", nullptr));
        ClearLevelCacheRecords();
        g_settingsForProgram.alienGfxLimit = 5;
        g_timeTrialLevelCount = 0;
        g_malfunctionLevelCount = 0;
        g_gameState = GS_PLAYING;
        g_session.gameMode = MODE_ONE_PLAYER;
    }
    void TearDown() override
    {
        FreeLevelCache();
        ReleaseActiveAlienGfx();
        SysCloseWindow();
        SysClosePack();
        SysSetDataFolderForTesting(nullptr);
    }

    void AddLevel(const std::string& file, const LevelSpec& spec) { members_[file] = Bytes(LevelBytes(spec)); }
    void AddSet(const std::string& base) { AddAlienSet(members_, base); }
    // Level n of the classic files naming the given bases ("gfx\base.tga").
    void AddClassic(int n, const std::vector<std::string>& bases, bool withPictures = true)
    {
        LevelSpec spec;
        spec.name = "Classic " + std::to_string(n);
        spec.scoreBase = 100 * n;
        for (const std::string& base : bases) {
            spec.gfx.push_back("gfx\\" + base + ".tga");
            if (withPictures) {
                AddSet(base);
            }
        }
        char file[32];
        std::snprintf(file, sizeof file, "classic_level_%03d.lvd", n);
        AddLevel(file, spec);
    }
    void OpenPack()
    {
        fixture::PackBuilder pack;
        for (const auto& [name, bytes] : members_) {
            pack.Add(name, bytes);
        }
        pack_ = pack.End().Bytes();
        ASSERT_GT(SysOpenPackFromMemory(pack_.data(), pack_.size()), 0);
    }

    static LevelCacheRecord& Rec(int r) { return g_levelCache[static_cast<size_t>(r)]; }
    static int LoadedSets()
    {
        int n = 0;
        for (const LevelCacheRecord& rec : g_levelCache) {
            for (int s = 0; s < kAlienGfxSlots; ++s) {
                n += rec.loaded[s];
            }
        }
        return n;
    }
    static void Activate(int level)
    {
        g_session.levelToActivate = level;
        ActivateCachedLevel();
    }
    static std::string LevelName() { return std::string(g_level.name.data()); }

    fs::path root_;
    std::map<std::string, std::string> members_;
    std::string pack_;
};

// ---------------------------------------------------------------------------

TEST(LevelCacheMapping, LevelNumbersChooseTheirRecords)
{
    struct Case {
        int level, state, mode, timeTrialLevels;
        int kind, number;
    };
    const Case cases[] = {
        {1, GS_PLAYING, MODE_ONE_PLAYER, 0, LEVELFILE_CLASSIC, 1},
        {100, GS_PLAYING, MODE_ONE_PLAYER, 0, LEVELFILE_CLASSIC, 100},
        {101, GS_PLAYING, MODE_ONE_PLAYER, 0, LEVELFILE_CLASSIC, 1},
        {200, GS_PLAYING, MODE_ONE_PLAYER, 0, LEVELFILE_CLASSIC, 100},
        {257, GS_GET_READY, MODE_TWO_PLAYERS_TURNS, 0, LEVELFILE_CLASSIC, 57},
        {1, GS_PLAYING, MODE_TIME_TRIAL, 3, LEVELFILE_TIME_TRIAL, 1},
        {2, GS_PLAYING, MODE_TIME_TRIAL, 3, LEVELFILE_TIME_TRIAL, 2},
        {3, GS_PLAYING, MODE_TIME_TRIAL, 3, LEVELFILE_TIME_TRIAL, 3},
        {4, GS_PLAYING, MODE_TIME_TRIAL, 3, LEVELFILE_TIME_TRIAL, 1},
        {5, GS_PLAYING, MODE_TIME_TRIAL, 3, LEVELFILE_TIME_TRIAL, 2},
        {7, GS_PLAYING, MODE_TIME_TRIAL, 1, LEVELFILE_TIME_TRIAL, 1},
        // No time-trial file at all: no record, and no division by zero.
        {1, GS_PLAYING, MODE_TIME_TRIAL, 0, LEVELFILE_TIME_TRIAL, 0},
        // A warp malfunction names its file directly, in every mode.
        {3, GS_WARP_MALFUNCTION, MODE_ONE_PLAYER, 0, LEVELFILE_MALFUNCTION, 3},
        {2, GS_WARP_MALFUNCTION, MODE_TIME_TRIAL, 3, LEVELFILE_MALFUNCTION, 2},
    };
    for (const Case& c : cases) {
        g_timeTrialLevelCount = c.timeTrialLevels;
        const CachedLevelKey key = ChooseCachedLevel(c.level, c.state, c.mode);
        EXPECT_EQ(key.kind, c.kind) << "level " << c.level << " mode " << c.mode;
        EXPECT_EQ(key.number, c.number) << "level " << c.level << " mode " << c.mode;
    }
}

TEST(LevelCacheShotBoxes, MeasuresTheTightBoxOfEachShotCell)
{
    std::vector<HitMask> mask(static_cast<size_t>(kAlienSheetWidth * kAlienSheetHeight), 0);
    auto put = [&](int x, int y) { mask[static_cast<size_t>(y * kAlienSheetWidth + x)] = 9; };
    // Bomb cell: columns 12..19, rows 3..20 (only the corners are needed).
    put(480 + 12, 3);
    put(480 + 19, 20);
    put(480 + 15, 10);
    // Aimed-shot cell: one pixel in its last column and row.
    put(448 + 31, 31);
    // Pixels just outside both cells change nothing.
    put(447, 0);
    put(512, 0);
    put(450, 32);
    ShotBoxPair boxes = MeasureAlienShotBoxes(mask.data(), kAlienSheetWidth, kAlienSheetHeight);
    EXPECT_EQ(boxes[kShotBox480], (HitBox{12, 3, 8, 18}));
    EXPECT_EQ(boxes[kShotBox448], (HitBox{31, 31, 1, 1}));

    std::vector<HitMask> empty(mask.size(), 0);
    boxes = MeasureAlienShotBoxes(empty.data(), kAlienSheetWidth, kAlienSheetHeight);
    EXPECT_EQ(boxes[kShotBox448], kEmptyShotBox);
    EXPECT_EQ(boxes[kShotBox480], kEmptyShotBox);

    // A mask too narrow or too low for the cells, or none, is never read past its end.
    std::vector<HitMask> narrow(500 * 96, 1);
    boxes = MeasureAlienShotBoxes(narrow.data(), 500, 96);
    EXPECT_EQ(boxes[kShotBox448], (HitBox{0, 0, 32, 32})) << "cell 448 fits and is full";
    EXPECT_EQ(boxes[kShotBox480], kEmptyShotBox) << "cell 480 does not fit";
    std::vector<HitMask> low(576 * 31, 1);
    EXPECT_EQ(MeasureAlienShotBoxes(low.data(), 576, 31)[kShotBox480], kEmptyShotBox);
    EXPECT_EQ(MeasureAlienShotBoxes(nullptr, 576, 96)[kShotBox448], kEmptyShotBox);
}

TEST(LevelCacheCompression, RoundTripsAnIncompressibleImageAndRefusesBadStreams)
{
    std::vector<uint8_t> noise(kLevelFileSize);
    uint32_t x = 2463534242u;
    for (uint8_t& b : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    const std::vector<uint8_t> stream = CompressLevelImage(noise);
    ASSERT_FALSE(stream.empty());
    EXPECT_GT(stream.size(), kLevelFileSize) << "noise grows: a scratch buffer of the image's size would overflow";
    std::array<uint8_t, kLevelFileSize> back{};
    ASSERT_TRUE(ExpandLevelImage(stream, back));
    EXPECT_TRUE(std::equal(back.begin(), back.end(), noise.begin()));

    std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2));
    EXPECT_FALSE(ExpandLevelImage(cut, back));
    std::vector<uint8_t> flipped = stream;
    flipped[flipped.size() / 2] ^= 0xff;
    flipped[flipped.size() - 2] ^= 0xff;  // the checksum
    EXPECT_FALSE(ExpandLevelImage(flipped, back));
    EXPECT_FALSE(ExpandLevelImage({}, back));
    const std::vector<uint8_t> shortImage = CompressLevelImage(std::span(noise).first(1000));
    EXPECT_FALSE(ExpandLevelImage(shortImage, back)) << "a stream of another size is no level image";
    const std::vector<uint8_t> longImage(kLevelFileSize + 1, 7);
    EXPECT_FALSE(ExpandLevelImage(CompressLevelImage(longImage), back));
}

// In-use stand-in for the alien code: a set of claimed pictures.
std::set<const void*> s_claimed;
bool ClaimedInUse(const AlienGfxPictures& set)
{
    return s_claimed.count(set.sheet) || s_claimed.count(set.hitSheet) || s_claimed.count(set.hitMask);
}

// ---------------------------------------------------------------------------

TEST_F(LevelCache, BuffersEveryKindInOrderBehindTheLoadingScreen)
{
    AddClassic(1, {"alien01", "alien02"});
    AddClassic(2, {"alien03"});
    AddLevel("timetrial_01.lvd", {"Trial 1", {"gfx\\trial1.tga"}, 7000});
    AddSet("trial1");
    AddLevel("timetrial_02.lvd", {"Trial 2", {}, 7100});
    AddLevel("malfunction_01.lvd", {"Malfunction 1", {"gfx\\malf1.tga", "gfx\\malf2.tga"}, 9000});
    AddSet("malf1");
    AddSet("malf2");
    OpenPack();
    ASSERT_TRUE(CountTimeTrialLevels());
    CountMalfunctionLevels();
    ASSERT_EQ(g_timeTrialLevelCount, 2);
    ASSERT_EQ(g_malfunctionLevelCount, 1);

    BufferAllLevels();

    EXPECT_EQ(Rec(0).number, 1);
    EXPECT_EQ(Rec(0).kind, LEVELFILE_CLASSIC);
    EXPECT_EQ(Rec(99).number, 100);
    EXPECT_EQ(Rec(100).kind, LEVELFILE_TIME_TRIAL);
    EXPECT_EQ(Rec(101).number, 2);
    EXPECT_EQ(Rec(102).kind, LEVELFILE_MALFUNCTION);
    EXPECT_EQ(Rec(102).number, 1);
    EXPECT_EQ(Rec(103).number, 0) << "nothing past the last file";

    // Names derived, hashed and counted; scores from the file.
    EXPECT_EQ(Rec(0).slotCount, 2);
    EXPECT_STREQ(Rec(0).sheetName[1].data(), "alien02.tga");
    EXPECT_STREQ(Rec(0).flashName[1].data(), "alien02_mask.tga");
    EXPECT_STREQ(Rec(0).maskStem[1].data(), "alien02");
    EXPECT_EQ(Rec(0).nameHash[1], HashString31("alien02.tga"));
    EXPECT_EQ(Rec(0).sheetName[2][0], '\0');
    EXPECT_EQ(Rec(1).formationScore[0], 201);
    EXPECT_EQ(Rec(1).attackerScore[5], 2060);

    // Five sets allowed: alien01..03, trial1 and malf1 are loaded; malf2 waits.
    EXPECT_EQ(g_alienGfxBuffered, 5);
    EXPECT_EQ(g_levelsBuffered, 1) << "the malfunction file numbered 1 loaded last";
    EXPECT_EQ(Rec(102).loaded[0], 1);
    EXPECT_EQ(Rec(102).sheet[1], nullptr);
    EXPECT_EQ(Rec(102).loaded[1], 0);
    ASSERT_NE(Rec(0).sheet[0], nullptr);
    EXPECT_EQ(Rec(0).sheet[0]->width, kAlienSheetWidth);
    EXPECT_NE(Rec(0).hitSheet[0], nullptr);
    ASSERT_NE(Rec(0).hitMask[0], nullptr);
    EXPECT_EQ(Rec(0).shotBoxes[0][kShotBox480], (HitBox{12, 3, 8, 18}));
    EXPECT_EQ(Rec(0).shotBoxes[0][kShotBox448], (HitBox{5, 7, 1, 1}));
    EXPECT_EQ(Rec(0).usageScore[0], 1);
    EXPECT_EQ(g_statAlienGfxAllocated, 5);
    EXPECT_EQ(g_statAlienHitGfxAllocated, 5);
    EXPECT_EQ(g_statAlienHitmasksAllocated, 5);

    // A classic file that is missing is filed as the empty level, with a line.
    EXPECT_EQ(Rec(2).slotCount, 0);
    EXPECT_FALSE(Rec(2).image.empty());
    EXPECT_EQ(Rec(2).imageSize, static_cast<int32_t>(Rec(2).image.size()));
    EXPECT_NE(fixture::DebugLogText().find("classic_level_003.lvd refused: the file is missing"), std::string::npos);
}

TEST_F(LevelCache, TheLoadingScreenShowsTheThreeCountersCentred)
{
    // A solid white big font: every glyph is a white 12 x 9 block.
    members_["abcd_3.tga"] = Bytes(fixture::SolidTgaRle(1200, 100, {255, 255, 255, 255}));
    OpenPack();
    g_texBigFont = LoadImage("abcd_3.tga");
    ASSERT_NE(g_texBigFont, nullptr);
    g_clipRect = ClipRect{0, 600, 0, 800};
    SysFillRect(0, 0, 800, 600, 0.0f, 0.0f, 1.0f, 1.0f);  // blue: the screen must be cleared
    g_alienGfxBuffered = 7;
    g_levelsBuffered = 42;
    DrawLoadingScreen(57);

    auto white = [](int x, int y) {
        const fixture::Pixel p = fixture::ReadPixel(x, y);
        return p.r == 255 && p.g == 255 && p.b == 255;
    };
    auto black = [](int x, int y) {
        const fixture::Pixel p = fixture::ReadPixel(x, y);
        return p.r == 0 && p.g == 0 && p.b == 0;
    };
    // Each line centred: it starts at 400 - 6 x its length.
    struct Line {
        int y, length;
    };
    const Line lines[] = {
        {270, 25},  // "VALKOREN VERSION 1.34 SR1"
        {310, 23},  // "L O A D I N G   D A T A"
        {360, 25},  // "FILLING LEVEL BUFFER : 57"
        {380, 22},  // "ALIEN GFX BUFFERED : 7"
        {400, 31},  // "LEVELS COMPLETELY BUFFERED : 42"
    };
    for (const Line& line : lines) {
        const int left = 400 - 6 * line.length;
        const int right = left + 12 * line.length;
        EXPECT_TRUE(black(left - 2, line.y + 4)) << "y " << line.y;
        EXPECT_TRUE(white(left + 1, line.y + 4)) << "y " << line.y;
        EXPECT_TRUE(white(right - 2, line.y + 4)) << "y " << line.y;
        EXPECT_TRUE(black(right + 1, line.y + 4)) << "y " << line.y;
    }
    EXPECT_TRUE(black(400, 340));
    EXPECT_TRUE(black(5, 5));
    SysReleaseTexture(g_texBigFont);
    g_texBigFont = nullptr;
}

TEST_F(LevelCache, AQuitRequestStopsTheBuffering)
{
    AddClassic(1, {"alien01"});
    OpenPack();
    SysRequestQuit();
    BufferAllLevels();
    EXPECT_EQ(Rec(0).number, 0);
    EXPECT_EQ(g_alienGfxBuffered, 0);
}

TEST_F(LevelCache, ActivationMakesTheRecordLiveAndBindsTheSlots)
{
    AddClassic(1, {"alien01", "alien02", "alien03"});
    AddClassic(2, {"alien04"});
    AddLevel("timetrial_01.lvd", {"Trial 1", {}, 0});
    AddLevel("malfunction_01.lvd", {"Malfunction 1", {}, 0});
    OpenPack();
    CountTimeTrialLevels();
    CountMalfunctionLevels();
    BufferAllLevels();

    Activate(102);
    EXPECT_EQ(LevelName(), "Classic 2");
    EXPECT_EQ(g_activeSlotCount, 1);
    EXPECT_EQ(g_slotSheets[0].sheet, Rec(1).sheet[0]);
    EXPECT_EQ(g_slotSheets[0].hitSheet, Rec(1).hitSheet[0]);
    EXPECT_EQ(g_slotHitMasks[0], Rec(1).hitMask[0]);
    EXPECT_EQ(g_slotMaskPitches[0], kAlienSheetWidth);
    EXPECT_EQ(g_slotMaskHeights[0], kAlienSheetHeight);
    EXPECT_EQ(g_slotShotBoxes[0][kShotBox480], (HitBox{12, 3, 8, 18}));
    EXPECT_EQ(g_level.formationScores[0], 201);
    EXPECT_EQ(g_level.attackerScores[2], 2030);
    EXPECT_EQ(Rec(1).usageScore[0], 2) << "one load, one activation";

    Activate(1);
    EXPECT_EQ(LevelName(), "Classic 1");
    EXPECT_EQ(g_activeSlotCount, 3);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(g_slotSheets[s].sheet, Rec(0).sheet[s]);
    }

    g_session.gameMode = MODE_TIME_TRIAL;
    Activate(2);
    EXPECT_EQ(LevelName(), "Trial 1");
    g_gameState = GS_WARP_MALFUNCTION;
    Activate(1);
    EXPECT_EQ(LevelName(), "Malfunction 1");

    // No record: nothing changes.
    Activate(2);
    EXPECT_EQ(LevelName(), "Malfunction 1");
    EXPECT_EQ(g_slotSheets[0].sheet, Rec(0).sheet[0]) << "unnamed slots keep what they showed";
}

TEST_F(LevelCache, ARecordWhoseImageCannotBeExpandedPlaysTheEmptyLevel)
{
    AddClassic(1, {"alien01"});
    OpenPack();
    BufferAllLevels();
    Activate(1);
    ASSERT_EQ(LevelName(), "Classic 1");
    Rec(0).image.resize(Rec(0).image.size() / 2);
    Activate(1);
    EXPECT_EQ(g_level.kind, LEVEL_FORMATION);
    EXPECT_EQ(g_level.formationCount, 0);
    EXPECT_EQ(LevelName(), "");
    EXPECT_EQ(g_activeSlotCount, 0);
    EXPECT_NE(fixture::DebugLogText().find("Cached level 1 of kind 0 cannot be expanded"), std::string::npos);
}

TEST_F(LevelCache, RecordsNamingTheSamePictureShareItAndAHashMatchIsNotEnough)
{
    // "aan" and "ac0" have the same name hash.
    ASSERT_EQ(HashString31("aan.tga"), HashString31("ac0.tga"));
    AddClassic(1, {"common", "aan"});
    AddClassic(2, {"common", "ac0"});
    OpenPack();
    BufferAllLevels();

    EXPECT_EQ(Rec(0).loaded[0], 1);
    EXPECT_EQ(Rec(1).loaded[0], 0) << "the second record borrows";
    EXPECT_EQ(Rec(1).sheet[0], Rec(0).sheet[0]);
    EXPECT_EQ(Rec(1).hitMask[0], Rec(0).hitMask[0]);
    EXPECT_EQ(Rec(1).shotBoxes[0], Rec(0).shotBoxes[0]);
    EXPECT_EQ(Rec(1).usageScore[0], 0);
    EXPECT_EQ(Rec(0).usageScore[0], 2) << "the owner's score rises by one";

    EXPECT_EQ(Rec(1).loaded[1], 1) << "same hash, other name: a picture of its own";
    EXPECT_NE(Rec(1).sheet[1], Rec(0).sheet[1]);
    EXPECT_EQ(g_alienGfxBuffered, 3);

    // An activation through the borrower counts for the owner.
    Activate(2);
    EXPECT_EQ(Rec(0).usageScore[0], 3);
    EXPECT_EQ(g_slotSheets[0].sheet, Rec(0).sheet[0]);

    // Evicting the owner empties the borrower and the active slot showing it.
    Rec(0).usageScore[1] = 50;
    Rec(1).usageScore[1] = 50;
    Rec(0).usageScore[0] = 1;
    EvictAlienGfx(99, LEVELFILE_CLASSIC);
    EXPECT_EQ(Rec(0).loaded[0], 0);
    EXPECT_EQ(Rec(0).sheet[0], nullptr);
    EXPECT_EQ(Rec(1).sheet[0], nullptr);
    EXPECT_EQ(Rec(1).hitSheet[0], nullptr);
    EXPECT_EQ(Rec(1).hitMask[0], nullptr);
    EXPECT_EQ(g_slotSheets[0].sheet, nullptr);
    EXPECT_EQ(g_slotHitMasks[0], nullptr);
    EXPECT_EQ(g_statAlienGfxReleased, 1);
    EXPECT_EQ(g_statAlienHitGfxReleased, 1);
    EXPECT_EQ(g_statAlienHitmasksReleased, 1);

    // The borrower's next activation loads the set again, with the busy flare.
    g_nowMs = 5000;
    Activate(2);
    EXPECT_EQ(Rec(1).loaded[0], 1);
    EXPECT_EQ(Rec(1).usageScore[0], 1);
    EXPECT_NE(g_slotSheets[0].sheet, nullptr);
    EXPECT_EQ(g_slotSheets[0].sheet, Rec(1).sheet[0]);
    EXPECT_EQ(g_flareEffectUntil, 5000u + kLoadingFlareMs);
}

TEST_F(LevelCache, EvictionTakesTheLastLowestScoreAndSparesProtectedSets)
{
    AddClassic(1, {"a1"});
    AddClassic(2, {"a2"});
    AddClassic(3, {"a3"});
    AddClassic(4, {"a4", "a5"});
    OpenPack();
    BufferAllLevels();
    ASSERT_EQ(LoadedSets(), 5);

    // Scores 3, 1, 1 in walk order (the rest kept high): the second 1 goes.
    Rec(0).usageScore[0] = 3;
    Rec(1).usageScore[0] = 1;
    Rec(2).usageScore[0] = 1;
    Rec(3).usageScore[0] = 40;
    Rec(3).usageScore[1] = 40;
    EvictAlienGfx(99, LEVELFILE_CLASSIC);
    EXPECT_EQ(Rec(2).loaded[0], 0);
    EXPECT_EQ(Rec(1).loaded[0], 1);
    EXPECT_EQ(Rec(2).usageScore[0], 0);

    // The record named is never a candidate, even with the lowest score.
    Rec(1).usageScore[0] = 0;
    EvictAlienGfx(2, LEVELFILE_CLASSIC);
    EXPECT_EQ(Rec(1).loaded[0], 1);
    EXPECT_EQ(Rec(0).loaded[0], 0) << "the next lowest went instead";

    // A set a live record still points at is skipped, whatever its score.
    ASSERT_TRUE(RegisterAlienGfxUser(ClaimedInUse));
    s_claimed = {Rec(3).hitMask[1]};
    Rec(3).usageScore[1] = 0;
    EvictAlienGfx(2, LEVELFILE_CLASSIC);
    EXPECT_EQ(Rec(3).loaded[1], 1);
    EXPECT_EQ(Rec(3).loaded[0], 0);

    // Everything left protected: nothing is freed.
    s_claimed = {Rec(3).sheet[1]};
    const int released = g_statAlienGfxReleased;
    EvictAlienGfx(2, LEVELFILE_CLASSIC);
    EXPECT_EQ(g_statAlienGfxReleased, released);
    EXPECT_EQ(LoadedSets(), 2);
    UnregisterAlienGfxUser(ClaimedInUse);
    s_claimed.clear();
}

TEST_F(LevelCache, ActivationNeverEvictsASetItHasJustBoundOrStillNeeds)
{
    AddClassic(1, {"x", "p1", "p2", "p3"});
    AddClassic(2, {"x", "y", "z"});  // borrows x, loads y, and z is past the limit
    OpenPack();
    BufferAllLevels();
    ASSERT_EQ(Rec(1).loaded[0], 0);
    ASSERT_EQ(Rec(1).sheet[0], Rec(0).sheet[0]);
    ASSERT_EQ(Rec(1).sheet[2], nullptr);
    SysTexture* x = Rec(0).sheet[0];
    for (int s = 1; s < 4; ++s) {
        Rec(0).usageScore[s] = 100;  // x has the lowest score of the others
    }

    Activate(2);
    EXPECT_EQ(Rec(0).loaded[0], 1) << "x is bound to slot 1 of the level being made live";
    EXPECT_EQ(g_slotSheets[0].sheet, x);
    EXPECT_EQ(Rec(1).sheet[0], x);
    EXPECT_EQ(Rec(0).loaded[3], 0) << "the lowest set it does not need went instead";
    EXPECT_EQ(Rec(1).loaded[2], 1);
    EXPECT_EQ(g_slotSheets[2].sheet, Rec(1).sheet[2]);
}

TEST_F(LevelCache, ANewSetGoesOnTopOfTheLimitWhenEveryLoadedSetIsProtected)
{
    AddClassic(1, {"a1", "a2", "a3", "a4", "a5"});
    AddClassic(2, {"b1", "b2"});
    OpenPack();
    BufferAllLevels();
    ASSERT_EQ(LoadedSets(), 5);
    ASSERT_TRUE(RegisterAlienGfxUser(ClaimedInUse));
    for (int s = 0; s < 5; ++s) {
        s_claimed.insert(Rec(0).sheet[s]);
    }
    Activate(2);
    EXPECT_EQ(LoadedSets(), 7);
    EXPECT_EQ(g_statAlienGfxReleased, 0);
    EXPECT_EQ(g_slotSheets[1].sheet, Rec(1).sheet[1]);
    UnregisterAlienGfxUser(ClaimedInUse);
    s_claimed.clear();
}

TEST_F(LevelCache, ASetShownOnlyByAFlyingBombStaysLoadedAcrossAnActivationOverTheLimit)
{
    AddClassic(1, {"a1", "a2", "a3", "a4", "a5"});
    AddClassic(2, {"b1", "b2"});
    OpenPack();
    BufferAllLevels();
    ASSERT_EQ(LoadedSets(), 5);
    ASSERT_TRUE(RegisterAlienGfxUser(AliensHoldAlienGfx));
    Activate(1);
    // The alien that dropped the bomb is gone; only its bomb still flies.
    Alien dropper{};
    dropper.sheet = g_slotSheets[0].sheet;
    dropper.hitSheet = g_slotSheets[0].hitSheet;
    dropper.hitMask = g_slotHitMasks[0];
    dropper.maskPitch = g_slotMaskPitches[0];
    dropper.maskHeight = g_slotMaskHeights[0];
    dropper.shotBox480 = g_slotShotBoxes[0][kShotBox480];
    g_alienShots.fill(AlienShot{});
    ASSERT_TRUE(DropAlienBomb(dropper));
    for (int s = 0; s < 5; ++s) {
        Rec(0).usageScore[s] = s == 0 ? 0 : 100;  // a1 would go first
    }

    Activate(2);
    EXPECT_EQ(Rec(0).loaded[0], 1) << "the bomb's set was spared";
    EXPECT_EQ(Rec(0).loaded[4], 0) << "the last lowest of the others went instead";
    const AlienShot& bomb = g_alienShots[0];
    EXPECT_EQ(bomb.hitMask, Rec(0).hitMask[0]);
    // Read as the collision code reads it (ASan would catch a freed mask).
    const IntRect cell = AlienShotCell(bomb);
    int solid = 0;
    for (int y = cell.y1; y < cell.y2; ++y) {
        for (int x = cell.x1; x < cell.x2; ++x) {
            solid += bomb.hitMask[y * bomb.maskPitch + x] != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(solid, 8 * 18);
    EXPECT_EQ(bomb.hitBox, (HitBox{12, 3, 8, 18}));
    EXPECT_EQ(bomb.sheet->width, kAlienSheetWidth);
    UnregisterAlienGfxUser(AliensHoldAlienGfx);
    g_alienShots.fill(AlienShot{});
}

TEST_F(LevelCache, RegisteringIsIdempotentAndBounded)
{
    EXPECT_FALSE(RegisterAlienGfxUser(nullptr));
    ASSERT_TRUE(RegisterAlienGfxUser(ClaimedInUse));
    ASSERT_TRUE(RegisterAlienGfxUser(ClaimedInUse));
    UnregisterAlienGfxUser(ClaimedInUse);
    s_claimed = {&s_claimed};
    EXPECT_FALSE(AlienGfxInUse(AlienGfxPictures{reinterpret_cast<const SysTexture*>(&s_claimed), nullptr, nullptr}))
        << "one unregister removes it";
    s_claimed.clear();
}

TEST_F(LevelCache, EscortScoresRiseAndFallButNeverBelowZero)
{
    AddClassic(1, {"a1", "a2"});
    AddClassic(2, {"a1"});
    OpenPack();
    BufferAllLevels();
    SysTexture* sheet = Rec(0).sheet[0];
    Rec(0).usageScore[0] = 50;
    RaiseAlienGfxScore(Rec(1).sheet[0]);  // the borrower's pointer finds the owner
    EXPECT_EQ(Rec(0).usageScore[0], 250);
    LowerAlienGfxScore(sheet);
    LowerAlienGfxScore(sheet);
    EXPECT_EQ(Rec(0).usageScore[0], 54);
    LowerAlienGfxScore(sheet);
    EXPECT_EQ(Rec(0).usageScore[0], 5) << "50 - 98 < 0 gives 5";
    LowerAlienGfxScore(sheet);
    EXPECT_EQ(Rec(0).usageScore[0], 5);
    EXPECT_EQ(Rec(1).usageScore[0], 0) << "borrowers have no score of their own";
    const int other = Rec(0).usageScore[1];
    RaiseAlienGfxScore(nullptr);
    LowerAlienGfxScore(Rec(0).hitSheet[1]);  // not a sheet
    EXPECT_EQ(Rec(0).usageScore[1], other);
}

TEST_F(LevelCache, SheetsOfAnotherSizeAreRefused)
{
    AddClassic(1, {"good", "wide", "flashy"});
    AddAlienSet(members_, "wide", 640, 96);
    members_["flashy_mask.tga"] = Bytes(fixture::SolidTgaRle(64, 64, {1, 2, 3, 255}));
    OpenPack();
    BufferAllLevels();
    EXPECT_EQ(Rec(0).loaded[0], 1);
    EXPECT_EQ(Rec(0).loaded[1], 0) << "a sheet of another size leaves the slot empty";
    EXPECT_EQ(Rec(0).sheet[1], nullptr);
    EXPECT_EQ(Rec(0).hitMask[1], nullptr);
    EXPECT_EQ(Rec(0).loaded[2], 1) << "a flash sheet of another size is left out";
    EXPECT_EQ(Rec(0).hitSheet[2], nullptr);
    EXPECT_NE(Rec(0).hitMask[2], nullptr);
    const std::string log = fixture::DebugLogText();
    EXPECT_NE(log.find("Alien sheet wide.tga refused: it is 640 x 96 pixels, not 576 x 96"), std::string::npos);
    EXPECT_NE(log.find("Alien sheet flashy_mask.tga refused: it is 64 x 64 pixels"), std::string::npos);
    EXPECT_EQ(g_statAlienGfxAllocated, 2) << "refused pictures are not counted";
    EXPECT_EQ(g_statAlienHitGfxAllocated, 1);
}

TEST_F(LevelCache, ASetThatCannotBeLoadedAtActivationLeavesTheActiveSlotAsItWas)
{
    AddClassic(1, {"a1"});
    AddClassic(2, {"ghost"}, false);  // named, but no pictures anywhere
    OpenPack();
    BufferAllLevels();
    Activate(1);
    SysTexture* shown = g_slotSheets[0].sheet;
    ASSERT_NE(shown, nullptr);

    // a1 still in use: nothing to evict, the load fails, the slot keeps a1.
    ASSERT_TRUE(RegisterAlienGfxUser(ClaimedInUse));
    s_claimed = {shown};
    Activate(2);
    EXPECT_EQ(LevelName(), "Classic 2");
    EXPECT_EQ(Rec(1).loaded[0], 0);
    EXPECT_EQ(Rec(1).sheet[0], nullptr);
    EXPECT_EQ(Rec(0).loaded[0], 1);
    EXPECT_EQ(g_slotSheets[0].sheet, shown);
    EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "ERROR: Could not load ghost.tga file"), 2)
        << "at start-up and now";

    // a1 free: it is evicted first, and the active slot forgets it rather
    // than keep a freed picture.
    UnregisterAlienGfxUser(ClaimedInUse);
    s_claimed.clear();
    Activate(2);
    EXPECT_EQ(Rec(0).loaded[0], 0);
    EXPECT_EQ(g_slotSheets[0].sheet, nullptr);
    EXPECT_EQ(g_slotHitMasks[0], nullptr);
    EXPECT_EQ(Rec(1).sheet[0], nullptr);
}

TEST_F(LevelCache, ShutdownFreesEverythingOnceAndCountsIt)
{
    AddClassic(1, {"a1", "a2"});
    AddClassic(2, {"a1", "a3"});
    OpenPack();
    BufferAllLevels();
    Activate(2);
    ASSERT_EQ(LoadedSets(), 3);

    FreeLevelCache();
    EXPECT_EQ(g_statAlienGfxReleasedAtExit, 3);
    EXPECT_EQ(g_statAlienHitGfxReleasedAtExit, 3);
    EXPECT_EQ(g_statAlienHitmasksReleasedAtExit, 3);
    EXPECT_EQ(LoadedSets(), 0);
    for (const LevelCacheRecord& rec : g_levelCache) {
        EXPECT_TRUE(rec.image.empty());
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            EXPECT_EQ(rec.sheet[s], nullptr);
            EXPECT_EQ(rec.hitMask[s], nullptr);
        }
    }
    for (int s = 0; s < kAlienGfxSlots; ++s) {
        EXPECT_EQ(g_slotSheets[s].sheet, nullptr) << "the active slots forget the freed pictures";
        EXPECT_EQ(g_slotHitMasks[s], nullptr);
    }
    // Nothing is left for the active slots' release to free a second time.
    ReleaseActiveAlienGfx();
    EXPECT_EQ(g_statAlienGfxReleased, 0);
    EXPECT_EQ(g_statAlienHitmasksReleased, 0);
}

TEST_F(LevelCache, ReleasingTheActiveSlotsAloneFreesWhatTheyShowThroughTheirOwners)
{
    AddClassic(1, {"a1", "a2"});
    AddClassic(2, {"a3"});
    OpenPack();
    BufferAllLevels();
    Activate(1);
    ReleaseActiveAlienGfx();
    EXPECT_EQ(g_statAlienGfxReleased, 2);
    EXPECT_EQ(g_statAlienHitmasksReleased, 2);
    EXPECT_EQ(Rec(0).sheet[0], nullptr);
    EXPECT_EQ(Rec(1).loaded[0], 1) << "a set no active slot shows stays";
}

// ---------------------------------------------------------------------------
// Two players taking turns, each on his own alien field, on levels with
// different alien sets, more sets than the buffer holds. Stand-in records
// hold the slot pointers the way aliens, escorts and alien shots do, and an
// in-use query over them is registered with the cache. Every turn touches
// every picture a live record points at, so AddressSanitizer stops the test
// at the first one freed under it.

struct StandInAlien {
    bool active = false;
    bool escort = false;
    SysTexture* sheet = nullptr;
    SysTexture* hitSheet = nullptr;
    SysTexture* prevSheet = nullptr;
    SysTexture* prevHitSheet = nullptr;
    HitMask* hitMask = nullptr;
};
struct StandInShot {
    int livesUntilTurn = -1;  // gone from that turn on
    SysTexture* sheet = nullptr;
    SysTexture* hitSheet = nullptr;
    HitMask* hitMask = nullptr;
};

StandInAlien s_fields[kAlienFields][kAlienFieldSize];
StandInShot s_shots[100];
int s_turn = 0;

bool StandInAliensUse(const AlienGfxPictures& set)
{
    for (auto& field : s_fields) {
        for (const StandInAlien& a : field) {
            if (a.active && (set.Holds(a.sheet) || set.Holds(a.hitSheet) || set.Holds(a.prevSheet) ||
                             set.Holds(a.prevHitSheet) || set.Holds(a.hitMask))) {
                return true;
            }
        }
    }
    return false;
}
bool StandInShotsUse(const AlienGfxPictures& set)
{
    for (const StandInShot& s : s_shots) {
        if (s.livesUntilTurn > s_turn && (set.Holds(s.sheet) || set.Holds(s.hitSheet) || set.Holds(s.hitMask))) {
            return true;
        }
    }
    return false;
}

// True when p is a picture of some loaded cache slot: not yet freed.
bool OwnedByCache(const void* p)
{
    for (const LevelCacheRecord& rec : g_levelCache) {
        for (int s = 0; s < kAlienGfxSlots; ++s) {
            if (rec.loaded[s] && (rec.sheet[s] == p || rec.hitSheet[s] == p || rec.hitMask[s] == p)) {
                return true;
            }
        }
    }
    return false;
}

class TwoPlayerTurns : public LevelCache {
protected:
    void SetUp() override
    {
        LevelCache::SetUp();
        // Ten classic levels of two sets each, a malfunction level of its own
        // two: 22 sets against a buffer of 5.
        for (int n = 1; n <= 10; ++n) {
            AddClassic(n, {"l" + std::to_string(n) + "a", "l" + std::to_string(n) + "b"});
        }
        AddLevel("malfunction_01.lvd", {"Malfunction", {"gfx\\mfa.tga", "gfx\\mfb.tga"}, 0});
        AddSet("mfa");
        AddSet("mfb");
        OpenPack();
        CountMalfunctionLevels();
        BufferAllLevels();
        for (auto& field : s_fields) {
            for (StandInAlien& a : field) {
                a = StandInAlien{};
            }
        }
        for (StandInShot& s : s_shots) {
            s = StandInShot{};
        }
        g_session.gameMode = MODE_TWO_PLAYERS_TURNS;
    }

    // What StartLevel does with a field: every non-escort alien goes, and
    // three aliens per named slot take the active slot's pictures; the
    // second of each shows the slot below as its previous layer.
    static void Spawn(int field)
    {
        for (StandInAlien& a : s_fields[field]) {
            if (!a.escort) {
                a = StandInAlien{};
            }
        }
        int next = 0;
        for (int s = 0; s < g_activeSlotCount; ++s) {
            for (int k = 0; k < 3; ++k) {
                while (s_fields[field][next].active) {
                    ++next;
                }
                StandInAlien& a = s_fields[field][next];
                a.active = true;
                a.sheet = g_slotSheets[s].sheet;
                a.hitSheet = g_slotSheets[s].hitSheet;
                a.hitMask = g_slotHitMasks[s];
                if (k == 1 && s > 0) {
                    a.prevSheet = g_slotSheets[s - 1].sheet;
                    a.prevHitSheet = g_slotSheets[s - 1].hitSheet;
                }
            }
        }
    }
    // Two shots from the field's first aliens, flying for three more turns.
    static void Fire(int field)
    {
        int fired = 0;
        for (const StandInAlien& a : s_fields[field]) {
            if (!a.active || a.escort || fired == 2) {
                continue;
            }
            for (StandInShot& s : s_shots) {
                if (s.livesUntilTurn <= s_turn) {
                    s = StandInShot{s_turn + 3, a.sheet, a.hitSheet, a.hitMask};
                    ++fired;
                    break;
                }
            }
        }
    }
    // The first alien of the field becomes its player's escort.
    static void CaptureEscort(int field)
    {
        for (StandInAlien& a : s_fields[field]) {
            if (a.active && !a.escort) {
                a.escort = true;
                RaiseAlienGfxScore(a.sheet);
                return;
            }
        }
    }

    // Every picture of every live record is still owned by the cache; with
    // touch set each is read as the drawing and collision code would.
    static int CountFreedUnderUse(bool touch)
    {
        int freed = 0;
        volatile int sink = 0;
        auto check = [&](const SysTexture* sheet, const SysTexture* hitSheet, const HitMask* mask) {
            for (const void* p : {static_cast<const void*>(sheet), static_cast<const void*>(hitSheet),
                                  static_cast<const void*>(mask)}) {
                if (p && !OwnedByCache(p)) {
                    ++freed;
                }
            }
            if (touch) {
                if (sheet) {
                    sink = sink + sheet->width + sheet->released;
                }
                if (hitSheet) {
                    sink = sink + hitSheet->height;
                }
                if (mask) {
                    sink = sink + mask[7 * kAlienSheetWidth + 448 + 5] + mask[kAlienSheetWidth * kAlienSheetHeight - 1];
                }
            }
        };
        for (auto& field : s_fields) {
            for (const StandInAlien& a : field) {
                if (a.active) {
                    check(a.sheet, a.hitSheet, a.hitMask);
                    check(a.prevSheet, a.prevHitSheet, nullptr);
                }
            }
        }
        for (const StandInShot& s : s_shots) {
            if (s.livesUntilTurn > s_turn) {
                check(s.sheet, s.hitSheet, s.hitMask);
            }
        }
        return freed;
    }

    // Players 0 and 1 start on levels 4 and 7 and take 24 turns; every turn
    // the player finishes his level and starts the next (his field is
    // refilled, the waiting player's field stays as it is). Player 0 takes an
    // escort early on, and one turn runs a warp malfunction in between.
    // Returns the pictures found freed under a live record.
    static int PlayTurns(bool touch)
    {
        int level[2] = {4, 7};
        int freedUnderUse = 0;
        for (s_turn = 0; s_turn < 24; ++s_turn) {
            const int p = s_turn % 2;
            g_session.currentPlayer = p;
            if (s_turn == 9) {
                g_gameState = GS_WARP_MALFUNCTION;
                Activate(1);
                Spawn(p);
                Fire(p);
                freedUnderUse += CountFreedUnderUse(touch);
                g_gameState = GS_PLAYING;
            }
            Activate(level[p]);
            Spawn(p);
            Fire(p);
            if (s_turn == 2) {
                CaptureEscort(p);
            }
            freedUnderUse += CountFreedUnderUse(touch);
            // A few frames pass: released pictures older than two flips are
            // deleted at the next release.
            for (int f = 0; f < 3; ++f) {
                SysFlip();
            }
            level[p] = level[p] % 10 + 1;
        }
        return freedUnderUse;
    }
};

TEST_F(TwoPlayerTurns, NoPictureIsFreedWhileAnAlienEscortOrShotUsesIt)
{
    ASSERT_TRUE(RegisterAlienGfxUser(StandInAliensUse));
    ASSERT_TRUE(RegisterAlienGfxUser(StandInShotsUse));
    EXPECT_EQ(PlayTurns(true), 0);
    EXPECT_GT(g_statAlienGfxReleased, 10) << "sets were evicted all along";
    EXPECT_GT(g_statAlienGfxAllocated, 22) << "and loaded again";
    UnregisterAlienGfxUser(StandInAliensUse);
    UnregisterAlienGfxUser(StandInShotsUse);
}

TEST_F(TwoPlayerTurns, WithoutTheInUseQueryTheSameGameFreesPicturesUnderLiveRecords)
{
    // The same game with nobody registered: only pointers are compared here
    // (nothing freed is read), to show the game above does reach the danger.
    EXPECT_GT(PlayTurns(false), 0);
}

// ---------------------------------------------------------------------------

TEST(LevelCacheStartUp, GameMainBuffersTheLevelsAndLogsTheStatisticsAtExit)
{
    std::map<std::string, std::string> extra;
    extra["classic_level_001.lvd"] = Bytes(LevelBytes({"One", {"gfx\\a1.tga", "gfx\\a2.tga"}, 0}));
    extra["classic_level_002.lvd"] = Bytes(LevelBytes({"Two", {"gfx\\a1.tga", "gfx\\a3.tga"}, 0}));
    AddAlienSet(extra, "a1");
    AddAlienSet(extra, "a2");
    AddAlienSet(extra, "a3");
    fixture::FixtureOptions options;
    options.extra = extra;
    fixture::InstallStartupData("cache-start", options);
    g_mainLoopPassHook = [] { SysRequestQuit(); };
    EXPECT_EQ(GameMain(0, nullptr), 0);
    g_mainLoopPassHook = nullptr;

    const std::string log = fixture::DebugLogText();
    const size_t buffered = log.find("Preoading of all level data is passed...\r\n");
    ASSERT_NE(buffered, std::string::npos);
    EXPECT_LT(log.find("Init joysticks is passed..."), buffered);
    EXPECT_EQ(g_levelCache[1].number, 2);
    EXPECT_EQ(g_levelCache[1].loaded[0], 0) << "a1 is shared";
    EXPECT_EQ(g_formationHitBoxes[5], kFormationHitBox);
    EXPECT_EQ(g_attackerHitBoxes[0], kAttackerHitBox);

    const size_t exiting = log.find("*** EXITING VALKOREN ***");
    const std::string stats =
        "# of alien gfx allocated : 3 \n"
        "# of alien gfx released : 0 \n"
        "# of alien hit gfx allocated : 3 \n"
        "# of alien hit gfx released : 0 \n"
        "# of alien hitmasks allocated : 3 \n"
        "# of alien hitmasks released : 0 \n"
        "\n\n"
        "# of alien gfx released at exit: 3 \n"
        "# of alien hit gfx released at exit : 3 \n"
        "# of alien hitmasks released at exit: 3 \n";
    const size_t at = log.find(stats);
    ASSERT_NE(at, std::string::npos) << log.substr(exiting == std::string::npos ? 0 : exiting);
    EXPECT_LT(exiting, at);
    EXPECT_EQ(fixture::CountOccurrences(log, "# of alien"), 9);
    for (const LevelCacheRecord& rec : g_levelCache) {
        EXPECT_TRUE(rec.image.empty());
    }
}

}  // namespace
