#include "bonus/shop.h"

#include "bonus/promotion.h"
#include "core/frontendroutines.h"
#include "core/frontstate.h"
#include "core/gamestate.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/session.h"
#include "core/windowinput.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/debuglog.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "persist/hiscores.h"
#include "persist/playlist.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "persist/settingsfile.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/weapons.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdio>

// ---- Constant tables

const std::array<int32_t, kShopRows> g_shopPrices = {0,    50,   75,   100,   150,   200,   300,  400,
                                                     500,  600,  750,  800,   990,   1000,  1250, 1500,
                                                     2000, 3000, 5000, 15000, 30000, 500000};

const char g_shopItemLabels[kShopRows][kShopLabelSize] = {
    "      EXIT SHOP      ", "EXTRA SPEED        50", "EXTRA BULLET       75", "DOUBLE SHOT       100",
    "LESS SPEED        150", "TRIPLE SHOT       200", "QUAD SHOT         300", "AUTO FIRE UNIT    400",
    "SUPER TRIPLE      500", "SHIP ARMOUR       600", "PLASMA            750", "EXTRA LIFE        800",
    "FIRE BALLS        990", "GAME SECRET      1000", "RANK MARKER      1250", "EXTRA TIME       1500",
    "LASER BEAM       2000", "WAR.I.PLASMA     3000", "ROCKET PACK      5000", "ALIEN LOCK      15000",
    "SUPER AUTOFIRE  30000", "CLEAR SHIELDS  500000",
};

const std::array<const char*, kShopItemPictureCount> g_shopItemPictures = {
    "shop_speed.jpg",      "shop_bullet.jpg",     "shop_doubleshot.jpg", "shop_lessspeed.jpg",
    "shop_tripleshot.jpg", "shop_quad.jpg",       "shop_autofire.jpg",   "shop_supertriple.jpg",
    "shop_armour.jpg",     "shop_plasma.jpg",     "shop_extralife.jpg",  "shop_fireballs.jpg",
    "shop_secret.jpg",     "shop_rank.jpg",       "shop_extratime.jpg",  "shop_laser.jpg",
    "shop_wariplasma.jpg", "shop_rocketpack.jpg", "shop_alienlock.jpg",  "shop_autofire_super.jpg",
    "shop_rank.jpg",       "shop_rank.jpg",       "shop_rank.jpg",
};

const std::array<const char*, kSecretPictureFiles> g_secretPictures = {
    "secret_01.jpg", "secret_02.jpg", "secret_03.jpg", "secret_04.jpg", "secret_05.jpg", "secret_06.jpg",
    "secret_07.jpg", "secret_08.jpg", "secret_09.jpg", "secret_10.jpg", "secret_11.jpg", "secret_12.jpg",
    "secret_13.jpg", "secret_14.jpg", "secret_15.jpg", "secret_16.jpg", "secret_17.jpg", "secret_18.jpg",
    "secret_19.jpg", "secret_20.jpg", "secret_21.jpg", "secret_22.jpg", "secret_23.jpg", "secret_24.jpg",
    "secret_25.jpg", "secret_26.jpg", "secret_27.jpg", "secret_28.jpg", "secret_29.jpg", "secret_30.jpg",
    "secret_31.jpg", "secret_32.jpg",
};

const std::array<const char*, kShopRows> g_shopDescriptions = {
    "E X I T   T H E   S H O P",
    "E X T R A   S P E E D :||"
    "Tired of being outflown, friend? This tune-up makes your fighter slide|"
    "sideways a good deal faster. Come back for another one whenever you like,|"
    "I will happily fit it again.",
    "E X T R A   B U L L E T :||"
    "One more bullet in the magazine means faster reloading and more|"
    "ammunition in the air at once. Nobody ever lost a fight for having too|"
    "many bullets, believe me.",
    "D O U B L E   S H O T :||"
    "Two barrels side by side! The double shot beats the standard single shot|"
    "any day of the week. A fine first step up for a young pilot.",
    "L E S S   S P E E D :||"
    "Too twitchy for your own good? I will tone down your sideways thrusters|"
    "so the ship moves slower and steadier. Some aces swear by it.",
    "T R I P L E   S H O T :||"
    "Three bullets in one volley with a wide spread. Sweep the whole|"
    "formation with it and watch them scatter.",
    "Q U A D   S H O T :||"
    "Four bullets at once in a tight spread. Stronger than the triple shot,|"
    "and every bullet goes where you point it.",
    "A U T O   F I R E   U N I T :||"
    "Let the unit pull the trigger for you: it fires all by itself. It still|"
    "has to wait while the weapon reloads, mind you, but your thumb will thank me.",
    "S U P E R   T R I P L E :||"
    "The wide spread of the triple shot you know, but each bullet packs five|"
    "times the power of the standard weapons. Now that is value.",
    "S H I P   A R M O U R :||"
    "Bolt an armour unit onto your hull. Each one saves the ship from one hit,|"
    "gives you a short shield and is then used up. Your fighter carries two at most.",
    "P L A S M A :||"
    "Plasma fires fast and hits very hard. A serious weapon for a serious pilot,|"
    "and a bargain at this price.",
    "E X T R A   L I F E :||"
    "A brand new ship waiting in your hangar. The hangar holds four extra ships,|"
    "so buy while there is room.",
    "F I R E   B A L L S :||"
    "Balls of fire with a spread all of their own. Nothing else in my shop|"
    "scatters quite like these.",
    "G A M E   S E C R E T:||"
    "I hear things, friend. For a price I will tell you a random secret about|"
    "your foes or about your profile. Strictly between the two of us.",
    "R A N K   M A R K E R :||"
    "Collect all six rank markers and you earn a new rank. Missing one? I keep a|"
    "few under the counter and sell you the one you lack.",
    "E X T R A   T I M E :||"
    "Makes your powers last longer. Buy it again and again, each one adds|"
    "more time to every power you catch.",
    "L A S E R   B E A M :||"
    "The laser fires very fast and very precisely. Point, press, and the|"
    "target is simply gone.",
    "W A R . I . P L A S M A :||"
    "Three streams of plasma at a fast rate with a perfect spread. The finest|"
    "gun in the sector, and I do not say that about just any gun.",
    "R O C K E T   P A C K :||"
    "Ten homing missiles that destroy whatever they hit, though a boss takes|"
    "several. Your ship carries fifty at most, so stock up.",
    "A L I E N   L O C K :||"
    "Holds the aliens you capture to your ship, even through a warp. Your|"
    "escorts will never leave your side again.",
    "S U P E R   A U T O F I R E :||"
    "Works like the auto fire unit but raises your rate of fire. The|"
    "trigger has never been this busy.",
    "C L E A R   S H I E L D S :||"
    "Wipes your shields clean for a big bonus score, so that you can win|"
    "them all over again. A fresh start, friend, at a price.",
};

