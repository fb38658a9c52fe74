/*
 * Draws the in-game heads-up display: the score line at the top for each game mode, the side
 * panels of the players, the boss's health bar, a frame counter and the floating score pop-ups.
 * The top-line functions decide which panels show and pass each one to DrawPlayerPanel. That
 * function widens the clip rectangle to the whole screen, runs the panel steps in a fixed order,
 * then restores the clip. Cached money texts, gauge values, icon frames and the blink and
 * frame-count timers live in g_hudForProgram. The money text and gauges are rebuilt only when the
 * refresh countdowns in g_panelStateForProgram reach zero. Drawing a score line also raises the
 * stored top score, so the hiscore shown is never below a score on screen.
 */
#include "game/hud.h"

#include "bonus/bonuseffects.h"
#include "bonus/meteorstorm.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "game/framedriver.h"
#include "persist/hiscores.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// State kept for the whole program; ResetHudForProgram value-initialises every field of it.
HudForProgram g_hudForProgram{};
void ResetHudForProgram() { g_hudForProgram = HudForProgram{}; }

namespace {

// The panels are centred 32 px in from each edge, and every panel step places its pictures at
// offsets around that centre.
constexpr int kRightPanelX = kScreenWidth - 32;
constexpr int kLeftPanelX = 32;
constexpr int kScreenCentreX = kScreenWidth / 2;
constexpr uint32_t kTurnsBlinkMs = 100;
constexpr int kMaxLifeIcons = 4;

// static_cast truncates toward zero, so 2.9 gives 2 and -0.5 gives 0; the file uses this
// everywhere instead of rounding.
int Trunc(float v) { return static_cast<int>(v); }

// The panel's pictures: cells of the interface sheet in the top blit queue.
void PanelCell(int x, int y, int srcX, int srcY, int w, int h)
{
    QueueTopBlitClipped(x, y, g_texInterfaceIcons, srcX, srcY, w, h);
}

// The returned length is what the callers use to align numbers, counting 12 px per big glyph.
int GroupedLength(int64_t value, char* out, size_t size) { return FormatGroupedNumber(value, out, size); }

void RaiseTopScore(int64_t score) { g_hiscoresForProgram.topScore = std::max(g_hiscoresForProgram.topScore, score); }

void DrawHiscore(int y)
{
    char text[32];
    const int len = GroupedLength(g_hiscoresForProgram.topScore, text, sizeof text);
    // Centred by half of 12 px per character, then moved right 36 px: a 6-character number starts
    // exactly at the centre, and its label sits 96 px to its left.
    DrawTextBig(text, kScreenCentreX - 6 * len + 36, y, 5);
    DrawTextBig("HISCORE", kScreenCentreX - 6 * len - 60, y, 2);
}

void DrawOnePlayerLine(int y)
{
    // The top score is raised before DrawHiscore, so a record is shown in the same frame it is
    // beaten; this score sits 12 px below the hiscore.
    RaiseTopScore(g_players[0].score);
    char text[32];
    const int len = GroupedLength(g_players[0].score, text, sizeof text);
    DrawTextBig(text, kScreenCentreX - 6 * len + 12, y + 12, 1);
    DrawTextBig("PL1", kScreenCentreX - 6 * len - 36, y + 12, 2);
    DrawHiscore(y);
}

// Both scores and the hiscore; the label colours are the caller's.
void DrawTwoPlayerLine(int label0, int label1, int score1Colour)
{
    RaiseTopScore(g_players[0].score);
    RaiseTopScore(g_players[1].score);
    char text[32];
    GroupedLength(g_players[0].score, text, sizeof text);
    DrawTextBig(text, 122, 2, 1);
    DrawTextBig("PL1", 80, 2, label0);
    DrawHiscore(2);
    // The score of PL2 ends 80 px from the right edge at 12 px per character, and its label sits
    // 42 px to the left of the score.
    const int len = GroupedLength(g_players[1].score, text, sizeof text);
    DrawTextBig(text, kScreenWidth - 12 * len - 80, 2, score1Colour);
    DrawTextBig("PL2", kScreenWidth - 12 * len - 122, 2, label1);
}

// The panel of player 1 goes on the right and the storm meter on the opposite side, so the meter
// never covers the panel that shows it.
int PanelXOf(int player) { return player == 1 ? kRightPanelX : kLeftPanelX; }
int MeterXOf(int player) { return player == 1 ? kLeftPanelX : kRightPanelX; }
void DrawPanelOf(int player) { DrawPlayerPanel(player, PanelXOf(player), MeterXOf(player)); }

// Any value other than 1 gives 0, so a stray current player still indexes a real slot.
int ValidCurrentPlayer() { return g_session.currentPlayer == 1 ? 1 : 0; }

// ---- Panel steps

void PanelMoney(const Player& p, int player, bool left)
{
    // Time trial shows no money, and the money countdown is left alone in that mode.
    if (g_session.gameMode == MODE_TIME_TRIAL) {
        return;
    }
    // Counting down first and testing for 0 after would never meet the 0
    // that asks for at once, and with two panels one of them would never
    // be refreshed.
    if (g_panelStateForProgram.moneyRefresh <= 0) {
        g_panelStateForProgram.moneyRefresh = kPanelMoneyReload;
        // The text and its width are cached for each player, so the frames between refreshes draw
        // without formatting. snprintf returns the untruncated length, so the clamp keeps the
        // width within the buffer. For example, "$1500" is 5 characters, giving 20 px, so the left
        // panel draws it at x 12.
        const int len = std::snprintf(g_hudForProgram.panelMoneyTexts[player], kPanelMoneyTextSize, "$%d", p.money);
        g_hudForProgram.panelMoneyWidths[player] = 4 * std::clamp(len, 0, static_cast<int>(kPanelMoneyTextSize) - 1);
    } else {
        g_panelStateForProgram.moneyRefresh -= 1;
    }
    const int width = g_hudForProgram.panelMoneyWidths[player];
    if (left) {
        DrawTextSmallOnTop(g_hudForProgram.panelMoneyTexts[player], 32 - width, 2, 3);
    } else {
        DrawTextSmallOnTop(g_hudForProgram.panelMoneyTexts[player], kScreenWidth - width - 32, 2, 4);
    }
}

void PanelLetters(const Player& p, int x)
{
    // The letters are held in panel order. Letter i is drawn 21 px lower than the one before,
    // starting at y 85, and takes source row 60+20*i, with its column given by the animation
    // frame.
    const int32_t held[5] = {p.hasLetterE, p.hasLetterX, p.hasLetterT, p.hasLetterR, p.hasLetterA};
    for (int i = 0; i < 5; ++i) {
        if (held[i] == 0) {
            continue;
        }
        // The clamp keeps a stray frame number from reading past the last frame column of the
        // sheet.
        const int frame = std::clamp(g_hudForProgram.iconFrames[kLetterIconFirst + i], 0, kIconFrameCount - 1);
        QueueTopBlitClipped(x - 10, 85 + 21 * i, g_texBonuses, 20 * frame, 60 + 20 * i, 20, 20);
    }
}

void PanelLives(const Player& p, int player, int x)
{
    int n = LifeCount(p);
    if (player == g_session.currentPlayer || g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        n -= 1;  // the ship in play is one of them
    }
    // At most four icons show: 6 lives with the ship in play leave 5, and 4 are drawn.
    for (int i = 0; i < std::min(n, kMaxLifeIcons); ++i) {
        PanelCell(x - 8, 22 + 10 * i, 0, 0, 16, 10);
    }
}

void PanelFreeze(Player& p, int x)
{
    // An expired freeze is switched off here, while drawing, and the bar then disappears in the
    // same call.
    if (DeadlinePassed(p.freezeUntil, g_nowMs)) {
        p.freezeUntil = kDeadlineOff;
    }
    if (!DeadlineRunning(p.freezeUntil)) {
        return;
    }
    const int64_t left = static_cast<int64_t>(p.freezeUntil) - static_cast<int64_t>(g_nowMs);
    // The bar is 43 px for ten seconds left, so 5000 ms gives 21 px. More than ten seconds makes
    // it longer than 43 px.
    const int width = static_cast<int>(43 * left / 10000);
    if (width > 0) {
        PanelCell(x - 21, 510, 0, 64, width, 15);
    }
}

void PanelMultiplier(Player& p, int player, int x)
{
    // This is a reference into the shared multiplier array. If either the x2 or the x5 deadline
    // passes, the multiplier goes back to 1, whichever bonus set it.
    int64_t& multiplier = g_scoreMultiplier[static_cast<size_t>(player)];
    for (Deadline* until : {&p.x2Until, &p.x5Until}) {
        if (DeadlinePassed(*until, g_nowMs)) {
            *until = kDeadlineOff;
            multiplier = 1;
        }
    }
    if (multiplier == 2) {
        PanelCell(x - 8, 68, 16, 0, 16, 10);
    } else if (multiplier == 5) {
        PanelCell(x - 8, 68, 32, 0, 16, 10);
    } else {
        // Any value other than 2 or 5 is forced to 1 and shows no icon.
        multiplier = 1;
    }
}

void PanelRankMarkers(const Player& p, int x)
{
    // Bit i draws a 4 px marker at y 195+6*i. Each pair of bits shares a 16 px source column, with
    // even bits from row 0 and odd bits from row 4; bit 3, for example, reads from x 64, y 4.
    const int mask = RankMarkerMask(p);
    for (int i = 0; i < 6; ++i) {
        if ((mask & (1 << i)) != 0) {
            PanelCell(x - 8, 195 + 6 * i, 48 + 16 * (i / 2), 4 * (i % 2), 16, 4);
        }
    }
}

void PanelArmour(const Player& p, int x)
{
    const int n = std::min(ArmourCount(p), kMaxArmour);
    for (int i = 0; i < n; ++i) {
        PanelCell(x - 7, 240 + 12 * i, 96, 0, 16, 11);
    }
}

// Gauge truncates and then clamps to 0..kGaugeMax. NonZero turns a zero divisor into 1, so the
// division returns the dividend instead of infinity or NaN.
int Gauge(float value) { return std::clamp(Trunc(value), 0, kGaugeMax); }
float NonZero(float divisor) { return divisor == 0.0f ? 1.0f : divisor; }

void RecomputeGauges(const Player& p, int player)
{
    int32_t* g = g_hudForProgram.panelGauges[player];
    const float topSpeed = NonZero(
        static_cast<float>(Trunc(g_session.shipSpeedMaxSteps * g_session.shipSpeedStep + g_session.shipSpeedBase)));
    g[0] = Gauge(p.speed / topSpeed * kGaugeMax);
    // For a positive count this equals 1 + trunc(bullets*kGaugeMax/50), because truncation goes
    // toward zero. If kGaugeMax were 40, 25 bullets would give 1 + 20 = 21.
    g[1] = Gauge(static_cast<float>(1 - Trunc(static_cast<float>(p.bullets) / -50.0f * kGaugeMax)));
    g[2] =
        Gauge(static_cast<float>(p.powerSeconds) / NonZero(static_cast<float>(g_session.powerSecondsMax)) * kGaugeMax);
    // Only bullet speed above 1 is measured, against the bonus maximum minus 1. A speed of 0 or
    // less gives 0, and PanelGauges skips that bar.
    g[3] = p.bulletSpeed > 0.0f
               ? Gauge((p.bulletSpeed - 1.0f) /
                       NonZero(static_cast<float>(Trunc(g_bonusForProgram.maxBulletSpeed - 1.0f))) * kGaugeMax)
               : 0;
}

void PanelGauges(const Player& p, int player, int x)
{
    // Only the player whose panel finds the countdown at zero is recomputed. When two panels show,
    // the other player keeps its cached gauges until its turn comes.
    if (g_panelStateForProgram.barsRefresh <= 0) {
        g_panelStateForProgram.barsRefresh = kPanelBarsReload;
        RecomputeGauges(p, player);
    } else {
        g_panelStateForProgram.barsRefresh -= 1;
    }
    const int32_t* g = g_hudForProgram.panelGauges[player];
    // Each bar is drawn 6 px wider than its gauge, so an empty gauge still shows a stub. The
    // fourth bar starts 2 px further left, is 8 px wider than its gauge, and is left out at 0.
    PanelCell(x - 25, 275, 45, 22, g[0] + 6, 5);
    PanelCell(x - 25, 281, 45, 28, g[1] + 6, 5);
    PanelCell(x - 25, 287, 45, 34, g[2] + 6, 5);
    if (g[3] != 0) {
        PanelCell(x - 27, 293, 43, 40, g[3] + 8, 5);
    }
}

void PanelRockets(const Player& p, int x, bool left)
{
    // With no rockets, neither the label nor the count is drawn.
    if (p.rockets <= 0) {
        return;
    }
    const int colour = left ? 3 : 4;
    DrawTextSmallOnTop("ROCKETS", left ? x - 28 : x - 24, 310, colour);
    char text[16];
    // Shown as two digits, so 7 reads "07".
    std::snprintf(text, sizeof text, "%02d", p.rockets);
    DrawTextSmallOnTop(text, x - 8, 318, colour);
}

void PanelRank(const Player& p, int x)
{
    // The insignia row comes from RankInsigniaRow; RankIconsFor adds up to three 16 px icons below
    // it.
    QueueTopBlitClipped(x - 25, 330, g_texHudRankInsignia, 0, RankInsigniaRow(p.rank), 64, 10);
    const RankIcons icons = RankIconsFor(p.rank);
    for (int i = 0; i < icons.count; ++i) {
        PanelCell(x - 24 + 16 * i, 343, icons.cellX, 160, 16, 15);
    }
}

// The memory station's medals, shown only to a one-player profile that
// scored enough at level 100; the tenth medal changes the picture of all.
void PanelMedals(const Player& p, int player, int x)
{
    // Medals show only for player 0, in one-player mode, outside the demo, and with at least one
    // medal.
    if (player != 0 || g_session.gameMode != MODE_ONE_PLAYER || DemoRunning() || p.medals <= 0) {
        return;
    }
    if (GetProfileScoreAtLevel100(g_currentProfile) <= kLevel100MedalScore) {
        return;
    }
    // The memory station gives no eleventh medal; a saved game claiming more
    // would run the column down over the gauges below, so ten at most show.
    const int shown = std::min(p.medals, kMaxMedalsDrawn);
    // Medals go two to a row, 20 px apart across and 22 px down. For example, the fifth medal (i
    // 4) is drawn at x-20, y 409.
    const int cellX = p.medals >= kMaxMedalsDrawn ? 112 : 80;
    for (int i = 0; i < shown; ++i) {
        PanelCell(x - 20 + 20 * (i % 2), 365 + 22 * (i / 2), cellX, 254, 19, 20);
    }
}

void PanelCounters(const Player& p, int x)
{
    char text[16];
    // The secrets counter and the gem counter each show only when their own flag is set, each as
    // three digits, such as "007".
    if (p.scoreAtLevel100Flag != 0) {
        std::snprintf(text, sizeof text, "%03d", p.secretsCount);
        DrawTextSmallOnTop(text, x - 12, 554, 1);
    }
    if (p.gemCounterOn != 0) {
        std::snprintf(text, sizeof text, "%03d", GemCount(p));
        DrawTextSmallOnTop(text, x - 12, 569, 2);
    }
}

void PanelLevel(const Player& p, int x, bool left)
{
    const int colour = left ? 3 : 4;
    DrawTextSmallOnTop("LEVEL", x - 20, 580, colour);
    char text[16];
    // Four digits, so level 42 reads "0042".
    std::snprintf(text, sizeof text, "%04d", p.levelShown);
    DrawTextSmallOnTop(text, x - 16, 589, colour);
}

// Off the screen the meter's slide is over; the panels past 500 show again.
void EndStormMeterSlide()
{
    // A slide as large as the meter's height puts the meter wholly above the screen, since it is
    // drawn at y -slide. A speed of 0 stops PanelStormMeter from moving it again, and a slide
    // above 500 lets the top-line functions show both panels.
    g_meteorStormForGame.meterSlide = static_cast<float>(kStormMeterHeight);
    g_meteorStormForProgram.meterSlideSpeed = 0.0f;
}

void PanelStormMeter(const Player& p, int meterX, bool left)
{
    // Once meterUntil has passed, nothing is drawn.
    if (!(g_nowMs < g_meteorStormForProgram.meterUntil)) {
        // Taken down before it slid off (a storm that ends the level) it is gone all the same, else one panel stays.
        if (g_meteorStormForProgram.meterSlidingIn == 0 && g_meteorStormForProgram.meterSlideSpeed > 0.035f) {
            EndStormMeterSlide();
        }
        return;
    }
    // The meter is drawn at y -slide, so a growing slide moves it up and off the top.
    const int slide = Trunc(g_meteorStormForGame.meterSlide);
    QueueTopBlitClipped(meterX - 32, -slide, g_texMeteorMeter, 0, 0, 64, kStormMeterHeight);
    // The marker reads the storm's own distance: no rounded copy is kept for the panel to fall out of step with.
    const float perPixel = NonZero(static_cast<float>(p.stormLength) / 455.0f);
    QueueTopBlitClipped(meterX - 32, Trunc(g_meteorStormForProgram.distance / perPixel) - slide + 67, g_texMeteorMeter,
                        0, left ? 619 : 600, 48, 18);
    // Each panel showing the meter moves it; both panels do only past 500, with the meter all but gone: per draw.
    if (g_meteorStormForProgram.meterSlideSpeed > 0.035f) {
        if (g_meteorStormForProgram.meterSlidingIn == 0) {
            g_meteorStormForGame.meterSlide += g_meteorStormForProgram.meterSlideSpeed;
            g_meteorStormForProgram.meterSlideSpeed *= 1.1f;
            // Off the screen the slide stops: sped up at every draw it would pass what an int holds within seconds.
            if (g_meteorStormForGame.meterSlide >= static_cast<float>(kStormMeterHeight)) {
                EndStormMeterSlide();
            }
        } else {
            g_meteorStormForGame.meterSlide -= g_meteorStormForProgram.meterSlideSpeed;
            g_meteorStormForProgram.meterSlideSpeed *= 0.935f;
        }
    }
}

// The glyphs of the big pop-up digits on "abcd_2.tga": source x and width.
struct BigDigit {
    int x, w;
};
// Eleven entries, indexed by the glyph numbers that PopupGlyph returns.
constexpr BigDigit kBigDigits[11] = {{326, 33}, {35, 16},  {54, 33},  {88, 32},  {121, 35}, {157, 33},
                                     {191, 32}, {224, 33}, {258, 32}, {291, 33}, {361, 7}};
constexpr int kBigDigitRowY = 45;
constexpr int kBigDigitHeight = 33;

// Digits 0..9, '.' 10; anything else keeps the glyph before it.
int PopupGlyph(char c, int previous)
{
    // The glyph starts at 0 in both callers, so a leading character that is neither a digit nor
    // '.' draws a 0.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c == '.' ? 10 : previous;
}

int PopupBand(int64_t points)
{
    // These bands choose between four colour sets of 21 cells each: under 5000 gives 1, under
    // 10000 gives 2, under 30000 gives 3, and more gives 0. For example, 7500 gives band 2.
    if (points < 5000) {
        return 1;
    }
    if (points < 10000) {
        return 2;
    }
    return points < 30000 ? 3 : 0;
}

void DrawSmallPopup(const ScorePopup& p)
{
    const int band = PopupBand(p.points);
    // The row moves down as life runs out and is clamped to rows 0..6. A life of 52 gives row 3 (y
    // 27), a life of 13 gives row 6 (y 54), and a life of 91 or more gives row 0.
    const int srcY = 9 * std::min(6, std::max(0, 7 - Trunc(p.life / 13.0f)));
    int glyph = 0;
    int d = 0;
    for (size_t i = 0; i < sizeof p.text && p.text[i] != '\0'; ++i) {
        glyph = PopupGlyph(p.text[i], glyph);
        // The first character uses cells 0..9 of its band and the rest use cells 10..19; for
        // example, band 2 with '5' as the second character gives (42+5+10)*8 = 456. The pen moves
        // 4 px after a '.', 7 px after the first character and 6 px otherwise.
        const int srcX = (band * 21 + glyph + (i == 0 ? 0 : 10)) * 8;
        QueueBlitClipped(Trunc(p.x) + d, Trunc(p.y), p.font, srcX, srcY, 8, 9);
        d += p.text[i] == '.' ? 4 : (i == 0 ? 7 : 6);
    }
}

void DrawBigPopup(const ScorePopup& p)
{
    int total = 0;
    int glyph = 0;
    // The first pass adds up each glyph's width plus a 4 px gap, so the second pass can start half
    // that total to the left of p.x and centre the number.
    for (size_t i = 0; i < sizeof p.text && p.text[i] != '\0'; ++i) {
        glyph = PopupGlyph(p.text[i], glyph);
        total += kBigDigits[glyph].w + 4;
    }
    int x = Trunc(p.x) - total / 2;
    glyph = 0;
    for (size_t i = 0; i < sizeof p.text && p.text[i] != '\0'; ++i) {
        glyph = PopupGlyph(p.text[i], glyph);
        const BigDigit& g = kBigDigits[glyph];
        QueueBlitClipped(x, Trunc(p.y), g_texSmallFont, g.x, kBigDigitRowY, g.w, kBigDigitHeight);
        x += g.w + 4;
    }
}

}  // namespace

