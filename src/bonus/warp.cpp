/*
 * Steps one player's three-phase warp each frame, settles its end, flies the 3-D stars and starts
 * the malfunction that can break into a warp. AdvanceWarpPhases hands phase 1 on to phase 2 and
 * phase 2 on to phase 3 by setting the next counter when one runs out; SettleWarpEnd then books
 * the wave as killed. CheckWarpMalfunction rolls against g_warpForGame.malfunctionInterval; when
 * it fires, it clears the wave, switches to GS_WARP_MALFUNCTION, activates a random cached
 * malfunction level and fills the field through PlaceMalfunctionAttackers and SetUpAttacker. The
 * interval is redrawn at each malfunction and cut per level by ShortenMalfunctionInterval.
 */
#include "bonus/warp.h"

#include "core/gamestate.h"
#include "core/messages.h"
#include "core/session.h"
#include "engine/random.h"
#include "engine/screenflash.h"
#include "engine/starfield.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/levelcache.h"
#include "playfield/levelfiles.h"
#include "playfield/player.h"
#include "sound/effects.h"

#include <algorithm>
#include <array>
#include <cmath>

WarpForGame g_warpForGame{};

WarpForProgram g_warpForProgram{};
void ResetWarpForProgram() { g_warpForProgram = WarpForProgram{}; }

void ResetWarpForGame()
{
    g_warpForGame = WarpForGame{};
    // The first interval of a game is the base of 21000 moved by a draw from -2000 to 6000, so it
    // lies roughly between 19000 and 27000.
    g_warpForGame.malfunctionInterval += RandInt(-2000, 6000);
}