// ---- Kept for the whole program

int32_t g_shopSelection = 0;
int32_t g_shopHoverRow = 0;
float g_shopPanelX = 0.0f;
float g_shopPanelXSpeed = 0.0f;
float g_shopPanelY = kShopPanelHiddenY;
float g_shopPanelYSpeed = kShopPanelEntrySpeed;
float g_savePromptOffset = kSavePromptHidden;
int32_t g_shopLeaving = 0;
float g_shopLightLevel = 0.0f;
int32_t g_secretViewerOpen = 0;
float g_secretViewerSlide = kSecretViewerParked;
float g_secretViewerSlideFactor = 1.0f;
int32_t g_secretShown = -1;
int32_t g_secretLast = -1;
int32_t g_secretBeforeLast = -1;
int32_t g_secretPictureIndex = -1;
int32_t g_shopPictureIndex = -1;
int32_t g_secretPictureCount = 30;
int32_t g_clearShieldsOffered = 0;
uint8_t g_saveAwardLatch = 0;
int32_t g_savesLeft = 0;
uint8_t g_savesAvailable = 0;
uint8_t g_savePromptLine = 0;
int32_t g_blinkOn = 0;
uint32_t g_blinkTime = 0;
std::array<ShopSparkle, kShopSparkleSlots> g_shopSparkles{};
SysTexture* g_texShopItemPicture = nullptr;
SysTexture* g_texSecretPicture = nullptr;
SysTexture* g_texSecretScreen = nullptr;

ShopForGame g_shopForGame{};
uint8_t& g_shopLeftOnce = g_shopForGame.leftOnce;
int32_t& g_shopItemRows = g_shopForGame.itemRows;
void ResetShopForGame() { g_shopForGame = ShopForGame{}; }

ShopForLevel g_shopForLevel{};
int32_t& g_shopStagePromotion = g_shopForLevel.stagePromotion;
Deadline& g_shopSaveFailedUntil = g_shopForLevel.saveFailedUntil;
void ResetShopForLevel() { g_shopForLevel = ShopForLevel{}; }

