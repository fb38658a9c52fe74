/*
 * Applies the effect of each collected bonus item to the player whose turn it is. CollectPickups
 * tests every active, collectible falling item against the ship's collision mask, clears the item
 * and passes its kind to ApplyBonus, which switches to one handler per kind in the anonymous
 * namespace. The handlers change Player fields, the bonus weights and the globals g_bonusForGame
 * and g_bonusForProgram, queue voices and samples, show centre messages, and some move g_gameState
 * into a bonus round (memory station, meteor storm, gem drop). Letter and rank-marker handlers
 * keep running state in the Player between pickups, so the order of pickups matters.
 * ResetBonusForGame sets the weights for the game mode and has to run before items are drawn.
 */
#include "bonus/bonuseffects.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "bonus/meteorstorm.h"
#include "core/bonusweights.h"
#include "core/frontendroutines.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/screenflash.h"
#include "platform/window.h"
#include "playfield/aliendraw.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "playfield/aliens.h"
#include "playfield/collisions.h"
#include "playfield/levelcache.h"
#include "playfield/pickups.h"
#include "playfield/weapons.h"
#include "sound/effects.h"
#include "sound/music.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

BonusForProgram g_bonusForProgram{};
void ResetBonusForProgram() { g_bonusForProgram = BonusForProgram{}; }

BonusForGame g_bonusForGame{};

// Each ship gets its own message style in two-player-together mode: style 4 for the second ship, 1
// otherwise.
void PlayerMessage(const char* text, uint32_t ms)
{
    const int style = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER && g_session.currentPlayer == 1 ? 4 : 1;
    ShowCentreMessage(text, style, ms);
}

namespace {

constexpr int kVoiceGapMs = 50;
constexpr uint32_t kMessageMs = 1000;
constexpr uint32_t kLongMessageMs = 2000;
constexpr uint32_t kRewardMessageMs = 3000;
// Base payment of MaxedUpgradeAward; the score gains it times the current multiplier.
constexpr int64_t kMaxedUpgradePoints = 25000;
constexpr int64_t kWordPoints = 5000000;
constexpr int64_t kFullSetPoints = 1000000;
constexpr int64_t kLetterRepeatPoints = 100;
constexpr int64_t kGemPoints = 1000;
constexpr int64_t kMarkerPoints = 5000;
constexpr int kSuperTripleBullets = 25;
constexpr int kSuperTriplePowerSeconds = 30;
// Above this much money the doubler malfunctions and leaves the money alone.
constexpr int32_t kMoneyDoublerLimit = 449999;
// Each gem count that is a multiple of this starts a gem drop.
constexpr int kGemsPerDrop = 100;
// Reaching this count makes the gem drop a super one.
constexpr int kSuperGemDropCount = 1000;
constexpr int kMarkerPanX = 319;
// Set after 500 levels are added; the next award needs levelsAddedCooldown back at 0.
constexpr int32_t kLevelsAddedCooldown = 50;
constexpr int32_t kLevelsAdded = 500;
constexpr float kMaxWarpLevel = 8.0f;
constexpr int32_t kMaxWarpSteps = 75;
// Marks a broken letter run; it matches no letter, so only E or A can start a new run after it.
constexpr char kRunBroken = ' ';

// The clamp keeps a stray currentPlayer from indexing past the per-player arrays.
int CurrentIndex() { return std::clamp(g_session.currentPlayer, 0, kPlayerSlots - 1); }
int64_t Multiplier() { return g_scoreMultiplier[static_cast<size_t>(CurrentIndex())]; }
bool TwoShips() { return g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER; }

// A deadline ms from now; never the "off" value.
Deadline After(int64_t ms)
{
    const Deadline d = static_cast<Deadline>(static_cast<int64_t>(g_nowMs) + ms);
    return d == kDeadlineOff ? 1 : d;
}
// Power seconds become milliseconds in 64 bits, e.g. 30 seconds gives a deadline 30000 ms from
// g_nowMs.
Deadline AfterPowerSeconds(const Player& p) { return After(int64_t{p.powerSeconds} * 1000); }

void Say(VoiceId voice, int gapMs = kVoiceGapMs, int queueMode = 0)
{
    QueueSpeech(g_voiceSamples[voice], gapMs, queueMode);
}

// Restarts the screen flash from frame 0; colour 0 is used for each bomb kill and 1 on entering a
// bonus round.
void Flash(int colour)
{
    g_screenFlashForProgram.active = 1;
    g_screenFlashForProgram.frame = 0;
    g_screenFlashForProgram.colour = colour;
}

// Returns -1 outside a real one-player game (other modes or the demo), so profile totals are only
// credited for one player playing.
int ProfileInPlay()
{
    if (g_session.gameMode != MODE_ONE_PLAYER || DemoRunning()) {
        return -1;
    }
    return g_currentProfile;
}

// An upgrade caught at its maximum pays instead.
void MaxedUpgradeAward(Player& p, int64_t points = kMaxedUpgradePoints)
{
    // The score gains the multiplied points, but the popup 30 px above the ship shows the plain
    // figure: at multiplier 5 the default adds 125000 and shows 25000.
    p.score += points * Multiplier();
    SpawnScorePopup(TruncToInt(p.x), TruncToInt(p.y) - 30, points, false);
    RecordSecret(28);
}

void BigPopupAtCentre(int64_t points, int dy = 0)
{
    SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2 + dy, points, true);
}

// Catching the weapon already held adds one bullet up to kMaxBullets; at the maximum it pays
// MaxedUpgradeAward instead.
void SameWeapon(Player& p)
{
    if (p.bullets < kMaxBullets) {
        Say(VOICE_EXTRABULLET);
        p.bullets = static_cast<int16_t>(p.bullets + 1);
        PlayerMessage("EXTRA BULLET");
        RecordSecret(7);
    } else {
        MaxedUpgradeAward(p);
    }
}