void AnimateHudIcons()
{
    // The timer counts down once per call, and the frames advance when it goes below zero, which
    // happens every kIconFrameDelay+1 calls.
    g_hudForProgram.iconTimer -= 1;
    if (g_hudForProgram.iconTimer >= 0) {
        return;
    }
    g_hudForProgram.iconTimer = kIconFrameDelay;
    // Only slots from kLetterIconFirst upward animate, and each one wraps to 0 at kIconFrameCount.
    for (int i = kLetterIconFirst; i < kIconFrameSlots; ++i) {
        g_hudForProgram.iconFrames[i] =
            g_hudForProgram.iconFrames[i] + 1 >= kIconFrameCount ? 0 : g_hudForProgram.iconFrames[i] + 1;
    }
}

int RankInsigniaRow(int rank)
{
    // Each row is 10 px. Ranks 0-3 have their own rows, 4-13 share row 40, 14-16 use rows 50-70,
    // 17-20 share row 80, and 21 onward start at 90; for example, rank 15 gives row 60.
    rank = std::clamp(rank, 0, kRankCount - 1);
    if (rank <= 3) {
        return 10 * rank;
    }
    if (rank <= 13) {
        return 40;
    }
    if (rank <= 16) {
        return 50 + 10 * (rank - 14);
    }
    if (rank <= 20) {
        return 80;
    }
    return 90 + 10 * (rank - 21);
}

