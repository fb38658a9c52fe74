/*
 * Draws the pages shown at a game's end, one call per frame each: the bonus tally, the zooming
 * game-over rings, the duel result and a bare backdrop. The bonus page draws one or two tally
 * blocks from the tally entries and player records. It advances the count by calling StepTally
 * once every stepMs. While the count runs it keeps gameOverPageStart stamped at the current time.
 * Tally lines are fixed-width TallyRow strings of 52 characters: the label at the left and text
 * right-aligned to chosen columns by PlaceEndingAt. The game-over voice flag in
 * g_endScreensForGame makes the rings page speak once per game, until ResetEndScreensForGame
 * clears it.
 */
#include "frontend/endscreens.h"

#include "bonus/shop.h"
#include "core/bursts.h"
#include "core/gamestate.h"
#include "core/ranks.h"
#include "core/session.h"
#include "engine/backdrop.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/iconrow.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "frontend/titlescreen.h"
#include "game/tally.h"
#include "platform/texture.h"
#include "platform/window.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Per-game state; ResetEndScreensForGame sets it back to its defaults, clearing the voice flag.
EndScreensForGame g_endScreensForGame;

void ResetEndScreensForGame() { g_endScreensForGame = EndScreensForGame{}; }

namespace {

// Tips for this game on Linux: the player's own music comes from an m3u play
// list in the user folder, and the renderer is chosen among SDL's.
constexpr std::array<EndTip, kEndTipCount + 1> kEndTips = {{
    {"", ""},
    {"CREATE A PROFILE TO RECORD YOUR PROGRESS", "AND UNLOCK NEW FEATURES IN THE GAME!"},
    {"USE THE GRAPHICS BUFFER SYSTEM TO LOAD LEVEL", "DATA TO MEMORY AND GET A SMOOTHER GAME!"},
    {"REMEMBER TO RESTART THE GAME AFTER CHANGING", "MAJOR SETTINGS LIKE LEVEL BUFFERING!"},
    {"YOU CAN SAVE THE GAME AT THE SHOP", ""},
    {"PUT A PLAYLIST.M3U IN YOUR VALKOREN FOLDER TO USE", "YOUR OWN FAVORITE MUSIC, REMEMBER TO PRESS M!"},
    {"PRESS M KEY TO TOGGLE BETWEEN MOD MUSIC, MP3 MUSIC", "AND YOUR OWN M3U PLAYLIST IN THE VALKOREN FOLDER"},
    {"REMEMBER TO PLAY THE TIME TRIAL GAME TOO! ", "IT WILL HELP YOU UNLOCK STUFF IN YOUR PROFILE!"},
    {"YOU CAN CONFIGURE THE KEYS AND INPUT DEVICE TO", "USE ON THE INPUT CONFIG SCREEN, PRESS F9 ON MENUS"},
    {"LEARNING GAME SECRETS WILL HELP", "YOU GET MUCH FURTHER IN THE GAME"},
    {"MORE BULLETS...   MORE BULLETS...   MORE BULLETS!!", ""},
    {"PRESS F7 TO SAVE A SCREENSHOT OF THE GAME", ""},
    {"USING OPENGL MAY MAKE THE GAME GRAPHICS MOVE", "MUCH SMOOTHER ON SOME GRAPHICS CARDS!!"},
    {"IF THE GAME IS SLOW, TRY TURNING OFF GRAPHICS EFFECTS", "NUMBER OF STARS, BACKGROUNDS AND CHANGE SCREEN MODE"},
    {"SPEED...   MORE SPEED...   AND EVEN MORE SPEED!!", ""},
    {"FLARE STARS ARE FASTER THAN POINT STARS IF LOTS USED!!", ""},
    {"THE OPENGL OR VULKAN RENDERER MAY RUN SMOOTHER ON YOUR SYSTEM", ""},
    // Two lines: as one its 68 big-font characters take 816 pixels, wider than the screen.
    {"TURNING BACKGROUNDS OFF AND OPTIONS DOWN", "IS A TACTIC THE PROS USE..."},
    {"USE TAB KEY TO SHOW AND HIDE PROFILE WINDOW WHEN PLAYING", ""},
}};

// Colours of the big font.
constexpr int kTitleColour = 2;
constexpr int kHeadingColour = 0;
constexpr int kLabelColour = 6;
constexpr int kValueColour = 0;
constexpr int kRuleColour = 1;
constexpr int kTipHeadingColour = 0;
constexpr int kTipColour = 5;
constexpr int kPlayerOneColour = 1;
constexpr int kPlayerTwoColour = 4;
constexpr int kDrawColour = 2;

// The page's layout, in pixels.
constexpr int kTitleY = 10;
constexpr int kAfterTitleGap = 20;
constexpr int kFirstHeadingY = 50;
constexpr int kSecondHeadingGap = 35;
constexpr int kHeadingGap = 5;
constexpr int kOnePlayerBlockY = 150;
constexpr int kRowGap = 10;
constexpr int kTipHeadingY = 530;
constexpr int kTipFirstLineY = 550;
constexpr int kTipSecondLineY = 565;
constexpr int kRingsNextLineGap = 20;
constexpr int kWinnerY = 300;

// Where the rows put their parts (1-based columns of the last character).
constexpr int kRankTitleEnd = 36;
constexpr int kEqualsEnd = 38;
constexpr int kStarShift = 2;
// The star icons beside the rank title: x of the first for 1, 2, 3 stars.
constexpr int kStarIconX = 512;
constexpr int kStarIconStep = 19;
constexpr int kStarIconRaise = 4;

// The zoom of the game-over pictures.
constexpr float kSkullGrowth = 0.04f;
constexpr float kSkullVoiceSize = 600.0f;
constexpr float kSkullGoneSize = 1000.0f;
constexpr float kBannerGrowth = 0.074f;
constexpr float kBannerFullSize = 350.0f;
constexpr float kBannerHeightRatio = 0.25f;
constexpr int kGameOverVoiceGapMs = 50;

// The duel's fireworks: 3 in 100 frames.
constexpr int kFireworkChance = 3;

// Both rules are as wide as a tally row, so when drawn centred they line up column for column with
// the rows around them. The static_assert below keeps them that way.
constexpr char kBonusRule[] = "-------------------              -------------------";
constexpr char kSumRule[] = "----------------------------------------------------";
static_assert(sizeof kBonusRule == kTallyRowChars + 1 && sizeof kSumRule == kTallyRowChars + 1);

// 52 spaces and a terminator, so text placed anywhere in it leaves the rest blank and the row's
// drawn width never changes.
TallyRow BlankRow()
{
    TallyRow row;
    row.fill(' ');
    row[kTallyRowChars] = '\0';
    return row;
}

// Writes text into the row so that its last character lands on column `end`
// (1-based); whatever would fall left of the row is cut off, so the row keeps
// its width however long the text.
void PlaceEndingAt(TallyRow& row, const char* text, int end)
{
    // Example: "=" with end 38 has length 1 and lands at 0-based column 37, the 38th column. A
    // 5-character value ending at 52 fills 0-based columns 47 to 51.
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < length; ++i) {
        const int column = end - length + i;  // 0-based
        if (column >= 0 && column < kTallyRowChars) {
            row[static_cast<size_t>(column)] = text[i];
        }
    }
}