// Weapon ids are ordered, so ranges of them can be tested: a single shot caught while holding quad
// shot to fire balls plays one laugh, and while holding laser beam or above plays two.
void WeaponItem(Player& p, int weapon, const char* message, VoiceId voice)
{
    if (p.weapon == weapon) {
        SameWeapon(p);
        return;
    }
    if (weapon == WEAPON_SINGLE_SHOT) {
        if (p.weapon >= WEAPON_QUAD_SHOT && p.weapon <= WEAPON_FIRE_BALLS) {
            PlaySample(g_effectSamples[SFX_HAHAHA], -1, 180, 0.0f);
        } else if (p.weapon >= WEAPON_LASER_BEAM) {
            PlaySample(g_effectSamples[SFX_HAHAHA], -1, 200, 0.0f);
            PlaySample(g_effectSamples[SFX_HAHAHA], -1, 255, 0.0f);
        }
    }
    p.weapon = static_cast<int16_t>(weapon);
    PlayerMessage(message);
    Say(voice);
}

// ---- Letters

int32_t& LetterFlag(Player& p, int kind)
{
    // Every kind other than E, X, T and R falls to the A flag, so the caller can pass the A kind
    // without a case of its own.
    switch (kind) {
        case BONUS_LETTER_E:
            return p.hasLetterE;
        case BONUS_LETTER_X:
            return p.hasLetterX;
        case BONUS_LETTER_T:
            return p.hasLetterT;
        case BONUS_LETTER_R:
            return p.hasLetterR;
        default:
            return p.hasLetterA;
    }
}

// The run continues only from the letter before; blank otherwise.
char Continue(char run, char before, char letter) { return run == before ? letter : kRunBroken; }

// If the lives or the armour are below their maximum, both are refilled; only when both are full
// does the word pay 5000000 times the multiplier, and the popup offset of 50 then moves a full-set
// popup from the same pickup below this one.
void WordReward(Player& p, bool extra)
{
    if (LifeCount(p) < kMaxLives || ArmourCount(p) < kMaxArmour) {
        SetLifeCount(p, kMaxLives);
        SetArmourCount(p, kMaxArmour);
        PlayerMessage(extra ? "*** E X T R A ***" : "*** A R T X E ***", kRewardMessageMs);
    } else {
        p.score += kWordPoints * Multiplier();
        BigPopupAtCentre(kWordPoints);
        PlayerMessage(extra ? "*** S U P E R   E X T R A ***" : "*** S U P E R   A R T X E ***", kRewardMessageMs);
        g_bonusForProgram.letterPopupOffset = 50;
    }
    RecordSecret(extra ? 20 : 21);
}

// What holding all five letters pays; the letters and runs are the caller's.
void FullSetReward(Player& p)
{
    // The prize is tried in order: a life, then armour, then 1000000 times the multiplier. The
    // popup uses letterPopupOffset, which is 50 only when WordReward paid points for the same
    // pickup.
    if (LifeCount(p) < kMaxLives) {
        AddLife(p);
        PlaySample(g_effectSamples[SFX_FANFARE], -1, 255, 0.0f);
        AddWaveLifeGained();
    } else if (ArmourCount(p) < kMaxArmour) {
        AddArmour(p);
        PlayerMessage("ARMOUR");
        Say(VOICE_ARMOUR);
        AddWaveArmourGained();
    } else {
        p.score += kFullSetPoints * Multiplier();
        BigPopupAtCentre(kFullSetPoints, g_bonusForProgram.letterPopupOffset);
    }
    ClampLivesToMax(p);
}

// The runs are broken before the reward and the five flags cleared after it, so the next set and
// the next word start from nothing.
void FullLetterSet(Player& p)
{
    p.extraOrder = kRunBroken;
    p.artxeOrder = kRunBroken;
    FullSetReward(p);
    p.hasLetterE = p.hasLetterX = p.hasLetterT = p.hasLetterR = p.hasLetterA = 0;
}

// A letter already held still counts but pays 100 times the multiplier. extraOrder holds the last
// letter of a run spelling E-X-T-R-A and artxeOrder the last of a run spelling A-R-T-X-E.
void Letter(Player& p, int kind)
{
    int32_t& held = LetterFlag(p, kind);
    if (held) {
        p.score += kLetterRepeatPoints * Multiplier();
    }
    held = 1;
    // The old runs are read before being overwritten, because E and A decide completion from the
    // previous value.
    const char extra = p.extraOrder;
    const char artxe = p.artxeOrder;
    bool extraDone = false, artxeDone = false;
    switch (kind) {
        // E always starts both runs, and it ends ARTXE when the reverse run stood at X. The same
        // goes for A at 928: it starts both runs and ends EXTRA after R. Trace E, X, T, R, A:
        // extraOrder goes E, X, T, R, and A sees R and pays the word.
        case BONUS_LETTER_E:
            artxeDone = artxe == 'X';
            p.extraOrder = p.artxeOrder = 'E';
            break;
        case BONUS_LETTER_X:
            p.extraOrder = Continue(extra, 'E', 'X');
            p.artxeOrder = Continue(artxe, 'T', 'X');
            break;
        case BONUS_LETTER_T:
            p.extraOrder = Continue(extra, 'X', 'T');
            p.artxeOrder = Continue(artxe, 'R', 'T');
            break;
        case BONUS_LETTER_R:
            p.extraOrder = Continue(extra, 'T', 'R');
            p.artxeOrder = Continue(artxe, 'A', 'R');
            break;
        default:
            extraDone = extra == 'R';
            p.extraOrder = p.artxeOrder = 'A';
            break;
    }
    // Collecting E, X, T, R, A in order also completes the set, so the word reward comes first and
    // the full-set reward right after, from the same pickup.
    if (extraDone || artxeDone) {
        WordReward(p, extraDone);
    }
    if (p.hasLetterE && p.hasLetterX && p.hasLetterT && p.hasLetterR && p.hasLetterA) {
        FullLetterSet(p);
        return;
    }
    // The letter's voice is skipped when the set completes, since FullLetterSet returns first; the
    // clamp keeps the index inside the five voices.
    static constexpr VoiceId kLetterVoices[] = {VOICE_E, VOICE_X, VOICE_T, VOICE_R, VOICE_A};
    Say(kLetterVoices[std::clamp(kind, 0, 4)]);
}