RankIcons RankIconsFor(int rank)
{
    // Ranks 5-7, 8-10, 11-13 and 18-20 each give 1 to 3 icons, from source columns 0, 16, 32 and
    // 32. Every other rank gives {0, 0}, which draws nothing.
    if (rank >= 5 && rank <= 7) {
        return {rank - 4, 0};
    }
    if (rank >= 8 && rank <= 10) {
        return {rank - 7, 16};
    }
    if (rank >= 11 && rank <= 13) {
        return {rank - 10, 32};
    }
    if (rank >= 18 && rank <= 20) {
        return {rank - 17, 32};
    }
    return {0, 0};
}

void FormatTimeTrialClock(int64_t msLeft, char* out, size_t outSize)
{
    // Whole minutes and seconds from the milliseconds themselves: a fraction
    // of a minute times 60 loses the last second to rounding (3:01 showed as
    // 3:00).
    constexpr int64_t kTenMinutes = 10 * 60000;
    // A value that is negative or over ten minutes shows as 0:00. For example, 181000 ms gives
    // "3:01".
    if (msLeft < 0 || msLeft > kTenMinutes) {
        msLeft = 0;
    }
    std::snprintf(out, outSize, "%d:%02d", static_cast<int>(msLeft / 60000), static_cast<int>(msLeft % 60000 / 1000));
}

