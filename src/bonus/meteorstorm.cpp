/*
 * Runs the meteor storm bonus round: a spoken countdown, then a fall of meteors, coins and gems
 * that the ship must dodge or catch while its speed earns points every frame. OpenMeteorStorm sets
 * the object target and calls StartMeteorStorm. Each frame UpdateMeteorStorm grows the target,
 * spawns through TopUp and SpawnStormObject, moves the pool and burns down the distance, while
 * CheckMeteorStormCollisions ends the round through MeteorHit or pays coins and gems. Running out
 * of distance calls EndStorm, which pays a bonus chosen by StormEndBonusFor from the speed
 * percentage and switches to GS_METEOR_STORM_END. BuildMeteorValues must fill
 * g_meteorWhooshVolumes before meteors spawn, or their whooshes stay at volume zero.
 */
#include "bonus/meteorstorm.h"

#include "bonus/bonuseffects.h"
#include "bonus/meteorshapes.h"
#include "core/gamestate.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenflash.h"
#include "engine/slots.h"
#include "engine/text.h"
#include "engine/timestamps.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/window.h"
#include "playfield/collisions.h"
#include "playfield/control.h"
#include "playfield/roundobjects.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

MeteorStormForProgram g_meteorStormForProgram{};
MeteorStormForGame g_meteorStormForGame{};

// One whoosh volume per meteor shape, filled by BuildMeteorValues; it starts all zero, so meteors
// spawned before that call pass silently.
std::array<int32_t, 45> g_meteorWhooshVolumes{};

void ResetMeteorStormForProgram() { g_meteorStormForProgram = MeteorStormForProgram{}; }
void ResetMeteorStormForGame() { g_meteorStormForGame = MeteorStormForGame{}; }

bool IsMeteorStormBannerShowing() { return g_meteorStormForProgram.bannerOn != 0; }

namespace {

// Ties the 45 whoosh volumes and the 45 shape table entries together.
static_assert(kMeteorShapeCount == 45);

// Time from StartMeteorStorm to flight; CountDown speaks three, two and one at 2000 ms, 1000 ms
// and zero left.
constexpr uint32_t kCountdownMs = 4000;
constexpr uint32_t kHitBannerMs = 3000;
constexpr uint32_t kStartBannerMs = 3000;
constexpr float kStartObjectTarget = 4.0f;
// Added to the player's storm length after each storm that runs its full distance, so every
// cleared storm is longer than the last.
constexpr int kStormLengthStep = 134;
// Frames flown below this share of the top speed count as slow in the speed percentage.
constexpr float kSlowShare = 2.0f / 7.0f;
constexpr float kMeterArmedSlideSpeed = 35.0f;
constexpr float kMeterAwaySpeed = 0.02f;
constexpr float kSparkleReload = 5.0f;
// Coin cells step down the sheet 37 rows at a time: rows 0, 37, ... 333 give ten sparkle frames
// before wrapping to 0.
constexpr int kCoinWidth = 64, kCoinHeight = 37, kCoinLastRow = 333;
// Gem cells step 51 rows: 0 to 510 gives eleven sparkle frames.
constexpr int kGemWidth = 80, kGemHeight = 51, kGemLastRow = 510;
constexpr int kStormGemSteps = 5;
// Screen row a meteor crosses, still above the top edge, when its whoosh plays.
constexpr int kPassSoundLine = -40;
// With autoplay on, a meteor hit is ignored when a draw from 0..1000 falls below this value.
constexpr int kAutoplayHitIgnore = 992;

// A coin's column in its sheet is its index here; it pays either credits or points, never both,
// since CoinCaught pays points only when credits is zero.
struct CoinKind {
    int weight;
    int32_t credits;
    int64_t points;
};
constexpr CoinKind kCoinKinds[6] = {
    {50, 50, 0}, {30, 100, 0}, {10, 250, 0}, {150, 0, 1000}, {80, 0, 5000}, {40, 0, 10000},
};
// Points per gem column (cellX / 80); the shown prize is multiplied by the player's score
// multiplier when paid.
constexpr int64_t kGemPoints[3] = {2500, 5000, 10000};

// Rows run from the best result (row 0) to the least (row 3); StormEndBonusFor uses the second
// table while the player is drunk.
constexpr StormEndBonus kEndBonus[2][4] = {
    {
        {10000000, 25000, 10000, "MEGA METEORSTORM BONUS", "10.000.000 POINTS  AND  25.000 CREDITS"},
        {5000000, 5000, 8000, "EXTREME METEORSTORM BONUS", "5.000.000 POINTS  AND  5.000 CREDITS"},
        {1000000, 1000, 3000, "SUPER METEORSTORM BONUS", "1.000.000 POINTS  AND  1.000 CREDITS"},
        {1000000, 0, 3000, "EXTRA METEORSTORM BONUS", "1.000.000 POINTS"},
    },
    {
        {20000000, 50000, 10000, "DRUNK MEGA METEORSTORM BONUS", "20.000.000 POINTS  AND  50.000 CREDITS"},
        {10000000, 10000, 8000, "DRUNK EXTREME METEORSTORM BONUS", "10.000.000 POINTS  AND  10.000 CREDITS"},
        {5000000, 5000, 8000, "DRUNK SUPER METEORSTORM BONUS", "5.000.000 POINTS  AND  5.000 CREDITS"},
        {2000000, 0, 3000, "DRUNK EXTRA METEORSTORM BONUS", "2.000.000 POINTS"},
    },
};

// Returns the storm's player; in the two-players-together mode it also makes that player current,
// which is why DrawMeteorStormTexts calls it and drops the result.
Player& StormPlayer()
{
    const int player = RoundPlayer(g_session.meteorStormPlayer);
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        g_session.currentPlayer = player;
    }
    return g_players[static_cast<size_t>(player)];
}

