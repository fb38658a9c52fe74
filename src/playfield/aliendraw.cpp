/*
 * Draws every active alien of the current field by queueing blits of cells cut to the clip
 * rectangle. AlienCell gives each mode its cell size and draw position, and DrawClipped cuts that
 * cell and keeps the cut part in the alien's srcRect. Drawing also changes state: hit-flash
 * counters count down, burning aliens give off flame particles until they burn out, and
 * g_lastAlienSeenMs is set when any non-escort alien was drawn. The meteor tint is chosen from the
 * current player's flags, then applied to the meteor texture.
 */
#include "playfield/aliendraw.h"

#include "core/gamestate.h"
#include "core/pictures.h"
#include "engine/explosions.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "platform/window.h"
#include "playfield/levelcache.h"
#include "playfield/player.h"

#include <algorithm>

AlienDrawForProgram g_alienDrawForProgram{};
// Puts the tint state back to its value-initialised start.
void ResetAlienDrawForProgram() { g_alienDrawForProgram = AlienDrawForProgram{}; }

namespace {

constexpr int kCell = 32;
constexpr int kAttackerCell = 64;
constexpr int kHurryUpWidth = 96, kHurryUpHeight = 57;
constexpr int kMoneySuckerWidth = 128, kMoneySuckerHeight = 51;
constexpr int kMoneyShipSize = 128;
constexpr int kGuardShipWidth = 128;
constexpr int kGuardShipFrames = 10;
// Each drawn frame, a flashing guard ship stops flashing at once with this chance.
constexpr int kGuardFlashEndChance = 100;  // in 128
constexpr int kMirrorChance = 64;          // in 128

bool IsSmallKind(int32_t mode)
{
    switch (mode) {
        case ALIEN_ENTERING:
        case ALIEN_IN_FORMATION:
        case ALIEN_DIVING:
        case ALIEN_FREE_ATTACK:
        case ALIEN_KNOCKED_AWAY:
        case ALIEN_ESCORT:
        case ALIEN_RETREAT:
            return true;
        default:
            return false;
    }
}

IntRect CellOfSize(const Alien& a, int w, int h) { return IntRect{a.cellX, a.cellY, a.cellX + w, a.cellY + h}; }

// Queues the cell at (x, y) cut to the clip rectangle and, with keepCell,
// keeps the cut cell in srcRect. False when nothing of it is on the play
// field.
bool DrawClipped(Alien& a, SysTexture* texture, const IntRect& cell, int x, int y, bool keepCell)
{
    // Scratch space, so the cut cell is dropped when keepCell is false.
    int32_t notKept[4];
    if (!ClippedCell(x, y, cell, keepCell ? a.srcRect : notKept)) {
        return false;
    }
    QueueBlitClipped(x, y, texture, cell.x1, cell.y1, cell.x2 - cell.x1, cell.y2 - cell.y1);
    return true;
}

// The boss is two halves of the sheet of slot (frame + 1), one under the other.
bool DrawBoss(Alien& a)
{
    // An animFrame out of range picks the first or last slot instead of reading past the table.
    const int slot = std::clamp(static_cast<int>(a.animFrame), 0, kAlienGfxSlots - 1);
    const AlienGfxSlot& pictures = g_slotSheets[static_cast<size_t>(slot)];
    SysTexture* texture = pictures.sheet;
    if (a.hitFlashFrames > 0) {
        texture = pictures.hitSheet;
        a.hitFlashFrames -= 1;
    }
    const AlienCellPlace top = AlienCell(a);
    const int x = TruncToInt(top.x);
    const int y = TruncToInt(top.y);
    const bool upper = DrawClipped(a, texture, top.cell, x, y, true);
    // The lower half comes from the right half of the sheet and is drawn kBossHalfHeight further
    // down. Only the upper half's cut cell is kept in srcRect.
    const IntRect lower{kBossHalfWidth, 0, 2 * kBossHalfWidth, kBossHalfHeight};
    const bool under = DrawClipped(a, texture, lower, x, y + kBossHalfHeight, false);
    // The boss counts as seen if either half reaches the play field.
    return upper || under;
}

}  // namespace

AlienCellPlace AlienCell(const Alien& a)
{
    AlienCellPlace p;
    p.x = a.x;
    p.y = a.y;
    switch (a.mode) {
        case ALIEN_IN_FORMATION:
            p.cell = CellOfSize(a, kCell, kCell);
            p.x = a.x + a.swayOffsetX;
            p.y = a.y + a.swayOffsetY;
            break;
        case ALIEN_WANDERER:
            p.cell = CellOfSize(a, kAttackerCell, kAttackerCell);
            break;
        case ALIEN_HURRY_UP:
            p.cell = CellOfSize(a, kHurryUpWidth, kHurryUpHeight);
            break;
        case ALIEN_MONEY_SUCKER:
            p.cell = CellOfSize(a, kMoneySuckerWidth, kMoneySuckerHeight);
            break;
        case ALIEN_MONEY_SHIP:
            p.cell = CellOfSize(a, kMoneyShipSize, kMoneyShipSize);
            break;
        case ALIEN_GUARD_SHIP:
            // A guard ship's sheet stacks ten frames, so one cell is a tenth of its height.
            // Without a sheet the cell has zero height.
            p.cell = CellOfSize(a, kGuardShipWidth, a.sheet ? a.sheet->height / kGuardShipFrames : 0);
            break;
        case ALIEN_BOSS:
            p.cell = IntRect{0, 0, kBossHalfWidth, kBossHalfHeight};
            // Only x is shifted for the boss. Its y is drawn as it stands.
            p.x = a.x + kBossDrawOffsetX;
            break;
        default:
            p.cell = CellOfSize(a, kCell, kCell);
            break;
    }
    return p;
}

