/*
 * Runs the fixed table of rising score pop-ups. SpawnScorePopup fills the first idle slot.
 * UpdateScorePopups ages, lifts and blinks each running pop-up on every call, until it times out
 * or crosses the top of the screen.
 */
#include "engine/scorepopups.h"

#include "core/pictures.h"
#include "engine/strings.h"

ScorePopupsForGame g_scorePopupsForGame;

void ResetScorePopupsForGame() { g_scorePopupsForGame = ScorePopupsForGame{}; }

void SpawnScorePopup(int x, int y, int64_t points, bool big)
{
    for (ScorePopup& p : g_scorePopupsForGame.popups) {
        if (p.active != 0) {
            continue;
        }
        // The slot is wiped first, so nothing carries over from the pop-up that ran there before.
        p = ScorePopup{};
        p.active = 1;
        p.life = big ? kBigScorePopupLife : kScorePopupLife;
        p.points = points;
        FormatGroupedNumber(points, p.text, sizeof p.text);
        p.font = g_texNumbers;
        p.vy = kScorePopupRise;
        p.big = big ? 1 : 0;
        p.x = static_cast<float>(x);
        p.y = static_cast<float>(y);
        p.blinkCount = 1;
        p.blinkPhase = 0;
        return;
    }
}

void UpdateScorePopups()
{
    for (ScorePopup& p : g_scorePopupsForGame.popups) {
        if (p.active == 0) {
            continue;
        }
        p.life -= 1.0f;
        if (p.life < 0.0f) {
            p.active = 0;
            continue;
        }
        p.y += p.vy;
        if (p.y < 0.0f) {
            p.active = 0;
            continue;
        }
        if (p.big != 0 && p.life < kBigScorePopupBlinkLife) {
            p.blinkCount += 1;
            p.blinkPhase += 4;
            // Starting from count 1 and phase 0, the phase returns to 0 at counts 2, 3, 5, 7, 10
            // and 14, so the hidden spells grow longer as the pop-up nears its end.
            if (p.blinkCount < p.blinkPhase) {
                p.blinkPhase = 0;
            }
        }
    }
}