int64_t Multiplier(int player) { return g_scoreMultiplier[static_cast<size_t>(player)]; }

// Clears only the active flag; the slot keeps its old fields until SpawnStormObject rewrites them.
void FreeObject(StormObject& o) { o.active = 0; }

// Walks h over the coin weights: index 0 while h is at most its weight, else
// the weights are taken off until h is at most the next one; the walk ends
// at the last coin.
int CoinIndexFor(int h)
{
    // Trace with h = 85: above 50, so the loop takes off 50 (35, over 30), then 30 (5, not over
    // 10) and returns coin 2. The six weights sum to 360, matching the draw of 0..359 made in
    // SpawnStormObject.
    if (h <= kCoinKinds[0].weight) {
        return 0;
    }
    for (int i = 0; i < 5; ++i) {
        h -= kCoinKinds[i].weight;
        if (h <= kCoinKinds[i + 1].weight) {
            return i + 1;
        }
    }
    return 5;
}

void BuildStartBanner()
{
    ClearBanner(g_meteorStormForProgram.banner);
    AddBannerLine(g_meteorStormForProgram.banner, -22, 0, "M E T E O R S T O R M");
    AddBannerLine(g_meteorStormForProgram.banner, 10, 0, "G E T   R E A D Y");
}

void BuildEndBanner(const Player& p, const StormEndBonus& bonus)
{
    ClearBanner(g_meteorStormForProgram.banner);
    AddBannerLine(g_meteorStormForProgram.banner, -44, 0, "%s", bonus.title);
    AddBannerLine(g_meteorStormForProgram.banner, -16, 3, "%s", bonus.amount);
    AddBannerLine(g_meteorStormForProgram.banner, 12, 1, "METEOR BONUS  %lld POINTS",
                  static_cast<long long>(p.stormResult));
    AddBannerLine(g_meteorStormForProgram.banner, 44, 1, "SPEED PERCENTAGE  %d",
                  TruncToInt(g_meteorStormForProgram.speedPercent));
}

void BuildHitBanner(const Player& p)
{
    ClearBanner(g_meteorStormForProgram.banner);
    AddBannerLine(g_meteorStormForProgram.banner, -22, 0, "METEORSTORM BONUS");
    AddBannerLine(g_meteorStormForProgram.banner, 0, 0, "%lld POINTS", static_cast<long long>(p.stormResult));
    AddBannerLine(g_meteorStormForProgram.banner, 22, 0, "SPEED PERCENTAGE  %d",
                  TruncToInt(g_meteorStormForProgram.speedPercent));
}

void CountDown(uint32_t now)
{
    // Unsigned: once now passes the start this wraps to a huge value, so the first two tests stop
    // firing and the last needs its own now >= start check.
    const uint32_t remaining = g_roundObjectsForProgram.stormStartMs - now;
    // Each step fires only from the one before it, so each word is said at most once per storm.
    if (g_meteorStormForProgram.countdown == 3 && remaining < 2000) {
        QueueSpeech(g_voiceSamples[VOICE_THREE], 0, 1);
        g_meteorStormForProgram.countdown = 2;
    }
    if (g_meteorStormForProgram.countdown == 2 && remaining < 1000) {
        QueueSpeech(g_voiceSamples[VOICE_TWO], 0, 2);
        g_meteorStormForProgram.countdown = 1;
    }
    if (g_meteorStormForProgram.countdown == 1 && (remaining < 10 || now >= g_roundObjectsForProgram.stormStartMs)) {
        QueueSpeech(g_voiceSamples[VOICE_ONE], 0, 3);
        g_meteorStormForProgram.countdown = 0;
    }
}