void DrawTopLineOnePlayer()
{
    DrawOnePlayerLine(2);
    DrawPanelOf(0);
}

void DrawTopLineTwoPlayersTurns()
{
    // The blink toggles every 100 ms. While it is on, the current player's label takes colour 0;
    // otherwise, and for the other player, it takes colour 2.
    if (g_nowMs > g_hudForProgram.turnsBlinkToggleMs) {
        g_hudForProgram.turnsBlinkToggleMs = g_nowMs + kTurnsBlinkMs;
        g_hudForProgram.turnsBlink ^= 1;
    }
    const int current = ValidCurrentPlayer();
    const int flash = g_hudForProgram.turnsBlink != 0 ? 0 : 2;
    DrawTwoPlayerLine(current == 0 ? flash : 2, current == 1 ? flash : 2, 1);
    // Only the current player's panel shows during a storm, and while the meter's slide is 500 or
    // less. Once the meter has slid past 500, both panels show.
    if (g_gameState == GS_METEOR_STORM || g_meteorStormForGame.meterSlide <= 500.0f) {
        DrawPanelOf(current);
        return;
    }
    DrawPanelOf(0);
    DrawPanelOf(1);
}

void DrawTopLineTwoPlayersTogether()
{
    DrawTwoPlayerLine(2, 2, 4);
    if (g_gameState == GS_METEOR_STORM || g_gameState == GS_METEOR_STORM_END ||
        g_meteorStormForGame.meterSlide <= 500.0f) {
        // In together mode the single panel belongs to the storm player, and any value other than
        // 1 gives player 0.
        DrawPanelOf(g_session.meteorStormPlayer == 1 ? 1 : 0);
        return;
    }
    DrawPanelOf(0);
    DrawPanelOf(1);
}

