/*
 * Runs the shop panel. Price, label and description tables are indexed by row, and the picture
 * table by item. Each frame, DrawShopPanel first moves the panel (SlidePanel), then draws the save
 * prompt strip and lights for logged-in profiles, the list coloured by affordability, the selected
 * item's picture and description, sparkles and status lines. The panel enters from above at the
 * entry speed set by ResetShopPanel, and StartShopLeaving sends it back up. Sparkles are a fixed
 * pool in program state, placed relative to the panel and faded per frame.
 */
#include "bonus/shop.h"

#include "bonus/secretviewer.h"
#include "bonus/shoppurchases.h"
#include "core/gamestate.h"
#include "core/pictures.h"
#include "core/ranks.h"
#include "core/saturating.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/images.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/clock.h"
#include "playfield/control.h"
#include "playfield/weapons.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>

// ---- Constant tables

const std::array<int32_t, kShopRows> g_shopPrices = {0,    50,   75,   100,   150,   200,   300,  400,
                                                     500,  600,  750,  800,   990,   1000,  1250, 1500,
                                                     2000, 3000, 5000, 15000, 30000, 500000};

// Each label repeats its row's price from g_shopPrices as text, so a price change needs both
// tables.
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

ShopForProgram g_shopForProgram{};
void ResetShopForProgram() { g_shopForProgram = ShopForProgram{}; }
SysTexture* g_texShopItemPicture = nullptr;

ShopForGame g_shopForGame{};
void ResetShopForGame() { g_shopForGame = ShopForGame{}; }

ShopForLevel g_shopForLevel{};
void ResetShopForLevel() { g_shopForLevel = ShopForLevel{}; }

