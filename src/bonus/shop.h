// The shop between stages: a panel slides down over the play field and lists
// EXIT and the items with their prices, the cheapest at the bottom. The
// shopping player (g_session.shopPlayer) moves a selection with the keys, the
// joystick or the mouse and buys with fire or a click; a GAME SECRET opens a
// viewer with a secret picture. Leaving the shop promotes the player (all six
// rank markers held), opens the second player's visit in the duel, or goes on
// with the next level.
//
// RunShopScreen is the screen routine of GS_SHOP and of a pause in the shop:
// it updates and draws in one pass, every frame. Every lookup by the
// selection is bounded to the rows offered this frame, and the rows offered
// are computed afresh each frame, so nothing bought can stay on offer when it
// should have left and no table is read outside its rows.
#pragma once

#include "core/deadlines.h"
#include "platform/texture.h"

#include <array>
#include <cstdint>

inline constexpr int kShopRows = 22;
inline constexpr int kShopLabelSize = 24;
// g_shopItemRows holds this plus the number of rows shown.
inline constexpr int kShopRowsBase = 65;
inline constexpr int kShopRowsDefault = 83;  // EXIT and 17 items, up to WAR.I.PLASMA
inline constexpr int kShopRowsMax = kShopRowsBase + kShopRows;
inline constexpr int kShopItemPictureCount = 23;
inline constexpr int kSecretPictureFiles = 32;
inline constexpr int kShopSparkleSlots = 10;
// Below this the panel slides out by itself; the warp opens no shop for less.
inline constexpr int32_t kShopMinimumMoney = 50;
inline constexpr float kShopPanelHiddenY = -600.0f;
inline constexpr float kShopPanelEntrySpeed = 40.0f;
inline constexpr float kShopLeaveSpeed = 4.0f;
inline constexpr float kSavePromptHidden = -30.0f;
inline constexpr float kSecretViewerParked = 500.0f;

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
extern const std::array<const char*, kSecretPictureFiles> g_secretPictures;
// One text per row: a spaced title, an empty line and the sales talk;
// "|" starts a new line.
extern const std::array<const char*, kShopRows> g_shopDescriptions;

struct ShopSparkle {
    int32_t active;
    int32_t x;
    int32_t y;
    int32_t size;
    SysTexture* picture;  // not owned
    int32_t red, green, blue;
    float alpha;
    float fadeStep;
};

// ---- Kept for the whole program. The warp's shop entry, player 1's visit
// and a resumed saved game set the panel up through ResetShopPanel.
extern int32_t g_shopSelection;  // -1 only in the demo (no row)
extern int32_t g_shopHoverRow;
extern float g_shopPanelX, g_shopPanelXSpeed;
extern float g_shopPanelY, g_shopPanelYSpeed;
extern float g_savePromptOffset;
extern int32_t g_shopLeaving;
extern float g_shopLightLevel;
extern int32_t g_secretViewerOpen;
extern float g_secretViewerSlide;
extern float g_secretViewerSlideFactor;
extern int32_t g_secretShown, g_secretLast, g_secretBeforeLast;
extern int32_t g_secretPictureIndex, g_shopPictureIndex;
extern int32_t g_secretPictureCount;  // secrets drawn at random
extern int32_t g_clearShieldsOffered;
extern uint8_t g_saveAwardLatch;
extern int32_t g_savesLeft;
extern uint8_t g_savesAvailable;
extern uint8_t g_savePromptLine;
// The blink shared with the other prompts.
extern int32_t g_blinkOn;
extern uint32_t g_blinkTime;
inline constexpr uint32_t kBlinkPeriodMs = 450;
extern std::array<ShopSparkle, kShopSparkleSlots> g_shopSparkles;
extern SysTexture* g_texShopItemPicture;
extern SysTexture* g_texSecretPicture;
extern SysTexture* g_texSecretScreen;

// ---- Reset for each game
struct ShopForGame {
    // Set whenever the shop starts to slide out (also by the game's end and
    // the return to the title); the 250-level save award needs it.
    uint8_t leftOnce = 0;
    // kShopRowsBase + the rows shown; every shop frame sets it again.
    int32_t itemRows = kShopRowsDefault;
    bool operator==(const ShopForGame&) const = default;
};
extern ShopForGame g_shopForGame;
extern uint8_t& g_shopLeftOnce;
extern int32_t& g_shopItemRows;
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
extern int32_t& g_shopStagePromotion;
extern Deadline& g_shopSaveFailedUntil;
inline constexpr uint32_t kSaveFailedNoticeMs = 4000;
inline constexpr char kSaveFailedNotice[] = "THE GAME COULD NOT BE SAVED - SEE VALKOREN.DBG";
void ResetShopForLevel();

// ---- Routines of the game above the shop, which it calls through these.
// The game defines them with its routines (game/shoplinks.cpp); tests may
// stand recorders in.
extern void (*g_shopCompleteLevelFn)();
extern void (*g_shopResumeGameFn)();
extern void (*g_shopAnnounceNewRankFn)();
extern bool (*g_shopMouseModeFn)();     // the pointer is in use
extern void (*g_shopEndMouseModeFn)();  // mouse mode off, pointer hidden
extern void (*g_shopDrawWorldBehindFn)();  // the play field under the panel
extern void (*g_shopDrawPauseRaysFn)();    // the pause's rays over the shop
// Saves the running game as profile n's; false when the file was not
// written (the save is then not charged).
extern bool (*g_shopSaveGameFn)(int profile);

// ---- Routines
// One frame of the shop: updates and draws.
void RunShopScreen();
// The profile's part of the offer (CLEAR SHIELDS), the 250-level save award
// and the saves left, for the shopping player.
void UpdateShopProfileState();
// The panel ready to come in: selection 0, panel at the top out of sight,
// falling at its entry speed, the save prompt strip tucked in.
void ResetShopPanel();
// Player 1 shops after player 0 in the duel: he has the money and a life.
bool SecondPlayerMayShop();
// Player 1's own visit, with a shop voice.
void StartSecondPlayerShopVisit();

// Rows 0 .. n - 1 are offered this frame (n = g_shopItemRows - 65), from
// kShopRowsDefault by the profile's best hit percentage, CLEAR SHIELDS and
// the demo; g_shopItemRows is set to match.
int ComputeOfferedRows();
// The shopping player has the price of row 0..21; false for any other row.
bool CanPayShopRow(int row);
// Buys row 1..21 for the shopping player: the buzzer when he cannot pay; a
// refused item (already fitted, at its limit) plays the refusal and costs
// nothing; a bought one is counted and charged. Other rows buy nothing.
void BuyShopRow(int row);

void DrawSavePrompt();
void AddShopSparkle(SysTexture* picture, int x, int y, int size, int red, int green, int blue, float alpha,
                    float fadeStep);
void DrawShopSparkles();
void ClearShopSparkles();
void CountShopPurchase();
void PlayShopRefusedSound();
void PlayShopPanelSound();
void LoadShopItemPicture(int index);
void LoadSecretPicture(int index);
void FreeShopPanel();
void FreeShopItemPicture();
void FreeSecretPicture();
void FreeSecretScreen();