namespace {

constexpr int kSecretDraws = 251;
constexpr int kShownSecretBase = 50;  // Player.secretsFound entry 50 + r: the shop showed secret r this game
constexpr int kSecretScreenWidth = 578;
constexpr int kSecretScreenHeight = 433;
constexpr int kSaveAwardLevels = 250;
constexpr float kSavePromptStep = 0.4f;
constexpr int64_t kMarkerAward = 1000000;
constexpr int64_t kHighRankAward = 50000000;
constexpr int kRankChampion = 21;
constexpr int kRankAfterChampion = 22;
constexpr int kPromotionCapWithoutProfile = 20;
constexpr uint32_t kPromotionShowMs = 1200000;
constexpr uint32_t kPromotionFirstStepMs = 4000;
constexpr uint32_t kGoodbyeMs = 2500;
// The list: rows from y 490 upwards over 380 pixels; the pointer selects
// strictly between these columns. A click buys within the buy columns, which
// reach over the longest names.
constexpr float kListTop = 502.0f;
constexpr float kListHeight = 380.0f;
constexpr int kListLeft = 464;
constexpr int kListRight = 704;
constexpr int kBuyLeft = 469;
constexpr int kBuyRight = 725;

// The controls act on the first frame they are down, then wait for release.
struct EdgeLatches {
    bool f1 = false, f2 = false, up = false, down = false, esc = false, buy = false;
};
EdgeLatches s_held{};
// The buy control was let go since the last purchase (the viewer closes
// only with a fresh press).
bool s_buyReleasedSincePurchase = true;

int ShopPlayerIndex() { return g_session.shopPlayer == 1 ? 1 : 0; }
Player& ShopPlayer() { return g_players[static_cast<size_t>(ShopPlayerIndex())]; }

bool ProfileLoggedIn() { return IsProfileIndex(g_currentProfile); }
bool ProfileGame() { return ProfileLoggedIn() && g_gameMode == MODE_ONE_PLAYER && !g_autoplay; }

// Without a save routine the prompt stays away and F1 and F2 do nothing.
// Only a profile game can be saved: a duel would resume with the wrong hooks.
bool SavingOffered() { return g_shopSaveGameFn != nullptr && ProfileGame(); }

void MouseModeOff()
{
    if (g_shopEndMouseModeFn) {
        g_shopEndMouseModeFn();
    }
}
bool MouseMode() { return g_shopMouseModeFn && g_shopMouseModeFn(); }

int ProfileBestHitPercent()
{
    if (!ProfileLoggedIn() || !DecodeProfileSlot(g_currentProfile)) {
        ClearProfileRecord();
        return 0;
    }
    const int best = g_profileRecord.bestHitPercent;
    ClearProfileRecord();
    return best;
}

int ProfileShieldStage() { return GetProfileShieldStage(g_currentProfile); }

void MarkSecretFound(Player& p, int pos)
{
    p.secretsFound[static_cast<size_t>(pos - 1)] = 1;
    MarkProfileSecretFound(g_currentProfile, pos);
}

bool ValidRow(int row, int n) { return row >= 0 && row < n; }

void StartLeaving()
{
    g_shopLeftOnce = 1;
    g_shopLeaving = 1;
    g_shopPanelXSpeed = 0.0f;
    g_shopPanelYSpeed = kShopLeaveSpeed;
    PlayShopPanelSound();
}

bool ViewerParked() { return !g_secretViewerOpen && g_secretViewerSlide == kSecretViewerParked; }
bool ViewerFullyIn() { return g_secretViewerOpen && g_secretViewerSlide == 0.0f; }

void CloseViewer()
{
    MouseModeOff();
    SetInputLock();
    g_secretViewerOpen = 0;
    g_secretViewerSlide = 0.84f;
    g_secretViewerSlideFactor = 1.17f;
    if (ShopPlayer().money < kShopMinimumMoney) {
        StartLeaving();
    }
}

void FreePicture(SysTexture*& texture)
{
    if (texture) {
        SysFreeTexturePixels(texture);
        SysReleaseTexture(texture);
        texture = nullptr;
    }
}

void PlayRollover() { PlaySample(g_effectSamples[SFX_ROLLOVER], -1, 155, 0.0f); }

// ---- The panel's slide

void SlidePanel()
{
    if (g_shopPanelX >= 799.0f && !g_shopLeaving) {
        PlayShopPanelSound();
    }
    if (g_shopPanelX > 0.0f && g_shopPanelXSpeed > 0.0f) {
        g_shopPanelX = std::max(g_shopPanelX - g_shopPanelXSpeed, 0.0f);
        g_shopPanelXSpeed = std::max(g_shopPanelXSpeed * 0.95f, 1.0f);
    }
    if (g_shopPanelY <= kShopPanelHiddenY && !g_shopLeaving) {
        PlayShopPanelSound();
    }
    if (!g_shopLeaving && g_shopPanelY < 0.0f && g_shopPanelYSpeed > 0.0f) {
        g_shopPanelY += g_shopPanelYSpeed;
        if (g_shopPanelY <= 0.0f) {
            g_shopPanelYSpeed = std::max(g_shopPanelYSpeed * 0.95f, 1.0f);
        } else {
            g_shopPanelY = 0.0f;
            g_shopPanelYSpeed = 0.0f;
        }
    }
    if (g_shopLeaving && g_shopPanelY > kShopPanelHiddenY) {
        g_shopPanelY = std::max(g_shopPanelY - g_shopPanelYSpeed, kShopPanelHiddenY);
        g_shopPanelYSpeed *= 1.05f;
    }
    if (g_shopPanelY == 0.0f && g_savesLeft > 0 && SavingOffered()) {
        // Steps of 0.4 do not add up to 30 exactly in floats: within half a
        // step of the end the strip is out, on its 75th frame.
        g_savePromptOffset += kSavePromptStep;
        if (g_savePromptOffset > -kSavePromptStep / 2.0f) {
            g_savePromptOffset = 0.0f;
        }
    }
}

// ---- Drawing

void DrawPromptStripAndLights()
{
    const int px = static_cast<int>(g_shopPanelX);
    const int stripY = static_cast<int>(g_savePromptOffset + g_shopPanelY);
    QueueBlitClipped(px, stripY + 523, 0, g_texButikk3, 0, 523, 800 - px, 22);
    if (RandInt(0, 100) < 4 && g_savePromptOffset >= 0.0f) {
        g_shopLightLevel = static_cast<float>(RandInt(0, 15));
    }
    const int level = static_cast<int>(g_shopLightLevel);
    if (level > 0) {
        for (int i = 0; i < 10; ++i) {
            const int piece = std::max(level - i, 0);
            QueueBlitClipped(px + 117 + 16 * i, stripY + 526, 0, g_texButikk3, 16 * piece + 117, 546, 16, 18);
            QueueBlitClipped(px + 421 - 16 * i, stripY + 526, 0, g_texButikk3, 16 * piece + 117, 546, 16, 18);
        }
    }
    g_shopLightLevel = std::max(g_shopLightLevel - 0.7f, 0.0f);
}

void DrawList(int n)
{
    const Player& p = ShopPlayer();
    const float step = kListHeight / static_cast<float>(n);
    float y = 490.0f;
    for (int row = 0; row < n; ++row) {
        int colour = p.money >= g_shopPrices[static_cast<size_t>(row)] ? 8 : 7;
        if (row == g_shopSelection) {
            colour = 9;
        }
        DrawTextBig(g_shopItemLabels[row], static_cast<int>(g_shopPanelX) + kListLeft,
                    static_cast<int>(y) + static_cast<int>(g_shopPanelY), colour);
        y -= step;
    }
}

void TrySparkle(int chance, int x, int y, int red, int green, float fadeStep)
{
    if (RandInt(0, chance) == 2) {
        AddShopSparkle(g_texFlares[9], x, y, 20, red, green, 0, 300.0f, fadeStep);
    }
}

void AddPanelSparkles()
{
    constexpr int kRed[4][2] = {{378, 262}, {349, 118}, {481, 108}, {674, 86}};
    constexpr int kGreen[4][2] = {{399, 262}, {349, 137}, {504, 108}, {697, 86}};
    for (const auto& at : kRed) {
        TrySparkle(50, at[0], at[1], 255, 0, 40.0f);
    }
    for (const auto& at : kGreen) {
        TrySparkle(100, at[0], at[1], 0, 255, 10.0f);
    }
}

void FlushShopQueues()
{
    FlushTopBlitQueue();
    DrawShopSparkles();
    FlushBlitQueue();
    FlushScaledQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
}

void DrawStatusLines()
{
    Player& p = ShopPlayer();
    const int px = static_cast<int>(g_shopPanelX);
    const int py = static_cast<int>(g_shopPanelY);
    char line[96];
    if (p.weapon >= WEAPON_SINGLE_SHOT && p.weapon <= WEAPON_WAR_I_PLASMA) {
        DrawTextSmallProportional(kWeaponShopTexts[p.weapon], px + 116, py + 475, 1);
    }
    if (p.superAutoFire) {
        DrawTextSmallProportional("SUPER AUTOFIRE ON", px + 296, py + 475, 1);
    } else if (p.autoFire) {
        DrawTextSmallProportional("AUTOFIRE ON", px + 296, py + 475, 1);
    }
    char grouped[40];
    FormatGroupedNumber(p.level != 0 ? p.score / p.level : 0, grouped, sizeof grouped);
    std::snprintf(line, sizeof line, "SCORE PER LEVEL : %s", grouped);
    DrawTextSmallProportional(line, px + 116, py + 483, 1);
    if (p.shotsFired > 0) {
        const int percent = static_cast<int>(static_cast<double>(p.hits) / p.shotsFired * 100.0);
        std::snprintf(line, sizeof line, "HIT PERCENTAGE : %d %%", percent);
    } else {
        std::snprintf(line, sizeof line, "HIT PERCENTAGE : 0");
    }
    DrawTextSmallProportional(line, px + 296, py + 483, 1);
    StampShopTime();
    DateRecord played{};
    SysFileTimeToDate(std::max<int64_t>(g_shopTime - g_pausedPlayTime - g_gameStartTime, 0), &played);
    std::snprintf(line, sizeof line, "GAME TIME : %1d H  %1d M  %1d Sec", played.hour, played.minute, played.second);
    DrawTextSmallProportional(line, px + 116, py + 491, 1);
    DateRecord now{};
    SysGetLocalTime(&now);
    std::snprintf(line, sizeof line, "CLOCK IS NOW : %02d:%02d:%02d", now.hour, now.minute, now.second);
    DrawTextSmallProportional(line, px + 296, py + 491, 1);
    int rankY = py + 499;
    if (p.alienLock) {
        DrawTextSmallProportional("ALIEN LOCK ON", px + 116, py + 499, 1);
        rankY = py + 507;
    }
    p.highestRank = std::max(p.highestRank, p.rank);
    std::snprintf(line, sizeof line, "THIS GAME HIGHEST RANK : %s", RankTitle(p.highestRank));
    DrawTextSmallProportional(line, px + 116, rankY, 1);
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        std::snprintf(line, sizeof line, "PL%1d:%8d$", ShopPlayerIndex() + 1, static_cast<int>(p.money));
        DrawTextBig(line, px + 535, py + 50, 9);
    } else {
        std::snprintf(line, sizeof line, "%8d$", static_cast<int>(p.money));
        DrawTextBig(line, px + 545, py + 50, 9);
    }
}

