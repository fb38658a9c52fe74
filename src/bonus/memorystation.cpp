/*
 * Runs the memory station, a pairs game on a grid of face-down cards. OpenMemoryStation sets the
 * intro time and deals the board. UpdateMemoryStationPlay runs each frame of play,
 * FinishMemoryStation pays the board bonus after the result has shown, and the draw functions
 * queue the board, its texts and the banners. Turning a card starts a reveal pause (revealUntil).
 * When the pause ends, EndRevealPause either turns every card back, when revealedKind is -1, or
 * removes the face-up cards of revealedKind and pays that kind through ApplyPrize. The station is
 * left at its deadline, on a gem card that opens a gem drop, or after a finished board's result,
 * and each of these exits restores the warp values.
 */
#include "bonus/memorystation.h"

#include "bonus/bonuseffects.h"
#include "core/gamestate.h"
#include "core/messages.h"
#include "core/mousemode.h"
#include "core/pictures.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/scorepopups.h"
#include "engine/text.h"
#include "persist/profiles.h"
#include "persist/profilestats.h"
#include "platform/input.h"
#include "platform/window.h"
#include "playfield/control.h"
#include "playfield/player.h"
#include "playfield/specialaliens.h"
#include "sound/effects.h"

#include <algorithm>
#include <cstdio>

// The kinds the deal draws from, found by index through cardWeights. The last entry's weight is
// set from the player's medalCardWeight at each deal, and the joker is placed apart from this
// list.
const std::array<int, kMemoryDealKinds> g_memoryCardKinds = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
};
MemoryStationForGame g_memoryStationForGame{};

void ResetMemoryStationForGame() { g_memoryStationForGame = MemoryStationForGame{}; }

namespace {

constexpr int kCard = 64;
constexpr int kPlacements = 2000;
constexpr int kMaxSeconds = 300;
constexpr uint32_t kResultMs = 3000;
constexpr uint32_t kIntroMs = 3000;
constexpr int kFirstVoiceStep = 11;
constexpr uint32_t kMismatchMs = 450;
constexpr uint32_t kMatchMs = 150;
constexpr uint32_t kAutoplayRevealMs = 5;
constexpr uint32_t kKillTimeStepMs = 25;
constexpr int64_t kBoardBonusStep = 25000;
constexpr int kMoneyDoublerLimit = 450000;
constexpr int kMedalsMax = 10;
constexpr int kMedalWeightMin = 20;
constexpr int32_t kTopCreditCap = 999990;
constexpr int kMemoryGemSteps = 2;
constexpr int kMaxedUpgradePoints = 25000;
constexpr int kMouseModeIdleFrames = 200;

int StationPlayerIndex() { return RoundPlayer(g_session.memoryStationPlayer); }

Player& StationPlayer()
{
    const int player = StationPlayerIndex();
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // This is a side effect: with two ships together, the current player is switched to the
        // station player each time this is called.
        g_session.currentPlayer = player;
    }
    return g_players[static_cast<size_t>(player)];
}

// Board sizes are read clamped to kMemoryBoardMin..kMemoryBoardMax, whatever the record holds.
int Columns(const Player& p) { return std::clamp(p.memoryColumns, kMemoryBoardMin, kMemoryBoardMax); }
int Rows(const Player& p) { return std::clamp(p.memoryRows, kMemoryBoardMin, kMemoryBoardMax); }

// This is the station player's multiplier, whichever Player the points go to.
int64_t Multiplier() { return g_scoreMultiplier[static_cast<size_t>(StationPlayerIndex())]; }

// These are reveal pause lengths for singles.
uint32_t SinglePause(int kind)
{
    switch (kind) {
        case 0:
            return 150;
        case kMemoryJoker:
            return 350;
        default:
            return 450;  // more time and the medal
    }
}

// The weighted walk: entry 0 while h is at most its weight, else weights are
// taken off until h is at most the next one; the walk ends at the last entry.
int WalkWeights(int h)
{
    // h counts down through the weights. With weights 5, 3, 4, an h of 0 to 5 gives 0, an h of 7
    // gives 7 - 5 = 2 ≤ 3 and so 1, and an h of 10 gives 10 - 5 - 3 = 2 ≤ 4 and so 2.
    if (h <= g_memoryStationForGame.cardWeights[0]) {
        return 0;
    }
    for (int i = 0; i + 1 < kMemoryDealKinds; ++i) {
        h -= g_memoryStationForGame.cardWeights[static_cast<size_t>(i)];
        if (h <= g_memoryStationForGame.cardWeights[static_cast<size_t>(i + 1)]) {
            return i + 1;
        }
    }
    return kMemoryDealKinds - 1;
}

