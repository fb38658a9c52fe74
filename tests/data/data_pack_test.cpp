// The data set the builder made: the pack is read back member by member and
// every picture the game loads at start-up must be there, decode the way the
// game decodes it, and have the size the game's code relies on. Also the
// builder's own writers: TGA alpha and the ustar headers.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/pictures.h"
#include "databuilder/writers.h"
#include "engine/debuglog.h"
#include "game/gamemain.h"
#include "game/graphics.h"
#include "platform/pack.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

// One archive entry as the walk finds it: offset is where its data starts, right after its
// 512-byte header, and size is the byte count read from the header's octal field.
struct Member {
    std::string name;
    size_t offset = 0;
    size_t size = 0;
};

// A small reader of the archive, independent of the builder: it checks the
// structural rules while it walks the headers.
struct Pack {
    // The whole archive file. Member offsets index into it, and Decode and the hit-mask test read
    // member data straight from it.
    std::vector<uint8_t> bytes;
    // Keyed by name. A repeated name is recorded as a fault, and the later header replaces the
    // earlier entry.
    std::map<std::string, Member> members;
    // Structural faults found during the walk. Load still returns true when there are faults, and
    // ArchiveFollowsTheReadersRules reports each one as a separate failure.
    std::vector<std::string> faults;

    // Returns false only when the file cannot be opened. Otherwise it walks header by header and
    // returns true, with whatever it found in members and faults.
    bool Load(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        if (!f) return false;
        bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (bytes.size() % 512 != 0) faults.push_back("archive size is not a multiple of 512");
        size_t pos = 0;
        // Each pass reads one 512-byte header and jumps over that member's padded data. A trailing
        // part shorter than a block is never read.
        while (pos + 512 <= bytes.size()) {
            const uint8_t* h = &bytes[pos];
            // A header whose name starts with NUL ends the walk. The 1024 bytes from here must all
            // be zero; any bytes after them are not checked.
            if (h[0] == 0) {
                // End: two zero blocks.
                bool zero = pos + 1024 <= bytes.size();
                for (size_t i = pos; zero && i < pos + 1024; ++i) zero = bytes[i] == 0;
                if (!zero) faults.push_back("archive does not end with two zero blocks");
                return true;
            }
            // The name field is 100 bytes and need not end in NUL, so strnlen stops at 100.
            std::string name(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 100));
            if (std::memcmp(h + 257, "ustar", 5) != 0) faults.push_back(name + ": no ustar magic");
            if (h[156] != '0') faults.push_back(name + ": not a plain-file member");
            if (h[345] != 0) faults.push_back(name + ": has a name prefix");
            // Each offending character adds its own fault, so a name with two capitals is reported
            // twice.
            for (char ch : name)
                if (ch == '/' || (ch >= 'A' && ch <= 'Z')) faults.push_back(name + ": folder or capital in the name");
            size_t size = 0;
            // The size field runs from byte 124 to 134. For example, "00000001750" gives 1*512 +
            // 7*64 + 5*8 + 0 = 1000. A bad digit is reported but still folded in, so the size can
            // then be wrong.
            for (int i = 0; i < 11; ++i) {
                char d = char(h[124 + i]);
                if (d < '0' || d > '7') faults.push_back(name + ": size is not eleven octal digits");
                size = size * 8 + size_t(d - '0');
            }
            if (h[135] != 0) faults.push_back(name + ": size field not closed by NUL");
            // The checksum adds all 512 header bytes with the checksum field itself counted as
            // eight spaces. strtoul reads the stored octal value and stops at the first NUL or
            // space.
            unsigned sum = 0;
            for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
            if (std::strtoul(reinterpret_cast<const char*>(h + 148), nullptr, 8) != sum)
                faults.push_back(name + ": bad checksum");
            if (members.count(name)) faults.push_back(name + ": stored twice");
            members[name] = {name, pos + 512, size};
            // The data is rounded up to whole blocks. A 1000-byte member puts the next header at
            // pos + 1536, and an empty member puts it at pos + 512.
            pos += 512 + (size + 511) / 512 * 512;
        }
        // The walk ran off the end without meeting a zero block. Members found so far stay usable,
        // so this still returns true.
        faults.push_back("archive ends without its zero blocks");
        return true;
    }

    // The pointer refers into members and stays valid while the map is not changed.
    const Member* Find(const std::string& name) const
    {
        auto it = members.find(name);
        return it == members.end() ? nullptr : &it->second;
    }

    // Decoded as the game decodes it: by the type after the last dot.
    SDL_Surface* Decode(const std::string& name) const
    {
        const Member* m = Find(name);
        // An unknown name, or an entry whose recorded size runs past the end of the bytes, gives
        // null instead of a read beyond the buffer.
        if (!m || m->offset + m->size > bytes.size()) return nullptr;
        SDL_IOStream* io = SDL_IOFromConstMem(&bytes[m->offset], m->size);
        // The type is the text after the last dot. With no dot, rfind gives npos and npos + 1
        // wraps to 0, so the whole name is used. The stream is closed by the load call because
        // closeio is true.
        return IMG_LoadTyped_IO(io, true, name.substr(name.rfind('.') + 1).c_str());
    }
};

