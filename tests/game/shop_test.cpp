// The shop: purchases and refusals, the rows on offer, the rank marker and
// its one-time award, the exit with its promotion rules, the panel's timing,
// saving from the shop, and the demo shopping at random.
#include "frontend_scope.h"
#include "levelflow_fixture.h"
#include "log_fixture.h"

#include "game/shopscreen.h"

#include "bonus/promotion.h"
#include "bonus/secretviewer.h"
#include "bonus/shop.h"
#include "bonus/shoppurchases.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "core/session.h"
#include "engine/debuglog.h"
#include "game/levelflow.h"
#include "game/levelstart.h"
#include "persist/savefile.h"
#include "persist/profilerecord.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

using fixture::GameFlow;

// s_titleReturns counts calls to the returnToTitle hook installed in SetUp. s_levelsPlayedBefore
// keeps the level count as SetUp found it, so LevelsCompleted measures only this test's exits.
int s_titleReturns = 0;
int32_t s_levelsPlayedBefore = 0;

// SetUp puts the game in the shop for a one-player game without profile or autoplay. It resets the
// shop for game, level and panel, closes and parks the viewer, and gives the shopper 100000
// credits at level 5. Tests that run a table call SetUp again for each case to get this state
// back.
struct Shop : GameFlow {
    fixture::FrontEndScope frontEnd_;
    void SetUp() override
    {
        GameFlow::SetUp();
        // Profile files and saved games are written into the user folder, and the debug log is
        // created so the failed-save test can read its text.
        ASSERT_TRUE(EnsureUserFolder());
        CreateDebugLog();
        g_currentProfile = -1;
        g_autoplay = 0;
        g_session.gameMode = MODE_ONE_PLAYER;
        g_session.shopPlayer = 0;
        g_session.shopAwardGiven = 0;
        ResetShopForGame();
        ResetShopForLevel();
        ResetShopPanel();
        g_shopForProgram.leaving = 0;
        g_secretViewerForProgram.open = 0;
        g_secretViewerForProgram.slide = kSecretViewerParked;
        g_inputLock = 0;
        g_gameState = GS_SHOP;
        s_titleReturns = 0;
        g_mouseMode = 0;
        g_levelStartForLevel.levelCompleted = 0;
        s_levelsPlayedBefore = g_levelFlowForGame.levelsPlayedThisGame;
        g_messagesForProgram.centreMessage[0] = '\0';
        // The hook only counts, so a logout to the title can be observed while the test stays in
        // the shop.
        g_frontEnd.returnToTitle = [] { ++s_titleReturns; };
        Player& p = Shopper();
        p.money = 100000;
        p.level = 5;
    }
    // The levels the shop's exit completed since the test began.
    static int LevelsCompleted() { return g_levelFlowForGame.levelsPlayedThisGame - s_levelsPlayedBefore; }
    static bool NewRankAnnounced()
    {
        return std::strstr(g_messagesForProgram.centreMessage, "NEW RANK IS NOW AVAILABLE") != nullptr;
    }
    // The shopper is the player at shopPlayer, which the duel test sees move from 0 to 1.
    static Player& Shopper() { return g_players[static_cast<size_t>(g_session.shopPlayer)]; }

    // Logs the test's profile in (created on first use), with the best hit
    // percentage and the saves given; the profile stays between the cases
    // of a table, so every case sets what it relies on.
    void LogIn(int bestHitPercent = 0, int saves = 0)
    {
        // An existing profile 0 is reused; otherwise one is created, and a negative result fails
        // the test.
        const int n = g_profileCount > 0 ? 0 : CreateProfile("PILOT", "secret", false);
        ASSERT_GE(n, 0);
        g_currentProfile = n;
        EditProfile([&](ProfileRecord& r) {
            r.bestHitPercent = bestHitPercent;
            r.savesLeft = saves;
        });
    }
    // Changes the logged-in profile's record and writes it back.
    static void EditProfile(const std::function<void(ProfileRecord&)>& edit)
    {
        // The record is the shared g_profileRecord, so it must be decoded from the slot before the
        // edit, then encoded back before the file is written.
        ASSERT_TRUE(DecodeProfileSlot(g_currentProfile));
        edit(g_profileRecord);
        ASSERT_TRUE(EncodeProfileSlot(g_currentProfile));
        ASSERT_TRUE(WriteProfileFile(g_currentProfile));
    }
    // The key is set at its default scancode, so these tests rely on the default key mapping.
    void Hold(int gameKey, bool down) { keys[kDefaultKeyScancodes[gameKey]] = down; }
    // One shop frame with the control held, then one with it released.
    void Tap(int gameKey)
    {
        Hold(gameKey, true);
        ShopFrame();
        Hold(gameKey, false);
        ShopFrame();
    }
    void ShopFrame()
    {
        // The fixture clock and g_nowMs advance together by 16 ms, so the shop's timers see time
        // move once per frame.
        fixture::s_clock += 16;
        g_nowMs = fixture::s_clock;
        RunShopScreen();
    }
    // The panel in place, with row `row` selected.
    void InPlace(int row)
    {
        // Panel at rest in view with no speed, so input is taken at once instead of after the
        // 28-frame slide-in.
        g_shopForProgram.panelY = 0.0f;
        g_shopForProgram.panelYSpeed = 0.0f;
        g_shopForProgram.selection = row;
    }
    void FireAtSelection() { Tap(g_settings.fireKey[0]); }
};