// The label starts at column 1, cut to 52 characters. The rest stays blank so a value row drawn
// over the same line shows through on the right.
TallyRow LabelRow(const char* label)
{
    TallyRow row = BlankRow();
    const size_t length = std::min(std::strlen(label), static_cast<size_t>(kTallyRowChars));
    std::memcpy(row.data(), label, length);
    return row;
}

void PlaceGroupedValue(TallyRow& row, int64_t value)
{
    char digits[32];
    // The grouped digits end on the row's last column, so every value in a block is right-aligned
    // on the same edge.
    FormatGroupedNumber(value, digits, sizeof digits);
    PlaceEndingAt(row, digits, kTallyRowChars);
}

// The rank's title as the rank row shows it: without its stars (they are
// drawn as icons) and without the planet ranks' " RANK".
void RankRowTitle(int rank, char* out, size_t outSize)
{
    // snprintf truncates a title longer than the buffer and always terminates it.
    const RankInfo& info = RankEntry(rank);
    std::snprintf(out, outSize, "%s", info.title);
    char* cut = nullptr;
    // For a starred rank, the title is cut at the space before its first digit 1 to 9 that follows
    // a space. A title ending " 3" therefore loses those two characters. A digit at the very start
    // is never taken.
    if (info.starCount > 0) {
        for (char* p = out; *p != '\0'; ++p) {
            if (*p >= '1' && *p <= '9' && p > out && p[-1] == ' ') {
                cut = p - 1;
                break;
            }
        }
    } else if (info.planetRow >= 0) {
        const size_t length = std::strlen(out);
        constexpr char kSuffix[] = " RANK";
        constexpr size_t kSuffixLength = sizeof kSuffix - 1;
        if (length >= kSuffixLength && std::strcmp(out + length - kSuffixLength, kSuffix) == 0) {
            cut = out + length - kSuffixLength;
        }
    }
    if (cut != nullptr) {
        *cut = '\0';
    }
}