namespace {

// Distance the save prompt strip moves per frame as it slides out.
constexpr float kSavePromptStep = 0.4f;

// ---- The panel's slide

void SlidePanel()
{
    // The panel sound plays on every frame the panel still sits at the right edge, and below on
    // every frame it is still at the hidden height.
    if (g_shopForProgram.panelX >= 799.0f && !g_shopForProgram.leaving) {
        PlayShopPanelSound();
    }
    // The horizontal slide loses 5% of its speed per frame but never drops below 1, so it always
    // reaches 0; for example 40 becomes 38, then 36.1. Because the speed stays positive, the max
    // keeps panelX from overshooting.
    if (g_shopForProgram.panelX > 0.0f && g_shopForProgram.panelXSpeed > 0.0f) {
        g_shopForProgram.panelX = std::max(g_shopForProgram.panelX - g_shopForProgram.panelXSpeed, 0.0f);
        g_shopForProgram.panelXSpeed = std::max(g_shopForProgram.panelXSpeed * 0.95f, 1.0f);
    }
    if (g_shopForProgram.panelY <= kShopPanelHiddenY && !g_shopForProgram.leaving) {
        PlayShopPanelSound();
    }
    // panelY is negative while hidden, so adding the speed lowers the panel. On overshoot it is
    // snapped to 0 and the speed zeroed, which ends the entry.
    if (!g_shopForProgram.leaving && g_shopForProgram.panelY < 0.0f && g_shopForProgram.panelYSpeed > 0.0f) {
        g_shopForProgram.panelY += g_shopForProgram.panelYSpeed;
        if (g_shopForProgram.panelY <= 0.0f) {
            g_shopForProgram.panelYSpeed = std::max(g_shopForProgram.panelYSpeed * 0.95f, 1.0f);
        } else {
            g_shopForProgram.panelY = 0.0f;
            g_shopForProgram.panelYSpeed = 0.0f;
        }
    }
    // When leaving, the panel moves back up with a speed growing 5% per frame and stops at the
    // hidden height.
    if (g_shopForProgram.leaving && g_shopForProgram.panelY > kShopPanelHiddenY) {
        g_shopForProgram.panelY = std::max(g_shopForProgram.panelY - g_shopForProgram.panelYSpeed, kShopPanelHiddenY);
        g_shopForProgram.panelYSpeed *= 1.05f;
    }
    // The save prompt strip only slides out once the panel is fully in, and only while saves
    // remain.
    if (g_shopForProgram.panelY == 0.0f && g_shopForProgram.savesLeft > 0 && ShopSavingOffered()) {
        // Steps of 0.4 do not add up to 30 exactly in floats: within half a
        // step of the end the strip is out, on its 75th frame.
        g_shopForProgram.savePromptOffset += kSavePromptStep;
        if (g_shopForProgram.savePromptOffset > -kSavePromptStep / 2.0f) {
            g_shopForProgram.savePromptOffset = 0.0f;
        }
    }
}

// ---- Drawing

void DrawPromptStripAndLights()
{
    const int px = static_cast<int>(g_shopForProgram.panelX);
    const int stripY = static_cast<int>(g_shopForProgram.savePromptOffset + g_shopForProgram.panelY);
    // The strip is cut from the panel texture at row 523, 22 pixels high, and follows the prompt
    // offset below the panel.
    QueueBlitClipped(px, stripY + 523, g_texShopPanel, 0, 523, 800 - px, 22);
    // About a 4% chance per frame of a new random light level 0..15, only once the strip is fully
    // out.
    if (RandInt(0, 100) < 4 && g_shopForProgram.savePromptOffset >= 0.0f) {
        g_shopForProgram.lightLevel = static_cast<float>(RandInt(0, 15));
    }
    const int level = static_cast<int>(g_shopForProgram.lightLevel);
    if (level > 0) {
        // Ten lamp pairs mirror outward from x 117 and x 421. Lamp i shows frame max(level - i,
        // 0): level 5 lights lamps 0..4 with frames 5, 4, 3, 2, 1 and leaves the rest at frame 0.
        for (int i = 0; i < 10; ++i) {
            const int piece = std::max(level - i, 0);
            QueueBlitClipped(px + 117 + 16 * i, stripY + 526, g_texShopPanel, 16 * piece + 117, 546, 16, 18);
            QueueBlitClipped(px + 421 - 16 * i, stripY + 526, g_texShopPanel, 16 * piece + 117, 546, 16, 18);
        }
    }
    // The level drops 0.7 per frame, so a flash of 15 dies out after about 22 frames.
    g_shopForProgram.lightLevel = std::max(g_shopForProgram.lightLevel - 0.7f, 0.0f);
}

void DrawList(int n)
{
    const Player& p = ShopPlayer();
    // Rows are drawn upward from y 490, kShopListHeight / n apart, so row 0 (exit) sits at the
    // bottom.
    const float step = kShopListHeight / static_cast<float>(n);
    float y = 490.0f;
    for (int row = 0; row < n; ++row) {
        // Colour 8 for rows the player can afford and 7 otherwise. The selected row overrides both
        // with 9.
        int colour = p.money >= g_shopPrices[static_cast<size_t>(row)] ? 8 : 7;
        if (row == g_shopForProgram.selection) {
            colour = 9;
        }
        DrawTextBig(g_shopItemLabels[row], static_cast<int>(g_shopForProgram.panelX) + kShopListLeft,
                    static_cast<int>(y) + static_cast<int>(g_shopForProgram.panelY), colour);
        y -= step;
    }
}

void TrySparkle(int chance, int x, int y, int red, int green, float fadeStep)
{
    // A sparkle appears only when the random draw lands on 2, so a larger chance value makes
    // sparkles rarer.
    if (RandInt(0, chance) == 2) {
        AddShopSparkle(g_texFlares[9], x, y, 20, red, green, 0, 300.0f, fadeStep);
    }
}

void AddPanelSparkles()
{
    constexpr int kRed[4][2] = {{378, 262}, {349, 118}, {481, 108}, {674, 86}};
    constexpr int kGreen[4][2] = {{399, 262}, {349, 137}, {504, 108}, {697, 86}};
    // Red spots are tried twice as often but fade 40 per frame. Green ones fade 10 per frame, so
    // from alpha 300 they last about 30 frames against 8.
    for (const auto& at : kRed) {
        TrySparkle(50, at[0], at[1], 255, 0, 40.0f);
    }
    for (const auto& at : kGreen) {
        TrySparkle(100, at[0], at[1], 0, 255, 10.0f);
    }
}

void DrawStatusLines()
{
    Player& p = ShopPlayer();
    const int px = static_cast<int>(g_shopForProgram.panelX);
    const int py = static_cast<int>(g_shopForProgram.panelY);
    char line[96];
    // Only weapons in the single shot to WAR.I.PLASMA range have a shop text.
    if (p.weapon >= WEAPON_SINGLE_SHOT && p.weapon <= WEAPON_WAR_I_PLASMA) {
        DrawTextSmallProportional(kWeaponShopTexts[p.weapon], px + 116, py + 475, 1);
    }
    if (p.superAutoFire) {
        DrawTextSmallProportional("SUPER AUTOFIRE ON", px + 296, py + 475, 1);
    } else if (p.autoFire) {
        DrawTextSmallProportional("AUTOFIRE ON", px + 296, py + 475, 1);
    }
    char grouped[40];
    // Level 0 shows 0 instead of dividing by it.
    FormatGroupedNumber(p.level != 0 ? p.score / p.level : 0, grouped, sizeof grouped);
    std::snprintf(line, sizeof line, "SCORE PER LEVEL : %s", grouped);
    DrawTextSmallProportional(line, px + 116, py + 483, 1);
    if (p.shotsFired > 0) {
        std::snprintf(line, sizeof line, "HIT PERCENTAGE : %d %%", HitPercent(p.hits, p.shotsFired));
    } else {
        std::snprintf(line, sizeof line, "HIT PERCENTAGE : 0");
    }
    DrawTextSmallProportional(line, px + 296, py + 483, 1);
    StampShopTime();
    DateRecord played{};
    // Play time is shop time minus paused time minus game start, clamped at 0 and shown as hours,
    // minutes and seconds of a date record.
    SysFileTimeToDate(std::max<int64_t>(g_timestampsForProgram.shopTime - g_timestampsForGame.pausedPlayTime -
                                            g_timestampsForProgram.gameStartTime,
                                        0),
                      &played);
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
    // Drawing also records the highest rank of the game, on every frame the status lines are
    // drawn.
    p.highestRank = std::max(p.highestRank, p.rank);
    std::snprintf(line, sizeof line, "THIS GAME HIGHEST RANK : %s", RankTitle(p.highestRank));
    DrawTextSmallProportional(line, px + 116, rankY, 1);
    // In two-players-together mode the money line carries a PL1 or PL2 prefix and starts 10 pixels
    // further left.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        std::snprintf(line, sizeof line, "PL%1d:%8d$", ShopPlayerIndex() + 1, static_cast<int>(p.money));
        DrawTextBig(line, px + 535, py + 50, 9);
    } else {
        std::snprintf(line, sizeof line, "%8d$", static_cast<int>(p.money));
        DrawTextBig(line, px + 545, py + 50, 9);
    }
}

}  // namespace