namespace {

// Phase 1 sets depth to (d + 0.15) / 1.15, which from 0 goes 0.13, 0.24, … towards 1.0. Phase 2
// only divides, so the speed decays towards 0. Phase 3 sets d / 1.15 - 0.15, which heads towards
// -1.15.
constexpr float kDepthEase = 1.15f;
constexpr float kDepthNudge = 0.15f;
// The wave is done 1.5 s after phase 2 ends or 3 s after the warp settles, whichever marks it
// first.
constexpr uint32_t kPhase2WaveEndMs = 1500;
constexpr uint32_t kPhase3WaveEndMs = 3000;

constexpr float kStarBoxHalf = 5000.0f;
constexpr float kStarDepthMax = 2000.0f;

constexpr int kMalfunctionOdds = 4;  // in the interval, per frame
// Percent chance that the interval after a malfunction is the short draw (6000 and up) instead of
// the long one (about 22000).
constexpr int kShortIntervalChance = 11;
constexpr int kFullVolume = 255;
constexpr uint32_t kMalfunctionMessageMs = 2000;
constexpr uint32_t kBlinkFirstToggleMs = 100;
constexpr uint32_t kMalfunctionVoiceDelayMs = 300;
constexpr int kMalfunctionFlashColour = 2;
constexpr float kMalfunctionDepthSpeed = -5.0f;  // the stars drift backwards in the fight

constexpr int64_t kAttackerScore = 5000;
constexpr float kAttackerStartY = -110.0f;
constexpr int kAttackerHitPoints = 7;
constexpr int kAttackerFireDelay = 400;
constexpr int kAttackerDiveChance = 100;
constexpr int kAttackerDiveStep = 10;
constexpr int kMaxAttackerFrames = 7;

// The wave counts as done from now + ms, unless it already was.
void MarkWaveDone(Player& p, uint32_t now, uint32_t ms)
{
    // Only the first mark counts, and a deadline that is already running is kept rather than
    // pushed later.
    if (p.waveDone == 0) {
        p.waveDone = 1;
        if (p.waveDoneAt == kDeadlineOff) {
            p.waveDoneAt = now + ms;
        }
    }
}

// Moves a coordinate that left lo..hi back by the range's width; one that
// is not finite restarts at the low end, so it cannot stay lost.
float WrapInto(float v, float lo, float hi)
{
    if (!std::isfinite(v)) {
        return lo;
    }
    const float width = hi - lo;
    // A single shift, so in -5000..5000 the value 5100 becomes -4900, while 16000 becomes 6000 and
    // is then clamped to 5000.
    if (v < lo) {
        v += width;
    } else if (v > hi) {
        v -= width;
    }
    return std::clamp(v, lo, hi);
}

// Every alien but the escorts leaves the field: they stay with the ship.
void ClearFieldKeepEscorts(int player)
{
    // Only the active flag is cleared; the records keep their other fields until they are set up
    // again.
    for (Alien& a : g_aliens[static_cast<size_t>(AlienFieldIndex(player))]) {
        if (a.mode != ALIEN_ESCORT) {
            a.active = 0;
        }
    }
}

bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

// The strength the attacker count is drawn from, whatever the record holds.
float WarpLevelInUse(float warpLevel)
{
    // A NaN or infinite level falls back to the minimum; any other level is clamped into the
    // allowed range.
    return std::isfinite(warpLevel) ? std::clamp(warpLevel, kMinWarpLevel, kMaxWarpLevel) : kMinWarpLevel;
}

void SetUpAttacker(Alien& a, int field, int index, const Player& owner)
{
    // One drawn slot of the live level chooses the sheet, the boxes and the mask, so an attacker's
    // picture and hit tests always match.
    const auto g = static_cast<size_t>(RandInt(0, g_activeSlotCount));
    a.sheet = g_slotSheets[g].sheet;
    a.hitSheet = g_slotSheets[g].hitSheet;
    a.shotBox448 = g_slotShotBoxes[g][kShotBox448];
    a.shotBox480 = g_slotShotBoxes[g][kShotBox480];
    a.hitBox = g_attackerHitBoxes[g];
    a.hitMask = g_slotHitMasks[g];
    a.maskPitch = g_slotMaskPitches[g];
    a.maskHeight = g_slotMaskHeights[g];
    g_alienSlotIndices[static_cast<size_t>(field)][static_cast<size_t>(index)] = static_cast<int16_t>(g);
    // graphicSlot counts from 1, while the index kept per field counts from 0.
    a.graphicSlot = static_cast<int32_t>(g) + 1;
    a.mode = ALIEN_WANDERER;
    a.active = 1;
    a.scoreValue = kAttackerScore;
    a.x = static_cast<float>(100 + RandInt(0, (kScreenWidth - 200) >> 1));
    // A negative y, so the attacker enters from above the top edge.
    a.y = kAttackerStartY;
    a.speedFactorX = 1.0f;
    a.speedFactorY = 1.0f;
    a.stepElapsed = 0.0f;
    a.turnTimer = 3.0f;
    a.travelState = 2;                       // straight on
    a.wanderDirection = 18 + RandInt(0, 5);  // about straight down
    // Hit points are the session's boss step plus 7 plus a draw up to the player's warp steps;
    // negative steps count as 0.
    a.hitPoints = static_cast<float>(static_cast<int>(g_sessionForGame.bossHitPointStep) + kAttackerHitPoints +
                                     RandInt(0, std::max(owner.warpSteps, 0)));
    a.targetedByRocket = 0;
    // The session's minimum is a floor, so bonuses cannot push the fire delay below it; the dive
    // chance below is floored the same way.
    a.fireDelay = std::max(g_session.minFireDelay, g_session.fireDelayBonus + kAttackerFireDelay + RandInt(0, 500));
    a.fireDelayStep = 0;
    a.diveChance = std::max(g_session.minDiveChance, g_session.diveChanceBonus + kAttackerDiveChance);
    a.diveChanceStep = kAttackerDiveStep;
    a.startDelay = 0.0f;
    a.wanderTurnTimer = 50.0f + RandFloat(0.0f, 100.0f);
    a.cellX = 0;
    a.cellY = 0;
    a.frameDelayCounter = static_cast<float>(5 + RandInt(0, 4));
    a.animDirection = RandInt(0, 2);
    a.animFrame = 0.0f;
    a.animDivisor = a.hitPoints / 6.0f;
    a.speedFactor = RandFloat(0.8f, 3.0f);
    a.malfunctionTurnPeriod = 3.0f + RandFloat(0.0f, 8.0f);
    const AnimSetting& anim = g_level.anims[0];
    // Frame count clamped to 1..7 gives the last frame index: 10 frames gives 6, and 0 frames
    // gives 0.
    a.lastAnimFrame = std::clamp(anim.frameCount, 1, kMaxAttackerFrames) - 1;
    a.pingPong = anim.pingPong;
    a.explosive = 0;
    a.burning = 0;
    a.burnTime = 0.0f;
    // What a previous alien of this record may have left behind.
    a.heldHeadingFrame = -1;
    a.leaderIndex = -1;
    a.leaderHasEscorts = 0;
    a.blinkCounter = 0;
    a.hitFlashFrames = 0;
}

}  // namespace