const char* kPackPath = VALKOREN_TEST_DATA_DIR "/valkoren.pac";

class DataPackTest : public ::testing::Test {
protected:
    // The pack is read once for every DataPackTest test. pack_ exists even when loading failed, so
    // each test asserts loaded_ before using it.
    static void SetUpTestSuite()
    {
        pack_ = new Pack;
        loaded_ = pack_->Load(kPackPath);
    }
    static void TearDownTestSuite()
    {
        delete pack_;
        pack_ = nullptr;
    }
    static Pack* pack_;
    static bool loaded_;
};
// Out-of-class definitions of the static members shared by all tests in the suite.
Pack* DataPackTest::pack_ = nullptr;
bool DataPackTest::loaded_ = false;

// The game's own list, in its load order.
std::vector<std::string> StartupPictures()
{
    std::vector<std::string> v;
    // Takes the names from the game's own table, so this test follows any change to that table.
    for (int i = 0; i < kStartupPictureCount; ++i) {
        v.push_back(StartupPictureName(i));
    }
    return v;
}

TEST_F(DataPackTest, ArchiveFollowsTheReadersRules)
{
    ASSERT_TRUE(loaded_) << "no pack at " << kPackPath;
    for (const std::string& f : pack_->faults) ADD_FAILURE() << f;
    EXPECT_GE(pack_->members.size(), 194u);  // 120 start-up members and 74 run-time pictures
}

TEST_F(DataPackTest, EveryStartupPictureIsPresentAndDecodes)
{
    ASSERT_TRUE(loaded_);
    std::vector<std::string> names = StartupPictures();
    // Ties the test to a list of 108 names; a longer or shorter list from the game fails here
    // first.
    ASSERT_EQ(names.size(), 108u);
    for (const std::string& n : names) {
        SDL_Surface* s = pack_->Decode(n);
        if (!s) {
            ADD_FAILURE() << n << " missing or not decodable: " << SDL_GetError();
            continue;
        }
        EXPECT_GT(s->w, 0) << n;
        // A TGA whose alpha byte was left at zero would be invisible.
        if (n.ends_with(".tga")) {
            // Only TGA members get the alpha check. The scan stops at the first pixel with nonzero
            // alpha.
            SDL_Surface* rgba = SDL_ConvertSurface(s, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(rgba, nullptr);
            bool visible = false;
            const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels);
            for (int y = 0; y < rgba->h && !visible; ++y)
                for (int x = 0; x < rgba->w && !visible; ++x) visible = px[y * rgba->pitch + x * 4 + 3] != 0;
            EXPECT_TRUE(visible) << n << " has no visible pixel";
            SDL_DestroySurface(rgba);
        }
        SDL_DestroySurface(s);
    }
}