// ---- The secret viewer

void DrawSecretViewer()
{
    if (!g_texSecretScreen || g_shopLeaving || ViewerParked()) {
        return;
    }
    const float frameX = static_cast<float>((kScreenWidth - kSecretScreenWidth) / 2) - g_secretViewerSlide;
    const float frameY = static_cast<float>((kScreenHeight - kSecretScreenHeight) / 2);
    QueueScaled(0, frameX, frameY, kSecretScreenWidth, kSecretScreenHeight, g_texSecretScreen, 0, 0, kSecretScreenWidth,
                kSecretScreenHeight);
    if (g_texSecretPicture) {
        SysSetTextureColour(g_texSecretPicture, 1.0f, 1.0f, 1.0f, RandFloat(0.93f, 1.0f));
        QueueScaled(0, frameX + 45, frameY + 147, 488, 236, g_texSecretPicture, 0, 0, 420, 206);
    }
    if (ProfileGame() && g_secretShown >= 0 && IsProfileSecretFound(g_currentProfile, g_secretShown + 1)) {
        QueueScaled(0, frameX + 502, frameY + 356, 16, 18, g_texDiv, 21, 81, 9, 7);
    }
}

void SlideSecretViewer()
{
    g_secretViewerSlide *= g_secretViewerSlideFactor;
    if (g_secretViewerSlideFactor < 1.0f && g_secretViewerSlide < 0.5f) {
        g_secretViewerSlide = 0.0f;
        g_secretViewerSlideFactor = 1.0f;
    } else if (g_secretViewerSlideFactor > 1.0f && g_secretViewerSlide > kSecretViewerParked) {
        g_secretViewerSlide = kSecretViewerParked;
        g_secretViewerSlideFactor = 1.0f;
    }
}

// True when the viewer opened (the purchase is then charged).
bool BuySecret(Player& p)
{
    if (!g_texSecretScreen) {
        g_texSecretScreen = LoadImageBlended("secretscreen_new.tga");
    }
    const int count = std::clamp(g_secretPictureCount, 1, kSecretPictureFiles);
    if (ProfileLoggedIn() && ProfileShieldStage() == 2) {
        g_secretBeforeLast = g_secretLast;
        g_secretLast = 30;
        g_secretShown = 30;
    } else {
        int r = 0;
        for (int draw = 0; draw < kSecretDraws; ++draw) {
            r = RandInt(0, count);
            if (ProfileGame()) {
                const size_t shown = static_cast<size_t>(kShownSecretBase + r);
                if (p.secretsFound[static_cast<size_t>(r)] == 0 || p.secretsFound[shown] == 0) {
                    p.secretsFound[shown] = 1;
                    break;
                }
            } else if (r != g_secretLast && r != g_secretBeforeLast) {
                break;
            }
        }
        g_secretBeforeLast = g_secretLast;
        g_secretLast = r;
        g_secretShown = r;
    }
    LoadSecretPicture(g_secretShown);
    if (!g_texSecretScreen) {
        return false;
    }
    g_secretViewerOpen = 1;
    g_secretViewerSlide = 450.0f;
    g_secretViewerSlideFactor = 0.871f;
    return true;
}

// ---- The rank marker and the shields

void ClearMarkers(Player& p)
{
    p.rankMarkers = 0.0f;
    p.markerOrderForward = -1;
    p.markerOrderBackward = -1;
}

int64_t Multiplier() { return g_scoreMultiplier[static_cast<size_t>(ShopPlayerIndex())]; }

// Returns: 1 bought and counted, 0 refused, 2 paid without counting.
int BuyRankMarker(Player& p)
{
    const int mask = RankMarkerMask(p);
    if (mask != kAllRankMarkers) {
        for (int bit = 32; bit >= 1; bit /= 2) {
            if ((mask & bit) == 0) {
                AddRankMarker(p, bit);
                break;
            }
        }
        return 1;
    }
    if (ProfileGame()) {
        MarkSecretFound(p, 9);
    }
    if (g_session.shopAwardGiven) {
        return 0;
    }
    g_session.shopAwardGiven = 1;
    p.score += kMarkerAward * Multiplier();
    if (!p.demotionMarkerBought) {
        p.demotionMarkerAllowed = 1;
    }
    return 2;
}

bool ClearShields(Player& p)
{
    if (!ProfileGame()) {
        return false;
    }
    const int n = g_currentProfile;
    p.medalCardWeight = 20;
    p.medalWeightCountdown = 3;
    p.medals = 0;
    ClearProfileShieldOrder(n);
    ClearProfileShields(n, kAllShields);
    ClearProfileSecrets(n);
    const int count = std::clamp(g_secretPictureCount, 0, kSecretSlots);
    for (int i = 0; i < count; ++i) {
        p.secretsFound[static_cast<size_t>(i)] = 0;
    }
    MarkSecretFound(p, 26);
    NormalizeProfileBonusLevelStats(n);
    if (ProfileShieldStage() == 1) {
        AdvanceProfileShieldStage(n);
    }
    return true;
}