void DrawTopLineTimeTrial()
{
    DrawOnePlayerLine(0);
    char text[16];
    // The difference is signed, so a time trial that has run past its end gives a negative value,
    // and the clock shows 0:00.
    FormatTimeTrialClock(static_cast<int64_t>(g_frameDriverForProgram.timeTrialEndMs) - static_cast<int64_t>(g_nowMs),
                         text, sizeof text);
    DrawDigitsBig(text, 328, 28);
    DrawPanelOf(0);
}

void DrawPlayerPanel(int player, int x, int meterX)
{
    // An out-of-range player draws nothing and leaves the clip untouched.
    if (player < 0 || player >= kPlayerSlots) {
        return;
    }
    Player& p = g_players[static_cast<size_t>(player)];
    const bool left = x < kScreenCentreX;
    // The clip is widened to the whole screen so that panels at the edges are not cut off, then
    // restored after the steps. PanelMoney and PanelGauges use shared countdowns, so the order of
    // panels decides which one refreshes.
    const ClipRect saved = g_clipRect;
    g_clipRect.left = 0;
    g_clipRect.right = kScreenWidth;

    PanelMoney(p, player, left);
    PanelLetters(p, x);
    PanelLives(p, player, x);
    PanelFreeze(p, x);
    PanelMultiplier(p, player, x);
    PanelRankMarkers(p, x);
    PanelArmour(p, x);
    PanelGauges(p, player, x);
    PanelRockets(p, x, left);
    PanelRank(p, x);
    PanelMedals(p, player, x);
    PanelCounters(p, x);
    PanelLevel(p, x, left);
    PanelStormMeter(p, meterX, left);

    g_clipRect = saved;
}