TEST_F(DataPackTest, PicturesHaveTheSizesTheCodeReadsThemAt)
{
    ASSERT_TRUE(loaded_);
    struct Size {
        const char* name;
        int w, h;
        bool exact;  // false: at least this size
    };
    // Entries marked false are bounded only from below, so a larger picture passes.
    const Size sizes[] = {
        {"abcd_3.tga", 624, 90, false},
        {"fighter1.tga", 440, 27, true},
        {"fighter2.tga", 440, 27, true},
        {"abcd_2.tga", 592, 158, false},
        {"abcd_4.tga", 352, 24, true},
        {"endfont.tga", 741, 48, false},
        {"div.tga", 160, 330, false},
        {"border_easy.jpg", 128, 480, true},
        {"border.jpg", 128, 480, true},
        {"border_hard.jpg", 128, 480, true},
        {"border_ace.jpg", 128, 480, true},
        {"weapons_big.tga", 672, 100, true},
        {"bonuses.tga", 200, 740, true},
        {"diamant.tga", 64, 143, true},
        {"diamantbig.tga", 240, 561, true},
        {"marks.tga", 200, 140, true},
        {"newlogo3.tga", 693, 110, true},
        {"ranks2.tga", 64, 273, true},
        {"ranks3.tga", 64, 210, true},
        {"mothership2.png", 288, 512, true},
        {"mothership2_mask.png", 288, 512, true},
        {"beam.tga", 64, 70, true},
        {"planeter.tga", 128, 1280, true},
        {"butikk3.png", 800, 564, false},
        {"explo.tga", 630, 1530, false},
        {"expl_small.tga", 160, 96, true},
        {"memoryblocks.tga", 256, 640, true},
        {"guard.tga", 128, 640, true},
        {"guardmask.tga", 128, 640, true},
        {"medaljer.tga", 448, 140, true},
        {"meteors.png", 624, 717, true},
        {"meteorbonuses.tga", 384, 370, true},
        {"meteormeter2.tga", 64, 637, false},
        {"moneyship.tga", 128, 1280, true},
        {"moneyship_mask.tga", 128, 1280, true},
        {"moneysucker2.tga", 128, 561, true},
        {"moneysucker2_mask.tga", 128, 561, true},
        {"numbers.tga", 672, 63, true},
        {"rocket.tga", 768, 72, true},
        {"figterfire2.tga", 160, 25, true},
        {"newscreen.png", 696, 598, false},
        {"stars1.jpg", 800, 600, true},
        {"secretscreen_new.tga", 578, 433, true},
        {"brelomatics.jpg", 800, 600, true},
        {"splashscreen.jpg", 800, 600, true},
    };
    for (const Size& s : sizes) {
        SDL_Surface* p = pack_->Decode(s.name);
        if (!p) {
            ADD_FAILURE() << s.name << " missing";
            continue;
        }
        // Exact entries must match both width and height.
        if (s.exact) {
            EXPECT_EQ(p->w, s.w) << s.name;
            EXPECT_EQ(p->h, s.h) << s.name;
        } else {
            EXPECT_GE(p->w, s.w) << s.name;
            EXPECT_GE(p->h, s.h) << s.name;
        }
        SDL_DestroySurface(p);
    }
    // Shapes the code only needs in proportion.
    SDL_Surface* over = pack_->Decode("gameover.tga");
    ASSERT_NE(over, nullptr);
    // Only the shape is fixed, for example 800 x 200.
    EXPECT_EQ(over->w, 4 * over->h);
    SDL_DestroySurface(over);
}

TEST_F(DataPackTest, HitMasksMatchTheirPictures)
{
    ASSERT_TRUE(loaded_);
    const char* stems[] = {"fighter1", "fighter2", "weapons_big", "bonuses",   "diamant",      "diamantbig",
                           "marks",    "guard",    "meteors",     "moneyship", "moneysucker2", "rocket"};
    for (const char* stem : stems) {
        // meteors is the only stem here stored as PNG; all the others are TGA.
        std::string pic = std::string(stem) + (std::string(stem) == "meteors" ? ".png" : ".tga");
        SDL_Surface* s = pack_->Decode(pic);
        ASSERT_NE(s, nullptr) << pic;
        const Member* m = pack_->Find(std::string(stem) + ".hma");
        ASSERT_NE(m, nullptr) << stem << ".hma missing";
        // One mask byte per pixel, row by row. For example, fighter1 at 440 x 27 needs 11880
        // bytes.
        EXPECT_EQ(m->size, size_t(s->w) * size_t(s->h)) << stem;
        // Solid where the picture is solid: every mask byte agrees with the alpha.
        SDL_Surface* rgba = SDL_ConvertSurface(s, SDL_PIXELFORMAT_RGBA32);
        size_t solid = 0, disagree = 0;
        const uint8_t* px = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            for (int x = 0; x < rgba->w; ++x) {
                // Indexed by the picture's width with no row padding, matching the size checked
                // above.
                uint8_t bit = pack_->bytes[m->offset + size_t(y) * size_t(rgba->w) + size_t(x)];
                uint8_t a = px[y * rgba->pitch + x * 4 + 3];
                solid += bit != 0;
                // The threshold is alpha 64: 63 counts as clear and 64 as solid, as
                // HitMaskFollowsAlpha also pins down.
                disagree += (bit != 0) != (a >= 64);
            }
        }
        // Rules out an all-zero mask beside an all-clear picture, which would otherwise agree
        // everywhere.
        EXPECT_GT(solid, 0u) << stem;
        EXPECT_EQ(disagree, 0u) << stem;
        SDL_DestroySurface(rgba);
        SDL_DestroySurface(s);
    }
}