void TopUp()
{
    // Adds at most one object per call, and none once the distance is used up; the negated test
    // also stops on a NaN distance.
    if (g_meteorStormForProgram.objectCount >= TruncToInt(g_meteorStormForProgram.objectTarget) ||
        !(g_meteorStormForProgram.distance > 0.0f)) {
        return;
    }
    const int slot = FirstFreeIndex(g_roundObjectsForProgram.stormObjects);
    if (slot < 0) {
        return;  // no free slot: nothing is spawned
    }
    SpawnStormObject(slot);
    // SpawnStormObject leaves the slot inactive, so the caller switches it on and counts it
    // whatever its kind.
    g_roundObjectsForProgram.stormObjects[static_cast<size_t>(slot)].active = 1;
    g_meteorStormForProgram.objectCount += 1;
}

void MoveObjects(float dt)
{
    // Every object falls by the shared storm speed plus the climbing fall boost plus its own
    // fallSpeed.
    const float step = g_meteorStormForProgram.fallBoost + g_roundObjectsForProgram.stormSpeed;
    for (StormObject& o : g_roundObjectsForProgram.stormObjects) {
        if (o.active == 0) {
            continue;
        }
        o.x += o.drift * dt;
        const float fall = step + o.fallSpeed;
        if (o.kind == STORM_METEOR) {
            // Plays the whoosh on the frame the meteor's top reaches the pass line, at the volume
            // its shape was given and panned by its clamped x.
            if (o.y <= kPassSoundLine && o.y + fall >= kPassSoundLine) {
                PlaySample(g_effectSamples[SFX_METEORPASS], kEffectRates[RATE_METEOR_PASS].lowHz, o.whooshVolume,
                           PanForX(static_cast<float>(ClampToScreenX(TruncToInt(o.x)))));
            }
            o.y += fall * dt;
            // A meteor gone past the bottom frees its slot and lowers the count, and is replaced
            // at once if the count is under the target.
            if (o.y > static_cast<float>(kScreenHeight)) {
                FreeObject(o);
                g_meteorStormForProgram.objectCount -= 1;
                if (g_meteorStormForProgram.objectCount < TruncToInt(g_meteorStormForProgram.objectTarget)) {
                    const int slot = FirstFreeIndex(g_roundObjectsForProgram.stormObjects);
                    if (slot >= 0) {
                        StormObject& refill = g_roundObjectsForProgram.stormObjects[static_cast<size_t>(slot)];
                        SpawnStormObject(slot);
                        refill.active = 1;
                        // The refill is counted only when it is a meteor, since only meteors lower
                        // the count when they leave.
                        if (refill.kind == STORM_METEOR) {
                            g_meteorStormForProgram.objectCount += 1;
                        }
                    }
                }
            }
            continue;
        }
        o.y += fall * dt;
        // Coins and gems leaving the screen are freed without touching the object count.
        if (o.y > static_cast<float>(kScreenHeight)) {
            FreeObject(o);
            continue;
        }
        // Every kSparkleReload units of game time the cell moves one frame down its sheet column.
        o.sparkleTimer -= dt;
        if (o.sparkleTimer < 0.0f) {
            o.sparkleTimer = kSparkleReload;
            if (o.kind == STORM_COIN) {
                o.cellY += kCoinHeight;
                if (o.cellY > kCoinLastRow) {
                    o.cellY = 0;
                }
            } else {
                o.cellY += kGemHeight;
                if (o.cellY > kGemLastRow) {
                    o.cellY = 0;
                }
            }
        }
    }
}