// ---- Routines

int ShopPlayerIndex() { return g_session.shopPlayer == 1 ? 1 : 0; }
// Only shopPlayer 1 selects the second player; any other value selects the first.
Player& ShopPlayer() { return g_players[static_cast<size_t>(ShopPlayerIndex())]; }
int64_t ShopScoreMultiplier() { return g_scoreMultiplier[static_cast<size_t>(ShopPlayerIndex())]; }

bool ShopProfileLoggedIn() { return IsProfileIndex(g_currentProfile); }
// A profile game needs a logged-in profile, one-player mode and no autoplay. Saving is offered in
// exactly the same cases.
bool ShopProfileGame() { return ShopProfileLoggedIn() && g_session.gameMode == MODE_ONE_PLAYER && !g_autoplay; }
bool ShopSavingOffered() { return ShopProfileGame(); }

void MarkShopSecretFound(Player& p, int pos)
{
    // pos counts from 1, while secretsFound is indexed from 0.
    p.secretsFound[static_cast<size_t>(pos - 1)] = 1;
    MarkProfileSecretFound(g_currentProfile, pos);
}

bool ShopRowOffered(int row, int n) { return row >= 0 && row < n; }

void ClampShopSelection(int n)
{
    // Autoplay may hold selection -1; otherwise the selection stays within 0..n-1.
    const int lowest = g_autoplay ? -1 : 0;
    g_shopForProgram.selection = std::clamp(g_shopForProgram.selection, lowest, n - 1);
}