MemoryCard& CardAt(int c, int r) { return g_memoryStationForGame.cards[static_cast<size_t>(c)][static_cast<size_t>(r)]; }

template <class Fn>
void ForEachBoardCard(const Player& p, Fn fn)
{
    // Columns are the outer loop, so the first card found is the leftmost, then the topmost within
    // it.
    for (int c = 0; c < Columns(p); ++c) {
        for (int r = 0; r < Rows(p); ++r) {
            fn(CardAt(c, r));
        }
    }
}

void AddPoints(Player& p, int64_t points) { p.score += points * Multiplier(); }

void MaxedUpgradeAward(Player& p)
{
    // Pays 25,000 times the multiplier for an upgrade already at its top. The popup shows the bare
    // 25,000.
    AddPoints(p, kMaxedUpgradePoints);
    SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, kMaxedUpgradePoints, false);
    RecordGameSecret(28);
}

void PlayBell(int hz) { PlaySample(g_effectSamples[SFX_BELL1], hz, 255, PanForX(319.0f)); }

void PlayCardTurnSound()
{
    const EffectRate& click = kEffectRates[RATE_MEMORY_CARD];
    PlaySample(g_effectSamples[click.sample], click.lowHz, 150, 0.0f);
}

// The warp values saved when the station opened come back: with two ships
// into player 0's record, where that mode keeps the warp, from the station
// player's save.
void RestoreWarpValues(const Player& from)
{
    // In two-ships mode the values always go to player 0. Otherwise they go to the station player.
    Player& to = g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0]
                                                                 : g_players[static_cast<size_t>(StationPlayerIndex())];
    const float save[8] = {from.warpSave[0], from.warpSave[1], from.warpSave[2], from.warpSave[3],
                           from.warpSave[4], from.warpSave[5], from.warpSave[6], from.warpSave[7]};
    to.warpRunning = save[0];
    to.warpPhaseLength = save[1];
    to.warpPhase3 = save[2];
    to.warpPhase1 = save[3];
    to.starFallSpeed = save[4];
    to.starDepthSpeed = save[5];
    to.warpSpeed = save[6];
    to.warpPhase2 = save[7];
}

void LeaveStation(const Player& p)
{
    // Does not change the game state. Each caller sets GS_PLAYING, or is already in the gem drop.
    SetInputLock();
    CountRoundWaveDone(g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER ? g_players[0] : CurrentPlayer(), g_nowMs);
    ResetPlayfieldKeepEscorts();
    ClearShotsInFlight();
    ResetHurryTimer();
    RestoreWarpValues(p);
}

void CreditsPrize(Player& p, int32_t value)
{
    QueueSpeech(g_voiceSamples[VOICE_MONEY], 0, 0);
    PlaySample(g_effectSamples[SFX_COIN], -1, 200, 0.0f);
    // The whole prize turns into points once the cap is passed, even if only part of it
    // overflowed. For example, with cap 1,000, money 950 and prize 100, money ends at 1,000 and
    // 100 × multiplier points are added.
    p.money += value;
    if (p.money > p.maxMoney) {
        p.money = p.maxMoney;
        AddPoints(p, value);
        SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, value, false);
        RecordGameSecret(28);
    } else {
        RefreshPanelMoney();
    }
}

void MoneyDoubler(Player& p)
{
    // At 450,000 or more, money is left as it is and only the malfunction message shows.
    if (p.money >= kMoneyDoublerLimit) {
        const EffectRate& broken = kEffectRates[RATE_MEMORY_DOUBLER_MALFUNCTION];
        PlaySample(g_effectSamples[broken.sample], RandInt(broken.lowHz, broken.highHz), 255, 0.0f);
        ShowCentreMessage("MONEY DOUBLER MALFUNCTION", 0, 1000);
        return;
    }
    const EffectRate& doubled = kEffectRates[RATE_DOUBLER];
    PlaySample(g_effectSamples[doubled.sample], doubled.lowHz, 255, 0.0f);
    // With money 300,000 and a cap of 500,000, doubling gives 600,000. That is clamped to 500,000
    // and pays 1,000,000 × multiplier points.
    p.money *= 2;
    if (p.money <= p.maxMoney) {
        RefreshPanelMoney();
        return;
    }
    p.money = p.maxMoney;
    AddPoints(p, 2 * static_cast<int64_t>(p.maxMoney));
    SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, 2 * static_cast<int64_t>(p.maxMoney), false);
    RecordGameSecret(28);
}