void RewardShieldsAndStreak(Player& p)
{
    // A perfect run is 99 percent or more; a drunk perfect run earns a shield when the profile
    // counts the play.
    const bool perfect = g_meteorStormForProgram.speedPercent >= 99.0f;
    const bool counts = ProfileCountsPlay(false);
    if (perfect) {
        if (g_meteorStormForProgram.drunk && counts) {
            AwardProfileShield(g_currentProfile, 1);
        }
        const int before = p.stormPerfectStreak;
        p.stormPerfectStreak = before + 1;
        // Only the fifth perfect storm in a row (streak 4 before this one) pays the two shields;
        // later perfect storms keep raising the streak without paying.
        if (before == 4 && counts) {
            AwardProfileShield(g_currentProfile, 2);
        }
    } else {
        p.stormPerfectStreak = 0;
    }
    if (g_meteorStormForProgram.drunk && g_meteorStormForProgram.speedPercent > 90.0f) {
        RecordGameSecret(29);
    }
}

void EndStorm(Player& p, int player)
{
    const uint32_t now = g_nowMs;
    // Set first because RewardShieldsAndStreak and StormEndBonusFor both read the drunk flag.
    g_meteorStormForProgram.drunk = DeadlineRunning(p.drunkUntil) ? 1 : 0;
    if (ProfileCountsPlay(true)) {
        UpdateFastestMeteorStormTime();
        if (g_session.gameMode == MODE_ONE_PLAYER) {
            RecordProfileStormTime(g_currentProfile, g_timestampsForGame.fastestMeteorStormTime);
        }
    }
    SetInputLock();
    g_meteorStormForProgram.distance = 0.0f;
    // A placeholder time; the chosen bonus replaces it with its own banner time further down.
    g_meteorStormForProgram.bannerUntil = now + kHitBannerMs;
    p.stormLength += kStormLengthStep;
    p.starFallSpeed = p.stormStarFallBase;
    // Two ships at once fight one wave, kept in player 0's record whichever
    // ship flew the storm: the level flow reads it there.
    Player& wave = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0] : p;
    CountRoundWaveDone(wave, now);
    ResetPlayfieldKeepEscorts();
    ClearShotsInFlight();

    RewardShieldsAndStreak(p);

    const StormEndBonus bonus =
        StormEndBonusFor(g_meteorStormForProgram.speedPercent, g_roundObjectsForProgram.stormBraked != 0,
                         g_meteorStormForProgram.drunk != 0);
    // The bonus points are multiplied by the score multiplier, the credits are not.
    const int64_t points = bonus.points * Multiplier(player);
    p.score += points;
    p.stormResult += points;
    p.money += bonus.credits;
    g_meteorStormForProgram.bannerUntil = now + bonus.bannerMs;

    RefreshPanelMoney();
    if (Multiplier(player) > 1) {
        RecordGameSecret(5);
    }
    // The money cap is applied before the game's most-money record is taken, so the record never
    // exceeds the cap.
    ClampMoneyToCap(p);
    g_bonusForGame.mostMoneyThisGame = std::max(g_bonusForGame.mostMoneyThisGame, p.money);
    BuildEndBanner(p, bonus);
    g_gameState = GS_METEOR_STORM_END;
}

// Ends the storm without its end bonus: unlike EndStorm it does not lengthen the next storm, count
// a wave or pay rewards, and it breaks the perfect streak.
void MeteorHit(Player& p)
{
    const uint32_t now = g_nowMs;
    SetInputLock();
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = 0;
    p.stormPerfectStreak = 0;
    p.starFallSpeed = p.stormStarFallBase;
    g_meteorStormForProgram.distance = 1.0f;
    ResetPlayfieldKeepEscorts();
    ClearShotsInFlight();
    ResetHurryTimer();
    g_meteorStormForProgram.bannerUntil = now + kHitBannerMs;
    g_gameState = GS_METEOR_STORM_END;
    // The speed meter starts sliding off screen at the slow away speed.
    g_meteorStormForProgram.meterSlideSpeed = kMeterAwaySpeed;
    g_meteorStormForProgram.meterSlidingIn = 0;
    const float shipX = p.x + kShipWidth / 2.0f;
    const float shipY = p.y + kShipHeight / 2.0f;
    SpawnSparks(shipX, shipY, 60, 255, 200, 120);
    if (g_settings.flareEffects && g_texBarFlare) {
        SpawnDebris(g_texBarFlare, TruncToInt(shipX), TruncToInt(shipY), 80.0f, 2.0f, 0.0f, 0.0f, 0, 255, 220, 160, 255,
                    30.0f, 0.0f, 0, 0.0f, 0, nullptr, nullptr, 0);
    }
    const EffectRate& thump = kEffectRates[RATE_STORM_HIT];
    PlaySample(g_effectSamples[thump.sample], thump.lowHz, 255, 0.0f);
    BuildHitBanner(p);
}