// CLEAR SHIELDS is offered while the profile may clear them.
void UpdateClearShieldsOffer()
{
    g_clearShieldsOffered = 0;
    if (ProfileGame()) {
        const int stage = ProfileShieldStage();
        g_clearShieldsOffered = (stage == 1 || stage == 2) && HasAllProfileShields(g_currentProfile) ? 1 : 0;
    }
}

void ClampSelection(int n)
{
    const int lowest = g_autoplay ? -1 : 0;
    g_shopSelection = std::clamp(g_shopSelection, lowest, n - 1);
}

// ---- Input

void SelectWithMouse(int n)
{
    const int px = static_cast<int>(g_shopPanelX);
    if (!MouseMode() || !ViewerParked() || g_mouseX <= px + kListLeft || g_mouseX >= px + kListRight) {
        return;
    }
    const float rowHeight = kListHeight / static_cast<float>(n);
    int row = static_cast<int>((kListTop - static_cast<float>(g_mouseY)) / rowHeight);
    row = std::clamp(row, 0, n - 1);
    if (!CanPayShopRow(row)) {
        g_shopSelection = 0;
        g_mouseLeftDown = 0;
        return;
    }
    g_shopSelection = row;
    if (row != g_shopHoverRow) {
        g_shopHoverRow = row;
        PlayRollover();
        LoadShopItemPicture(row - 1);
    }
}

bool Pressed(bool down, bool& held)
{
    const bool edge = down && !held;
    held = down;
    return edge;
}

void LogOutAfterSave()
{
    StoreSettingsInProfile(g_currentProfile);
    DeleteSetProFile();
    ClearProfileRecord();
    g_currentProfile = -1;
    PlayMinimizeSound();
    g_quitGameDialogOpen = 0;
    g_frontEnd.returnToTitle();
    g_demoExitGuard = 100;
    g_frontEnd.closeAllGuiWindows();
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    g_profileWindowOpen = 0;
    LoadPlaylist();
    PlayMusicForScene();
}

void QuitAfterSave()
{
    SysFillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 1);
    const SoundHandle goodbye = g_voiceSamples[VOICE_GOODBYE];
    if (goodbye != 0) {
        SysStopAllSound();
        SysResumeAudio();
        PlaySample(goodbye, -1, 255, 0.0f);
        const uint32_t start = SysGetTicks();
        while (SysGetTicks() - start < kGoodbyeMs) {
            SysUpdateSound();
            SysDelayNs(1000000);
        }
    }
    if (g_gameState != GS_MAIN_MENU && g_shopResumeGameFn) {
        g_shopResumeGameFn();
    }
    PlayMinimizeSound();
    g_frontEnd.closeAllGuiWindows();
    g_clickedWindow = -1;
    g_clickedButtonId = -1;
    g_quitGameDialogOpen = 0;
    StoreSettingsInProfile(g_currentProfile);
    SaveSettings();
    WriteHiscoreFile();
    ResetDrawQueues();
    SysFillRect(0, 0, kScreenWidth, kScreenHeight, 0, 0, 0, 1);
    SysRequestQuit();
}

// The save is the saved-game code's: it charges the save only once its file
// is written. A failed save leaves the player in the shop.
bool SaveForExit()
{
    if (!SavingOffered() || GetProfileSavesLeft(g_currentProfile) <= 0) {
        return false;
    }
    if (!g_shopSaveGameFn(g_currentProfile)) {
        WriteDebugLog("ERROR: The game could not be saved; the shop stays open\r\n");
        g_shopSaveFailedUntil = g_nowMs + kSaveFailedNoticeMs;
        return false;
    }
    return true;
}

void Buy(int n)
{
    Player& p = ShopPlayer();
    const int row = g_shopSelection;
    if (!ValidRow(row, n)) {
        return;  // the demo's "no row" buys nothing
    }
    if (row == SHOP_EXIT) {
        StartLeaving();
        return;
    }
    if (!CanPayShopRow(row)) {
        PlaySample(g_effectSamples[SFX_BUZZER], -1, 200, 0.0f);
        if (p.money < kShopMinimumMoney) {
            StartLeaving();
        }
        return;
    }
    BuyShopRow(row);
    if (row == SHOP_CLEAR_SHIELDS) {
        UpdateClearShieldsOffer();
        ClampSelection(ComputeOfferedRows());
    }
    if (p.money < kShopMinimumMoney && !g_secretViewerOpen) {
        StartLeaving();
    }
}

void TakeInput(int n)
{
    const int px = static_cast<int>(g_shopPanelX);
    const int who = ShopPlayerIndex();
    if (Pressed(SysKeyDown(GK_F1), s_held.f1) && ViewerParked() && SaveForExit()) {
        QuitAfterSave();
        return;
    }
    if (Pressed(SysKeyDown(GK_F2), s_held.f2) && ViewerParked() && SaveForExit()) {
        LogOutAfterSave();
        return;
    }
    if (g_autoplay) {
        g_shopSelection = RandInt(0, n + 1) - 1;
        ShopPlayer().weapon = static_cast<int16_t>(RandInt(4, 8));
    }
    if (Pressed(IsMoveUp(who), s_held.up) && ViewerParked()) {
        MouseModeOff();
        g_shopSelection = std::min(g_shopSelection + 1, n - 1);
        if (!CanPayShopRow(g_shopSelection)) {
            g_shopSelection = std::max(g_shopSelection - 1, 0);
        } else {
            PlayRollover();
            LoadShopItemPicture(g_shopSelection - 1);
        }
    }
    if (Pressed(IsMoveDown(who), s_held.down) && ViewerParked()) {
        MouseModeOff();
        g_shopSelection = std::max(g_shopSelection - 1, 0);
        PlayRollover();
        LoadShopItemPicture(g_shopSelection - 1);
    }
    const bool fire = IsFireWeapon(who);
    const bool click = MouseMode() && g_mouseLeftDown != 0;
    const bool escPressed = Pressed(SysKeyDown(GK_ESCAPE), s_held.esc);
    if (!fire && !click) {
        s_buyReleasedSincePurchase = true;
    }
    if ((fire || click || escPressed) && !g_inputLock && ViewerFullyIn() && s_buyReleasedSincePurchase) {
        CloseViewer();
    }
    if (escPressed && !g_inputLock) {
        if (ViewerFullyIn()) {
            CloseViewer();
        } else if (ViewerParked()) {
            if (g_shopSelection == SHOP_EXIT) {
                StartLeaving();
            } else {
                g_shopSelection = SHOP_EXIT;
                PlayRollover();
            }
        }
    }
    const bool clickInList = click && g_mouseX >= px + kBuyLeft && g_mouseX <= px + kBuyRight;
    const bool buyPressed = Pressed(fire || clickInList, s_held.buy);
    if (buyPressed && !g_inputLock && ViewerParked() && !g_shopLeaving) {
        if (fire) {
            MouseModeOff();
        }
        s_buyReleasedSincePurchase = false;
        Buy(n);
    }
}