// ---- Purchases

struct PurchaseCase {
    const char* what;
    int row;
    int32_t money;
    // before is optional; it runs after the player has been reset, and a null one is skipped.
    std::function<void(Player&)> before;
    bool bought;  // charged and counted
    std::function<void(const Player&)> check;
};

// Each case starts from a freshly initialised player 0. When bought, the row's price from
// g_shopPrices is taken and one purchase counted; otherwise money and count stay. For example,
// extra life at three gives 4 lives and raises waveLivesGained to its base plus 10.
TEST_F(Shop, EachRowChargesAndCountsOnlyWhatItGives)
{
    const float base = g_session.shipSpeedBase;
    const float step = g_session.shipSpeedStep;
    // Top speed is base plus maxSteps steps; extra speed bought from base gives base plus one
    // step.
    const float top = base + g_session.shipSpeedMaxSteps * step;
    const std::vector<PurchaseCase> cases = {
        {"rocket pack at 45 fills to 50", SHOP_ROCKET_PACK, 6000, [](Player& p) { p.rockets = 45; }, true,
         [](const Player& p) { EXPECT_EQ(p.rockets, 50); }},
        {"rocket pack at 50 is refused", SHOP_ROCKET_PACK, 6000, [](Player& p) { p.rockets = 50; }, false,
         [](const Player& p) { EXPECT_EQ(p.rockets, 50); }},
        {"extra life at five is refused", SHOP_EXTRA_LIFE, 1000, [](Player& p) { SetLifeCount(p, 5); }, false,
         [](const Player& p) { EXPECT_EQ(LifeCount(p), 5); }},
        {"extra life at three", SHOP_EXTRA_LIFE, 1000, [](Player& p) { SetLifeCount(p, 3); }, true,
         [](const Player& p) {
             EXPECT_EQ(LifeCount(p), 4);
             EXPECT_EQ(g_playerCountsForLevel.waveLivesGained, kWaveLivesBase + 10);
         }},
        {"armour at two is refused", SHOP_ARMOUR, 1000, [](Player& p) { SetArmourCount(p, 2); }, false,
         [](const Player& p) { EXPECT_EQ(ArmourCount(p), 2); }},
        {"armour at one", SHOP_ARMOUR, 1000, [](Player& p) { SetArmourCount(p, 1); }, true,
         [](const Player& p) {
             EXPECT_EQ(ArmourCount(p), 2);
             EXPECT_EQ(g_playerCountsForLevel.waveArmourGained, kWaveArmourBase + 5);
         }},
        {"a fitted weapon is refused", SHOP_PLASMA, 1000, [](Player& p) { p.weapon = WEAPON_PLASMA; }, false,
         [](const Player& p) { EXPECT_EQ(p.weapon, WEAPON_PLASMA); }},
        {"a cheaper weapon replaces a dearer one", SHOP_DOUBLE_SHOT, 1000,
         [](Player& p) { p.weapon = WEAPON_WAR_I_PLASMA; }, true,
         [](const Player& p) { EXPECT_EQ(p.weapon, WEAPON_DOUBLE_SHOT); }},
        {"extra speed at the top is refused", SHOP_EXTRA_SPEED, 1000, [top](Player& p) { p.speed = top; }, false,
         [top](const Player& p) { EXPECT_FLOAT_EQ(p.speed, top); }},
        {"extra speed", SHOP_EXTRA_SPEED, 1000, [base](Player& p) { p.speed = base; }, true,
         [base, step](const Player& p) { EXPECT_FLOAT_EQ(p.speed, base + step); }},
        {"less speed at the base is refused", SHOP_LESS_SPEED, 1000, [base](Player& p) { p.speed = base; }, false,
         [base](const Player& p) { EXPECT_FLOAT_EQ(p.speed, base); }},
        {"extra bullet at 50 is refused", SHOP_EXTRA_BULLET, 1000, [](Player& p) { p.bullets = 50; }, false,
         [](const Player& p) { EXPECT_EQ(p.bullets, 50); }},
        {"auto fire under super auto fire is refused", SHOP_AUTO_FIRE, 1000,
         [](Player& p) {
             p.superAutoFire = 1;
             p.autoFire = 0;
         },
         false, [](const Player& p) { EXPECT_EQ(p.autoFire, 0); }},
        {"super auto fire", SHOP_SUPER_AUTOFIRE, 40000,
         [](Player& p) {
             p.superAutoFire = 0;
             p.autoFire = 0;
             p.autoFireInterval = 100;
         },
         true,
         [](const Player& p) {
             EXPECT_EQ(p.superAutoFire, 1);
             EXPECT_EQ(p.autoFire, 1);
             EXPECT_EQ(p.autoFireInterval, 25);
         }},
        {"extra time at the most is refused", SHOP_EXTRA_TIME, 2000,
         [](Player& p) { p.powerSeconds = g_session.powerSecondsMax; }, false, nullptr},
        {"the alien lock once only", SHOP_ALIEN_LOCK, 20000, [](Player& p) { p.alienLock = 1; }, false, nullptr},
        {"an item the player cannot pay for", SHOP_LASER_BEAM, 1999, [](Player& p) { p.weapon = 0; }, false,
         [](const Player& p) { EXPECT_EQ(p.weapon, 0); }},
        {"clear shields outside a profile game does nothing", SHOP_CLEAR_SHIELDS, 600000,
         [](Player& p) { p.medals = 3; }, false, [](const Player& p) { EXPECT_EQ(p.medals, 3); }},
        {"a secret without its viewer's frame costs nothing", SHOP_GAME_SECRET, 2000, nullptr, false,
         [](const Player&) { EXPECT_EQ(g_secretViewerForProgram.open, 0); }},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        InitPlayer(0, 0);
        ResetPlayerForLevel();
        Player& p = Shopper();
        p.money = c.money;
        p.shopPurchases = 0;
        if (c.before) {
            c.before(p);
        }
        BuyShopRow(c.row);
        EXPECT_EQ(p.money, c.bought ? c.money - g_shopPrices[static_cast<size_t>(c.row)] : c.money);
        EXPECT_EQ(p.shopPurchases, c.bought ? 1 : 0);
        if (c.check) {
            c.check(p);
        }
    }
}