void CoinCaught(Player& p, int player, StormObject& o)
{
    // The coin kind is the sheet column, cellX / 64, clamped to the six kinds; for example cellX
    // 192 gives kind 3, which pays 1000 points times the multiplier.
    const CoinKind& coin = kCoinKinds[std::clamp(o.cellX / kCoinWidth, 0, 5)];
    if (coin.credits > 0) {
        p.money += coin.credits;
    } else {
        const int64_t points = coin.points * Multiplier(player);
        p.score += points;
        p.stormResult += points;
    }
    RefreshPanelMoney();
    ClampMoneyToCap(p);
    g_bonusForGame.mostMoneyThisGame = std::max(g_bonusForGame.mostMoneyThisGame, p.money);
    FreeObject(o);
    PlaySample(g_effectSamples[SFX_BING], -1, 255, 0.0f);
}

// Returns whether the gem opened a gem drop.
bool GemCaught(Player& p, int player, StormObject& o)
{
    // Clamping keeps the column index within the three gem prizes.
    const int64_t prize = kGemPoints[std::clamp(o.cellX / kGemWidth, 0, 2)];
    p.score += prize * Multiplier(player);
    p.stormResult += prize * Multiplier(player);
    // The popup shows the unmultiplied prize, while score and result take the multiplied one.
    SpawnScorePopup(TruncToInt(o.x) + 20, TruncToInt(o.y) + 20, prize, false);
    AddRoundGemSteps(kStormGemSteps);
    // AddRoundGemSteps may switch the game to the gem drop; checking the state right after it
    // tells whether the storm just gave way to one.
    const bool gemDrop = g_gameState == GS_GEM_DROP;
    if (gemDrop) {
        g_meteorStormForGame.meterSlide = kStormMeterHidden;
        g_meteorStormForProgram.meterSlideSpeed = kMeterArmedSlideSpeed;
        g_meteorStormForProgram.meterSlidingIn = 1;
        // A time already passed, so the meter is not held on screen.
        g_meteorStormForProgram.meterUntil = g_nowMs - 100;
        g_meteorStormForProgram.hudReady = 0;
        RestoreShipAfterMeteorStorm();
        LeaveMouseMode();
    }
    FreeObject(o);
    QueueSpeech(g_voiceSamples[VOICE_BONUS], 0, 0);
    const EffectRate& bell = kEffectRates[RATE_STORM_BELL];
    PlaySample(g_effectSamples[bell.sample], RandInt(bell.lowHz, bell.highHz), 255, PanForX(319.0f));
    return gemDrop;
}

}  // namespace

void BuildMeteorValues()
{
    int largest = 0;
    for (const MeteorShape& s : kMeteorShapes) {
        largest = std::max(largest, s.w * s.h);
    }
    // The largest rock in the table (160 by 193) scores 800, far above the 255 cap; for example
    // shape 0 (64 by 53, area 3392) gets 3392 * 800 / 30880 = 87.
    const float scale = 800.0f / static_cast<float>(largest > 0 ? largest : 1);
    for (int k = 0; k < kMeteorShapeCount; ++k) {
        const MeteorShape& s = kMeteorShapes[static_cast<size_t>(k)];
        const float value = static_cast<float>(s.w * s.h) * scale;
        g_meteorWhooshVolumes[static_cast<size_t>(k)] = std::min(255, static_cast<int>(value));
    }
}

StormEndBonus StormEndBonusFor(float percent, bool braked, bool drunk)
{
    int row = 3;
    // A truncated 100 only reaches row 0 without braking; a braked 100 still meets 99 and falls to
    // row 1. For example 95.4 gives row 2.
    if (TruncToInt(percent) == 100 && !braked) {
        row = 0;
    } else if (percent >= 99.0f) {
        row = 1;
    } else if (percent >= 90.0f) {
        row = 2;
    }
    return kEndBonus[drunk ? 1 : 0][row];
}

int64_t StormPointsPerFrame(float speed)
{
    // Pays 10 at a standstill up to 510 at the top speed; at half the top speed 50 * 0.5 = 25
    // gives 10 + 250 = 260 points per frame before the multiplier.
    return 10 + 10 * static_cast<int64_t>(TruncToInt(50.0f * speed / StormMaxSpeed()));
}

