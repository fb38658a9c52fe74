/*
 * Helpers the bonus rounds share: a banner of formatted text lines drawn across the middle of the
 * screen, with flare debris or a turning fan of rays behind it, and small steps a round takes on
 * the players and the play field. These steps mark a round's wave as done, clear shots and the
 * field, cap money, refresh the panel's money, decide whether the profile counts the play and pick
 * the player a round serves. The program-wide state holds the time of the banner's next flare
 * pair; the per-game reset passes on to the memory station and the gem drop.
 */
#include "bonus/bonusrounds.h"

#include "bonus/gemdrop.h"
#include "bonus/memorystation.h"
#include "core/gamestate.h"
#include "core/panelstate.h"
#include "core/pictures.h"
#include "core/session.h"
#include "core/settings.h"
#include "engine/debris.h"
#include "engine/explosions.h"
#include "engine/drawqueues.h"
#include "engine/random.h"
#include "engine/text.h"
#include "persist/profiles.h"
#include "platform/window.h"
#include "playfield/aliens.h"
#include "playfield/alienshots.h"
#include "playfield/pickups.h"
#include "playfield/playershots.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

BonusRoundsForProgram g_bonusRoundsForProgram{};

void ResetBonusRoundsForProgram() { g_bonusRoundsForProgram = BonusRoundsForProgram{}; }

namespace {

constexpr uint32_t kBannerEffectStepMs = 8;
constexpr int kBannerTextHalfHeight = 60;

}  // namespace

void ClearBanner(Banner& banner) { banner = Banner{}; }

void AddBannerLine(Banner& banner, int dy, int colour, const char* format, ...)
{
    // Lines past kBannerLinesMax are dropped with no error, and the count rises only when a line
    // is actually written.
    if (banner.count >= kBannerLinesMax) {
        return;
    }
    BannerLine& line = banner.lines[banner.count++];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a long line to fit the buffer and always ends it with a zero.
    std::vsnprintf(line.text, sizeof line.text, format, args);
    va_end(args);
    line.dy = dy;
    line.colour = colour;
}

void DrawBanner(const Banner& banner, int fanLines)
{
    const int middle = kScreenHeight / 2;
    if (g_settings.flareEffects) {
        // A new pair spawns only after the step time has passed, so at most one pair every 8 ms
        // whatever the frame rate. One flare sits 60 pixels above the middle and one 60 below,
        // each at a random x.
        if (g_texFlareLaser && !(g_nowMs < g_bonusRoundsForProgram.bannerEffectMs)) {
            g_bonusRoundsForProgram.bannerEffectMs = g_nowMs + kBannerEffectStepMs;
            for (int side = -1; side <= 1; side += 2) {
                const int x = RandInt(0, kScreenWidth);
                const int y = middle + side * kBannerTextHalfHeight;
                SpawnDebris(g_texFlareLaser, x, y, RandFloat(20.0f, 60.0f), -0.5f, 0.0f, 0.0f, 0, 255, 200, 120, 200,
                            40.0f, RandFloat(0.5f, 2.0f), 0, 0.0f, 1, nullptr,
                            &g_bonusRoundsForProgram.bannerDebrisKill, 0);
            }
        }
    } else if (g_texFlareLine) {
        // A fan of thin rays from the middle of the screen behind the text.
        for (int i = 0; i < fanLines; ++i) {
            // The rays are evenly spaced, so 12 lines sit 30 degrees apart. The fan turns one
            // degree every 10 ms, a full turn in 3600 ms.
            const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(fanLines) +
                                static_cast<float>(g_nowMs % 3600) / 10.0f;
            QueueRotated(g_texFlareLine, kScreenWidth / 2.0f - 300.0f, middle - 2.0f, kScreenWidth / 2.0f + 300.0f,
                         middle + 2.0f, 120, 160, 255, 60, angle);
        }
    }
    for (int i = 0; i < banner.count; ++i) {
        const BannerLine& line = banner.lines[i];
        DrawTextBig(line.text, -5000, middle + line.dy, line.colour);
    }
}

void CountRoundWaveDone(Player& p, uint32_t now)
{
    p.waveDone = 1;
    // Only the first call sets the deadline, so repeat calls do not push the wave's end later.
    if (p.waveDoneAt == kDeadlineOff) {
        p.waveDoneAt = now + kWaveEndDelayMs;
    }
    // Every alien counts as killed and none as escaped, so the wave ends as fully cleared.
    p.waveKilled = p.waveTotal;
    p.waveEscaped = 0;
}

void ClearShotsInFlight()
{
    for (Player& p : g_players) {
        p.shotsInFlight = 0;
    }
}

void ResetPlayfieldKeepEscorts()
{
    ClearPickups();
    ResetPlayerShotsForLevel();
    ClearExplosions();
    ClearParticles();
    ResetAlienField(AlienFieldIndex(g_session.currentPlayer), true);
    ResetAlienShotsForLevel();
}

void ClampMoneyToCap(Player& p) { p.money = std::min(p.money, p.maxMoney); }

void RefreshPanelMoney() { g_panelStateForProgram.moneyRefresh = 0; }

bool ProfileCountsPlay(bool timeTrialToo)
{
    // One-player games always count, and time trials count only when asked. Both also need a real
    // profile and no demo running.
    const bool mode = g_session.gameMode == MODE_ONE_PLAYER || (timeTrialToo && g_session.gameMode == MODE_TIME_TRIAL);
    return IsProfileIndex(g_currentProfile) && mode && !DemoRunning();
}

int RoundPlayer(int32_t sessionPlayer)
{
    if (g_session.gameMode == MODE_TWO_PLAYERS_TOGETHER) {
        // In the together mode, session player 1 gives slot 1 and any other value gives slot 0. In
        // other modes the current player is used if in range, else slot 0.
        return sessionPlayer == 1 ? 1 : 0;
    }
    return g_session.currentPlayer >= 0 && g_session.currentPlayer < kPlayerSlots ? g_session.currentPlayer : 0;
}

// The storm's own per-game state has its reset in the new game's list already.
void ResetBonusRoundsForGame()
{
    ResetMemoryStationForGame();
    ResetGemDropForGame();
}