// ---- The exit

void NoPromotion()
{
    if (SecondPlayerMayShop()) {
        StartSecondPlayerShopVisit();
        return;
    }
    MouseModeOff();
    g_gameState = GS_PLAYING;
    if (g_shopCompleteLevelFn) {
        g_shopCompleteLevelFn();
    }
}

void AnnounceTopRank(Player& p, int ranks)
{
    ClearMarkers(p);
    if (g_shopAnnounceNewRankFn) {
        g_shopAnnounceNewRankFn();
    }
    SetProfileRanksAvailable(g_currentProfile, ranks);
    QueueSpeech(g_voiceSamples[VOICE_NEW], 40, 1);
    QueueSpeech(g_voiceSamples[VOICE_RANK], 40, 1);
    QueueSpeech(g_voiceSamples[VOICE_AVAILABLE], 40, 1);
    g_shopStagePromotion = 1;
}

void OfferNewTopRanks(Player& p)
{
    if (!ProfileGame()) {
        return;
    }
    const int available = GetProfileRanksAvailable(g_currentProfile);
    const bool allShields = HasAllProfileShields(g_currentProfile);
    if (allShields && p.level > 500 && p.rank == kRankChampion && p.secretsCount == g_secretPictureCount &&
        available < kRankAfterChampion) {
        p.score += kMarkerAward * Multiplier();
        AnnounceTopRank(p, kRankAfterChampion);
    } else if (p.rank == 20 && p.level > 100 && p.perfectBonusCount >= 24 && available < kRankChampion) {
        AnnounceTopRank(p, kRankChampion);
    }
}

void TakeDemotionMarkerAway(Player& p)
{
    p.demotionMarkerBought = 1;
    p.demotionMarkerAllowed = 0;
}

void Promote(Player& p)
{
    const int cap = ProfileLoggedIn() ? GetProfileRanksAvailable(g_currentProfile) : kPromotionCapWithoutProfile;
    ClearMarkers(p);
    p.score += kMarkerAward * Multiplier();
    if (p.rank >= std::min(cap, kRankCount - 1)) {
        NoPromotion();
        return;
    }
    p.rank += 1;
    g_session.promotedPlayer = ShopPlayerIndex();
    p.highestRank = std::max(p.highestRank, p.rank);
    g_promotionShowUntil = g_nowMs + kPromotionShowMs;
    g_promotionWaitUntil = g_nowMs + kPromotionFirstStepMs;
    if (p.rank == kRankChampion) {
        if (ProfileGame()) {
            MarkSecretFound(p, 25);
        }
        TakeDemotionMarkerAway(p);
    } else if (p.rank >= kRankAfterChampion) {
        if (p.rank == kRankAfterChampion && ProfileLoggedIn() && ProfileShieldStage() == 0 &&
            !IsEasyProfile(g_currentProfile)) {
            AdvanceProfileShieldStage(g_currentProfile);
        }
        p.score += kHighRankAward * Multiplier();
        TakeDemotionMarkerAway(p);
    }
    PlayPromotionFanfare();
    g_gameState = GS_PROMOTION;
    MouseModeOff();
}

void ExitShop()
{
    g_shopLeaving = 0;
    SetInputLock();
    g_panelMoneyRefresh = 0;
    if (g_gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        g_players[0].warpOwnsLevelEnd = 0;
        g_players[1].warpOwnsLevelEnd = 0;
    } else {
        ShopPlayer().warpOwnsLevelEnd = 0;
    }
    Player& p = ShopPlayer();
    OfferNewTopRanks(p);
    if (!HasAllRankMarkers(ShopPlayerIndex()) || g_shopStagePromotion) {
        NoPromotion();
    } else {
        Promote(p);
    }
}

}  // namespace

// ---- Routines

int ComputeOfferedRows()
{
    int rows = kShopRowsDefault;
    if (g_gameMode != MODE_TIME_TRIAL) {
        if (g_clearShieldsOffered) {
            rows = kShopRowsMax;
        } else {
            const int best = ProfileLoggedIn() ? ProfileBestHitPercent() : 0;
            if (best >= 90) {
                rows = 86;
            } else if (best >= 80) {
                rows = 85;
            } else if (best >= 70) {
                rows = 84;
            }
        }
    }
    if (g_autoplay) {
        rows = std::max(rows, 86);
    }
    g_shopItemRows = rows;
    return rows - kShopRowsBase;
}

bool CanPayShopRow(int row)
{
    return row >= 0 && row < kShopRows && ShopPlayer().money >= g_shopPrices[static_cast<size_t>(row)];
}