void ExtraLife(Player& p)
{
    // A life comes first, then armour, then a million points. The lives clamp runs after every
    // branch.
    if (AddLife(p)) {
        QueueSpeech(g_voiceSamples[VOICE_EXTRALIFE], 0, 0);
        AddWaveLifeGained();
    } else if (AddArmour(p)) {
        PlayerMessage("ARMOUR");
        QueueSpeech(g_voiceSamples[VOICE_ARMOUR], 0, 0);
        AddWaveArmourGained();
    } else {
        AddPoints(p, 1000000);
        SpawnScorePopup(kScreenWidth / 2, kScreenHeight / 2, 1000000, true);
    }
    ClampLivesToMax(p);
}

int32_t* LetterOf(Player& p, int kind)
{
    switch (kind) {
        case 31:
            return &p.hasLetterE;
        case 32:
            return &p.hasLetterX;
        case 33:
            return &p.hasLetterT;
        case 34:
            return &p.hasLetterR;
        default:
            // Kind 35 and any other kind land here.
            return &p.hasLetterA;
    }
}

void LetterPrize(Player& p, int kind)
{
    int32_t* letter = LetterOf(p, kind);
    // A letter already held pays 100 points and stays held.
    if (*letter) {
        AddPoints(p, 100);
    }
    *letter = 1;
    // A full set pays and is cleared, so the letters can be collected again.
    if (p.hasLetterE && p.hasLetterX && p.hasLetterT && p.hasLetterR && p.hasLetterA) {
        PayFullLetterSet(p);
        p.hasLetterE = p.hasLetterX = p.hasLetterT = p.hasLetterR = p.hasLetterA = 0;
    }
}

void MedalPrize(Player& p)
{
    // At ten medals a medal card pays nothing.
    if (p.medals >= kMedalsMax) {
        return;
    }
    g_memoryStationForGame.medalsFound += 1;
    // Each medal sets the no-medal countdown back to 3 and lowers the medal card weight by one,
    // but not below 20.
    p.medalWeightCountdown = 3;
    p.medalCardWeight = std::max(p.medalCardWeight - 1, kMedalWeightMin);
    p.medals += 1;
    if (p.medals < kMedalsMax) {
        PlaySample(g_effectSamples[SFX_GUIT], -1, 255, 0.0f);
        return;
    }
    RecordGameSecret(23);
    if (ProfileCountsPlay(false)) {
        SetProfileHighCreditCap(g_currentProfile);
    }
    // A weight of 0 also stops BoardFinished from raising it again.
    p.medalCardWeight = 0;
    p.maxMoney = kTopCreditCap;
    PlaySample(g_effectSamples[SFX_KANGANANG], -1, 255, 0.0f);
}

// Returns true when a gem card opened a gem drop and the station is over.
bool ApplyPrize(Player& p, int kind)
{
    switch (kind) {
        case kMemoryJoker:
            // The joker takes 15 seconds off the station's deadline.
            g_memoryStationForGame.deadline -= 15000;
            PlaySample(g_voiceSamples[VOICE_OOPS], -1, 255, 0.0f);
            break;
        case 2:
        case 3:
            StartScoreMultiplier(p, kind == 2 ? 2 : 5);
            break;
        case 4:
            AddPoints(p, 100);
            break;
        case 5:
            AddPoints(p, 1000);
            break;
        case 6:
            AddPoints(p, 10000);
            break;
        case 7:
            MoneyDoubler(p);
            g_bonusForGame.mostMoneyThisGame = std::max(g_bonusForGame.mostMoneyThisGame, p.money);
            break;
        case 8:
        case 9:
        case 10:
            CreditsPrize(p, kind == 8 ? 50 : (kind == 9 ? 100 : 200));
            g_bonusForGame.mostMoneyThisGame = std::max(g_bonusForGame.mostMoneyThisGame, p.money);
            break;
        case 11:
            // Adds 10 seconds to the deadline.
            g_memoryStationForGame.deadline += 10000;
            PlayBell(kEffectRates[RATE_MEMORY_EXTRA_TIME_BELL].lowHz);
            break;
        case 12:
            ExtraLife(p);
            break;
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            PlayBell(RandInt(kEffectRates[RATE_MEMORY_BELL].lowHz, kEffectRates[RATE_MEMORY_BELL].highHz));
            // The marker halves with each kind: kind 13 gives 32, 14 gives 16, and 18 gives 1.
            AddRankMarker(p, 32 >> (kind - 13));
            AddPoints(p, 5000);
            break;
        case 19:
            QueueSpeech(g_voiceSamples[VOICE_EXTRABULLET], 0, 0);
            if (p.bullets < kMaxBullets) {
                p.bullets = static_cast<int16_t>(p.bullets + 1);
            } else {
                MaxedUpgradeAward(p);
            }
            break;
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
            PlayBell(RandInt(kEffectRates[RATE_MEMORY_BELL].lowHz, kEffectRates[RATE_MEMORY_BELL].highHz));
            AddRoundGemSteps(kMemoryGemSteps);
            // AddRoundGemSteps may open the gem drop, which switches the state to GS_GEM_DROP.
            // Otherwise the card pays 500 points.
            if (g_gameState == GS_GEM_DROP) {
                // The station is left for the gem drop: the warp it put
                // aside comes back as at its other two exits.
                RestoreWarpValues(p);
                LeaveMouseMode();
                return true;
            }
            AddPoints(p, 500);
            break;
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
            LetterPrize(p, kind);
            break;
        case 36: {
            QueueSpeech(g_voiceSamples[VOICE_EXTRASPEED], 0, 0);
            // Top speed is the base plus the most steps. A step past it is clamped and paid as a
            // maxed upgrade.
            const float most = g_session.shipSpeedBase + g_session.shipSpeedMaxSteps * g_session.shipSpeedStep;
            p.speed += g_session.shipSpeedStep;
            if (p.speed > most) {
                p.speed = most;
                MaxedUpgradeAward(p);
            }
            break;
        }
        case 37:
            QueueSpeech(g_voiceSamples[VOICE_EXTRATIME], 0, 0);
            // Five seconds are added while below the maximum. Once at the maximum, the card pays
            // the maxed award instead.
            if (p.powerSeconds < g_session.powerSecondsMax) {
                p.powerSeconds += 5;
            } else {
                p.powerSeconds = g_session.powerSecondsMax;
                MaxedUpgradeAward(p);
            }
            break;
        case kMemoryMedalKind:
            MedalPrize(p);
            break;
        default:
            break;  // kind 0 and 23: nothing
    }
    return false;
}

