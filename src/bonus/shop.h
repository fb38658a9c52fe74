// The shop's panel between stages: it slides down over the play field and
// lists EXIT and the items with their prices, the cheapest at the bottom, for
// the shopping player (g_session.shopPlayer), with his state below the list
// and the save prompt's strip under the panel. This unit holds the shop's
// tables, the panel's state, its slide and its drawing; what is bought is
// bonus/shoppurchases.h, the secret pictures bonus/secretviewer.h, and the
// shop's frame with its input, its exit and its save game/shop*.h.
//
// Every lookup by the selection is bounded to the rows offered this frame,
// and the rows offered are computed afresh each frame, so nothing bought can
// stay on offer when it should have left and no table is read outside its
// rows.
#pragma once

#include "core/deadlines.h"
#include "platform/texture.h"
#include "playfield/player.h"

#include <array>
#include <cstdint>

inline constexpr int kShopRows = 22;
inline constexpr int kShopLabelSize = 24;
// The shop counts its rows from here: this plus the number of rows shown.
inline constexpr int kShopRowsBase = 65;
inline constexpr int kShopRowsDefault = 83;  // EXIT and 17 items, up to WAR.I.PLASMA
inline constexpr int kShopRowsMax = kShopRowsBase + kShopRows;
inline constexpr int kShopItemPictureCount = 23;
inline constexpr int kShopSparkleSlots = 10;
// Below this the panel slides out by itself; the warp opens no shop for less.
inline constexpr int32_t kShopMinimumMoney = 50;
inline constexpr float kShopPanelHiddenY = -600.0f;
inline constexpr float kShopPanelEntrySpeed = 40.0f;
inline constexpr float kShopLeaveSpeed = 4.0f;
inline constexpr float kSavePromptHidden = -30.0f;

enum ShopRow : int {
    SHOP_EXIT = 0,
    SHOP_EXTRA_SPEED = 1,
    SHOP_EXTRA_BULLET = 2,
    SHOP_DOUBLE_SHOT = 3,
    SHOP_LESS_SPEED = 4,
    SHOP_TRIPLE_SHOT = 5,
    SHOP_QUAD_SHOT = 6,
    SHOP_AUTO_FIRE = 7,
    SHOP_SUPER_TRIPLE = 8,
    SHOP_ARMOUR = 9,
    SHOP_PLASMA = 10,
    SHOP_EXTRA_LIFE = 11,
    SHOP_FIRE_BALLS = 12,
    SHOP_GAME_SECRET = 13,
    SHOP_RANK_MARKER = 14,
    SHOP_EXTRA_TIME = 15,
    SHOP_LASER_BEAM = 16,
    SHOP_WAR_I_PLASMA = 17,
    SHOP_ROCKET_PACK = 18,
    SHOP_ALIEN_LOCK = 19,
    SHOP_SUPER_AUTOFIRE = 20,
    SHOP_CLEAR_SHIELDS = 21,
};

// ---- Constant tables
extern const std::array<int32_t, kShopRows> g_shopPrices;
extern const char g_shopItemLabels[kShopRows][kShopLabelSize];
// Index = row - 1; the last three are all the rank marker's picture.
extern const std::array<const char*, kShopItemPictureCount> g_shopItemPictures;
// One text per row: a spaced title, an empty line and the sales talk;
// "|" starts a new line.
extern const std::array<const char*, kShopRows> g_shopDescriptions;

struct ShopSparkle {
    int32_t active = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    SysTexture* picture = nullptr;  // not owned
    int32_t red = 0, green = 0, blue = 0;
    float alpha = 0.0f;
    float fadeStep = 0.0f;
    bool operator==(const ShopSparkle&) const = default;
};

inline constexpr uint32_t kBlinkPeriodMs = 450;