WarpPhaseStep AdvanceWarpPhases(Player& p, uint32_t now)
{
    WarpPhaseStep step;
    if (p.warpPhase3 > 0.0f) {
        p.starDepthSpeed = p.starDepthSpeed / kDepthEase - kDepthNudge;
        p.starFallSpeed -= kWarpFallStep;
        p.warpRunning -= kWarpRunningStep;
        p.warpPhase3 -= 1.0f;
        // Reported on the frame phase 3 runs out, so the caller can settle the warp once.
        step.ended = p.warpPhase3 <= 0.0f;
    }
    if (p.warpPhase2 > 0.0f) {
        p.starDepthSpeed /= kDepthEase;
        p.warpSpeed += kWarpSpeedStep;
        p.warpPhase2 -= 1.0f;
        if (p.warpPhase2 <= 0.0f) {
            // Phase 3 lasts warpPhaseLength frames and phase 2 twice as long (set below): a length
            // of 50 gives 100 frames of full speed.
            p.warpPhase3 = p.warpPhaseLength;
            PlaySample(g_effectSamples[SFX_WARP2], -1, kFullVolume, 0.0f);
            MarkWaveDone(p, now, kPhase2WaveEndMs);
        }
    }
    if (p.warpPhase1 > 0.0f) {
        step.speedingUp = true;
        p.warpRunning += kWarpRunningStep;
        p.starFallSpeed += kWarpFallStep;
        p.starDepthSpeed = (p.starDepthSpeed + kDepthNudge) / kDepthEase;
        p.warpSpeed += kWarpSpeedStep;
        p.warpPhase1 -= 1.0f;
        if (p.warpPhase1 <= 0.0f) {
            p.warpPhase2 = 2.0f * p.warpPhaseLength;
        }
    }
    return step;
}

void SettleWarpEnd(Player& p, int player, uint32_t now)
{
    p.warpPhase3 = 0.0f;
    // Counting every alien as killed with none escaped lets the wave end as cleared.
    p.waveKilled = p.waveTotal;
    p.waveEscaped = 0;
    MarkWaveDone(p, now, kPhase3WaveEndMs);
    ClearFieldKeepEscorts(player);
}

void RestStarSpeeds(Player& p)
{
    p.starFallSpeed = kRestStarFallSpeed;
    p.starDepthSpeed = 0.0f;
    p.warpRunning = 0.0f;
    p.warpSpeed = 0.0f;
}

void FlyWarpStars(float fall, float depth)
{
    const int count = StarCountInUse();
    for (int i = 0; i < count; ++i) {
        const auto s = static_cast<size_t>(i);
        g_starY[s] = WrapInto(g_starY[s] + fall, -kStarBoxHalf, kStarBoxHalf);
        g_starZ[s] = WrapInto(g_starZ[s] + depth, 0.0f, kStarDepthMax);
        // X is only wrapped, never moved; the stars travel in fall and depth alone.
        g_starX[s] = WrapInto(g_starX[s], -kStarBoxHalf, kStarBoxHalf);
    }
}

void ShortenMalfunctionInterval()
{
    g_warpForGame.malfunctionInterval -= RandInt(100, 1500);
    // Below 2000 the interval is redrawn from 2300 to 4000; for example 2500 less 1000 gives 1500,
    // which is redrawn.
    if (g_warpForGame.malfunctionInterval < 2000) {
        g_warpForGame.malfunctionInterval = RandInt(2300, 4000);
    }
}

void QueueShopVoice()
{
    constexpr std::array<VoiceId, 5> kShopVoices = {VOICE_SHOP1, VOICE_SHOP2, VOICE_SHOP3, VOICE_SHOP4, VOICE_SHOP5};
    int loaded = 0;
    for (const VoiceId v : kShopVoices) {
        loaded += g_voiceSamples[static_cast<size_t>(v)] != 0 ? 1 : 0;
    }
    // The pick spans 0 up to 2 plus the loaded greetings; picks 0..4 queue that greeting's sample
    // as it stands, and higher picks stay silent.
    const int pick = RandInt(0, 2 + loaded);
    if (pick >= 0 && pick < static_cast<int>(kShopVoices.size())) {
        QueueSpeech(g_voiceSamples[static_cast<size_t>(kShopVoices[static_cast<size_t>(pick)])], 0, 0);
    }
}