void BuyShopRow(int row)
{
    if (row <= SHOP_EXIT || row >= kShopRows) {
        return;
    }
    Player& p = ShopPlayer();
    if (!CanPayShopRow(row)) {
        PlaySample(g_effectSamples[SFX_BUZZER], -1, 200, 0.0f);
        return;
    }
    const auto weapon = [&p](int16_t w) {
        if (p.weapon == w) {
            return false;
        }
        p.weapon = w;
        return true;
    };
    const float maxSpeed = g_session.shipSpeedBase + g_session.shipSpeedMaxSteps * g_session.shipSpeedStep;
    int outcome = 1;  // 1 bought and counted, 0 refused, 2 paid without counting, 3 nothing at all
    switch (row) {
        case SHOP_EXTRA_SPEED:
            outcome = p.speed < maxSpeed ? 1 : 0;
            if (outcome) {
                p.speed = std::min(p.speed + g_session.shipSpeedStep, maxSpeed);
            }
            break;
        case SHOP_EXTRA_BULLET:
            outcome = p.bullets < kMaxBullets ? 1 : 0;
            if (outcome) {
                p.bullets += 1;
            }
            break;
        case SHOP_DOUBLE_SHOT:
            outcome = weapon(WEAPON_DOUBLE_SHOT);
            break;
        case SHOP_LESS_SPEED:
            outcome = p.speed > g_session.shipSpeedBase ? 1 : 0;
            if (outcome) {
                p.speed -= g_session.shipSpeedStep;
            }
            break;
        case SHOP_TRIPLE_SHOT:
            outcome = weapon(WEAPON_TRIPLE_SHOT);
            break;
        case SHOP_QUAD_SHOT:
            outcome = weapon(WEAPON_QUAD_SHOT);
            break;
        case SHOP_AUTO_FIRE:
            outcome = !p.superAutoFire && !p.autoFire ? 1 : 0;
            if (outcome) {
                p.autoFire = 1;
            }
            break;
        case SHOP_SUPER_TRIPLE:
            outcome = weapon(WEAPON_SUPER_TRIPLE);
            break;
        case SHOP_ARMOUR:
            outcome = AddArmour(p) ? 1 : 0;
            if (outcome) {
                g_waveArmourGained += 5;
            }
            break;
        case SHOP_PLASMA:
            outcome = weapon(WEAPON_PLASMA);
            break;
        case SHOP_EXTRA_LIFE:
            outcome = AddLife(p) ? 1 : 0;
            if (outcome) {
                g_waveLivesGained += 10;
            }
            break;
        case SHOP_FIRE_BALLS:
            outcome = weapon(WEAPON_FIRE_BALLS);
            break;
        case SHOP_GAME_SECRET:
            // Without the viewer's frame nothing is shown, and nothing charged.
            outcome = BuySecret(p) ? 1 : 3;
            break;
        case SHOP_RANK_MARKER:
            outcome = BuyRankMarker(p);
            break;
        case SHOP_EXTRA_TIME:
            outcome = p.powerSeconds < g_session.powerSecondsMax ? 1 : 0;
            if (outcome) {
                p.powerSeconds += 5;
            }
            break;
        case SHOP_LASER_BEAM:
            outcome = weapon(WEAPON_LASER_BEAM);
            break;
        case SHOP_WAR_I_PLASMA:
            outcome = weapon(WEAPON_WAR_I_PLASMA);
            break;
        case SHOP_ROCKET_PACK:
            outcome = p.rockets < kMaxRockets ? 1 : 0;
            if (outcome) {
                p.rockets = std::min(p.rockets + 10, kMaxRockets);
            }
            break;
        case SHOP_ALIEN_LOCK:
            outcome = p.alienLock ? 0 : 1;
            p.alienLock = 1;
            break;
        case SHOP_SUPER_AUTOFIRE:
            outcome = p.superAutoFire ? 0 : 1;
            if (outcome) {
                p.superAutoFire = 1;
                p.autoFireInterval = kSuperAutoFireInterval;
                p.autoFire = 1;
            }
            break;
        case SHOP_CLEAR_SHIELDS:
            outcome = ClearShields(p) ? 1 : 3;
            break;
        default:
            outcome = 3;
            break;
    }
    if (outcome == 0) {
        PlayShopRefusedSound();
        return;
    }
    if (outcome == 3) {
        return;
    }
    if (outcome == 1) {
        CountShopPurchase();
    }
    p.money -= g_shopPrices[static_cast<size_t>(row)];
}

void RunShopScreen()
{
    EndShieldAndScoop();
    const int n = ComputeOfferedRows();
    ClampSelection(n);

    g_panelMoneyRefresh = 0;
    if (g_shopDrawWorldBehindFn) {
        g_shopDrawWorldBehindFn();
    }
    DrawDebris();
    FlushBlitQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
    FlushTopBlitQueue();
    g_clipRect.left = 0;
    g_clipRect.right = kScreenWidth;

    SlidePanel();
    const bool prompt = SavingOffered();
    if (ProfileLoggedIn()) {
        if (prompt) {
            DrawSavePrompt();
        }
        DrawPromptStripAndLights();
    }
    const int px = static_cast<int>(g_shopPanelX);
    const int py = static_cast<int>(g_shopPanelY);
    QueueBlitClipped(px, py, 0, g_texButikk3, 0, 0, 800 - px, 522);
    DrawList(n);
    const bool selectable = ValidRow(g_shopSelection, n) && CanPayShopRow(g_shopSelection);
    if (selectable && g_shopSelection != SHOP_EXIT && g_texShopItemPicture) {
        QueueBlitClipped(px + 75, py + 33, 0, g_texShopItemPicture, 0, 0, 264, 198);
    }
    if (ViewerParked()) {
        AddPanelSparkles();
        FlushShopQueues();
    }
    if (selectable) {
        DrawTextSmallProportional(g_shopDescriptions[static_cast<size_t>(g_shopSelection)], px + 108, py + 285, 0);
    }
    DrawStatusLines();
    if (prompt && g_savePromptOffset >= 0.0f) {
        DrawSavePrompt();
    }
    SelectWithMouse(n);
    FlushShopQueues();
    TakeInput(n);
    if (g_gameState != GS_SHOP && g_gameState != GS_PAUSED) {
        return;  // saved and left
    }
    DrawSecretViewer();
    SlideSecretViewer();
    if (g_gameState == GS_PAUSED) {
        if (g_shopDrawPauseRaysFn) {
            g_shopDrawPauseRaysFn();
        }
        return;
    }
    if (g_shopLeaving && g_shopPanelY <= kShopPanelHiddenY) {
        ExitShop();
    }
}

void UpdateShopProfileState()
{
    UpdateClearShieldsOffer();
    if (ProfileGame()) {
        const int32_t next = ShopPlayer().level + 1;
        if (next % kSaveAwardLevels == 0) {
            if (g_shopLeftOnce && !g_saveAwardLatch) {
                AddProfileSave(g_currentProfile);
                g_saveAwardLatch = 1;
                PlaySample(g_effectSamples[SFX_FANFARE], -1, 255, 0.0f);
            }
        } else {
            g_saveAwardLatch = 0;
        }
    }
    g_savesLeft = ProfileLoggedIn() ? GetProfileSavesLeft(g_currentProfile) : 0;
    g_savesAvailable = g_savesLeft > 0 ? 1 : 0;
}