// ---- Random

void RandomBonus()
{
    // The guard stops a random bonus from drawing another random bonus through ApplyBonus. The
    // drawn kind goes through ApplyBonus, so bonusesCollected rises once for the random item and
    // once for what it became.
    if (g_bonusForGame.recursionGuard) {
        return;
    }
    g_bonusForGame.recursionGuard = 1;
    const int kind = DrawRandomBonusKind(true);
    if (kind >= 0) {
        ApplyBonus(kind);
    }
    g_bonusForGame.recursionGuard = 0;
}

// ---- Bombs

bool SparedByBombs(const Alien& a)
{
    // Aliens that have not yet started (startDelay of 1 or more) and the listed special modes
    // survive a bomb.
    return a.mode == ALIEN_KNOCKED_AWAY || a.mode == ALIEN_ESCORT || a.mode == ALIEN_HURRY_UP ||
           a.mode == ALIEN_MONEY_SHIP || a.mode == ALIEN_GUARD_SHIP || a.startDelay >= 1.0f;
}

// Every other active alien in the field the current player is fighting is killed at once, and each
// one drops a gem or a coin.
void Bomb(Player& p, bool gems)
{
    p.bombsCollected += 1;
    PlaySample(g_effectSamples[gems ? SFX_GEMBOMB : SFX_MONEYBOMB], -1, 255, 0.0f);
    for (int i = 0; i < 2; ++i) {
        SpawnDebris(g_flareTable[0], TruncToInt(p.x + 16.0f), TruncToInt(p.y + 16.0f), 32.0f, 12.0f, 0.0f, 0.0f, 0, 255,
                    255, 255, 255, 40.0f, 0.0f, 0, 0.0f, 0, nullptr, nullptr, 0);
    }
    Say(VOICE_BOMB);
    PlayerMessage(gems ? "GEM BOMB" : "MONEY BOMB");
    const int current = CurrentIndex();
    const int fieldIndex = AlienFieldIndex(current);
    // The field index is clamped before indexing g_players, so the field owner's player record is
    // always a valid slot.
    const Player& fieldPlayer = g_players[static_cast<size_t>(std::clamp(fieldIndex, 0, kPlayerSlots - 1))];
    for (Alien& a : g_aliens[static_cast<size_t>(fieldIndex)]) {
        if (a.active != 1 || SparedByBombs(a)) {
            continue;
        }
        Flash(0);
        a.hitPoints = 0.0f;
        a.active = 0;
        ReleaseAlienLoopOf(a);
        a.heldHeadingFrame = -1;
        CountAlienKilled(current);
        if (p.bonusLevel != 0) {
            p.bonusLevelKills += 1;
        }
        float x = a.x, y = a.y;
        // Aliens in formation are drawn at their sway offset, so the drops appear where the alien
        // was seen.
        if (a.mode == ALIEN_IN_FORMATION) {
            x += a.swayOffsetX;
            y += a.swayOffsetY;
        }
        // A wanderer drops a rank marker instead of money. A gem bomb uses the collecting player's
        // demotion flag at the alien's corner; a money bomb uses the field owner's flag and places
        // the marker 24 px further in.
        if (a.mode == ALIEN_WANDERER) {
            if (gems) {
                SpawnRankMarker(x, y, p.demotionMarkerAllowed != 0);
            } else {
                SpawnRankMarker(x + 24.0f, y + 24.0f, fieldPlayer.demotionMarkerAllowed != 0);
            }
        } else if (a.mode == ALIEN_MONEY_SUCKER) {
            // A money sucker gives back the coins it stole; a gem bomb also scatters five gems
            // within 10 px sideways and 3 px vertically.
            ReleaseStolenCoins();
            for (int g = 0; gems && g < 5; ++g) {
                const float gx = x + 9.0f + RandFloat(-10.0f, 10.0f);
                const float gy = y + 2.0f + RandFloat(-3.0f, 3.0f);
                SpawnGem(gx, gy);
            }
        } else if (gems) {
            SpawnGem(x + 9.0f, y + 2.0f);
        } else {
            SpawnCoin(x + 4.0f, y + 3.0f);
        }
        SpawnRotatingExplosion(x, y, 32, 32, 32, 0, 0, 255, 255, 255, 255, 200, 50);
        SpawnSparks(x + 16.0f, y + 16.0f, 40, 255, 220, 100);
    }
    // On a bonus level the kill count is then set to the wave total, so the wave counts as fully
    // cleared whatever the loop counted.
    if (p.bonusLevel != 0) {
        p.bonusLevelKills = p.waveTotal;
    }
}

// ---- SUCKER

void RaiseWeight(int slot, int32_t cap)
{
    // Adds one only while the weight is below the cap; a weight already above the cap is left as
    // it is.
    int32_t& w = g_bonusWeights[static_cast<size_t>(slot)];
    if (w < cap) {
        w += 1;
    }
}