int PlaceMalfunctionAttackers(int player, int count)
{
    if (g_activeSlotCount <= 0) {
        // A level without pictures would give invisible attackers that are
        // still hit by their boxes: the wave is simply empty.
        return 0;
    }
    const int f = AlienFieldIndex(player);
    Player& p = g_players[static_cast<size_t>(player)];
    AlienField& aliens = g_aliens[static_cast<size_t>(f)];
    int placed = 0;
    // Active records are skipped; the loop ends when count are placed or the field is scanned, so
    // fewer may be placed.
    for (int i = 0; i < kAlienFieldSize && placed < count; ++i) {
        Alien& a = aliens[static_cast<size_t>(i)];
        if (a.active) {
            continue;
        }
        // Each attacker adds to the wave total, so the fight's wave ends only when they are all
        // dealt with.
        p.waveTotal += 1;
        SetUpAttacker(a, f, i, p);
        ++placed;
    }
    return placed;
}

void CheckWarpMalfunction()
{
    // The warp and the fight are player 0's when both ships fly at once,
    // whoever the current player is.
    const int f = TwoShips() ? 0 : (g_session.currentPlayer == 1 ? 1 : 0);
    Player& p = g_players[static_cast<size_t>(f)];
    // Without malfunction levels no malfunction can ever start.
    if (g_malfunctionLevelCount <= 0) {
        return;
    }
    if (RandInt(0, g_warpForGame.malfunctionInterval) >= kMalfunctionOdds) {
        return;
    }
    // The negated test also refuses a NaN fall speed.
    if (!(p.starFallSpeed > kMalfunctionFallSpeed)) {
        return;
    }
    // The next interval is drawn as the malfunction starts, so the chance stays low until then.
    if (RandInt(0, 100) < kShortIntervalChance) {
        g_warpForGame.malfunctionInterval = 6000 + RandInt(0, 12000);
    } else {
        g_warpForGame.malfunctionInterval = 22000 + RandInt(-2000, 6000);
    }
    const EffectRate& alarm = kEffectRates[RATE_WARP_MALFUNCTION];
    const int pitch = RandInt(alarm.lowHz, alarm.highHz);
    PlaySample(g_effectSamples[alarm.sample], pitch, kFullVolume, PanForX(kScreenWidth / 2.0f));
    ShowBlinkMessage("W A R P   M A L F U N C T I O N", kMalfunctionMessageMs);
    g_messagesForProgram.blinkMessageToggleMs = g_nowMs + kBlinkFirstToggleMs;
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = kMalfunctionFlashColour;
    // The warning voice follows 300 ms later with one repeat still to come.
    g_warpForProgram.malfunctionVoiceAt = g_nowMs + kMalfunctionVoiceDelayMs;
    g_warpForProgram.malfunctionVoiceRepeats = 1;

    // The wave starts empty, with no deadline, so only the attackers placed below make it up.
    p.waveTotal = 0;
    p.waveKilled = 0;
    p.waveEscaped = 0;
    p.waveDone = 0;
    p.waveDoneAt = kDeadlineOff;
    p.warpPending = 0;
    g_gameState = GS_WARP_MALFUNCTION;
    PutWarpAtRest(p);
    // The malfunction's stars rush at the ship instead of falling.
    p.starFallSpeed = 0.0f;
    p.starDepthSpeed = kMalfunctionDepthSpeed;

    g_session.normalLevelActive = 0;
    // A malfunction level is chosen at random; ActivateCachedLevel reads levelToActivate, so it
    // must be set first.
    g_session.levelToActivate = 1 + RandInt(0, g_malfunctionLevelCount);
    ActivateCachedLevel();
    // The field is cleared after the level is activated, keeping only the escorts.
    ClearFieldKeepEscorts(f);
    // n runs from 1 up to the warp level in use, and n + 1 attackers are asked for: level 3 asks
    // for 2 to 4.
    const int n = RandInt(1, static_cast<int>(WarpLevelInUse(p.warpLevel)));
    PlaceMalfunctionAttackers(f, n + 1);
}
