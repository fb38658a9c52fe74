/*
 * Draws the timed on-screen messages each frame and runs the bonus-level result table.
 * DrawTimedMessages calls the hotkey, blink, centre and get-ready messages and then the result
 * table; each message is gated by a deadline that Showing switches off once it has passed. The
 * table counts each listed player's bonus-level kills upward and pays 500 times his score
 * multiplier per alien. Once a player's count reaches the wave total and the one-second wait has
 * passed, his PERFECT BONUS line is drawn and paid once. The table ends when its hold deadline
 * passes outside a pause, which resets the perfect-bonus chain of any player who missed an alien.
 */
#include "game/messages.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/pictures.h"
#include "core/session.h"
#include "engine/debris.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "game/framelayers.h"
#include "game/gametables.h"
#include "game/levelflow.h"
#include "persist/profilestats.h"
#include "platform/window.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copied over the amount field first, so the digits are laid over its right end.
constexpr char kAmountBlank[] = "    10.000";
constexpr uint32_t kBlinkToggleMs = 70;
// The table stays up this long after the last counted alien or perfect-bonus payment, since both
// push the deadline forward.
constexpr uint32_t kResultsHoldMs = 4000;
constexpr int kPerfectRowSecret = 22;  // a second perfect bonus level in a row
// The PERFECT BONUS line waits this long after the last counted alien.
constexpr uint32_t kPerfectBonusWaitMs = 1000;
constexpr int kTallyPointsPerAlien = 500;
constexpr int kTallyFramesPerCount = 3;
constexpr int kBellVolume = 155;
// The flare sweep bounces between this margin and the screen width minus it.
constexpr float kFlareMargin = 100.0f;

}  // namespace

GameMessagesForProgram g_gameMessagesForProgram{};
void ResetGameMessagesForProgram() { g_gameMessagesForProgram = GameMessagesForProgram{}; }
// Awards in thousands: PayPerfectBonus multiplies the entry by 1000, so step 3 gives 100 * 1000 =
// 100000 points.
const std::array<int64_t, kPerfectBonusAwardCount> g_perfectBonusAwards = {10,  25,   50,   100,  250,
                                                                           500, 1000, 2500, 5000, 10000};