void DrawBossBar()
{
    // In together mode this sets the current player to 0 even when no boss is shown.
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        g_session.currentPlayer = 0;
    }
    if (g_aliensForProgram.bossAlienIndex < 0 || g_aliensForProgram.bossAlienIndex >= kAlienFieldSize) {
        return;
    }
    const Alien& boss = CurrentAlienField()[static_cast<size_t>(g_aliensForProgram.bossAlienIndex)];
    for (int i = 0; i < 15; ++i) {
        QueueBlitClipped(85 + 8 * i, 30, g_texInterfaceIcons, 48, 57, 8, 13);
    }
    // A boss whose hit points per layer are 0 is measured against 1. A lower health share makes
    // the bar skip more often: the range for RandInt is 2 below 10%, 10 below 20%, and 40000
    // otherwise.
    const float most = boss.hitPointsPerLayer == 0.0f ? 1.0f : boss.hitPointsPerLayer;
    const float f = boss.hitPoints / most;
    const int k = f < 0.10f ? 2 : (f < 0.20f ? 10 : 40000);
    if (RandInt(0, k) != 0) {
        // The colour of the bar changes at one third and at two thirds of its health.
        const int cellX = f < 0.33f ? 48 : (f < 0.66f ? 64 : 80);
        // Held to the frame: a boss above its maximum fills it, no more.
        const int cells = std::clamp(Trunc(f * 80.0f) / 2, 0, 40);
        for (int i = 0; i < cells; ++i) {
            QueueBlitClipped(122 + 2 * i, 32, g_texInterfaceIcons, cellX, 48, 2, 9);
        }
    }
    DrawTextSmall("BOSS", 88, 33, 1);
}