// A sucker costs one bullet (only above 4), one weapon level, one speed step down to shipSpeedBase
// and 5 power seconds down to powerSecondsMin. It then makes extra life, money doubler and money
// bomb more likely in the weights, and gem bomb too for kind B.
void Sucker(Player& p, int kind)
{
    const GameSession& s = g_session;
    if (p.bullets > 4) {
        p.bullets = static_cast<int16_t>(p.bullets - 1);
    }
    if (p.weapon > 0) {
        p.weapon = static_cast<int16_t>(p.weapon - 1);
    }
    p.speed = std::max(p.speed - s.shipSpeedStep, s.shipSpeedBase);
    p.powerSeconds = std::max(p.powerSeconds - 5, s.powerSecondsMin);
    RecordSecret(2);

    RaiseWeight(BONUS_EXTRA_LIFE, 15);
    RaiseWeight(BONUS_MONEY_DOUBLER, 15);
    RaiseWeight(BONUS_MONEY_BOMB, 35);
    if (kind == BONUS_SUCKER_B) {
        RaiseWeight(BONUS_GEM_BOMB, 45);
    }

    int32_t& flag = kind == BONUS_SUCKER_A ? p.suckerFlagA : (kind == BONUS_SUCKER_B ? p.suckerFlagB : p.suckerFlagC);
    flag = 1;
    bool superTriple = false;
    // Holding all three sucker kinds turns the penalty into a super triple shot. Each of weapon,
    // bullets (at least 25), speed (at least superTripleMinSteps steps above base) and power
    // seconds (at least 30) is only raised, never lowered. The three flags are cleared.
    if (p.suckerFlagA && p.suckerFlagB && p.suckerFlagC) {
        superTriple = true;
        if (p.weapon < WEAPON_SUPER_TRIPLE) {
            p.weapon = WEAPON_SUPER_TRIPLE;
            Say(VOICE_SUPERTRIPLESHOT);
            PlayerMessage("SUPER TRIPLE SHOT", kLongMessageMs);
        }
        p.bullets = std::max<int16_t>(p.bullets, kSuperTripleBullets);
        p.speed = std::max(p.speed, s.shipSpeedBase + s.superTripleMinSteps * s.shipSpeedStep);
        p.powerSeconds = std::max(p.powerSeconds, kSuperTriplePowerSeconds);
        p.suckerFlagA = p.suckerFlagB = p.suckerFlagC = 0;
        RecordSecret(1);
    }

    int32_t& count =
        kind == BONUS_SUCKER_A ? p.suckerACount : (kind == BONUS_SUCKER_B ? p.suckerBCount : p.suckerCCount);
    count += 1;
    // The third sucker of one kind resets that count and turns on that kind's perk, then returns
    // before the plain SUCKER message and voice.
    if (count >= 3) {
        count = 0;
        if (kind == BONUS_SUCKER_A) {
            RecordSecret(14);
            p.blueMoneyOn = 1;
            PlayerMessage("** BLUE MONEY ACTIVATED **", kRewardMessageMs);
        } else if (kind == BONUS_SUCKER_B) {
            RecordSecret(13);
            p.gemCounterOn = 1;
            PlayerMessage("** GEM COUNTER ACTIVATED **", kRewardMessageMs);
        } else {
            RecordSecret(15);
            p.stormMultiplierOn = 1;
            PlayerMessage("** MULTIPLIER IN M.S. ENABLED **", kRewardMessageMs);
        }
        return;
    }
    if (superTriple) {
        return;
    }
    PlayerMessage("SUCKER");
    // Only the sucker voices that have a non-zero sample are counted; the clamp keeps the drawn
    // index within the three voices. Queue mode 1 is passed to QueueSpeech.
    int loaded = 0;
    for (const VoiceId v : {VOICE_SUCKER, VOICE_SUCKER2, VOICE_SUCKER3}) {
        loaded += g_voiceSamples[v] != 0 ? 1 : 0;
    }
    static constexpr VoiceId kSuckerVoices[] = {VOICE_SUCKER, VOICE_SUCKER2, VOICE_SUCKER3};
    const int r = RandInt(0, loaded);
    Say(kSuckerVoices[std::clamp(r, 0, 2)], kVoiceGapMs, 1);
}

// ---- Money

void NoteMostMoney(const Player& p)
{
    // Keeps the highest money any player held during this game.
    g_bonusForGame.mostMoneyThisGame = std::max(g_bonusForGame.mostMoneyThisGame, p.money);
}

// A coin is worth 10, 50, 100 or 200 by its offset from BONUS_COIN_10, clamped to that table.
void Coin(Player& p, int kind)
{
    static constexpr int32_t kValues[] = {10, 50, 100, 200};
    const int32_t value = kValues[std::clamp(kind - BONUS_COIN_10, 0, 3)];
    Say(VOICE_MONEY);
    PlaySample(g_effectSamples[SFX_COIN], -1, 200, 0.0f);
    // The sum is formed in 64 bits. Past maxMoney the money stops at the cap and ten times the
    // coin value is paid as points, e.g. 2000 times the multiplier for a 200 coin.
    const int64_t money = int64_t{p.money} + value;
    if (money > p.maxMoney) {
        p.money = p.maxMoney;
        MaxedUpgradeAward(p, int64_t{10} * value);
    } else {
        p.money = static_cast<int32_t>(money);
        PlayerMessage("MONEY");
        if (value >= 100) {
            g_panelStateForProgram.moneyRefresh = 0;
        }
    }
    NoteMostMoney(p);
}

// Money above 449999 gives a random-pitch failure sound and a style 0 message and leaves the money
// unchanged.
void MoneyDoubler(Player& p)
{
    if (p.money > kMoneyDoublerLimit) {
        const EffectRate& broken = kEffectRates[RATE_DOUBLER_MALFUNCTION];
        const int hz = RandInt(broken.lowHz, broken.highHz);
        PlaySample(g_effectSamples[broken.sample], hz, 255, 0.0f);
        ShowCentreMessage("MONEY DOUBLER MALFUNCTION", 0, kMessageMs);
        NoteMostMoney(p);
        return;
    }
    const EffectRate& doubled = kEffectRates[RATE_DOUBLER];
    PlaySample(g_effectSamples[doubled.sample], doubled.lowHz, 200, 0.0f);
    // Doubled in 64 bits so the test against maxMoney cannot overflow. Doubling zero money instead
    // adds 30 power seconds, up to powerSecondsMax. With money 300000 and maxMoney 500000 the
    // money stops at 500000 and 1000000 times the multiplier is paid.
    const int64_t money = int64_t{p.money} * 2;
    if (money <= p.maxMoney) {
        p.money = static_cast<int32_t>(money);
        if (money == 0) {
            p.powerSeconds = std::min(p.powerSeconds + 30, g_session.powerSecondsMax);
            RecordSecret(16);
        }
        PlayerMessage("MONEY DOUBLER", kLongMessageMs);
        g_panelStateForProgram.moneyRefresh = 0;
    } else {
        p.money = p.maxMoney;
        MaxedUpgradeAward(p, int64_t{2} * p.maxMoney);
    }
    NoteMostMoney(p);
}

// ---- The other items