bool AnyCardPresent(const Player& p)
{
    bool any = false;
    ForEachBoardCard(p, [&](const MemoryCard& card) { any = any || card.present != 0; });
    return any;
}

int TurnedUpCount(const Player& p)
{
    int n = 0;
    ForEachBoardCard(p, [&](const MemoryCard& card) { n += card.present && !card.faceDown ? 1 : 0; });
    return n;
}

int FirstTurnedUpKind(const Player& p)
{
    int kind = -1;
    ForEachBoardCard(p, [&](const MemoryCard& card) {
        // TurnCard calls this while exactly one card is face up, so that card's kind is returned.
        if (kind < 0 && card.present && !card.faceDown) {
            kind = card.kind;
        }
    });
    return kind;
}

void BoardFinished(Player& p)
{
    // The harp sounds only on the first call of a board, before allFound is set.
    if (!g_memoryStationForGame.allFound) {
        PlaySample(g_effectSamples[SFX_HARPGLISS1], -1, 255, 0.0f);
    }
    g_memoryStationForGame.resultUntil = g_nowMs + kResultMs;
    g_memoryStationForGame.allFound = 1;
    // Only boards with no medal found count down. Each third such board raises the medal card
    // weight by one, but only while the weight is not 0.
    if (g_memoryStationForGame.medalsFound == 0 && p.medalCardWeight != 0) {
        p.medalWeightCountdown -= 1;
        if (p.medalWeightCountdown <= 0) {
            p.medalWeightCountdown = 3;
            p.medalCardWeight += 1;
        }
    }
    ClearBanner(g_memoryStationForGame.banner);
    AddBannerLine(g_memoryStationForGame.banner, -40, 0, "C O N G R A T U L A T I O N S");
    AddBannerLine(g_memoryStationForGame.banner, -10, 1, "YOU FOUND ALL THE PAIRS");
    // Shows the bonus as it stands. FinishMemoryStation pays this amount before raising it.
    AddBannerLine(g_memoryStationForGame.banner, 10, 1, "%lld POINTS BONUS", static_cast<long long>(p.memoryBonus));
}

// Returns true when the station was left.
bool EndRevealPause(Player& p)
{
    // A mismatch: every present card goes back face down.
    if (g_memoryStationForGame.revealedKind == -1) {
        ForEachBoardCard(p, [](MemoryCard& card) {
            if (card.present) {
                card.faceDown = 1;
            }
        });
        g_memoryStationForGame.revealUntil = kDeadlineOff;  // the pause is over, or every later frame would turn cards back
        return false;
    }
    g_memoryStationForGame.revealUntil = kDeadlineOff;
    const int kind = g_memoryStationForGame.revealedKind;
    // Removes every face-up card of the kind, whether a matched pair or a single.
    ForEachBoardCard(p, [kind](MemoryCard& card) {
        if (card.present && !card.faceDown && card.kind == kind) {
            card.present = 0;
        }
    });
    g_memoryStationForGame.revealedKind = -1;
    // A true result means the gem drop took over, so the board is not checked.
    if (ApplyPrize(p, kind)) {
        return true;
    }
    // The board counts as finished once no two face-down cards share a kind, even if singles
    // remain.
    if (BoardHasNoPair()) {
        BoardFinished(p);
    }
    return false;
}