// ---- Kept for the whole program: the panel is set up afresh by
// ResetShopPanel wherever a shop opens (the warp's shop entry, player 1's
// visit, a resumed saved game), so a new game need not touch it; the blink
// runs on for the prompts outside the shop too.
struct ShopForProgram {
    int32_t selection = 0;  // -1 only in the demo (no row)
    int32_t hoverRow = 0;
    float panelX = 0.0f;
    float panelXSpeed = 0.0f;
    float panelY = kShopPanelHiddenY;
    float panelYSpeed = kShopPanelEntrySpeed;
    float savePromptOffset = kSavePromptHidden;
    int32_t leaving = 0;
    float lightLevel = 0.0f;
    int32_t clearShieldsOffered = 0;  // CLEAR SHIELDS is on offer
    uint8_t saveAwardLatch = 0;
    int32_t savesLeft = 0;
    uint8_t savePromptLine = 0;
    // The blink shared with the other prompts.
    int32_t blinkOn = 0;
    uint32_t blinkTime = 0;
    std::array<ShopSparkle, kShopSparkleSlots> sparkles{};
    bool operator==(const ShopForProgram&) const = default;
};
extern ShopForProgram g_shopForProgram;
void ResetShopForProgram();
extern SysTexture* g_texShopItemPicture;

// ---- Reset for each game
struct ShopForGame {
    // Set whenever the shop starts to slide out (also by the game's end and
    // the return to the title); the 250-level save award needs it.
    uint8_t leftOnce = 0;
    bool operator==(const ShopForGame&) const = default;
};
extern ShopForGame g_shopForGame;
void ResetShopForGame();

// ---- Reset for each level
struct ShopForLevel {
    // A new top rank was made available at this exit: no normal promotion.
    int32_t stagePromotion = 0;
    // A save that failed is told in the save prompt's strip until then.
    Deadline saveFailedUntil = kDeadlineOff;
    bool operator==(const ShopForLevel&) const = default;
};
extern ShopForLevel g_shopForLevel;
inline constexpr uint32_t kSaveFailedNoticeMs = 4000;
inline constexpr char kSaveFailedNotice[] = "THE GAME COULD NOT BE SAVED - SEE VALKOREN.DBG";
void ResetShopForLevel();

// The list: rows from y 490 upwards over 380 pixels; the pointer selects
// strictly between the list's columns. A click buys within the buy columns,
// which reach over the longest names.
inline constexpr float kShopListTop = 502.0f;
inline constexpr float kShopListHeight = 380.0f;
inline constexpr int kShopListLeft = 464;
inline constexpr int kShopListRight = 704;
inline constexpr int kShopBuyLeft = 469;
inline constexpr int kShopBuyRight = 725;

// ---- Routines
// The shopping player and his index (0 or 1).
int ShopPlayerIndex();
Player& ShopPlayer();
// His score multiplier, for the shop's awards.
int64_t ShopScoreMultiplier();
// A profile is logged in; a profile game is one player with it, outside the
// demo.
bool ShopProfileLoggedIn();
bool ShopProfileGame();
// Only a profile game can be saved: a duel would resume with the wrong
// control routines.
bool ShopSavingOffered();
// Secret pos (1..100) counts as found for the player and his profile.
void MarkShopSecretFound(Player& p, int pos);
// Row 0 .. n - 1 is on offer.
bool ShopRowOffered(int row, int n);
// The selection held within the n rows offered (the demo's -1 kept).
void ClampShopSelection(int n);
// The panel starts to slide out.
void StartShopLeaving();

// The panel's frame of slide and drawing over the world already drawn: the
// save prompt's strip, the panel with the n rows offered, the selected item's
// picture and text, and the player's state.
void DrawShopPanel(int n);
// The shop's draw queues in their order, the sparkles among them.
void FlushShopQueues();
// The panel ready to come in: selection 0, panel at the top out of sight,
// falling at its entry speed, the save prompt strip tucked in.
void ResetShopPanel();

void DrawSavePrompt();
void AddShopSparkle(SysTexture* picture, int x, int y, int size, int red, int green, int blue, float alpha,
                    float fadeStep);
void DrawShopSparkles();
void ClearShopSparkles();
void PlayShopPanelSound();
void PlayShopRolloverSound();
void LoadShopItemPicture(int index);
// Releases a picture the shop loaded; null stays null.
void FreeShopPicture(SysTexture*& texture);
void FreeShopPanel();
void FreeShopItemPicture();