TEST_F(DataPackTest, RunTimePicturesArePresent)
{
    ASSERT_TRUE(loaded_);
    std::vector<std::pair<std::string, std::pair<int, int>>> need;
    // 13 endings, then 20 shop pictures, 32 secrets and 6 portraits: 71 names in all.
    for (int i = 0; i <= 12; ++i) need.push_back({"ending_" + std::to_string(i) + ".jpg", {800, 600}});
    for (const char* n :
         {"shop_speed",     "shop_bullet",     "shop_doubleshot",  "shop_lessspeed", "shop_tripleshot",
          "shop_quad",      "shop_autofire",   "shop_supertriple", "shop_armour",    "shop_plasma",
          "shop_extralife", "shop_fireballs",  "shop_secret",      "shop_rank",      "shop_extratime",
          "shop_laser",     "shop_wariplasma", "shop_rocketpack",  "shop_alienlock", "shop_autofire_super"})
        need.push_back({std::string(n) + ".jpg", {264, 198}});
    for (int i = 1; i <= 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "secret_%02d.jpg", i);
        need.push_back({name, {420, 206}});
    }
    for (int i = 1; i <= 6; ++i) need.push_back({"portrait_" + std::to_string(i) + ".jpg", {190, 200}});
    // Only minimum sizes are checked, so larger pictures pass.
    for (const auto& [name, size] : need) {
        SDL_Surface* s = pack_->Decode(name);
        if (!s) {
            ADD_FAILURE() << name << " missing or not decodable";
            continue;
        }
        EXPECT_GE(s->w, size.first) << name;
        EXPECT_GE(s->h, size.second) << name;
        SDL_DestroySurface(s);
    }
}

TEST(DataBuilderFiles, WindowIconSitsBesideTheGameAndLoads)
{
    // The icon is looked for one folder above the test data folder.
    std::string path = std::string(VALKOREN_TEST_DATA_DIR) + "/../valkoren.ico";
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 64);
    SDL_DestroySurface(s);
}

TEST(DataBuilderFiles, TgaKeepsEveryPixelsAlpha)
{
    // Opaque, half, faint and clear pixels, each with its own colour.
    const int w = 3, h = 2;
    // Six pixels with alphas 255, 128, 1, 0, 64 and 255. The clear one sits at x = 0, y = 1.
    const std::vector<uint8_t> rgba = {255, 0,  0,  255, 0,   255, 0,  128, 0,   0,   255, 1,
                                       10,  20, 30, 0,   200, 100, 50, 64,  255, 255, 255, 255};
    std::vector<uint8_t> tga = databuilder::EncodeTga(rgba, w, h);
    SDL_Surface* s = IMG_LoadTyped_IO(SDL_IOFromConstMem(tga.data(), tga.size()), true, "tga");
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_Surface* out = SDL_ConvertSurface(s, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->w, w);
    ASSERT_EQ(out->h, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t* got = static_cast<const uint8_t*>(out->pixels) + y * out->pitch + x * 4;
            const uint8_t* want = &rgba[size_t(y * w + x) * 4];
            EXPECT_EQ(got[3], want[3]) << "alpha at " << x << "," << y;
            // Colour is compared only where alpha is nonzero, so the fully clear pixel may come
            // back in any colour.
            if (want[3] != 0) {
                for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], want[k]) << "channel " << k << " at " << x << "," << y;
            }
        }
    }
    SDL_DestroySurface(out);
    SDL_DestroySurface(s);
}