void ScoreMultiplierItem(Player& p, int64_t factor)
{
    // x2 and x5 exclude each other: starting one switches the other's deadline off. Any factor
    // other than 2 takes the x5 branch.
    g_scoreMultiplier[static_cast<size_t>(CurrentIndex())] = factor;
    if (factor == 2) {
        p.x2Until = AfterPowerSeconds(p);
        p.x5Until = kDeadlineOff;
        Say(VOICE_TIMES2);
    } else {
        p.x5Until = AfterPowerSeconds(p);
        p.x2Until = kDeadlineOff;
        Say(VOICE_TIMES5);
    }
}

// Speed rises by one step up to base plus shipSpeedMaxSteps steps; going past it clamps and pays
// instead. The message and voice come either way.
void ExtraSpeed(Player& p)
{
    const GameSession& s = g_session;
    const float most = s.shipSpeedBase + s.shipSpeedMaxSteps * s.shipSpeedStep;
    p.speed += s.shipSpeedStep;
    if (p.speed > most) {
        p.speed = most;
        MaxedUpgradeAward(p);
    }
    PlayerMessage("EXTRA SPEED");
    Say(VOICE_EXTRASPEED);
}

void Warp()
{
    const int first = TwoShips() ? 0 : CurrentIndex();
    const int last = TwoShips() ? 1 : first;
    for (int i = first; i <= last; ++i) {
        Player& q = g_players[static_cast<size_t>(i)];
        q.warpLevel = std::min(q.warpLevel + 0.5f, kMaxWarpLevel);
        q.warpSteps = std::min(q.warpSteps + 2, kMaxWarpSteps);
        q.warpPending = 1;
        q.warpBonus = 1;
    }
    PlayerMessage("WARP");
}

// A ship that already has auto fire of either kind is paid instead. Super auto fire keeps its own
// timing untouched; plain auto fire restarts its timing from now.
void AutoFire(Player& p)
{
    if (p.autoFire || p.superAutoFire) {
        MaxedUpgradeAward(p);
    }
    if (!p.superAutoFire) {
        p.nextAutoFireAt = g_nowMs;
        if (!p.autoFire) {
            p.autoFire = 1;
            PlayerMessage("AUTO FIRE");
        }
    }
    Say(VOICE_AUTOFIRE);
}

// Armour below the maximum is added; at the maximum the catch pays instead. The clamp afterwards
// keeps the count at or below kMaxArmour.
void Armour(Player& p)
{
    if (ArmourCount(p) < kMaxArmour) {
        AddArmour(p);
        PlayerMessage("ARMOUR");
        Say(VOICE_ARMOUR);
        AddWaveArmourGained();
    } else {
        MaxedUpgradeAward(p);
    }
    ClampArmourToMax(p);
}

// A life if one is missing, else armour, else 1000000 times the multiplier; the EXTRA LIFE message
// shows in all three cases.
void ExtraLife(Player& p)
{
    if (LifeCount(p) < kMaxLives) {
        AddLife(p);
        Say(VOICE_EXTRALIFE);
        PlaySample(g_effectSamples[SFX_FANFARE1], -1, 255, 0.0f);
        AddWaveLifeGained();
    } else if (ArmourCount(p) < kMaxArmour) {
        AddArmour(p);
        Say(VOICE_ARMOUR);
        AddWaveArmourGained();
    } else {
        p.score += kFullSetPoints * Multiplier();
        BigPopupAtCentre(kFullSetPoints);
    }
    ClampLivesToMax(p);
    PlayerMessage("EXTRA LIFE");
}

// Adds 5 seconds while below powerSecondsMax; at or above it the value is set to the maximum and
// the catch pays.
void ExtraTime(Player& p)
{
    const int32_t most = g_session.powerSecondsMax;
    if (p.powerSeconds < most) {
        p.powerSeconds += 5;
    } else {
        p.powerSeconds = most;
        MaxedUpgradeAward(p);
    }
    PlayerMessage("EXTRA TIME");
    Say(VOICE_EXTRATIME);
}

void Freeze()
{
    // One deadline 10 seconds from now for both ships in two-player-together mode, otherwise for
    // the current ship only.
    const Deadline until = After(10000);
    if (TwoShips()) {
        g_players[0].freezeUntil = until;
        g_players[1].freezeUntil = until;
    } else {
        CurrentPlayer().freezeUntil = until;
    }
    Say(VOICE_FREEZE);
}

void ExtraBulletSpeed(Player& p)
{
    if (p.bulletSpeed < g_bonusForProgram.maxBulletSpeed) {
        // Float steps of 0.1 can end just above the maximum.
        p.bulletSpeed = std::min(p.bulletSpeed + 0.1f, g_bonusForProgram.maxBulletSpeed);
        PlayerMessage("EXTRA BULLET SPEED", kLongMessageMs);
    } else {
        p.bulletSpeed = g_bonusForProgram.maxBulletSpeed;
        MaxedUpgradeAward(p);
    }
    // In time trial the bullet-speed voice is not queued; the message and the speed change still
    // happen.
    if (g_session.gameMode != MODE_TIME_TRIAL) {
        Say(VOICE_EXTRABULLET, kVoiceGapMs, 1);
        Say(VOICE_SPEED, kVoiceGapMs, 1);
    }
}

// ---- Bonus games

void MemoryStation(Player& p)
{
    // Catching a memory station during the demo ends the demo and returns to the title. While
    // bonus results are on screen the catch does nothing.
    if (DemoRunning()) {
        g_frontEnd.returnToTitle();
        return;
    }
    if (g_gameStateForGame.bonusResultsUntil != kDeadlineOff) {
        return;
    }
    // The steps run in order before the state changes: the warp is saved and put at rest, the
    // escorts are released and the round is opened, and only then does g_gameState switch.
    StopLoopingSounds();
    if (p.bonusLevel != 0) {
        p.bonusLevelKills = p.waveTotal;
    }
    if (TwoShips()) {
        g_session.memoryStationPlayer = g_session.currentPlayer;
    }
    SaveWarpState(p);
    p.memoryTries = 0;
    ReleaseEscorts();
    PlayMemoryMusic();
    Flash(1);
    OpenMemoryStation();
    SysHideCursor();
    g_gameState = GS_MEMORY_STATION;
    Say(VOICE_MEMORYSTATION);
}