void StartMeteorStorm()
{
    // Leaves objectTarget alone, so OpenMeteorStorm sets it before calling this.
    Player& p = StormPlayer();
    g_meteorStormForProgram.countdown = 3;
    g_meteorStormForProgram.fallBoost = 1.5f;
    g_roundObjectsForProgram.stormSpeed = 5.0f;
    g_meteorStormForProgram.distance = static_cast<float>(p.stormLength);
    g_roundObjectsForProgram.stormStartMs = g_nowMs + kCountdownMs;
    // The player's star fall speed is saved here and restored from it when the storm ends or a
    // meteor hits.
    p.stormStarFallBase = p.starFallSpeed;
    for (StormObject& o : g_roundObjectsForProgram.stormObjects) {
        o.active = 0;
    }
    g_meteorStormForProgram.objectCount = 0;
    BuildStartBanner();
}

void UpdateMeteorStormBanner()
{
    g_meteorStormForProgram.bannerOn = 0;
    g_bonusRoundsForProgram.bannerDebrisKill = 1;
    // Runs every frame: while the banner time lasts it shows the banner and keeps banner debris
    // alive; once it has passed, the input lock set at the storm's end is released.
    if (g_nowMs < g_meteorStormForProgram.bannerUntil) {
        // Arms the meter's slide-in once per showing, keyed on hudReady, which GemCaught clears.
        if (!g_meteorStormForProgram.hudReady) {
            g_meteorStormForGame.meterSlide = kStormMeterHidden;
            g_meteorStormForProgram.meterSlideSpeed = kMeterArmedSlideSpeed;
            g_meteorStormForProgram.meterSlidingIn = 1;
            g_meteorStormForProgram.hudReady = 1;
        }
        g_meteorStormForProgram.bannerOn = 1;
        g_bonusRoundsForProgram.bannerDebrisKill = 0;
        if (ProfileCountsPlay(true)) {
            StampMeteorStormStart();
        }
    } else {
        g_inputLock = 0;
    }
}

void SpawnStormObject(int slot)
{
    // Out-of-range slots are ignored, so callers may pass FirstFreeIndex's result after checking
    // only for -1.
    if (slot < 0 || slot >= kStormObjects) {
        return;
    }
    StormObject& o = g_roundObjectsForProgram.stormObjects[static_cast<size_t>(slot)];
    o.active = 0;
    const int r = RandInt(0, 99);
    // stormBonusChance is a percentage of spawns that become a coin or gem, split evenly between
    // the two.
    if (r < g_session.stormBonusChance) {
        if (RandInt(0, 99) < 50) {
            o.kind = STORM_GEM;
            o.cellX = RandInt(0, 3) * kGemWidth;
            o.width = kGemWidth;
            o.height = kGemHeight;
            o.sheet = g_texBigGems;
            o.mask = g_hitMaskBigGems;
            o.maskWidth = kBigGemsMaskWidth;
            o.maskHeight = kBigGemsMaskHeight;
        } else {
            o.kind = STORM_COIN;
            o.cellX = CoinIndexFor(RandInt(0, 359)) * kCoinWidth;
            o.width = kCoinWidth;
            o.height = kCoinHeight;
            o.sheet = g_texMeteorbonuses;
            // The coin sheet has no mask: the boxes alone decide.
            o.mask = nullptr;
            o.maskWidth = 0;
            o.maskHeight = 0;
        }
        o.cellY = 0;
        o.sparkleTimer = kSparkleReload;
        o.whooshVolume = 0;
    } else {
        // The clamp keeps the drawn index inside the 45 shapes; the same clamped index picks the
        // shape and its whoosh volume.
        const int shape = RandInt(0, kMeteorShapeCount);
        const MeteorShape& s = kMeteorShapes[static_cast<size_t>(std::clamp(shape, 0, kMeteorShapeCount - 1))];
        o.kind = STORM_METEOR;
        o.cellX = s.x;
        o.cellY = s.y;
        o.width = s.w;
        o.height = s.h;
        o.whooshVolume = g_meteorWhooshVolumes[static_cast<size_t>(std::clamp(shape, 0, kMeteorShapeCount - 1))];
        o.sheet = g_texMeteors;
        o.mask = g_hitMaskMeteors;
        o.maskWidth = kMeteorsMaskWidth;
        o.maskHeight = kMeteorsMaskHeight;
    }
    // The mask rectangle is the object's cell in its sheet, so collisions test the same pixels
    // that are drawn.
    o.maskRect[0] = o.cellX;
    o.maskRect[1] = o.cellY;
    o.maskRect[2] = o.cellX + o.width;
    o.maskRect[3] = o.cellY + o.height;
    // New objects start 200 to 700 rows above the screen, so they fall into view rather than
    // appear on it.
    o.x = RandFloat(-30.0f, static_cast<float>(kScreenWidth - 100));
    o.y = RandFloat(-700.0f, -200.0f);
    o.drift = RandFloat(-0.3f, 0.3f);
    o.fallSpeed = RandFloat(1.0f, 4.0f);
}