// Clears to opaque black, then draws the scrolling background, the stars if a star routine is set,
// and any live fireworks, in that order.
void DrawBackdrop()
{
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    DrawScrollingBackground();
    if (g_drawStarsFn != nullptr) {
        g_drawStarsFn();
    }
    if (g_debrisForProgram.fireworksLive) {
        DrawFireworks();
    }
}

// One row: the label below the last text, its value on the same line.
void DrawRow(const char* label, const TallyRow& value, int valueColour)
{
    // The label row and the value row are both full-width and centred. The value is drawn at
    // lastLineY, the line the label just used, so its columns fall on the same line beside the
    // label.
    DrawTextBig(LabelRow(label).data(), TEXT_CENTRE, TEXT_NEXT_LINE, kLabelColour);
    DrawTextBig(value.data(), TEXT_CENTRE, g_textForProgram.lastLineY, valueColour);
    g_textForProgram.nextLineY += kRowGap;
}

void DrawTallyBlock(int slot)
{
    // slot is 0 or 1 and indexes both the tally entries and the players without a bounds check.
    const TallyEntry& t = g_tallyForProgram.entries[static_cast<size_t>(slot)];
    const Player& p = g_players[static_cast<size_t>(slot)];
    char left[48];

    // The heading sits centred in the gap of its rule.
    DrawTextBig("BONUS POINTS", TEXT_CENTRE, TEXT_NEXT_LINE, kLabelColour);
    DrawTextBig(kBonusRule, TEXT_CENTRE, g_textForProgram.lastLineY, kRuleColour);
    g_textForProgram.nextLineY += kRowGap;

    // The multiplier column shows cash as whole credits, cashPoints divided by
    // kCashPointsPerCredit. The value column shows the full cashPoints.
    std::snprintf(left, sizeof left, "%5lld X 100 =", static_cast<long long>(t.cashPoints / kCashPointsPerCredit));
    DrawRow("CASH LEFT", FormatTallyValueRow(left, t.cashPoints), kValueColour);

    int stars = 0;
    DrawRow("RANK BONUS", FormatRankLine(p.rank, t.rankPoints, &stars), kValueColour);
    // Stars are drawn as icons ending near a fixed x. Example: with 2 stars the first icon is at
    // 512 - 19 = 493, with 3 at 474. This matches the title being shifted 2 columns left per star.
    if (stars > 0) {
        const RankInfo& info = RankEntry(p.rank);
        DrawIconRow(kStarIconX - kStarIconStep * (stars - 1), g_textForProgram.lastLineY - kStarIconRaise,
                    info.starIcon, stars);
    }

    std::snprintf(left, sizeof left, "%3lld X 100.000 =", static_cast<long long>(t.perfectsCounted));
    DrawRow("PERFECTS", FormatTallyValueRow(left, t.perfectPoints), kValueColour);

    std::snprintf(left, sizeof left, "%3d X 1000 =", t.hitShown);
    DrawRow("HIT PERCENTAGE", FormatTallyValueRow(left, t.hitPoints), kValueColour);

    DrawTextBig(kSumRule, TEXT_CENTRE, TEXT_NEXT_LINE, kRuleColour);
    g_textForProgram.nextLineY += kRowGap;

    DrawRow("SUM BONUS POINTS", FormatTallyValueRow("=", t.totalPoints), kValueColour);
    // The total adds the summed bonus to the player's score without storing it.
    DrawRow("TOTAL SCORE", FormatTallyValueRow("=", t.totalPoints + p.score), kValueColour);
}

int TallyPlayerCount()
{
    // Any other mode gives 0, which draws no block and stops the tally from being stepped.
    switch (g_session.gameMode) {
        case MODE_ONE_PLAYER:
        case MODE_TIME_TRIAL:
            return 1;
        case MODE_TWO_PLAYERS_TURNS:
        case MODE_TWO_PLAYERS_TOGETHER:
            return 2;
        default:
            return 0;
    }
}