void TurnCard(Player& p)
{
    const uint32_t now = g_nowMs;
    MemoryCard& card = CardAt(g_memoryStationForGame.cursorCol, g_memoryStationForGame.cursorRow);
    // Cards already face up or removed ignore the button.
    if (!card.present || !card.faceDown) {
        return;
    }
    // The first card of a try. Only a single starts a pause here, and a pairable card waits face
    // up.
    if (TurnedUpCount(p) == 0) {
        card.faceDown = 0;
        PlayCardTurnSound();
        if (IsSingleMemoryKind(card.kind)) {
            g_memoryStationForGame.revealUntil = now + SinglePause(card.kind);
            g_memoryStationForGame.revealedKind = card.kind;
        }
        return;
    }
    const int first = FirstTurnedUpKind(p);
    // The pause is set before the outcome is known. A mismatch keeps this 450 ms pause (5 ms in
    // autoplay) with revealedKind still -1, so all cards turn back.
    g_memoryStationForGame.revealUntil = now + (g_autoplay ? kAutoplayRevealMs : kMismatchMs);
    p.memoryTries += 1;
    card.faceDown = 0;
    PlayCardTurnSound();
    if (IsSingleMemoryKind(card.kind)) {
        g_memoryStationForGame.revealUntil = now + SinglePause(card.kind);
        g_memoryStationForGame.revealedKind = card.kind;
        // A single does not count as a try. The earlier card stays face up, since only the
        // single's kind is removed.
        p.memoryTries -= 1;
    } else if (card.kind == first) {
        // A match gets a shorter pause. Its end removes both cards and pays the prize.
        g_memoryStationForGame.revealUntil = now + (g_autoplay ? kAutoplayRevealMs : kMatchMs);
        g_memoryStationForGame.revealedKind = card.kind;
        PlaySample(g_effectSamples[SFX_FOUNDIT], -1, 170, 0.0f);
    }
}

void MoveCursor(const Player& p, int player)
{
    const bool held[4] = {IsMoveLeft(player), IsMoveRight(player), IsMoveUp(player), IsMoveDown(player)};
    const int dc[4] = {-1, 1, 0, 0};
    const int dr[4] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i) {
        // Each direction moves once per press. Releasing it sets the latch again, so holding a key
        // does not repeat.
        int& latch = g_memoryStationForGame.keyLatches[i];
        if (!held[i]) {
            latch = 1;
            continue;
        }
        if (!latch) {
            continue;
        }
        latch = 0;
        const int col = g_memoryStationForGame.cursorCol + dc[i];
        const int row = g_memoryStationForGame.cursorRow + dr[i];
        // A move off the board is ignored but still uses up the press.
        if (col >= 0 && col < Columns(p) && row >= 0 && row < Rows(p)) {
            g_memoryStationForGame.cursorCol = col;
            g_memoryStationForGame.cursorRow = row;
            PlaySample(g_effectSamples[SFX_OVER], -1, kCardCursorVolume, 0.0f);
        }
    }
}

void AutoplayCursor(const Player& p)
{
    bool anyFaceDown = false;
    ForEachBoardCard(p, [&](const MemoryCard& card) { anyFaceDown = anyFaceDown || (card.present && card.faceDown); });
    // The loop below needs at least one face-down card to end.
    if (!AnyCardPresent(p) || !anyFaceDown) {
        return;
    }
    for (;;) {
        g_memoryStationForGame.cursorCol = RandInt(0, Columns(p));
        g_memoryStationForGame.cursorRow = RandInt(0, Rows(p));
        const MemoryCard& card = CardAt(g_memoryStationForGame.cursorCol, g_memoryStationForGame.cursorRow);
        if (card.present && card.faceDown) {
            return;
        }
    }
}

void SpeakCountdown(uint32_t remaining, bool killing)
{
    for (int n = 10; n >= 1; --n) {
        const uint32_t base = static_cast<uint32_t>(n) * 1000u;
        // voiceStep must equal n + 1 for second n to be taken. For example, with step 11 and
        // 10,500 ms left, the step drops to 10 and VOICE_ONE + 9 is spoken. While time is being
        // killed the steps still advance, only silently, so the count stays in order.
        if (remaining >= base + 1 && remaining <= base + 999 && g_memoryStationForGame.voiceStep == n + 1) {
            g_memoryStationForGame.voiceStep = n;
            if (!killing) {
                QueueSpeech(g_voiceSamples[VOICE_ONE + n - 1], 0, 0);
            }
        }
    }
    // The last second sets the step back to 11.
    if (remaining >= 1 && remaining <= 999 && g_memoryStationForGame.voiceStep == 1) {
        g_memoryStationForGame.voiceStep = 11;
    }
}