TEST(DataBuilderFiles, PackWriterMakesPlainUstarMembers)
{
    databuilder::PackWriter pack;
    std::vector<uint8_t> a(1000, 7), b;  // 1000 bytes and an empty member
    // Add returns true for an accepted member. An empty vector is accepted and gets a header with
    // no data block.
    ASSERT_TRUE(pack.Add("abcd_3.tga", a));
    ASSERT_TRUE(pack.Add("empty.hma", b));
    // Names the game could not find, or that the reader would compose with a folder.
    EXPECT_FALSE(pack.Add("Abcd_3.tga", a));
    EXPECT_FALSE(pack.Add("data/abcd_3.tga", a));
    EXPECT_FALSE(pack.Add("./x.tga", a));
    EXPECT_FALSE(pack.Add("abcd_3.tga", a));  // repeated
    // A 100-character name fills the whole name field, leaving no room for a NUL.
    EXPECT_FALSE(pack.Add(std::string(100, 'a'), a));
    // Only the two accepted members count, so each rejected Add left nothing behind.
    EXPECT_EQ(pack.Count(), 2u);

    std::vector<uint8_t> out = pack.Finish();
    // Header, 1000 bytes padded to 1024, header, no data, two zero blocks.
    ASSERT_EQ(out.size(), 512u + 1024u + 512u + 1024u);
    const uint8_t* h = out.data();
    EXPECT_STREQ(reinterpret_cast<const char*>(h), "abcd_3.tga");
    // 1750 in octal is 1000, followed by the NUL that closes the 12-byte field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 124), 12), std::string("00000001750") + '\0');
    EXPECT_EQ(h[156], '0');
    // The literal is split so that "\0" followed by "00" stays a NUL and two zeros. Written as one
    // literal, "\000" would be read as a single character.
    EXPECT_EQ(std::memcmp(h + 257,
                          "ustar\0"
                          "00",
                          8),
              0);
    EXPECT_EQ(h[345], 0);  // no prefix
    unsigned sum = 0;
    for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : h[i];
    EXPECT_EQ(std::strtoul(reinterpret_cast<const char*>(h + 148), nullptr, 8), sum);
    // Data occupies bytes 512 to 1511, and the padding from 1512 on is zero.
    EXPECT_EQ(out[512], 7);
    EXPECT_EQ(out[512 + 999], 7);
    EXPECT_EQ(out[512 + 1000], 0);
    // 512 + 1024: the second header comes right after the padded data of the first.
    const uint8_t* h2 = out.data() + 1536;
    EXPECT_STREQ(reinterpret_cast<const char*>(h2), "empty.hma");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h2 + 124), 11), "00000000000");
    // The empty member has no data block, so from 2048 to the end, 3072, there are only the two
    // zero blocks.
    for (size_t i = 2048; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(DataBuilderFiles, HitMaskFollowsAlpha)
{
    // Four pixels with alphas 0, 63, 64 and 255 give mask bytes 0, 0, 1, 1.
    const std::vector<uint8_t> rgba = {0, 0, 0, 0, 9, 9, 9, 63, 9, 9, 9, 64, 9, 9, 9, 255};
    EXPECT_EQ(databuilder::MakeHitMask(rgba, 2, 2), (std::vector<uint8_t>{0, 0, 1, 1}));
}

}  // namespace

namespace {

// The game itself, started on the built data: the pack opens through the
// game's reader and every start-up picture and mask loads.
TEST(BuiltData, TheGameLoadsEveryStartupPictureFromIt)
{
    // The log checked below is read from valkoren.dbg in the user folder after InitGame, so that
    // folder and the log are set up before anything else.
    ASSERT_TRUE(EnsureUserFolder());
    CreateDebugLog();
    SysInit();
    SysOpenPack(SysDataFolderPath("valkoren.pac"));
    // Goes through the game's pack reader, not the Pack struct above, so both readers are
    // exercised on the same file.
    ASSERT_GT(g_packEntryCount, 0);
    for (int i = 0; i < kStartupPictureCount; ++i) {
        EXPECT_NE(SysFindPackEntry(StartupPictureName(i)), nullptr) << StartupPictureName(i);
    }
    // InitGame is expected to return 1.
    ASSERT_EQ(InitGame(), 1);

    std::ifstream in(std::string(GameUserFolder()) + "/valkoren.dbg", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole log is printed on failure. It must have no "ERROR" and must contain the line
    // "Restore Surfaces passed...".
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("Restore Surfaces passed..."), std::string::npos) << log;
    // Twelve mask globals, as many as the stems checked in HitMasksMatchTheirPictures.
    for (HitMask* mask : {g_hitMaskFighter1, g_hitMaskFighter2, g_hitMaskWeaponsBig, g_hitMaskBonuses, g_hitMaskGems,
                          g_hitMaskBigGems, g_hitMaskRankMarkers, g_hitMaskGuard, g_hitMaskMeteors, g_hitMaskMoneyShip,
                          g_hitMaskMoneySucker, g_hitMaskRocket}) {
        EXPECT_NE(mask, nullptr);
    }
    // Runs only when every assert above passed, because a failed ASSERT returns from the test
    // first.
    ExitGame();
}

}  // namespace