void DrawTip()
{
    // An index outside 1 to 18 skips the heading too, not just the tip's lines.
    if (g_tallyForProgram.endTipIndex < 1 || g_tallyForProgram.endTipIndex > kEndTipCount) {
        return;
    }
    const EndTip& tip = EndTipText(g_tallyForProgram.endTipIndex);
    DrawTextBig("A TIP FROM OUTER SPACE", TEXT_CENTRE, kTipHeadingY, kTipHeadingColour);
    DrawTextBig(tip.first, TEXT_CENTRE, kTipFirstLineY, kTipColour);
    DrawTextBig(tip.second, TEXT_CENTRE, kTipSecondLineY, kTipColour);
}

// Alpha is clamped to 0 to 255 because the banner's fade subtracts game speed each frame and can
// go below zero.
uint8_t AlphaByte(float alpha) { return static_cast<uint8_t>(std::clamp(static_cast<int>(alpha), 0, 255)); }

void QueueBurst(const BurstSprite& s, float rx, float ry)
{
    // The picture is queued unrotated, as a quad centred on the sprite with half-width rx and
    // half-height ry.
    QueueRotated(s.picture, s.x - rx, s.y - ry, s.x + rx, s.y + ry, static_cast<uint8_t>(s.red),
                 static_cast<uint8_t>(s.green), static_cast<uint8_t>(s.blue), AlphaByte(s.alpha), 0.0f);
}

}  // namespace

// Any n outside 1 to 18 falls back to entry 0, the empty tip.
const EndTip& EndTipText(int n) { return kEndTips[n >= 1 && n <= kEndTipCount ? static_cast<size_t>(n) : 0]; }

TallyRow FormatTallyValueRow(const char* left, int64_t value)
{
    TallyRow row = BlankRow();
    PlaceEndingAt(row, left, kEqualsEnd);
    PlaceGroupedValue(row, value);
    return row;
}

TallyRow FormatRankLine(int rank, int64_t points, int* stars)
{
    const RankInfo& info = RankEntry(rank);
    // More than 3 stars counts as 3, so the title never shifts more than 6 columns.
    const int count = std::clamp<int>(info.starCount, 0, 3);
    char title[kRankTitleSlot];
    RankRowTitle(rank, title, sizeof title);
    TallyRow row = BlankRow();
    // Example: with 2 stars the title ends at column 36 - 4 = 32, leaving room for the icons
    // before the "=" at column 38.
    PlaceEndingAt(row, title, kRankTitleEnd - kStarShift * count);
    PlaceEndingAt(row, "=", kEqualsEnd);
    PlaceGroupedValue(row, points);
    if (stars != nullptr) {
        *stars = count;
    }
    return row;
}

void RunGameBonusesScreen()
{
    DrawBackdrop();
    DrawTextBig("GAME BONUSES", TEXT_CENTRE, kTitleY, kTitleColour);
    g_textForProgram.nextLineY += kAfterTitleGap;

    const int players = TallyPlayerCount();
    if (players == 2) {
        DrawTextBig("PLAYER 1", TEXT_CENTRE, kFirstHeadingY, kHeadingColour);
        g_textForProgram.nextLineY += kHeadingGap;
        DrawTallyBlock(0);
        DrawTextBig("PLAYER 2", TEXT_CENTRE, g_textForProgram.nextLineY + kSecondHeadingGap, kHeadingColour);
        g_textForProgram.nextLineY += kHeadingGap;
        DrawTallyBlock(1);
    } else if (players == 1) {
        g_textForProgram.nextLineY = kOnePlayerBlockY;
        DrawTallyBlock(0);
    }

    // The unsigned subtraction still gives the elapsed time when g_nowMs wraps past stepAt.
    // StepTally's result decides whether counting goes on.
    if (players > 0 &&
        g_nowMs - static_cast<uint32_t>(g_tallyForProgram.stepAt) > static_cast<uint32_t>(g_tallyForProgram.stepMs)) {
        g_tallyForProgram.stepAt = static_cast<int32_t>(g_nowMs);
        g_tallyForProgram.counting = StepTally(players) ? 1 : 0;
    }

    DrawTip();

    // While counting, the page start is restamped every frame, so any timing measured from it
    // starts only when the count ends.
    if (g_tallyForProgram.counting != 0) {
        g_tallyForProgram.gameOverPageStart = static_cast<int32_t>(g_nowMs);  // the page waits for the count
    }

    // This toggles the shop's shared blink flag once per kBlinkPeriodMs.
    if (g_nowMs - g_shopForProgram.blinkTime > kBlinkPeriodMs) {
        g_shopForProgram.blinkOn = g_shopForProgram.blinkOn ? 0 : 1;
        g_shopForProgram.blinkTime = g_nowMs;
    }
}