// In mouse mode, while the left button is up, the card under the pointer
// (strictly inside its square) takes the cursor; a card newly under it
// clicks.
void PickCardWithMouse(const Player& p)
{
    // Mouse picking needs a recently used pointer and the left button up.
    if (!PointerStillInUse(kMouseModeIdleFrames) || g_mouseLeftDown) {
        return;
    }
    for (int c = 0; c < Columns(p); ++c) {
        for (int r = 0; r < Rows(p); ++r) {
            const MemoryCard& card = CardAt(c, r);
            // The bounds are strict, so a pointer on a card's border picks nothing.
            if (g_mouseX <= card.x || g_mouseX >= card.x + kCard || g_mouseY <= card.y || g_mouseY >= card.y + kCard) {
                continue;
            }
            g_memoryStationForGame.cursorCol = c;
            g_memoryStationForGame.cursorRow = r;
            if (c != g_memoryStationForGame.hoverCol || r != g_memoryStationForGame.hoverRow) {
                g_memoryStationForGame.hoverCol = c;
                g_memoryStationForGame.hoverRow = r;
                PlaySample(g_effectSamples[SFX_OVER], -1, kCardCursorVolume, 0.0f);
            }
            return;
        }
    }
}

void KillTime(Player& p)
{
    const uint32_t now = g_nowMs;
    // Steps come at most every kKillTimeStepMs while held.
    if (now < g_memoryStationForGame.killTimeMs || g_memoryStationForGame.deadline == now) {
        return;
    }
    g_memoryStationForGame.killTimeMs = now + kKillTimeStepMs;
    // Each step takes a second off. Holding for 250 ms takes about ten seconds off.
    g_memoryStationForGame.deadline -= 1000;
    const int r = RandInt(1, 11);
    // These points skip the multiplier, unlike AddPoints.
    p.score += r * 100;
    const int x = kScreenWidth / 2 - 150 + RandInt(0, 300);
    const int y = kScreenHeight / 2 - 150 + RandInt(0, 300);
    SpawnScorePopup(x, y, r * 100, false);
    const EffectRate& bell = kEffectRates[RATE_MEMORY_TICK_BELL];
    PlaySample(g_effectSamples[bell.sample], RandInt(bell.lowHz, bell.highHz), 255, PanForX(319.0f));
}

}  // namespace

bool IsSingleMemoryKind(int kind)
{
    // Singles pay on their own and need no pair.
    return kind == 0 || kind == kMemoryJoker || kind == 11 || kind == kMemoryMedalKind;
}

int MemoryStationSeconds(int powerSeconds)
{
    // Station time is power seconds × 1.5, truncated and clamped to 0..300. For example, 30 gives
    // 45 and 250 gives 300.
    return std::clamp(static_cast<int>(static_cast<float>(powerSeconds) * 1.5f), 0, kMaxSeconds);
}

bool BoardHasNoPair()
{
    const Player& p = g_players[static_cast<size_t>(StationPlayerIndex())];
    int counts[kMemoryKinds] = {};
    bool pair = false;
    ForEachBoardCard(p, [&](const MemoryCard& card) {
        // Only present face-down cards count. The clamp keeps any kind inside counts.
        if (card.present && card.faceDown) {
            const int kind = std::clamp(card.kind, 0, kMemoryKinds - 1);
            counts[kind] += 1;
            pair = pair || counts[kind] >= 2;
        }
    });
    return !pair;
}

int MemoryPairsLeft()
{
    const Player& p = g_players[static_cast<size_t>(StationPlayerIndex())];
    int counts[kMemoryKinds] = {};
    // Face-up cards count too. Three cards of one kind make one pair.
    ForEachBoardCard(p, [&](const MemoryCard& card) {
        if (card.present) {
            counts[std::clamp(card.kind, 0, kMemoryKinds - 1)] += 1;
        }
    });
    int pairs = 0;
    for (int n : counts) {
        pairs += n / 2;
    }
    return pairs;
}