void ResetShopPanel()
{
    g_shopSelection = 0;
    g_shopPanelX = 0.0f;
    g_shopPanelXSpeed = 0.0f;
    g_shopPanelY = kShopPanelHiddenY;
    g_shopPanelYSpeed = kShopPanelEntrySpeed;
    g_savePromptOffset = kSavePromptHidden;
}

bool SecondPlayerMayShop()
{
    const Player& second = g_players[1];
    return g_gameMode == MODE_TWO_PLAYERS_TOGETHER && g_session.shopPlayer == 0 && second.money >= kShopMinimumMoney &&
           HasLivesLeft(second);
}

void StartSecondPlayerShopVisit()
{
    // Each shop voice that exists widens the draw; without any the draw is
    // still made.
    constexpr std::array<VoiceId, 5> kShopVoices = {VOICE_SHOP1, VOICE_SHOP2, VOICE_SHOP3, VOICE_SHOP4, VOICE_SHOP5};
    int voices = 2;
    for (const VoiceId v : kShopVoices) {
        voices += g_voiceSamples[static_cast<size_t>(v)] != 0 ? 1 : 0;
    }
    const int pick = RandInt(0, voices);
    if (pick >= 0 && pick < static_cast<int>(kShopVoices.size())) {
        QueueSpeech(g_voiceSamples[static_cast<size_t>(kShopVoices[static_cast<size_t>(pick)])], 0, 0);
    }
    g_session.shopPlayer = 1;
    ResetShopPanel();
    UpdateShopProfileState();
    PlayShopMusic();
    Player& second = g_players[1];
    second.autoFire = second.superAutoFire;
    g_secretViewerSlide = kSecretViewerParked;
    g_gameState = GS_SHOP;
    MouseModeOff();
}

void DrawSavePrompt()
{
    const int promptX = static_cast<int>(g_shopPanelX) + 130;
    const int promptY = static_cast<int>(g_savePromptOffset + g_shopPanelY) + 534;
    if (DeadlineRunning(g_shopSaveFailedUntil) && !DeadlinePassed(g_shopSaveFailedUntil, g_nowMs)) {
        DrawTextSmallProportional(kSaveFailedNotice, promptX, promptY, 2);
        return;
    }
    const uint32_t span = g_blinkOn ? 4 * kBlinkPeriodMs : kBlinkPeriodMs;
    if (g_nowMs - g_blinkTime > span) {
        g_blinkOn = g_blinkOn ? 0 : 1;
        g_blinkTime = g_nowMs;
        if (g_blinkOn) {
            g_savePromptLine = g_savePromptLine ? 0 : 1;
        }
    }
    if (!g_blinkOn) {
        return;
    }
    char line[96];
    // "DESKTOP" keeps the width of the old word, so the two lines align.
    std::snprintf(line, sizeof line,
                  g_savePromptLine ? "PRESS F2 TO SAVE GAME AND EXIT TO MENUSCREEN   %d SAVES LEFT"
                                   : "PRESS F1 TO SAVE GAME AND EXIT TO DESKTOP      %d SAVES LEFT",
                  static_cast<int>(g_savesLeft));
    DrawTextSmallProportional(line, promptX, promptY, 1);
}

void AddShopSparkle(SysTexture* picture, int x, int y, int size, int red, int green, int blue, float alpha,
                    float fadeStep)
{
    for (ShopSparkle& s : g_shopSparkles) {
        if (!s.active) {
            s = ShopSparkle{1, x, y, size, picture, red, green, blue, alpha, fadeStep};
            return;
        }
    }
}

void DrawShopSparkles()
{
    for (ShopSparkle& s : g_shopSparkles) {
        if (!s.active) {
            continue;
        }
        const float cx = static_cast<float>(s.x) + g_shopPanelX;
        const float cy = static_cast<float>(s.y) + g_shopPanelY;
        const float half = static_cast<float>(s.size) / 2.0f;
        const int alpha = std::clamp(static_cast<int>(s.alpha), 0, 255);
        QueueRotated(s.picture, cx - half, cy - half, cx + half, cy + half, static_cast<uint8_t>(s.red),
                     static_cast<uint8_t>(s.green), static_cast<uint8_t>(s.blue), static_cast<uint8_t>(alpha), 0, 1.0f);
        s.alpha -= s.fadeStep;
        if (s.alpha < 0.0f) {
            s.active = 0;
        }
    }
}

void ClearShopSparkles() { g_shopSparkles = {}; }

void CountShopPurchase()
{
    ShopPlayer().shopPurchases += 1;
    PlaySample(g_effectSamples[SFX_CASH], -1, 100, 0.0f);
}

void PlayShopRefusedSound() { PlaySample(g_effectSamples[SFX_BUZZER2], -1, 200, 0.0f); }

void PlayShopPanelSound() { PlaySample(g_effectSamples[SFX_SLIDE], 20000, 200, 0.0f); }

// Releasing a picture already takes it out of the queues, so the texts
// queued this frame stay.
void LoadShopItemPicture(int index)
{
    if (index < 0 || index >= kShopItemPictureCount) {
        return;
    }
    FreePicture(g_texShopItemPicture);
    g_texShopItemPicture = LoadImageBlended(g_shopItemPictures[static_cast<size_t>(index)]);
    g_shopPictureIndex = index;
}

void LoadSecretPicture(int index)
{
    if (index < 0 || index >= kSecretPictureFiles) {
        return;
    }
    FreePicture(g_texSecretPicture);
    g_texSecretPicture = LoadImageBlended(g_secretPictures[static_cast<size_t>(index)]);
    g_secretPictureIndex = index;
}

void FreeShopPanel()
{
    FreePicture(g_texButikk3);
    ResetDrawQueues();
}

void FreeShopItemPicture()
{
    FreePicture(g_texShopItemPicture);
    ResetDrawQueues();
}

void FreeSecretPicture()
{
    FreePicture(g_texSecretPicture);
    ResetDrawQueues();
}

void FreeSecretScreen()
{
    if (g_texSecretScreen) {
        SysReleaseTexture(g_texSecretScreen);
        g_texSecretScreen = nullptr;
    }
}