void UpdateMeteorStorm()
{
    const int player = RoundPlayer(g_session.meteorStormPlayer);
    Player& p = StormPlayer();
    const float dt = g_gameSpeed;
    const uint32_t now = g_nowMs;
    const bool flying = StormCountdownOver(now);
    if (flying) {
        // The target grows faster with speed: at storm speed 5, dt 1 and rate factor 1 it gains (5
        // / 30 + 1) = about 1.17 objects a frame.
        g_meteorStormForProgram.objectTarget +=
            ((g_roundObjectsForProgram.stormSpeed / 30.0f) * dt + 1.0f) * dt * g_session.meteorRateFactor;
    }
    CountDown(now);
    // Runs during the countdown too, so up to four objects are spawned above the screen and wait
    // there until flight begins.
    TopUp();
    if (flying) {
        MoveObjects(dt);
    }
    if (!flying) {
        // Before flight the speed statistics and the braked flag start over, so only flown frames
        // count.
        g_meteorStormForProgram.slowFrames = 0;
        g_meteorStormForProgram.fastFrames = 0;
        g_meteorStormForProgram.speedPercent = 0.0f;
        g_roundObjectsForProgram.stormBraked = 0;
    } else {
        g_meteorStormForProgram.fallBoost += 0.0012f * dt;
        // Each frame counts once whatever its dt; with 20 slow and 180 fast frames the percent is
        // (1 - 20 / 180) * 100 = 88.9, under 90, so the end bonus is row 3.
        if (g_roundObjectsForProgram.stormSpeed < kSlowShare * StormMaxSpeed()) {
            g_meteorStormForProgram.slowFrames += 1;
        } else {
            g_meteorStormForProgram.fastFrames += 1;
        }
        g_meteorStormForProgram.speedPercent =
            g_meteorStormForProgram.slowFrames < g_meteorStormForProgram.fastFrames
                ? (1.0f - static_cast<float>(g_meteorStormForProgram.slowFrames) /
                              static_cast<float>(g_meteorStormForProgram.fastFrames)) *
                      100.0f
                : 0.0f;
        int64_t& multiplier = g_scoreMultiplier[static_cast<size_t>(player)];
        // The multiplier is raised to at least 1 in the shared table itself, not only for this
        // frame's points.
        multiplier = std::max<int64_t>(multiplier, 1);
        // At storm speed 5 and dt 1 the storm covers 5 * 0.5 + 3 = 5.5 of its distance a frame.
        g_meteorStormForProgram.distance -= (g_roundObjectsForProgram.stormSpeed * 0.5f + 3.0f) * dt;
        const int64_t points = StormPointsPerFrame(g_roundObjectsForProgram.stormSpeed) * multiplier;
        p.score += points;
        p.stormResult += points;
        if (g_meteorStormForProgram.distance < 0.0f) {
            EndStorm(p, player);
        }
    }
    // Recomputed every call, countdown included, so the star field speeds up with the storm.
    p.starFallSpeed =
        p.stormStarFallBase + 2.0f * (g_meteorStormForProgram.fallBoost + g_roundObjectsForProgram.stormSpeed);
}

void CheckMeteorStormCollisions()
{
    const int player = RoundPlayer(g_session.meteorStormPlayer);
    Player& p = StormPlayer();
    const IntRect shipBox{TruncToInt(p.x), TruncToInt(p.y), TruncToInt(p.x) + kShipWidth,
                          TruncToInt(p.y) + kShipHeight};
    for (StormObject& o : g_roundObjectsForProgram.stormObjects) {
        if (o.active == 0) {
            continue;
        }
        const MaskSide object = FallingSide(o, o.width, o.height);
        // The cheap box test runs first; the mask test runs only when the boxes overlap.
        if (!RectsOverlap(object.box, shipBox) || !MasksOverlap(object, ShipSide(p, p.x), g_settings.collisionMode)) {
            continue;
        }
        switch (o.kind) {
            case STORM_METEOR:
                // An ignored hit still ends the scan for this frame, so later objects are not
                // checked until the next one.
                if (g_autoplay && RandInt(0, 1000) < kAutoplayHitIgnore) {
                    return;
                }
                MeteorHit(p);
                return;  // the storm is over: nothing else pays
            case STORM_COIN:
                // A coin does not end the scan, so several coins can be caught in one frame.
                CoinCaught(p, player, o);
                break;
            default:
                if (GemCaught(p, player, o)) {
                    return;  // the gem drop has begun
                }
                break;
        }
    }
}