void DrawAliens()
{
    bool seen = false;
    for (Alien& a : CurrentAlienField()) {
        if (a.active != 1) {
            continue;
        }
        const bool small = IsSmallKind(a.mode);
        // Small aliens not yet in formation are not drawn while startDelay is 1 or more.
        if (small && a.mode != ALIEN_IN_FORMATION && a.startDelay >= 1.0f) {
            continue;  // still waiting off its path
        }
        if (a.mode == ALIEN_BOSS) {
            seen = DrawBoss(a) || seen;
            continue;
        }
        // A burning small alien shows no picture, only the flame. burnTime falls by g_gameSpeed
        // each frame and burning ends once it goes below zero.
        if (small && a.burning) {
            // A flame rises from where it burns, with flare effects on or off.
            SpawnRisingParticle(a.x + 16.0f, a.y + 16.0f, 255, 120, 30);
            a.burnTime -= g_gameSpeed;
            if (a.burnTime < 0.0f) {
                a.burning = 0;
            }
            continue;
        }
        // A knocked-away alien always uses the hit sheet, without using up any flash frames.
        const bool flashing = a.hitFlashFrames > 0 || a.mode == ALIEN_KNOCKED_AWAY;
        SysTexture* texture = flashing ? a.hitSheet : a.sheet;
        if (a.hitFlashFrames > 0) {
            a.hitFlashFrames -= 1;
            if (a.mode == ALIEN_GUARD_SHIP && Rand128() < kGuardFlashEndChance) {
                a.hitFlashFrames = 0;
            }
        }
        // The higher blinkCounter is, the more often the previous sheet shows in place of the
        // current one.
        if (a.blinkCounter >= 1 && RandInt(0, 100) < a.blinkCounter) {
            texture = flashing ? a.prevHitSheet : a.prevSheet;
        }
        const AlienCellPlace place = AlienCell(a);
        int x = TruncToInt(place.x);
        if (a.mode == ALIEN_ESCORT) {
            const Player& owner = g_players[static_cast<size_t>(std::clamp(a.escortOwner, 0, kPlayerSlots - 1))];
            // While the owner is mirrored, an escort is drawn at the mirrored x about half the
            // time. For example, place.x 100 gives 800 - 100 - 32 = 668.
            if (owner.mirrorUntil != kDeadlineOff && Rand128() < kMirrorChance) {
                x = TruncToInt(static_cast<float>(kScreenWidth) - place.x - kCell);
            }
        }
        const bool drawn = DrawClipped(a, texture, place.cell, x, TruncToInt(place.y), true);
        // Escorts never count toward seen.
        if (drawn && a.mode != ALIEN_ESCORT) {
            seen = true;
        }
    }
    if (seen) {
        g_lastAlienSeenMs = g_nowMs;
    }
}

void ChooseMeteorTint()
{
    const Player& p = CurrentPlayer();
    if (p.suckerFlagA) {
        RecordSecret(11);
        g_alienDrawForProgram.meteorTint = 1;
    } else if (p.suckerFlagB) {
        RecordSecret(11);
        // This flag never gives tint 1, only 0 or 2.
        g_alienDrawForProgram.meteorTint = RandInt(0, 2) == 0 ? 0 : 2;
    } else if (p.suckerFlagC) {
        g_alienDrawForProgram.meteorTint = RandInt(0, 2);
        RecordSecret(11);
    } else {
        // ApplyMeteorTint clamps whatever value this draws into the table's range.
        g_alienDrawForProgram.meteorTint = RandInt(0, 3);
    }
    ApplyMeteorTint();
}

void ApplyMeteorTint()
{
    // The clamp keeps any stored tint, including one set elsewhere, within the three rows of
    // kTints.
    g_alienDrawForProgram.meteorTint = std::clamp(g_alienDrawForProgram.meteorTint, 0, 2);
    static constexpr float kTints[3][3] = {{1.0f, 0.8f, 0.8f}, {0.8f, 1.0f, 0.8f}, {0.8f, 0.8f, 1.0f}};
    const float* t = kTints[g_alienDrawForProgram.meteorTint];
    if (g_texMeteors) {
        SysSetTextureColour(g_texMeteors, t[0], t[1], t[2], 1.0f);
    }
}