// Unlike the memory station there is no demo check; mirror mode ends at once. It also returns at
// once while bonus results are on screen.
void MeteorStorm(Player& p)
{
    if (g_gameStateForGame.bonusResultsUntil != kDeadlineOff) {
        return;
    }
    StopLoopingSounds();
    p.mirrorUntil = kDeadlineOff;
    if (p.bonusLevel != 0) {
        p.bonusLevelKills = p.waveTotal;
    }
    if (TwoShips()) {
        g_session.meteorStormPlayer = g_session.currentPlayer;
    }
    SaveWarpState(p);
    p.stormEntered = 1;
    ReleaseEscorts();
    // The pickups are cleared before the storm opens, so the multiplier item placed below is the
    // only pickup left.
    ClearPickups();
    ChooseMeteorTint();
    OpenMeteorStorm();
    // With the storm multiplier on, one x2 or x5 item (a draw below 50 gives x2) is placed 300 px
    // above the screen. It falls at 1 to 2 px per frame with a random start frame, if a pickup
    // slot is free.
    if (p.stormMultiplierOn) {
        const int r = RandInt(0, 100);
        const int slot = FreePickupSlot();
        if (slot >= 0) {
            const int x = RandInt(64, kScreenWidth - 80);
            const float vy = RandFloat(1.0f, 2.0f);
            const float delay = RandFloat(3.0f, 7.0f);
            const int frame = 2 + RandInt(0, 5);
            Pickup& item = g_pickupsForProgram.pickups[static_cast<size_t>(slot)];
            item = Pickup{};
            item.collectible = 1;
            item.active = 1;
            SetBonusItemCell(item, r < 50 ? BONUS_MULTIPLIER_X2 : BONUS_MULTIPLIER_X5);
            item.x = static_cast<float>(x);
            item.y = -300.0f;
            item.vy = vy;
            item.frameDelay = item.frameCountdown = delay;
            item.frame = static_cast<float>(frame);
        }
    }
    PlayMeteorMusic();
    Flash(1);
    g_gameState = GS_METEOR_STORM;
    p.stormResult = 0;
    Say(VOICE_METEORSTORM);
}

// Caught in play the drop's message shows for its own time; won in a bonus
// round only the text changes and the message keeps its time.
void EnterGemDrop(Player& p, bool super, bool renewMessage)
{
    if (p.bonusLevel != 0) {
        p.bonusLevelKills = p.waveTotal;
    }
    Say(VOICE_GEMDROP);
    const auto message = [renewMessage](const char* text, uint32_t ms) {
        if (renewMessage) {
            ShowCentreMessage(text, 3, ms);
        } else {
            std::snprintf(g_messagesForProgram.centreMessage, sizeof g_messagesForProgram.centreMessage, "%s", text);
        }
    };
    message("G E M   D R O P", kLongMessageMs);
    if (super) {
        g_bonusForGame.superGemDrop = 1;
        message("S U P E R   G E M   D R O P", kRewardMessageMs);
        RecordSecret(30);
    }
    ReleaseEscorts();
    RecordSecret(12);
    Flash(1);
    // The style is set here because the snprintf path of the lambda changes only the text.
    g_messagesForProgram.centreMessageStyle = 3;
    OpenGemDrop();
    PlayGemsMusic();
    g_gameState = GS_GEM_DROP;
    SysHideCursor();
}

void Gem(Player& p)
{
    const EffectRate& bell = kEffectRates[RATE_GEM_BELL];
    const int hz = RandInt(bell.lowHz, bell.highHz);
    // AddGemSteps may itself open a gem drop, so the score for this gem is added after the drop
    // has started.
    PlaySample(g_effectSamples[bell.sample], hz, 255, g_panByX[kMarkerPanX]);
    AddGemSteps(1);
    p.score += kGemPoints * Multiplier();
    SpawnScorePopup(TruncToInt(p.x + 5.0f), TruncToInt(p.y - 10.0f), kGemPoints, false);
}

// ---- Rank markers

void LevelsAdded(Player& p)
{
    // Credits 500 levels to the profile only when ProfileInPlay finds a real one-player game; the
    // secret and message come in any mode.
    RecordSecret(19);
    const int profile = ProfileInPlay();
    if (profile != -1) {
        // Only the 500 are credited here: the levels not yet credited are
        // the level start's count, handed over at the next level start, so
        // the profile ends with the same total.
        AddProfileLevelsPlayed(profile, kLevelsAdded);
    }
    PlayerMessage("*** 500 LEVELS ADDED ***", kRewardMessageMs);
    p.levelsAddedCooldown = kLevelsAddedCooldown;
}

void SuperAutoFire(Player& p)
{
    RecordSecret(10);
    p.autoFire = 1;
    p.superAutoFire = 1;
    p.autoFireInterval = kSuperAutoFireInterval;
    PlayerMessage("*** SUPER AUTO FIRE ON ***", kRewardMessageMs);
}