void DealMemoryBoard()
{
    Player& p = StationPlayer();
    // The clamped size is written back, so the board and its growth start from a valid size.
    p.memoryColumns = Columns(p);
    p.memoryRows = Rows(p);
    const int cols = p.memoryColumns;
    const int rows = p.memoryRows;
    g_memoryStationForGame.killTimeMs = kDeadlineOff;
    // Cards are 64 wide, so half of each card's width is taken off the screen's middle for each
    // column, centring the board.
    g_memoryStationForGame.boardX = kScreenWidth / 2 - 32 * cols;
    g_memoryStationForGame.boardY = kScreenHeight / 2 - 32 * rows;
    // The whole 8×8 array is rebuilt. Only cells inside cols × rows are present, face down and
    // placed on screen.
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 8; ++r) {
            MemoryCard& card = CardAt(c, r);
            const bool inside = c < cols && r < rows;
            card = MemoryCard{inside ? 1 : 0, 1, g_memoryStationForGame.boardX + kCard * c, g_memoryStationForGame.boardY + kCard * r, 0};
        }
    }
    g_memoryStationForGame.medalsFound = 0;
    g_memoryStationForGame.cardWeights[kMemoryDealKinds - 1] = std::max(p.medalCardWeight, 0);
    int total = 0;
    for (int w : g_memoryStationForGame.cardWeights) {
        total += w;
    }
    bool jokerDealt = false;
    do {
        // Each placement overwrites a random cell. A cell that no placement hits keeps kind 0.
        for (int i = 0; i < kPlacements; ++i) {
            const int kind = g_memoryCardKinds[static_cast<size_t>(WalkWeights(RandInt(0, total)))];
            const int c = RandInt(0, cols);
            const int r = RandInt(0, rows);
            CardAt(c, r).kind = kind;
        }
        // At most one joker is placed per deal.
        if (!jokerDealt && RandInt(1, 1000) < 7) {
            jokerDealt = true;
            const int c = RandInt(0, cols);
            const int r = RandInt(0, rows);
            CardAt(c, r).kind = kMemoryJoker;
        }
    } while (BoardHasNoPair());
    g_memoryStationForGame.cursorCol = 0;
    g_memoryStationForGame.cursorRow = 0;
    g_memoryStationForGame.revealedKind = -1;
    g_memoryStationForGame.cursorFrame = 0;
    g_memoryStationForGame.revealUntil = kDeadlineOff;
    g_memoryStationForGame.allFound = 0;
    g_memoryStationForGame.resultOn = 0;
    g_memoryStationForGame.deadline = g_nowMs + 1000u * static_cast<uint32_t>(MemoryStationSeconds(p.powerSeconds));
    ResetScorePopupsForGame();
    ClearBanner(g_memoryStationForGame.banner);
    AddBannerLine(g_memoryStationForGame.banner, -42, 0, "M E M O R Y S T A T I O N");
    AddBannerLine(g_memoryStationForGame.banner, -18, 1, "FIND A PAIR AND COLLECT THE BONUS");
    AddBannerLine(g_memoryStationForGame.banner, 2, 1, "BEFORE THE TIME RUNS OUT....");
    AddBannerLine(g_memoryStationForGame.banner, 33, 0, "G O O D   L U C K");
}

void PickMemoryCardWithMouse() { PickCardWithMouse(StationPlayer()); }

void UpdateMemoryStationPlay()
{
    const int player = StationPlayerIndex();
    Player& p = StationPlayer();
    const uint32_t now = g_nowMs;
    // Unsigned, so once the deadline has passed it wraps to a huge value that matches no countdown
    // window.
    const uint32_t remaining = g_memoryStationForGame.deadline - now;
    const bool killing = IsFireRocket(player) || g_mouseRightDown != 0;
    SpeakCountdown(remaining, killing);
    if (killing) {
        KillTime(p);
    }
    if (now > g_memoryStationForGame.deadline) {
        LeaveStation(p);
        LeaveMouseMode();
        g_gameState = GS_PLAYING;
        return;
    }
    // While a reveal pause runs, cards cannot be turned and the cursor does not move.
    if (!(now <= g_memoryStationForGame.revealUntil)) {
        if (DeadlineRunning(g_memoryStationForGame.revealUntil) && EndRevealPause(p)) {
            return;
        }
        // A new card turns only after the last pause has fully ended.
        if (g_memoryStationForGame.revealedKind == -1 && !DeadlineRunning(g_memoryStationForGame.revealUntil) &&
            (IsFireWeapon(player) || g_mouseLeftDown != 0)) {
            TurnCard(p);
        }
        if (!g_autoplay) {
            MoveCursor(p, player);
        }
    }
    if (g_autoplay) {
        AutoplayCursor(p);
    }
}