void StartShopLeaving()
{
    // Records that the shop was left this game. Zeroing the X speed stops any horizontal slide, so
    // only the upward exit runs.
    g_shopForGame.leftOnce = 1;
    g_shopForProgram.leaving = 1;
    g_shopForProgram.panelXSpeed = 0.0f;
    g_shopForProgram.panelYSpeed = kShopLeaveSpeed;
    PlayShopPanelSound();
}

void DrawShopPanel(int n)
{
    // The panel moves before anything is drawn, so every part uses this frame's position.
    SlidePanel();
    const bool prompt = ShopSavingOffered();
    if (ShopProfileLoggedIn()) {
        if (prompt) {
            // The prompt is drawn here, under the panel, so it is covered while its strip is still
            // sliding out. It is drawn again on top once the offset reaches 0.
            DrawSavePrompt();
        }
        DrawPromptStripAndLights();
    }
    const int px = static_cast<int>(g_shopForProgram.panelX);
    const int py = static_cast<int>(g_shopForProgram.panelY);
    QueueBlitClipped(px, py, g_texShopPanel, 0, 0, 800 - px, 522);
    DrawList(n);
    // The picture and description show only for an offered row the player can pay for. The exit
    // row shows no picture.
    const bool selectable = ShopRowOffered(g_shopForProgram.selection, n) && CanPayShopRow(g_shopForProgram.selection);
    if (selectable && g_shopForProgram.selection != SHOP_EXIT && g_texShopItemPicture) {
        QueueBlitClipped(px + 75, py + 33, g_texShopItemPicture, 0, 0, 264, 198);
    }
    // Sparkles are added and the queues flushed only while the secret viewer is parked.
    if (SecretViewerParked()) {
        AddPanelSparkles();
        FlushShopQueues();
    }
    if (selectable) {
        DrawTextSmallProportional(g_shopDescriptions[static_cast<size_t>(g_shopForProgram.selection)], px + 108,
                                  py + 285, 0);
    }
    DrawStatusLines();
    if (prompt && g_shopForProgram.savePromptOffset >= 0.0f) {
        DrawSavePrompt();
    }
}

void FlushShopQueues()
{
    // The flush order sets the layering. Sparkles are queued into the rotated queue, so they land
    // above the blit, scaled and tinted layers.
    FlushTopBlitQueue();
    DrawShopSparkles();
    FlushBlitQueue();
    FlushScaledQueue();
    FlushTintedQueue();
    FlushRotatedQueue();
    FlushSmoothTintedQueue();
    FlushOverlayQueue();
}

void ResetShopPanel()
{
    // The panel starts at X 0 with no horizontal speed, hidden above the screen at the entry
    // speed, with the save prompt strip hidden.
    g_shopForProgram.selection = 0;
    g_shopForProgram.panelX = 0.0f;
    g_shopForProgram.panelXSpeed = 0.0f;
    g_shopForProgram.panelY = kShopPanelHiddenY;
    g_shopForProgram.panelYSpeed = kShopPanelEntrySpeed;
    g_shopForProgram.savePromptOffset = kSavePromptHidden;
}