// Markers 1 to 6 map to bits 1, 2, 4, 8, 16, 32. markerOrderForward follows a rising run and
// markerOrderBackward a falling one, with -1 as broken.
void RankMarker(Player& p, int kind)
{
    p.markersCollected += 1;
    const EffectRate& bell = kEffectRates[RATE_RANK_MARKER_BELL];
    const int hz = RandInt(bell.lowHz, bell.highHz);
    PlaySample(g_effectSamples[bell.sample], hz, 255, g_panByX[kMarkerPanX]);
    Say(VOICE_RANKMARKER);
    const int marker = kind - BONUS_RANK_MARKER_1;  // 0..5
    const int bit = 1 << marker;
    AddRankMarker(p, bit);
    p.score += kMarkerPoints * Multiplier();
    SpawnScorePopup(TruncToInt(p.x + 5.0f), TruncToInt(p.y - 10.0f), kMarkerPoints, false);

    const int32_t forward = p.markerOrderForward;
    const int32_t backward = p.markerOrderBackward;
    // Collecting markers 6, 5, 4, 3, 2 leaves the backward run at 2, so marker 1 then adds 500
    // levels if the cooldown is 0. Likewise 1 to 5 leave the forward run at 16, so marker 6 turns
    // on super auto fire.
    if (marker == 0) {
        p.markerOrderForward = bit;
        p.markerOrderBackward = -1;
        if (backward == 2 && p.levelsAddedCooldown == 0) {
            LevelsAdded(p);
        }
    } else if (marker == 5) {
        p.markerOrderForward = -1;
        p.markerOrderBackward = bit;
        if (forward == 16) {
            SuperAutoFire(p);
        }
    } else {
        // A middle marker continues the rising run only after the marker below it and the falling
        // run only after the marker above it.
        p.markerOrderForward = forward == bit / 2 ? bit : -1;
        p.markerOrderBackward = backward == bit * 2 ? bit : -1;
    }
}

// Clears all markers and both runs and drops the rank by a random 2 to 5, never below 0.
void Demotion(Player& p)
{
    const EffectRate& bell = kEffectRates[RATE_DEMOTION_BELL];
    const int hz = RandInt(bell.lowHz, bell.highHz);
    PlaySample(g_effectSamples[bell.sample], hz, 255, 0.0f);
    Say(VOICE_OHNO);
    RecordSecret(24);
    p.rankMarkers = 0.0f;
    p.markerOrderForward = -1;
    p.markerOrderBackward = -1;
    p.rank = std::max(p.rank - RandInt(2, 5), 0);
}

}  // namespace

// ---------------------------------------------------------------------------

void ResetBonusForGame()
{
    // Time trial draws from its own weight table; every other mode uses the normal one.
    g_bonusForGame = BonusForGame{};
    g_bonusWeights = g_session.gameMode == MODE_TIME_TRIAL ? kTimeTrialBonusWeights : kNormalBonusWeights;
}

// Each gem may cross a multiple of 100, but the drop is entered at most once after the loop.
// Reaching 1000 marks it super and sets the count to 1 before the remaining steps continue.
void AddGemSteps(int steps)
{
    Player& p = CurrentPlayer();
    bool drop = false, super = false;
    for (int i = 0; i < steps; ++i) {
        const int count = AddGem(p);
        if (count % kGemsPerDrop == 0) {
            drop = true;
        }
        if (count >= kSuperGemDropCount) {
            super = true;
            SetGemCount(p, 1);
        }
    }
    if (drop) {
        EnterGemDrop(p, super, true);
    }
}

// For gems won in a bonus round: the count is not reset inside the loop. Super is judged from the
// final count, and only 1000 is taken off, keeping the rest, e.g. 995 plus 10 gives 1005, a super
// drop, and 5 gems. The message keeps its time.
void AddRoundGemSteps(int steps)
{
    Player& p = CurrentPlayer();
    bool drop = false;
    int count = GemCount(p);
    for (int i = 0; i < steps; ++i) {
        count = AddGem(p);
        if (count % kGemsPerDrop == 0) {
            drop = true;
        }
    }
    if (!drop) {
        return;
    }
    const bool super = count >= kSuperGemDropCount;
    if (super) {
        SetGemCount(p, count - kSuperGemDropCount);
    }
    EnterGemDrop(p, super, false);
}

// Gives code outside this file the same multiplier start as the pickup.
void StartScoreMultiplier(Player& p, int64_t factor) { ScoreMultiplierItem(p, factor); }

// Gives code outside this file the full-set prize alone; the letters and runs are left as they
// are.
void PayFullLetterSet(Player& p) { FullSetReward(p); }

// Nothing is released while the player's aliens are locked. Each escort slot in use is cleared; an
// index outside the field clears only the flag.
void ReleaseEscorts()
{
    Player& p = CurrentPlayer();
    if (p.alienLock) {
        return;
    }
    AlienField& field = g_aliens[static_cast<size_t>(AlienFieldIndex(CurrentIndex()))];
    auto release = [&field](int32_t& used, int32_t index) {
        if (!used) {
            return;
        }
        used = 0;
        if (index < 0 || index >= kAlienFieldSize) {
            return;
        }
        Alien& a = field[static_cast<size_t>(index)];
        LowerAlienGfxScore(a.sheet);
        a.active = 0;
        ReleaseAlienLoopOf(a);
        a.escortDocked = 0;
    };
    release(p.leftEscortUsed, p.leftEscortAlien);
    release(p.rightEscortUsed, p.rightEscortAlien);
}

// The eight warp values go into warpSave in this fixed order, so whatever restores them has to
// read the same order. The warp is then put at rest for the bonus round.
void SaveWarpState(Player& p)
{
    const float saved[] = {p.warpRunning,   p.warpPhaseLength, p.warpPhase3, p.warpPhase1,
                           p.starFallSpeed, p.starDepthSpeed,  p.warpSpeed,  p.warpPhase2};
    std::copy(std::begin(saved), std::end(saved), std::begin(p.warpSave));
    PutWarpAtRest(p);
}