void DrawStormObjects()
{
    for (const StormObject& o : g_roundObjectsForProgram.stormObjects) {
        if (o.active == 0 || !o.sheet) {
            continue;
        }
        QueueBlitClipped(TruncToInt(o.x), TruncToInt(o.y), o.sheet, o.cellX, o.cellY, o.width, o.height);
    }
}

void DrawStormSpeedMeter()
{
    const Player& p = g_players[static_cast<size_t>(RoundPlayer(g_session.meteorStormPlayer))];
    const int x = TruncToInt(p.x) + 40;
    const int y = TruncToInt(p.y);
    QueueBlitClipped(x, y + 27, g_texInterfaceIcons, 48, 176, 16, 6);
    // filled runs 0..50 with speed; one 1-pixel bar is drawn every 2 steps, and dividing by 50 / 7
    // splits those steps into seven colour bands taken from rows 174 down to 162 of the icon
    // sheet.
    const float filled = g_roundObjectsForProgram.stormSpeed / StormMaxSpeed() * 50.0f;
    for (int i = 0; static_cast<float>(i) < filled; i += 2) {
        const int row = static_cast<int>(static_cast<float>(i) / 7.142857f);
        QueueBlitClipped(x, y + 25 - i, g_texInterfaceIcons, 48, 174 - 2 * row, 16, 1);
    }
    const int percent = TruncToInt(g_meteorStormForProgram.speedPercent);
    // The text is rebuilt only when the whole percent changes or is still empty; 88 is shown as "
    // 88%".
    if (percent != g_meteorStormForGame.meterPercentShown || g_meteorStormForGame.meterPercentText[0] == '\0') {
        g_meteorStormForGame.meterPercentShown = percent;
        std::snprintf(g_meteorStormForGame.meterPercentText, sizeof g_meteorStormForGame.meterPercentText, "%3d%%",
                      percent);
    }
    DrawTextSmall(g_meteorStormForGame.meterPercentText, x - 2, y + 35, 0);
}

void DrawMeteorStormTexts()
{
    StormPlayer();
    // Pushed 3 s ahead on every call, so the meter stays up while these texts are drawn.
    g_meteorStormForProgram.meterUntil = g_nowMs + 3000;
    if (!g_meteorStormForProgram.bannerOn) {
        return;
    }
    DrawBanner(g_meteorStormForProgram.banner, 50);
}

// Opened by the storm item: the object target before the start, and the
// start banner's time.
void OpenMeteorStorm()
{
    g_meteorStormForProgram.objectTarget = kStartObjectTarget;
    StartMeteorStorm();
    g_meteorStormForProgram.bannerUntil = g_nowMs + kStartBannerMs;
}

void RestoreShipAfterMeteorStorm()
{
    // In the two-players-together mode the storm's player comes from the session's storm record,
    // otherwise from the current player.
    int stormPlayer =
        g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_session.meteorStormPlayer : g_session.currentPlayer;
    if (stormPlayer < 0 || stormPlayer >= kPlayerSlots) {
        stormPlayer = 0;  // a damaged saved game
    }
    const int first = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? 0 : stormPlayer;
    const int last = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? 1 : stormPlayer;
    // In that mode both ships keep their best storm result; otherwise only the storm's player.
    for (int i = first; i <= last; ++i) {
        Player& p = g_players[static_cast<size_t>(i)];
        p.stormScore = std::max(p.stormScore, p.stormResult);
    }
    Player& p = g_players[static_cast<size_t>(stormPlayer)];
    // The eight warpSave slots are read back in a fixed order that does not follow the phase
    // numbers: slot 2 feeds phase 3, slot 3 phase 1 and slot 7 phase 2.
    p.warpRunning = p.warpSave[0];
    p.warpPhaseLength = p.warpSave[1];
    p.warpPhase3 = p.warpSave[2];
    p.warpPhase1 = p.warpSave[3];
    p.starFallSpeed = p.warpSave[4];
    p.starDepthSpeed = p.warpSave[5];
    p.warpSpeed = p.warpSave[6];
    p.warpPhase2 = p.warpSave[7];
}