void DrawFps()
{
    g_hudForProgram.fpsFrameCount += 1;
    const uint32_t now = SysGetTicks();
    // The subtraction is unsigned, so it stays correct when the tick counter wraps. Frames are
    // counted over a window longer than a second: 61 frames in 1016 ms give 60.
    const uint32_t elapsed = now - g_hudForProgram.fpsLastMs;
    if (elapsed > 1000) {
        g_hudForProgram.fps =
            static_cast<int32_t>(static_cast<int64_t>(g_hudForProgram.fpsFrameCount) * 1000 / elapsed);
        g_hudForProgram.fpsLastMs = now;
        g_hudForProgram.fpsFrameCount = 0;
    }
    // Nothing shows until the first window has closed with a non-zero count.
    if (g_hudForProgram.fps == 0) {
        return;
    }
    g_hudForProgram.fps = std::min(g_hudForProgram.fps, kMaxFpsShown);
    char text[16];
    std::snprintf(text, sizeof text, "%d FPS", g_hudForProgram.fps);
    DrawTextBig(text, 375, 30, 0);
}

void DrawScorePopups()
{
    // Inactive pop-ups are skipped, and a big pop-up is hidden while its blink phase is 3 or more.
    for (const ScorePopup& p : g_scorePopupsForGame.popups) {
        if (p.active == 0) {
            continue;
        }
        if (p.big == 0) {
            DrawSmallPopup(p);
        } else if (p.blinkPhase < 3) {
            DrawBigPopup(p);
        }
    }
}

// The message shows for 5000 ms in a randomly chosen centre style.
void AnnounceNewRank() { ShowCentreMessage("******  NEW RANK IS NOW AVAILABLE  ******", kCentreStyleRandom, 5000); }