void FinishMemoryStation()
{
    Player& p = StationPlayer();
    g_memoryStationForGame.resultOn = 1;
    // Until the result time passes, the pointer is kept out of play and nothing else happens.
    if (g_nowMs <= g_memoryStationForGame.resultUntil) {
        // Nothing on the board answers the pointer while the result shows.
        LeaveMouseMode();
        return;
    }
    g_memoryStationForGame.resultUntil = kDeadlineOff;
    g_memoryStationForGame.resultOn = 0;
    // Without a finished board nothing is paid and the station is not left here.
    if (!g_memoryStationForGame.allFound) {
        return;
    }
    const int before = p.memoryBoardCount;
    p.memoryBoardCount += 1;
    // The count alternates 0 and 1, so every second finished board adds a column and a row, until
    // the columns reach kMemoryBoardMax.
    if (before == 1) {
        p.memoryBoardCount = 0;
        if (p.memoryColumns < kMemoryBoardMax) {
            p.memoryColumns += 1;
            p.memoryRows += 1;
        }
    }
    // Pays the current bonus, then raises it by 25,000 for the next board.
    AddPoints(p, p.memoryBonus);
    p.memoryBonus += kBoardBonusStep;
    g_memoryStationForGame.allFound = 0;
    LeaveStation(p);
    ResetDrawQueues();
    g_gameState = GS_PLAYING;
}

void UpdateMemoryIntroBanner()
{
    // Becomes 1 once the intro time has passed, which ends the banner's flare debris.
    g_bonusRoundsForProgram.bannerDebrisKill = g_nowMs >= g_memoryStationForGame.introUntil ? 1 : 0;
    g_memoryStationForGame.introOn = g_nowMs < g_memoryStationForGame.introUntil ? 1 : 0;
}

bool IsMemoryBannerShowing() { return g_memoryStationForGame.introOn != 0 || g_memoryStationForGame.resultOn != 0; }

void DrawMemoryBoard()
{
    const Player& p = g_players[static_cast<size_t>(StationPlayerIndex())];
    const int rows = Rows(p);
    ForEachBoardCard(p, [](const MemoryCard& card) {
        if (!card.present || !g_texMemoryBlocks) {
            return;
        }
        if (card.faceDown) {
            QueueBlitClipped(card.x, card.y, g_texMemoryBlocks, 0, 0, kCard, kCard);
        } else if (card.kind != 0) {
            // The texture holds four cells per row. Kind 13 draws from x 64, y 192, and a face-up
            // kind 0 draws nothing.
            QueueBlitClipped(card.x, card.y, g_texMemoryBlocks, (card.kind % 4) * kCard, (card.kind / 4) * kCard, kCard,
                             kCard);
        }
    });
    const uint32_t remaining = g_memoryStationForGame.deadline - g_nowMs;
    int seconds = static_cast<int>(remaining / 1000u);
    // After the deadline the unsigned remainder wraps, and the time then shows as 0.
    if (seconds > 500) {
        seconds = 0;
    }
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        const bool one = StationPlayerIndex() == 0;
        DrawTextBig(one ? "PLAYER ONE" : "PLAYER TWO", -5000, g_memoryStationForGame.boardY - 31, one ? 1 : 4);
    }
    std::snprintf(g_memoryStationForGame.timeText, sizeof g_memoryStationForGame.timeText, "TIME LEFT :%d", seconds);
    DrawTextBig(g_memoryStationForGame.timeText, -5000, g_memoryStationForGame.boardY - 16, seconds > 10 ? 1 : 0);
    std::snprintf(g_memoryStationForGame.countText, sizeof g_memoryStationForGame.countText, "PAIR LEFT :%d   TRIES :%d", MemoryPairsLeft(),
                  p.memoryTries);
    DrawTextBig(g_memoryStationForGame.countText, -5000, g_memoryStationForGame.boardY + 6 + kCard * rows, StationPlayerIndex() == 0 ? 1 : 4);
    DrawTextSmall("PRESS SECOND FIREBUTTON OR RIGHT MOUSEBUTTON TO KILL TIME", -5000,
                  g_memoryStationForGame.boardY + kCard * rows + 25, 2);
    // Ticks once a second, growing louder at 10 seconds left and again below 6.
    if (!(g_nowMs < g_memoryStationForGame.tickMs)) {
        g_memoryStationForGame.tickMs = g_nowMs + 1000;
        const int volume = seconds > 10 ? 90 : (seconds >= 6 ? 175 : 255);
        PlaySample(g_effectSamples[SFX_BING], -1, volume, 0.0f);
    }
}

void DrawMemoryBanners()
{
    if (g_memoryStationForGame.introOn || g_memoryStationForGame.resultOn) {
        DrawBanner(g_memoryStationForGame.banner, 50);
    }
}

// Opened by the station item: the intro banner's time, the deal, the
// pointer leaving play and the first voice step.
void OpenMemoryStation()
{
    g_memoryStationForGame.introUntil = g_nowMs + kIntroMs;
    DealMemoryBoard();
    LeaveMouseMode();
    // Step 11 lets the countdown begin by speaking ten.
    g_memoryStationForGame.voiceStep = kFirstVoiceStep;
}