void DrawSavePrompt()
{
    const int promptX = static_cast<int>(g_shopForProgram.panelX) + 130;
    const int promptY = static_cast<int>(g_shopForProgram.savePromptOffset + g_shopForProgram.panelY) + 534;
    // While the save-failed deadline runs, its notice replaces the prompt.
    if (DeadlineRunning(g_shopForLevel.saveFailedUntil) && !DeadlinePassed(g_shopForLevel.saveFailedUntil, g_nowMs)) {
        DrawTextSmallProportional(kSaveFailedNotice, promptX, promptY, 2);
        return;
    }
    // The prompt is on for four blink periods and off for one. Each time it turns on, it
    // alternates between the F1 and F2 lines.
    const uint32_t span = g_shopForProgram.blinkOn ? 4 * kBlinkPeriodMs : kBlinkPeriodMs;
    if (g_nowMs - g_shopForProgram.blinkTime > span) {
        g_shopForProgram.blinkOn = g_shopForProgram.blinkOn ? 0 : 1;
        g_shopForProgram.blinkTime = g_nowMs;
        if (g_shopForProgram.blinkOn) {
            g_shopForProgram.savePromptLine = g_shopForProgram.savePromptLine ? 0 : 1;
        }
    }
    if (!g_shopForProgram.blinkOn) {
        return;
    }
    char line[96];
    // "DESKTOP" keeps the width of the old word, so the two lines align.
    std::snprintf(line, sizeof line,
                  g_shopForProgram.savePromptLine ? "PRESS F2 TO SAVE GAME AND EXIT TO MENUSCREEN   %d SAVES LEFT"
                                                  : "PRESS F1 TO SAVE GAME AND EXIT TO DESKTOP      %d SAVES LEFT",
                  static_cast<int>(g_shopForProgram.savesLeft));
    DrawTextSmallProportional(line, promptX, promptY, 1);
}

void AddShopSparkle(SysTexture* picture, int x, int y, int size, int red, int green, int blue, float alpha,
                    float fadeStep)
{
    // The first free slot takes the sparkle. When every slot is active, the new sparkle is
    // dropped.
    for (ShopSparkle& s : g_shopForProgram.sparkles) {
        if (!s.active) {
            s = ShopSparkle{1, x, y, size, picture, red, green, blue, alpha, fadeStep};
            return;
        }
    }
}

void DrawShopSparkles()
{
    for (ShopSparkle& s : g_shopForProgram.sparkles) {
        if (!s.active) {
            continue;
        }
        // Sparkles are placed relative to the panel, so they move with it while it slides.
        const float cx = static_cast<float>(s.x) + g_shopForProgram.panelX;
        const float cy = static_cast<float>(s.y) + g_shopForProgram.panelY;
        const float half = static_cast<float>(s.size) / 2.0f;
        // Alpha starts above 255 and is clamped, so a red sparkle from 300 stays fully bright for
        // two frames before it visibly fades.
        const int alpha = std::clamp(static_cast<int>(s.alpha), 0, 255);
        QueueRotated(s.picture, cx - half, cy - half, cx + half, cy + half, static_cast<uint8_t>(s.red),
                     static_cast<uint8_t>(s.green), static_cast<uint8_t>(s.blue), static_cast<uint8_t>(alpha), 1.0f);
        s.alpha -= s.fadeStep;
        // A sparkle is freed once its alpha falls below 0.
        if (s.alpha < 0.0f) {
            s.active = 0;
        }
    }
}

void ClearShopSparkles() { g_shopForProgram.sparkles = {}; }

void PlayShopPanelSound()
{
    const EffectRate& slide = kEffectRates[RATE_SHOP_PANEL];
    PlaySample(g_effectSamples[slide.sample], slide.lowHz, 200, 0.0f);
}

void PlayShopRolloverSound() { PlaySample(g_effectSamples[SFX_ROLLOVER], -1, 155, 0.0f); }

void FreeShopPicture(SysTexture*& texture)
{
    // The reference is nulled after release, so freeing twice does nothing.
    if (texture) {
        SysFreeTexturePixels(texture);
        SysReleaseTexture(texture);
        texture = nullptr;
    }
}

// Releasing a picture already takes it out of the queues, so the texts
// queued this frame stay.
void LoadShopItemPicture(int index)
{
    // An out-of-range index keeps the current item picture.
    if (index < 0 || index >= kShopItemPictureCount) {
        return;
    }
    FreeShopPicture(g_texShopItemPicture);
    g_texShopItemPicture = LoadImageBlended(g_shopItemPictures[static_cast<size_t>(index)]);
}

void FreeShopPanel()
{
    FreeShopPicture(g_texShopPanel);
    // The draw queues are reset once the panel texture is freed.
    ResetDrawQueues();
}

void FreeShopItemPicture()
{
    FreeShopPicture(g_texShopItemPicture);
    // The draw queues are reset once the item picture is freed.
    ResetDrawQueues();
}