namespace {

bool Paused() { return g_gameState == GS_PAUSED; }
bool Duel() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

// A plain message: false once its deadline is off or has passed (then off).
bool Showing(Deadline& until)
{
    if (until == kDeadlineOff) {
        return false;
    }
    // Strict comparison: at exactly the deadline the message still shows.
    if (g_nowMs > until) {
        until = kDeadlineOff;
        return false;
    }
    return true;
}

void DrawHotkeyMessage()
{
    if (Paused() || !Showing(g_messagesForGame.hotkeyMessageUntil)) {
        return;
    }
    if (g_session.gameMode == MODE_TWO_PLAYERS_TURNS || Duel()) {
        DrawTextSmall(g_messagesForProgram.hotkeyMessage, TEXT_CENTRE, 15, 4);
    } else {
        DrawTextSmall(g_messagesForProgram.hotkeyMessage, 67, 1, 4);
    }
}

void DrawBlinkMessage()
{
    if (Paused() || !Showing(g_messagesForGame.blinkMessageUntil)) {
        return;
    }
    // Flips the phase at most once per 70 ms; phase 1 draws colour 0 and phase 0 colour 2, so the
    // text alternates between the two. A toggle time still at 0 flips on the first frame.
    if (g_nowMs > g_messagesForProgram.blinkMessageToggleMs) {
        g_messagesForProgram.blinkMessageToggleMs = g_nowMs + kBlinkToggleMs;
        g_messagesForProgram.blinkMessagePhase = g_messagesForProgram.blinkMessagePhase != 0 ? 0 : 1;
    }
    DrawTextBig(g_messagesForProgram.blinkMessage, TEXT_CENTRE, 300,
                g_messagesForProgram.blinkMessagePhase == 1 ? 0 : 2);
}

void DrawGetReadyLines()
{
    // Unlike the other messages, this is not stopped by a pause, so the get-ready lines stay up
    // while paused.
    if (!Showing(g_levelFlowForGame.getReadyMessageUntil)) {
        return;
    }
    constexpr int kY[kGetReadyLines] = {250, 275, 300};
    constexpr int kColour[kGetReadyLines] = {2, 5, 0};
    for (int i = 0; i < kGetReadyLines; ++i) {
        if (g_levelFlowForGame.getReadyLines[i][0] != '\0') {
            DrawTextBig(g_levelFlowForGame.getReadyLines[i], TEXT_CENTRE, kY[i], kColour[i]);
        }
    }
}

// ---- The result table

int TablePlayers(int (&players)[kTablePlayers])
{
    // In a duel both players are listed; otherwise only the current player is (index 1 if he is
    // player 1, else 0). Returns how many were written.
    if (Duel()) {
        players[0] = 0;
        players[1] = 1;
        return 2;
    }
    players[0] = g_session.currentPlayer == 1 ? 1 : 0;
    return 1;
}

Player& PlayerAt(int player) { return g_players[static_cast<size_t>(player)]; }

void EndTable(const int (&players)[kTablePlayers], int count)
{
    for (int i = 0; i < count; ++i) {
        Player& p = PlayerAt(players[i]);
        // A player who missed any alien loses his perfect-bonus chain: his award falls back to the
        // first amount, and the shared step and armed count return to 0.
        if (p.bonusLevelKills < p.waveTotal) {
            p.perfectBonusPoints = kFirstPerfectBonus;
            p.perfectBonusCount = 0;
            g_session.perfectBonusStep = 0;
            g_session.perfectBonusArmed = 0;
        }
    }
    g_gameStateForGame.bonusResultsUntil = kDeadlineOff;
    // Only the current player's bonus flags are cleared, even in a duel.
    CurrentPlayer().bonusLevel = 0;
    CurrentPlayer().tallyDone = 0;
}

void SweepFlares()
{
    // One draw at game speed 1.0, none above it.
    const float inverse = g_gameSpeed > 0.0f ? 1.0f / g_gameSpeed : 1.0f;
    // The inverse is capped at 1000 and truncated: at speed 0.5 the odds are 2, and at any speed
    // above 1.0 they are 0.
    const int odds = static_cast<int>(std::min(inverse, 1000.0f));
    if (RandInt(0, odds) == 0) {
        const int x = static_cast<int>(g_gameMessagesForProgram.resultsFlareX);
        // Four corners of a rectangle that is symmetric about the screen centre, between y 130 and
        // 172; as x sweeps, the corners move toward each other and apart.
        const int corners[4][2] = {{x, 130}, {kScreenWidth - x, 130}, {kScreenWidth - x, 172}, {x, 172}};
        for (const auto& corner : corners) {
            const float life = RandFloat(1.0f, 3.0f) * 20.0f;
            const float spin = RandFloat(0.0f, 30.0f) - 15.0f;
            const float speed = RandFloat(0.0f, 3.0f);
            const int green = RandInt(0, 100);
            const int red = RandInt(0, 100);
            const int direction = RandInt(0, 359);
            const float angle = RandFloat(0.0f, 359.0f);
            SpawnDebris(g_texFlares[4], corner[0], corner[1], 60.0f, -0.2f, angle, spin, direction, red, green, 255,
                        255, life, speed, kNoTrail, 0.1f, DEBRIS_FREE, nullptr, nullptr, 1);
        }
    }
    const float right = static_cast<float>(kScreenWidth) - kFlareMargin;
    g_gameMessagesForProgram.resultsFlareX += g_gameMessagesForProgram.resultsFlareSpeed;
    // Positions are compared as truncated ints; at either edge x is pinned to the bound and the
    // speed is reversed, so x stays within 100..width-100.
    if (static_cast<int>(g_gameMessagesForProgram.resultsFlareX) > static_cast<int>(right)) {
        g_gameMessagesForProgram.resultsFlareSpeed = -g_gameMessagesForProgram.resultsFlareSpeed;
        g_gameMessagesForProgram.resultsFlareX = right;
    }
    if (static_cast<int>(g_gameMessagesForProgram.resultsFlareX) < static_cast<int>(kFlareMargin)) {
        g_gameMessagesForProgram.resultsFlareX = kFlareMargin;
        g_gameMessagesForProgram.resultsFlareSpeed = -g_gameMessagesForProgram.resultsFlareSpeed;
    }
}

void DrawResultLines()
{
    char text[80];
    if (!Duel()) {
        Player& p = CurrentPlayer();
        // Clamping kills to the wave total here means CountKills can never count past the total.
        p.bonusLevelKills = std::min(p.bonusLevelKills, p.waveTotal);
        std::snprintf(text, sizeof text, " YOU GOT %d OF %d ALIENS", p.tallyShown, p.waveTotal);
        DrawTextBig(text, TEXT_CENTRE, 202, 1);
        std::snprintf(text, sizeof text, " %d X 500 = %d POINTS", p.tallyShown, p.tallyShown * kTallyPointsPerAlien);
        DrawTextBig(text, TEXT_CENTRE, 234, 1);
        return;
    }
    constexpr const char* kWho[kTablePlayers] = {"ONE", "TWO"};
    constexpr int kY[kTablePlayers] = {202, 321};
    constexpr int kPointsY[kTablePlayers] = {229, 348};
    constexpr int kColour[kTablePlayers] = {1, 4};
    // A duel draws both players at fixed rows, in colours 1 and 4, whatever the table list holds.
    for (int i = 0; i < kTablePlayers; ++i) {
        Player& p = PlayerAt(i);
        p.bonusLevelKills = std::min(p.bonusLevelKills, p.waveTotal);
        std::snprintf(text, sizeof text, " PLAYER %s GOT %d OF %d ALIENS", kWho[i], p.tallyShown, p.waveTotal);
        DrawTextBig(text, TEXT_CENTRE, kY[i], kColour[i]);
        std::snprintf(text, sizeof text, " %d X 500 = %d POINTS", p.tallyShown, p.tallyShown * kTallyPointsPerAlien);
        DrawTextBig(text, TEXT_CENTRE, kPointsY[i], kColour[i]);
    }
}

// The amount field shows `points` right-aligned, ending at character 23.
void WriteAmount(char (&text)[kPerfectBonusTextSize], int64_t points)
{
    std::memcpy(text + kPerfectBonusAmountFirst, kAmountBlank, sizeof kAmountBlank - 1);
    char digits[32];
    const int len = FormatGroupedNumber(points, digits, sizeof digits);
    constexpr int kField = kPerfectBonusAmountLast - kPerfectBonusAmountFirst + 1;
    // A number longer than the field keeps only its last kField characters.
    const int shown = std::min(len, kField);
    std::memcpy(text + kPerfectBonusAmountLast + 1 - shown, digits + (len - shown), static_cast<size_t>(shown));
}

void PayPerfectBonus(int player)
{
    Player& p = PlayerAt(player);
    // Set first so DrawPerfectBonus pays at most once per table.
    p.tallyPaid = 1;
    p.score += p.perfectBonusPoints * g_scoreMultiplier[static_cast<size_t>(player)];
    p.bonusLevelCount += 1.0f;
    // The text gets the amount just paid, before the award below moves on to the next step.
    WriteAmount(g_gameMessagesForProgram.perfectBonusText[player], p.perfectBonusPoints);
    if (p.perfectBonusPoints < kLastPerfectBonus) {
        // Below the top award, an armed chain advances the step by the armed count, clamped to
        // 0..9. For example, step 2 armed by 1 becomes step 3, so the next award is 100000. The
        // armed count is spent either way.
        if (g_session.perfectBonusArmed > 0) {
            g_session.perfectBonusStep =
                std::clamp(g_session.perfectBonusStep + g_session.perfectBonusArmed, 0, kPerfectBonusAwardCount - 1);
            p.perfectBonusPoints = g_perfectBonusAwards[static_cast<size_t>(g_session.perfectBonusStep)] * 1000;
        }
        g_session.perfectBonusArmed = 0;
    }
    p.perfectBonusCount += 1;
    // A second perfect bonus in a row unlocks the secret.
    if (p.perfectBonusCount > 1) {
        RecordGameSecret(kPerfectRowSecret);
    }
    g_gameStateForGame.bonusResultsUntil = g_nowMs + kResultsHoldMs;
    g_session.perfectBonusLevels += 1;
    PlaySample(g_voiceSamples[VOICE_ALRIGHT], -1, 255, 0.0f);
    PlaySample(g_effectSamples[SFX_ORKHIT], -1, 255, 0.0f);
}

// Returns whether a PERFECT BONUS line was drawn.
bool DrawPerfectBonus(const int (&players)[kTablePlayers], int count)
{
    // Nothing is drawn while paused or within one second of the last counted alien.
    if (Paused() || !(g_nowMs > g_gameMessagesForProgram.bonusResultsStepMs)) {
        return false;
    }
    bool drawn = false;
    for (int n = 0; n < count; ++n) {
        const int player = players[n];
        Player& p = PlayerAt(player);
        // Only a player whose shown count reached the wave total gets the line.
        if (p.tallyShown < p.waveTotal) {
            continue;
        }
        drawn = true;
        const int y = Duel() ? (player == 0 ? 260 : 380) : 290;
        const float s = p.tallyTextSize;
        const char* text = g_gameMessagesForProgram.perfectBonusText[player];
        // Each character is drawn alone, s pixels apart, starting 16 * s left of centre. Its
        // colour comes from g_randomSevens offset by the colour cycle, so the colours roll along
        // the text; the pulsing s makes the line breathe.
        for (int i = 0; i < kPerfectBonusTextSize - 1; ++i) {
            const char one[2] = {text[i], '\0'};
            const int x =
                static_cast<int>(static_cast<float>(kScreenWidth) / 2.0f - s * 16.0f + s * static_cast<float>(i));
            DrawTextBig(one, x, y, g_randomSevens[(g_frameLayersForProgram.colourCycle4 + i) % kRandomSevenCount]);
        }
        if (p.tallyPaid == 0) {
            PayPerfectBonus(player);
        }
    }
    // While any line shows, each call has a small random chance of a firework.
    if (drawn && RandInt(0, 100) < 2) {
        LaunchFirework();
        const int volume = RandInt(kFireworkVolumeLow, kFireworkVolumeHigh);
        PlaySample(g_effectSamples[SFX_EXPLO3], kEffectRates[RATE_FIREWORK_OWN].lowHz, volume, PanForX(400.0f));
    }
    return drawn;
}

void CountKills(const int (&players)[kTablePlayers], int count)
{
    bool counted = false;
    for (int n = 0; n < count; ++n) {
        const int player = players[n];
        Player& p = PlayerAt(player);
        // The timer drops by the game speed, so at speed 1.0 it goes 1, 0, -1 and the text size
        // steps every second call, reversing direction past either bound.
        p.tallyTickTimer -= g_gameSpeed;
        if (p.tallyTickTimer < 0.0f) {
            p.tallyTickTimer = 1.0f;
            p.tallyTextSize += p.tallyTextStep;
            if (p.tallyTextSize < kTallyTextSmallest) {
                p.tallyTextStep = -p.tallyTextStep;
            }
            if (p.tallyTextSize > kTallyTextLargest) {
                p.tallyTextStep = -p.tallyTextStep;
            }
        }
        const int32_t before = p.tallyTickFrames;
        p.tallyTickFrames -= 1;
        // Counts only when the counter was 0 before decrementing. From a reset value of 3 it goes
        // 3, 2, 1, 0, so one alien is counted on every fourth call.
        if (before != 0) {
            continue;
        }
        p.tallyTickFrames = kTallyFramesPerCount;
        if (p.tallyShown < p.bonusLevelKills) {
            p.score += kTallyPointsPerAlien * g_scoreMultiplier[static_cast<size_t>(player)];
            p.tallyShown = std::min(p.tallyShown + 1, p.bonusLevelKills);
            counted = true;
            // Each counted alien postpones the PERFECT BONUS line by one second and extends the
            // table's hold to four seconds.
            g_gameMessagesForProgram.bonusResultsStepMs = g_nowMs + kPerfectBonusWaitMs;
            g_gameStateForGame.bonusResultsUntil = g_nowMs + kResultsHoldMs;
        }
    }
    if (!counted) {
        return;
    }
    if (Duel()) {
        PlaySampleAtVolume(g_effectSamples[SFX_BELL3], -1, kBellVolume, 0.0f);
    } else {
        PlaySample(g_effectSamples[SFX_BELL3], -1, kBellVolume, 0.0f);
    }
}

void RunResultTable()
{
    if (g_gameStateForGame.bonusResultsUntil == kDeadlineOff) {
        return;
    }
    int players[kTablePlayers] = {};
    const int count = TablePlayers(players);
    // Expiry is ignored while paused, so a pause holds the table open.
    if (g_nowMs > g_gameStateForGame.bonusResultsUntil && !Paused()) {
        EndTable(players, count);
        return;
    }
    if (!Paused()) {
        SweepFlares();
    }
    DrawTextBig("B O N U S   L E V E L   R E S U L T S", TEXT_CENTRE, 150, 2);
    DrawResultLines();
    // The line is drawn before counting, so it first appears on the call after the count reaches
    // the total.
    DrawPerfectBonus(players, count);
    if (!Paused()) {
        CountKills(players, count);
    }
}

}  // namespace

void DrawCentreMessage()
{
    if (Paused() || !Showing(g_messagesForGame.centreMessageUntil)) {
        return;
    }
    // The random style picks a new colour from 0..7 every frame, so the message flickers.
    const int colour = g_messagesForProgram.centreMessageStyle == kCentreStyleRandom
                           ? RandInt(0, 7)
                           : g_messagesForProgram.centreMessageStyle;
    DrawTextBig(g_messagesForProgram.centreMessage, TEXT_CENTRE, 400, colour);
}

void DrawTimedMessages()
{
    DrawHotkeyMessage();
    DrawBlinkMessage();
    DrawCentreMessage();
    DrawGetReadyLines();
    RunResultTable();
}