void ApplyBonus(int kind)
{
    // Reset for every pickup, so WordReward's offset affects only the full-set popup of the same
    // letter.
    g_bonusForProgram.letterPopupOffset = 0;
    Player& p = CurrentPlayer();
    p.bonusesCollected += 1;
    switch (kind) {
        case BONUS_LETTER_E:
        case BONUS_LETTER_X:
        case BONUS_LETTER_T:
        case BONUS_LETTER_R:
        case BONUS_LETTER_A:
            Letter(p, kind);
            break;
        case BONUS_RANDOM:
            RandomBonus();
            break;
        case BONUS_MEMORY_STATION:
            MemoryStation(p);
            break;
        case BONUS_MULTIPLIER_X2:
            ScoreMultiplierItem(p, 2);
            break;
        case BONUS_MULTIPLIER_X5:
            ScoreMultiplierItem(p, 5);
            break;
        // Unlike catching the current weapon again, this message shows even at the maximum, and no
        // secret is recorded.
        case BONUS_EXTRA_BULLET:
            Say(VOICE_EXTRABULLET);
            if (p.bullets < kMaxBullets) {
                p.bullets = static_cast<int16_t>(p.bullets + 1);
            } else {
                MaxedUpgradeAward(p);
            }
            PlayerMessage("EXTRA BULLET");
            break;
        case BONUS_EXTRA_SPEED:
            ExtraSpeed(p);
            break;
        case BONUS_SHIELD:
            p.shieldUntil = AfterPowerSeconds(p);
            // The hum channel handle is kept and passed back on each catch, so a renewed shield
            // replays on the same channel. The scoop hum at 1621 works the same way.
            g_shieldHumChannel = PlaySampleOnChannel(g_shieldHumChannel, g_effectSamples[SFX_SHIELDHUM], -1, 180, 0.0f);
            PlayerMessage("SHIELD");
            Say(VOICE_SHIELD);
            break;
        case BONUS_SINGLE_SHOT:
            WeaponItem(p, WEAPON_SINGLE_SHOT, "SINGLE SHOT", VOICE_SINGLESHOT);
            break;
        case BONUS_DOUBLE_SHOT:
            WeaponItem(p, WEAPON_DOUBLE_SHOT, "DOUBLE SHOT", VOICE_DOUBLESHOT);
            break;
        case BONUS_TRIPLE_SHOT:
            WeaponItem(p, WEAPON_TRIPLE_SHOT, "TRIPLE SHOT", VOICE_TRIPLESHOT);
            break;
        case BONUS_WARP:
            Warp();
            break;
        case BONUS_SCOOP:
            p.scoopUntil = AfterPowerSeconds(p);
            RestartScoopBeam();
            g_scopeHumChannel = PlaySampleOnChannel(g_scopeHumChannel, g_effectSamples[SFX_SCOPEHUM], -1, 150, 0.0f);
            PlayerMessage("SCOOP");
            Say(VOICE_SCOOP);
            break;
        case BONUS_QUAD_SHOT:
            WeaponItem(p, WEAPON_QUAD_SHOT, "QUAD SHOT", VOICE_QUADSHOT);
            break;
        case BONUS_AUTO_FIRE:
            AutoFire(p);
            break;
        case BONUS_GEM_BOMB:
            Bomb(p, true);
            break;
        case BONUS_METEOR_STORM:
            MeteorStorm(p);
            break;
        case BONUS_ARMOUR:
            Armour(p);
            break;
        case BONUS_SUCKER_A:
        case BONUS_SUCKER_B:
        case BONUS_SUCKER_C:
            Sucker(p, kind);
            break;
        case BONUS_MIRROR_MODE:
            p.mirrorUntil = AfterPowerSeconds(p);
            p.mirrorAnchorX = p.x;
            PlayerMessage("MIRROR MODE");
            Say(VOICE_MIRROR);
            break;
        case BONUS_MONEY_BOMB:
            Bomb(p, false);
            break;
        case BONUS_EXTRA_LIFE:
            ExtraLife(p);
            break;
        case BONUS_EXTRA_TIME:
            ExtraTime(p);
            break;
        case BONUS_COIN_10:
        case BONUS_COIN_50:
        case BONUS_COIN_100:
        case BONUS_COIN_200:
            Coin(p, kind);
            break;
        case BONUS_MONEY_DOUBLER:
            MoneyDoubler(p);
            break;
        case BONUS_DRUNK_MODE:
            p.drunkUntil = AfterPowerSeconds(p);
            PlayerMessage("DRUNK MODE", kLongMessageMs);
            Say(VOICE_DRUNK, 10);
            break;
        case BONUS_FREEZE:
            Freeze();
            break;
        case BONUS_EXTRA_BULLET_SPEED:
            ExtraBulletSpeed(p);
            break;
        case BONUS_GEM:
            Gem(p);
            break;
        case BONUS_RANK_MARKER_1:
        case BONUS_RANK_MARKER_2:
        case BONUS_RANK_MARKER_3:
        case BONUS_RANK_MARKER_4:
        case BONUS_RANK_MARKER_5:
        case BONUS_RANK_MARKER_6:
            RankMarker(p, kind);
            break;
        case BONUS_RANK_DEMOTION:
            Demotion(p);
            break;
        default:
            // Flying coins and the other kinds pay nothing.
            break;
    }
}

// A destroyed ship, one with no lives left, or one with warpRunning at 50 or more collects
// nothing.
void CollectPickups()
{
    const int player = std::clamp(g_session.currentPlayer, 0, kPlayerSlots - 1);
    Player& p = g_players[static_cast<size_t>(player)];
    if (p.destroyed || !HasLivesLeft(p) || p.warpRunning >= 50.0f) {
        return;
    }
    float testX = p.x;
    // In mirror mode the ship is tested at its mirrored x whenever Rand512 is above 255, e.g. x
    // 100 becomes kScreenWidth - kShipWidth - 100.
    if (p.mirrorUntil != kDeadlineOff && Rand512() > 255) {
        testX = static_cast<float>(kScreenWidth - kShipWidth - TruncToInt(p.x));
    }
    const MaskSide shipSide = ShipSide(p, testX);
    for (Pickup& item : g_pickupsForProgram.pickups) {
        if (item.active != 1 || item.collectible != 1) {
            continue;
        }
        const MaskSide side = FallingSide(item, item.frameWidth, item.frameHeight);
        // The cheap box test runs first; the pixel masks are compared only for overlapping boxes,
        // in the user's collisionMode.
        if (!RectsOverlap(side.box, shipSide.box) || !MasksOverlap(side, shipSide, g_settings.collisionMode)) {
            continue;
        }
        // The item is cleared before its effect, so handlers that clear or refill pickups, such as
        // the meteor storm, never see it as still active.
        item.active = 0;
        ApplyBonus(item.kind);
    }
}

// ForBothShips is given CollectPickups as a template argument to run the collection for the ships.
void CollectPickupsBothShips() { ForBothShips<CollectPickups>(); }