void DrawZoomRings()
{
    BurstSprite& skull = g_burstsForProgram.sprites[0];
    if (skull.active) {
        // The half-size is at least 1 pixel, so a tiny or zero size still queues a visible quad.
        const float r = std::max(1.0f, skull.size);
        // The voice is queued on the first frame the skull passes 600, and never again until the
        // per-game flag is reset.
        if (r > kSkullVoiceSize && !g_endScreensForGame.gameOverVoiceSaid) {
            QueueSpeech(g_voiceSamples[VOICE_GAMEOVER], kGameOverVoiceGapMs, 0);
            g_endScreensForGame.gameOverVoiceSaid = 1;
        }
        if (r > kSkullGoneSize) {
            skull.active = 0;  // drawn this frame still
        }
        QueueBurst(skull, r, r);
    }
    // This grows by 4% per frame at game speed 1, scaled by game speed. It keeps growing after the
    // skull is switched off.
    skull.size *= 1.0f + kSkullGrowth * g_gameSpeed;

    BurstSprite& banner = g_burstsForProgram.sprites[1];
    if (banner.active) {
        const float rx = std::max(1.0f, banner.size);
        // The banner is four times as wide as it is high. Example: at size 350 it is a 700 by 175
        // quad.
        const float ry = std::max(1.0f, banner.size * kBannerHeightRatio);
        QueueBurst(banner, rx, ry);
    }
    // The banner grows by 7.4% per frame until it reaches 350. From then on it only fades, losing
    // game speed's worth of alpha each frame.
    if (banner.size < kBannerFullSize) {
        banner.size *= 1.0f + kBannerGrowth * g_gameSpeed;
    } else if (banner.alpha > 0.0f) {
        banner.alpha -= g_gameSpeed;
    }
}

void RunGameOverRingsScreen()
{
    DrawBackdrop();
    DrawZoomRings();
    g_textForProgram.nextLineY += kRingsNextLineGap;
}

void RunBlankScreen() { DrawBackdrop(); }

void RunDuelResultScreen()
{
    SysFillRect(0.0f, 0.0f, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight), 0.0f, 0.0f, 0.0f,
                1.0f);
    DrawScrollingBackground();
    if (g_drawStarsFn != nullptr) {
        g_drawStarsFn();
    }
    // No fireworks start while the game is paused. Each one launches a firework with a random
    // pitch and volume, panned for x 400.
    if (g_gameState != GS_PAUSED && RandInt(0, 100) < kFireworkChance) {
        LaunchFirework();
        // Drawn in this order whatever the compiler's order of arguments.
        const EffectRate& firework = kEffectRates[RATE_FIREWORK];
        const int hz = RandInt(firework.lowHz, firework.highHz);
        const int volume = RandInt(kFireworkVolumeLow, kFireworkVolumeHigh);
        PlaySample(g_effectSamples[firework.sample], hz, volume, g_panByX[static_cast<size_t>(ClampToScreenX(400))]);
    }
    if (g_debrisForProgram.fireworksLive) {
        DrawFireworks();
    }

    // The winner is judged on score plus tally bonus. Equal totals show the draw line.
    const int64_t t1 = g_players[0].score + g_tallyForProgram.entries[0].totalPoints;
    const int64_t t2 = g_players[1].score + g_tallyForProgram.entries[1].totalPoints;
    if (t1 > t2) {
        DrawTextBig("P L A Y E R   O N E   I S   T H E   W I N N E R", TEXT_CENTRE, kWinnerY, kPlayerOneColour);
    } else if (t2 > t1) {
        DrawTextBig("P L A Y E R   T W O   I S   T H E   W I N N E R", TEXT_CENTRE, kWinnerY, kPlayerTwoColour);
    } else {
        DrawTextBig("I T   W A S   A   D R A W ,   S O   Y O U   B O T H   W I N", TEXT_CENTRE, kWinnerY,
                    kDrawColour);
    }
    DrawTitleFooter();
}