TEST_F(Shop, APurchaseThatLeavesLessThanFiftyCreditsSlidesThePanelOut)
{
    Player& p = Shopper();
    // Extra speed takes 90 down to 40, a price of 50. Being left below 50 slides the panel out and
    // sets leftOnce.
    p.money = 90;
    p.speed = g_session.shipSpeedBase;
    InPlace(SHOP_EXTRA_SPEED);
    FireAtSelection();
    EXPECT_EQ(p.money, 40);
    EXPECT_EQ(g_shopForProgram.leaving, 1);
    EXPECT_EQ(g_shopForGame.leftOnce, 1);

    // After a refusal too, but only below 50 credits.
    struct Case {
        const char* what;
        int row;
        int32_t money;
        bool leaves;
    };
    const Case cases[] = {
        {"refused at top speed, 60 credits", SHOP_EXTRA_SPEED, 60, false},
        {"cannot pay, 60 credits", SHOP_DOUBLE_SHOT, 60, false},
        {"cannot pay, 45 credits", SHOP_DOUBLE_SHOT, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetShopPanel();
        g_shopForProgram.leaving = 0;
        p.money = c.money;
        // Every case starts at top speed, which only matters for the first row, where it makes
        // extra speed a refusal.
        p.speed = g_session.shipSpeedBase + g_session.shipSpeedMaxSteps * g_session.shipSpeedStep;
        InPlace(c.row);
        FireAtSelection();
        EXPECT_EQ(p.money, c.money);
        EXPECT_EQ(g_shopForProgram.leaving, c.leaves ? 1 : 0);
    }
}

// ---- The rows on offer

TEST_F(Shop, TheRowsOnOfferFollowTheProfileEveryFrame)
{
    struct Case {
        const char* what;
        bool profile;
        int best;
        bool autoplay;
        int rows;
    };
    // Without a profile 18 rows are offered; best percentages of 70, 80 and 90 add one row each,
    // and the demo gets 21. The profile stays between cases, so the last row checks that logging
    // out alone brings the count back to 18.
    const Case cases[] = {
        {"no profile", false, 0, false, 18},
        {"best 69", true, 69, false, 18},
        {"best 70", true, 70, false, 19},
        {"best 80", true, 80, false, 20},
        {"best 90", true, 90, false, 21},
        {"the demo", false, 0, true, 21},
        {"logged out after a profile of 90 was in", false, 0, false, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_currentProfile = -1;
        if (c.profile) {
            LogIn(c.best);
        }
        g_autoplay = c.autoplay ? 1 : 0;
        EXPECT_EQ(ComputeOfferedRows(), c.rows);
    }
}

TEST_F(Shop, ClearShieldsLeavesTheOfferInTheVisitItWasBought)
{
    // A profile with best 95, shield stage 1, every shield and a found secret is read into the
    // shop's state. That makes clearing the shields available.
    LogIn(95);
    EditProfile([](ProfileRecord& r) {
        r.shieldStage = 1;
        r.shields = kAllShields;
        r.secretFound[3] = 1;
    });
    UpdateShopProfileState();
    ASSERT_EQ(g_shopForProgram.clearShieldsOffered, 1);
    Player& p = Shopper();
    p.money = 600000;
    p.medals = 4;
    p.secretsFound[3] = 1;
    InPlace(SHOP_CLEAR_SHIELDS);
    // One frame first lets the shop take in the new offer before the assert that all rows are
    // listed.
    ShopFrame();
    ASSERT_EQ(ComputeOfferedRows(), kShopRows) << "all 22 rows";
    FireAtSelection();
    // 600000 down to 100000 is a price of 500000. The player's secretsFound index n matches
    // profile secret n + 1: player 3 is profile 4, and player 25 is profile 26.
    EXPECT_EQ(p.money, 100000);
    EXPECT_EQ(p.medals, 0);
    EXPECT_EQ(p.secretsFound[3], 0);
    EXPECT_EQ(p.secretsFound[25], 1) << "the clearing is a secret of its own";
    EXPECT_EQ(GetProfileShieldStage(0), 2);
    EXPECT_FALSE(HasAllProfileShields(0));
    EXPECT_EQ(GetProfileShields(0), 0);
    EXPECT_FALSE(IsProfileSecretFound(0, 4)) << "the profile's secrets go too";
    EXPECT_TRUE(IsProfileSecretFound(0, 26));
    EXPECT_EQ(g_shopForProgram.clearShieldsOffered, 0);
    EXPECT_EQ(ComputeOfferedRows(), 86 - kShopRowsBase) << "back to what the hit percentage offers";
    // With the clear-shields row gone, the selection is held within the rows that remain, at 20.
    EXPECT_EQ(g_shopForProgram.selection, 20) << "the selection is held to the rows left";
    FireAtSelection();
    // The second fire buys row 20 for 30000 credits.
    EXPECT_EQ(p.money, 100000 - 30000) << "the fire now buys what is selected, never the gone row";
}

// ---- The pointer

TEST_F(Shop, ThePointerSelectsOnlyRowsThePlayerCanPayAndBuysWhereItSelects)
{
    Player& p = Shopper();
    p.money = 700;
    p.weapon = WEAPON_SINGLE_SHOT;
    InPlace(SHOP_EXIT);
    g_mouseMode = 1;
    // 18 rows share 380 pixels: row r lies between 502 - (r + 1) x 380 / 18
    // and 502 - r x 380 / 18.
    const auto rowY = [](int row) { return static_cast<int>(502.0f - (row + 0.5f) * 380.0f / 18.0f); };
    g_mouseX = 600;
    g_mouseY = rowY(SHOP_TRIPLE_SHOT);
    ShopFrame();
    EXPECT_EQ(g_shopForProgram.selection, SHOP_TRIPLE_SHOT);

    // Plasma costs 750 against 700 credits. Hovering there with the button down moves the
    // selection to the exit, and the click is consumed without buying.
    g_mouseY = rowY(SHOP_PLASMA);
    g_mouseLeftDown = 1;
    ShopFrame();
    EXPECT_EQ(g_shopForProgram.selection, SHOP_EXIT) << "750 credits are more than he has";
    EXPECT_EQ(g_mouseLeftDown, 0) << "the click is used up";
    EXPECT_EQ(p.money, 700);

    // A click buys the selected row within x 469..725 only, which is not
    // quite where the pointer selects (464..704).
    struct Click {
        int x;
        bool buys;
    };
    // Each click is tried at the edges of the buying band, 468/469 and 725/726, and at 600 in its
    // middle.
    for (const Click c : {Click{468, false}, Click{726, false}, Click{469, true}, Click{725, true}, Click{600, true}}) {
        SCOPED_TRACE(c.x);
        p.money = 700;
        p.weapon = WEAPON_SINGLE_SHOT;
        g_mouseLeftDown = 0;
        g_mouseX = 600;
        g_mouseY = rowY(SHOP_TRIPLE_SHOT);
        // The first frame selects the triple shot with the pointer at x 600. The second clicks at
        // the tried x, and the third releases the button. The triple shot costs 200, so 700
        // becomes 500.
        ShopFrame();
        ASSERT_EQ(g_shopForProgram.selection, SHOP_TRIPLE_SHOT);
        g_mouseX = c.x;
        g_mouseLeftDown = 1;
        ShopFrame();
        g_mouseLeftDown = 0;
        ShopFrame();
        EXPECT_EQ(p.weapon, c.buys ? WEAPON_TRIPLE_SHOT : WEAPON_SINGLE_SHOT);
        EXPECT_EQ(p.money, c.buys ? 500 : 700);
    }
}

// ---- The secret viewer

SysTexture s_secretFrame{};

TEST_F(Shop, SecretsOutsideAProfileGameDifferFromTheLastTwoShown)
{
    // Only a non-null frame pointer is needed for the viewer to open. It is cleared at the end so
    // that other tests, such as the purchase case for a secret without its frame, see none.
    g_texSecretScreen = &s_secretFrame;  // the frame as if loaded
    Player& p = Shopper();
    int previous = -1;
    int beforePrevious = -1;
    // Over 200 purchases outside a profile, each picture shown stays within pictureCount and
    // differs from the two before it. Each purchase costs 1000.
    for (int i = 0; i < 200; ++i) {
        p.money = 5000;
        g_secretViewerForProgram.open = 0;
        BuyShopRow(SHOP_GAME_SECRET);
        ASSERT_EQ(g_secretViewerForProgram.open, 1);
        ASSERT_GE(g_secretViewerForProgram.shown, 0);
        ASSERT_LT(g_secretViewerForProgram.shown, g_secretViewerForProgram.pictureCount);
        EXPECT_NE(g_secretViewerForProgram.shown, previous);
        EXPECT_NE(g_secretViewerForProgram.shown, beforePrevious);
        EXPECT_EQ(p.money, 4000);
        beforePrevious = previous;
        previous = g_secretViewerForProgram.shown;
    }
    g_texSecretScreen = nullptr;
}

TEST_F(Shop, AProfileGameShowsEveryFoundSecretOnceBeforeRepeatingOne)
{
    LogIn();
    g_texSecretScreen = &s_secretFrame;
    Player& p = Shopper();
    for (int r = 0; r < g_secretViewerForProgram.pictureCount; ++r) {
        p.secretsFound[static_cast<size_t>(r)] = 1;
    }
    std::vector<int> shown(static_cast<size_t>(g_secretViewerForProgram.pictureCount), 0);
    // With every picture found, pictureCount purchases in a profile game must hit each picture
    // exactly once.
    for (int i = 0; i < g_secretViewerForProgram.pictureCount; ++i) {
        p.money = 5000;
        g_secretViewerForProgram.open = 0;
        BuyShopRow(SHOP_GAME_SECRET);
        ASSERT_EQ(g_secretViewerForProgram.open, 1) << "purchase " << i;
        ASSERT_GE(g_secretViewerForProgram.shown, 0) << "purchase " << i;
        ASSERT_LT(g_secretViewerForProgram.shown, g_secretViewerForProgram.pictureCount) << "purchase " << i;
        shown[static_cast<size_t>(g_secretViewerForProgram.shown)] += 1;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), g_secretViewerForProgram.pictureCount);
    g_texSecretScreen = nullptr;
}

TEST_F(Shop, TheViewerSlidesInAndFireClosesItThenAPoorPlayerLeaves)
{
    g_texSecretScreen = &s_secretFrame;
    Player& p = Shopper();
    p.money = 1040;
    InPlace(SHOP_GAME_SECRET);
    // 1040 minus 1000 leaves 40, below 50, yet the panel does not leave while the viewer is open.
    FireAtSelection();
    EXPECT_EQ(p.money, 40);
    EXPECT_EQ(g_secretViewerForProgram.open, 1);
    EXPECT_EQ(g_shopForProgram.leaving, 0) << "the viewer is shown first";
    for (int frame = 0; frame < 60 && g_secretViewerForProgram.slide != 0.0f; ++frame) {
        ShopFrame();
    }
    ASSERT_EQ(g_secretViewerForProgram.slide, 0.0f);
    // The input lock is cleared so that the fire which closes the viewer is read. Closing it then
    // lets the poor player's exit begin.
    g_inputLock = 0;
    FireAtSelection();
    EXPECT_EQ(g_secretViewerForProgram.open, 0);
    EXPECT_EQ(g_shopForProgram.leaving, 1);
    for (int frame = 0; frame < 60 && g_secretViewerForProgram.slide != kSecretViewerParked; ++frame) {
        ShopFrame();
    }
    EXPECT_EQ(g_secretViewerForProgram.slide, kSecretViewerParked);
    g_texSecretScreen = nullptr;
}

// ---- Sparkles

TEST_F(Shop, SparklesFillTenSlotsFadeOutAndEndWithThePlayfield)
{
    ClearShopSparkles();
    // Eleven sparkles are added into ten slots, with x equal to the index, so no active slot may
    // hold x 10.
    for (int i = 0; i < kShopSparkleSlots + 1; ++i) {
        AddShopSparkle(nullptr, i, 0, 20, 255, 0, 0, 300.0f, 100.0f + static_cast<float>(i));
    }
    int active = 0;
    for (const ShopSparkle& s : g_shopForProgram.sparkles) {
        active += s.active;
        EXPECT_NE(s.x, kShopSparkleSlots) << "the eleventh is dropped";
    }
    EXPECT_EQ(active, kShopSparkleSlots);

    DrawShopSparkles();
    DrawShopSparkles();
    DrawShopSparkles();
    // Each draw takes 100 off a sparkle's 300. After three draws it is at 0, not below, so it
    // stays; the fourth draw ends it.
    EXPECT_EQ(g_shopForProgram.sparkles[0].active, 1) << "300 - 3 x 100 is not below 0";
    DrawShopSparkles();
    EXPECT_EQ(g_shopForProgram.sparkles[0].active, 0);

    // ResetPlayfield must clear a sparkle added after the fade as well.
    AddShopSparkle(nullptr, 1, 1, 20, 0, 255, 0, 300.0f, 10.0f);
    ResetPlayfield();
    for (const ShopSparkle& s : g_shopForProgram.sparkles) {
        EXPECT_EQ(s.active, 0);
    }
}

// ---- The rank marker

TEST_F(Shop, TheRankMarkerGivesTheHighestMissingMarkerThenTheAwardOnce)
{
    struct Case {
        int held;
        int after;
    };
    // Markers are bits 1 to 32, and all six make 63. A purchase adds the highest missing bit: 7
    // gets 32, 62 gets 1, 31 gets 32 and 0 gets 32. Each costs 1250 (2000 down to 750) and earns
    // no score.
    for (const Case c : {Case{1 | 2 | 4, 32 | 1 | 2 | 4}, Case{63 - 1, 63}, Case{63 - 32, 63}, Case{0, 32}}) {
        SCOPED_TRACE(c.held);
        Player& p = Shopper();
        p.rankMarkers = static_cast<float>(c.held);
        p.money = 2000;
        p.shopPurchases = 0;
        const int64_t score = p.score;
        BuyShopRow(SHOP_RANK_MARKER);
        EXPECT_EQ(RankMarkerMask(p), c.after);
        EXPECT_EQ(p.money, 750);
        EXPECT_EQ(p.shopPurchases, 1);
        EXPECT_EQ(p.score, score) << "the sixth bought marker earns no award";
    }

    Player& p = Shopper();
    g_scoreMultiplier[0] = 2;
    p.rankMarkers = 63.0f;
    p.money = 3000;
    p.score = 0;
    p.shopPurchases = 0;
    p.demotionMarkerBought = 0;
    p.demotionMarkerAllowed = 0;
    // With all six held, the purchase becomes the award. At a multiplier of 2 the score rises from
    // 0 to 2000000, and 1250 is paid without counting a purchase.
    BuyShopRow(SHOP_RANK_MARKER);
    EXPECT_EQ(p.score, 2000000);
    EXPECT_EQ(p.money, 1750);
    EXPECT_EQ(p.shopPurchases, 0) << "the award is paid for but not counted";
    EXPECT_EQ(p.demotionMarkerAllowed, 1);
    EXPECT_EQ(g_session.shopAwardGiven, 1);

    // A second award in the same visit is refused outright: money, score and markers stay as they
    // are.
    BuyShopRow(SHOP_RANK_MARKER);
    EXPECT_EQ(p.score, 2000000) << "once per level";
    EXPECT_EQ(p.money, 1750);
    EXPECT_EQ(RankMarkerMask(p), 63);
}

// ---- The exit

struct ExitCase {
    const char* what;
    bool profile;
    int rank;
    int markers;
    int ranksAvailable;
    int rankAfter;
    int64_t scoreGain;
    int stateAfter;
};

TEST_F(Shop, TheExitPromotesUpToTheCapOrGoesOnWithTheNextLevel)
{
    // Each case runs one frame with the panel hidden and leaving set, which performs the exit.
    // With all 63 markers, the rank rises until it reaches the cap. The cap is 20 without a
    // profile and the profile's ranksAvailable with one. Rising to 21 pays 1000000, rising to 22
    // or 23 pays 51000000, and at the cap the player goes on to the next level.
    const ExitCase cases[] = {
        {"not all markers", false, 5, 62, 20, 5, 0, GS_GET_READY},
        {"promotion without a profile", false, 5, 63, 20, 6, 1000000, GS_PROMOTION},
        {"at the cap without a profile", false, 20, 63, 20, 20, 1000000, GS_GET_READY},
        {"to 21", true, 20, 63, 32, 21, 1000000, GS_PROMOTION},
        {"to 22", true, 21, 63, 32, 22, 51000000, GS_PROMOTION},
        {"to 23", true, 22, 63, 32, 23, 51000000, GS_PROMOTION},
        {"at the profile's cap", true, 21, 63, 21, 21, 1000000, GS_GET_READY},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The profile stays between cases, so its shield stage is set back to 0 each time. The
        // check at the end can then see whether this exit moved it on.
        SetUp();
        if (c.profile) {
            LogIn();
            EditProfile([&](ProfileRecord& r) {
                r.ranksAvailable = c.ranksAvailable;
                r.shieldStage = 0;
            });
        }
        Player& p = Shopper();
        p.rank = c.rank;
        p.highestRank = c.rank;
        p.rankMarkers = static_cast<float>(c.markers);
        p.score = 0;
        p.demotionMarkerBought = 0;
        p.demotionMarkerAllowed = 1;
        p.warpOwnsLevelEnd = 1;
        g_shopForProgram.leaving = 1;
        g_shopForProgram.panelY = kShopPanelHiddenY;
        ShopFrame();
        EXPECT_EQ(p.rank, c.rankAfter);
        EXPECT_EQ(p.highestRank, c.rankAfter);
        EXPECT_EQ(p.score, c.scoreGain);
        EXPECT_EQ(g_gameState, c.stateAfter);
        EXPECT_EQ(p.warpOwnsLevelEnd, 0);
        EXPECT_EQ(g_shopForProgram.leaving, 0);
        EXPECT_EQ(LevelsCompleted(), c.stateAfter == GS_GET_READY ? 1 : 0);
        if (c.markers == 63) {
            EXPECT_EQ(RankMarkerMask(p), 0) << "the markers are spent";
        }
        if (c.stateAfter == GS_PROMOTION) {
            // A promotion's show time is 1200000 ms and its wait is 4000 ms, both from the current
            // time.
            EXPECT_EQ(g_promotionForGame.showUntil, g_nowMs + 1200000);
            EXPECT_EQ(g_promotionForGame.waitUntil, g_nowMs + 4000);
            EXPECT_EQ(g_session.promotedPlayer, 0);
        }
        if (c.rankAfter >= 21 && c.rankAfter != c.rank) {
            EXPECT_EQ(p.demotionMarkerBought, 1);
            EXPECT_EQ(p.demotionMarkerAllowed, 0);
        }
        if (c.rankAfter == 21 && c.rank == 20) {
            EXPECT_EQ(p.secretsFound[24], 1);
            EXPECT_TRUE(IsProfileSecretFound(0, 25));
        }
        const bool advanced = GetProfileShieldStage(g_currentProfile) == 1;
        EXPECT_EQ(advanced, c.rankAfter == 22 && c.rank == 21) << "shield stage 0 moves on at 22 only";
    }
}

TEST_F(Shop, TheExitMakesNewTopRanksAvailableInsteadOfAPromotion)
{
    struct Case {
        const char* what;
        int rank;
        int level;
        int perfectBonuses;
        int secrets;
        bool allShields;
        int ranksAvailable;
        int madeAvailable;  // the profile's new top rank, or 0
        int64_t scoreGain;
    };
    // Rank 22 is made available from rank 21 only above level 500, with 30 secrets and every
    // shield, and that pays 1000000. Rank 21 is made available from rank 20 with 24 perfect bonus
    // levels. Any condition short, or the rank already available, gives nothing.
    const Case cases[] = {
        {"champion rank 22", 21, 501, 0, 30, true, 21, 22, 1000000},
        {"not above level 500", 21, 500, 0, 30, true, 21, 0, 0},
        {"a secret short", 21, 501, 0, 29, true, 21, 0, 0},
        {"without all shields", 21, 501, 0, 30, false, 21, 0, 0},
        {"rank 21", 20, 101, 24, 0, false, 20, 21, 0},
        {"23 perfect bonus levels", 20, 101, 23, 0, false, 20, 0, 0},
        {"already available", 20, 101, 24, 0, false, 21, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LogIn();
        EditProfile([&](ProfileRecord& r) {
            r.ranksAvailable = c.ranksAvailable;
            r.shields = c.allShields ? kAllShields : 0;
        });
        Player& p = Shopper();
        p.rank = c.rank;
        p.level = c.level;
        p.perfectBonusCount = c.perfectBonuses;
        p.secretsCount = c.secrets;
        p.rankMarkers = 63.0f;
        p.score = 0;
        g_shopForProgram.leaving = 1;
        g_shopForProgram.panelY = kShopPanelHiddenY;
        ShopFrame();
        EXPECT_EQ(NewRankAnnounced(), c.madeAvailable != 0);
        EXPECT_EQ(GetProfileRanksAvailable(0), c.madeAvailable ? c.madeAvailable : c.ranksAvailable);
        if (c.madeAvailable) {
            EXPECT_EQ(g_shopForLevel.stagePromotion, 1);
            EXPECT_EQ(p.rank, c.rank) << "no promotion follows";
            EXPECT_EQ(g_gameState, GS_GET_READY);
            EXPECT_EQ(p.score, c.scoreGain);
        } else {
            EXPECT_EQ(g_shopForLevel.stagePromotion, 0);
        }
    }
}

TEST_F(Shop, InTheDuelPlayerOneShopsAfterPlayerZero)
{
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    g_players[1].money = 50;
    SetLifeCount(g_players[1], 1);
    g_players[1].autoFire = 1;
    g_players[1].superAutoFire = 0;
    g_shopForProgram.leaving = 1;
    g_shopForProgram.panelY = kShopPanelHiddenY;
    g_shopForProgram.selection = 4;
    // When player 0 leaves in the duel, the shop turns to player 1. The selection goes back to 0
    // and the panel starts hidden at its entry speed. His plain auto fire is ended, and no level
    // is completed yet.
    ShopFrame();
    EXPECT_EQ(g_gameState, GS_SHOP);
    EXPECT_EQ(g_session.shopPlayer, 1);
    EXPECT_EQ(g_shopForProgram.selection, 0);
    EXPECT_FLOAT_EQ(g_shopForProgram.panelY, kShopPanelHiddenY);
    EXPECT_FLOAT_EQ(g_shopForProgram.panelYSpeed, kShopPanelEntrySpeed);
    EXPECT_EQ(g_players[1].autoFire, 0) << "plain auto fire ends at the shop";
    EXPECT_EQ(LevelsCompleted(), 0);

    // His exit finishes the level.
    g_shopForProgram.leaving = 1;
    ShopFrame();
    EXPECT_EQ(LevelsCompleted(), 1);
}

// ---- Timing

TEST_F(Shop, ThePanelComesInOnItsTwentyEighthFrameAndLeavesInFortyFour)
{
    // The panel slides in from its reset place until panelY reaches 0, which takes 28 frames.
    // Escape on the exit row then takes 44 frames to leave and complete the level.
    ResetShopPanel();
    int frames = 0;
    while (g_shopForProgram.panelY < 0.0f && frames < 100) {
        ShopFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 28);

    g_shopForProgram.selection = SHOP_EXIT;
    Hold(GK_ESCAPE, true);
    ShopFrame();
    Hold(GK_ESCAPE, false);
    ASSERT_EQ(g_shopForProgram.leaving, 1);
    frames = 0;
    while (g_gameState == GS_SHOP && frames < 100) {
        ShopFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 44);
    EXPECT_EQ(LevelsCompleted(), 1);
}

TEST_F(Shop, ASlidingOutPanelWaitsAtItsEndWhileTheGameIsPaused)
{
    g_shopForProgram.leaving = 1;
    g_shopForProgram.panelY = kShopPanelHiddenY;
    g_gameState = GS_PAUSED;
    g_pausedState = GS_SHOP;
    // While paused, the leaving panel at its end does nothing. The first frame after the state
    // returns to the shop completes the level.
    ShopFrame();
    EXPECT_EQ(g_shopForProgram.leaving, 1);
    EXPECT_EQ(LevelsCompleted(), 0);
    g_gameState = GS_SHOP;
    ShopFrame();
    EXPECT_EQ(LevelsCompleted(), 1);
}

// ---- Saving

TEST_F(Shop, TheSavePromptShowsSeventyFiveFramesAfterThePanelIsIn)
{
    // One frame after another with the panel in place, the save prompt's offset reaches 0 on frame
    // 75.
    LogIn(0, 3);
    UpdateShopProfileState();
    ASSERT_EQ(g_shopForProgram.savesLeft, 3);
    InPlace(SHOP_EXIT);
    int frames = 0;
    while (g_shopForProgram.savePromptOffset < 0.0f && frames < 200) {
        ShopFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 75);
}

TEST_F(Shop, AFailedSaveKeepsThePlayerInTheShop)
{
    for (const int key : {GK_F1, GK_F2}) {
        SCOPED_TRACE(key);
        SetUp();
        LogIn(0, 2);
        // Something that is no file stands where the saved game would go.
        char path[kSavedGamePathSize];
        ASSERT_TRUE(SavedGamePath(path, sizeof path, 0));
        // A directory with a child at the saved game's path makes the write fail. It is removed
        // straight after the Tap so that later cases and tests find the path free.
        std::filesystem::create_directories(std::filesystem::path(path) / "keep");
        UpdateShopProfileState();
        InPlace(SHOP_EXIT);
        Tap(key);
        std::filesystem::remove_all(path);
        // The failed save neither quits, logs out, spends a save nor leaves the shop. The notice
        // lasts at most kSaveFailedNoticeMs, and the error is logged exactly once.
        EXPECT_FALSE(SysQuitRequested());
        EXPECT_EQ(g_currentProfile, 0) << "still logged in";
        EXPECT_EQ(GetProfileSavesLeft(0), 2);
        EXPECT_EQ(s_titleReturns, 0);
        EXPECT_EQ(g_gameState, GS_SHOP);
        // Said in the prompt's strip for a while, and in the log.
        EXPECT_GT(g_shopForLevel.saveFailedUntil, g_nowMs);
        EXPECT_LE(g_shopForLevel.saveFailedUntil, g_nowMs + kSaveFailedNoticeMs);
        EXPECT_EQ(fixture::CountOccurrences(fixture::DebugLogText(), "ERROR: The game could not be saved"), 1);
    }
}

TEST_F(Shop, ASaveWithF2LogsOutToTheTitle)
{
    LogIn(0, 2);
    UpdateShopProfileState();
    InPlace(SHOP_EXIT);
    // A successful save with F2 logs out, with the profile back at -1, and calls the title hook
    // once.
    Tap(GK_F2);
    EXPECT_EQ(g_currentProfile, -1);
    EXPECT_EQ(s_titleReturns, 1);
    EXPECT_FALSE(SysQuitRequested());
}

TEST_F(Shop, ASaveWithF1QuitsTheProgram)
{
    LogIn(0, 2);
    UpdateShopProfileState();
    InPlace(SHOP_EXIT);
    Tap(GK_F1);
    EXPECT_TRUE(SysQuitRequested());
}

TEST_F(Shop, OnlyAOnePlayerProfileGameMaySave)
{
    LogIn(0, 2);
    // In a two-player game F2 writes no file and spends no save.
    g_session.gameMode = MODE_TWO_PLAYERS_TOGETHER;
    UpdateShopProfileState();
    InPlace(SHOP_EXIT);
    Tap(GK_F2);
    char path[kSavedGamePathSize];
    ASSERT_TRUE(SavedGamePath(path, sizeof path, 0));
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing saved";
    EXPECT_EQ(GetProfileSavesLeft(0), 2);
    EXPECT_EQ(g_currentProfile, 0);
}

TEST_F(Shop, EveryTwoHundredFiftiethLevelAddsOneSaveOncePerLevel)
{
    LogIn(0, 1);
    Player& p = Shopper();
    // Leaving level 249 with leftOnce set adds one save, from 1 to 2, and the latch keeps a second
    // call at the same level from adding another. Going on to 250 and then 499 adds one more,
    // making 3.
    p.level = 249;
    g_shopForGame.leftOnce = 1;
    UpdateShopProfileState();
    EXPECT_EQ(g_shopForProgram.savesLeft, 2);
    UpdateShopProfileState();
    EXPECT_EQ(g_shopForProgram.savesLeft, 2) << "the latch holds for the level";
    p.level = 250;
    UpdateShopProfileState();
    p.level = 499;
    UpdateShopProfileState();
    EXPECT_EQ(g_shopForProgram.savesLeft, 3);

    // Not before the shop was ever left in this game.
    g_shopForGame.leftOnce = 0;
    g_shopForProgram.saveAwardLatch = 0;
    p.level = 749;
    UpdateShopProfileState();
    EXPECT_EQ(g_shopForProgram.savesLeft, 3);
}

// ---- The demo

TEST_F(Shop, TheDemoShopsAtRandomForThousandsOfFramesWithinItsTables)
{
    g_autoplay = 1;
    SeedRandom(99);
    int exits = 0;
    int bought = 0;
    // Whenever the demo's exit leaves the shop, the shop is entered again with 60000 credits and a
    // reset panel. The selection must stay between -1 and the last offered row for every one of
    // the 4000 frames.
    for (int frame = 0; frame < 4000; ++frame) {
        if (g_gameState != GS_SHOP) {
            ++exits;
            g_gameState = GS_SHOP;
            Shopper().money = 60000;
            ResetShopPanel();
        }
        const int before = Shopper().shopPurchases;
        ShopFrame();
        bought += Shopper().shopPurchases - before;
        ASSERT_GE(g_shopForProgram.selection, -1);
        ASSERT_LT(g_shopForProgram.selection, ComputeOfferedRows());
    }
    EXPECT_GT(bought, 0);
    EXPECT_GT(exits, 0);
}

}  // namespace
