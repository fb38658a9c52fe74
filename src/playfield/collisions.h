// Collisions and scoring: the player shots against the aliens (damage,
// armour layers, explosive aliens, kills, points, bonuses and the speed-up of
// the survivors), the alien shots against a ship and its escorts (armour, the
// shield it gives and the loss of the ship), and the scoop beam that captures
// escorts or knocks aliens away. Every test shares one box-and-hit-mask test,
// MasksOverlap, which the bonus rounds' catch tests use too.
//
// A collision reads each record's cell from its state through the routine
// that draws it, not the cell the renderer cut at the play field's edge:
// an alien half above the screen can be hit, and nothing needs to have been
// drawn first.
#pragma once

#include "core/pictures.h"
#include "core/session.h"
#include "engine/drawqueues.h"
#include "engine/mathtables.h"
#include "engine/random.h"
#include "playfield/player.h"

#include <cstdint>

// One side of a pixel test: where its box lies on the screen, and where the
// box's corner lies in the mask. The box sits in the picture's cell at
// (offsetX, offsetY); a mask position counts only inside the cell and the
// mask.
struct MaskSide {
    IntRect box{};  // screen, right and bottom exclusive
    const HitMask* mask = nullptr;
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    IntRect cell{};       // the picture's cell in the mask
    int32_t offsetX = 0;  // the box's corner inside the cell
    int32_t offsetY = 0;
};

// Collision modes (the settings' collisionMode is the pixel flag).
inline constexpr int kCollisionSimple = 0;
inline constexpr int kCollisionNormal = 3;

// True when the two boxes share a position where both masks are solid. With
// pixel flag 0, or without either mask, the boxes alone decide: the callers
// test the rectangles first. Reads nothing outside either cell or mask.
bool MasksOverlap(const MaskSide& a, const MaskSide& b, int pixelFlag);
bool RectsOverlap(const IntRect& a, const IntRect& b);
// The side of a falling picture the ship catches (a pickup, a meteor storm's
// object, a gem of the gem drop): its box the frame's size where it is, its
// cell in its mask as the record keeps it (x, y, mask, maskWidth, maskHeight
// and maskRect, which those records share).
template <class Falling>
MaskSide FallingSide(const Falling& o, int32_t width, int32_t height)
{
    MaskSide side;
    const int x = TruncToInt(o.x);
    const int y = TruncToInt(o.y);
    side.box = IntRect{x, y, x + width, y + height};
    side.mask = o.mask;
    side.maskWidth = o.maskWidth;
    side.maskHeight = o.maskHeight;
    side.cell = IntRect{o.maskRect[0], o.maskRect[1], o.maskRect[2], o.maskRect[3]};
    return side;
}
// The ship's side of a test, its box at testX (a mirrored ship tests where
// it is drawn).
MaskSide ShipSide(Player& p, float testX);

// Runs a routine of the current ship for both ships, the first one drawn at
// random; then the current player is 0 again.
template <void (*Routine)()>
void ForBothShips()
{
    const int first = RandInt(0, 2);
    g_session.currentPlayer = first;
    Routine();
    g_session.currentPlayer = 1 - first;
    Routine();
    g_session.currentPlayer = 0;
}

// Once per play frame: every player shot against the aliens of the current
// player's field (field 0 with two ships at once).
void CheckPlayerShotsHitAliens();
// g_alienShotsHitFn: the 100 alien shots against the current ship and its
// escorts; at most one hit is handled per call.
void CheckAlienShotsHitShip();
// g_scoopFn: the current ship's scoop beam against its field.
void ScoopCaptureAliens();
// The two-ship forms: both ships, the first one drawn at random, then the
// current player is 0 again.
void CheckAlienShotsHitBothShips();
void ScoopCaptureBothShips();

// ---- Kept for the whole program: the only state the tests keep between
// frames; the sounds' times run on the frame clock, whichever game plays.
// The impact samples' next-allowed times (ms of the frame clock, 0 at the
// start of the program), one per sample, shared by all its uses here. A
// throttled sample plays only once its time has passed, and each time it
// plays, the next one is drawn.
struct ImpactSoundTimes {
    uint32_t hit1 = 0, hit2 = 0, hit3 = 0, hit4 = 0;
    uint32_t explo1 = 0, explo2 = 0, explo4 = 0, explo5 = 0;
    uint32_t current = 0, mouww = 0;
    bool operator==(const ImpactSoundTimes&) const = default;
};
inline constexpr int kAutoplayIgnoreChance = 982;
struct CollisionsForProgram {
    ImpactSoundTimes impactSoundTimes{};
    // How many hits in 1000 the autopilot shrugs off, so that a demo flies on
    // for minutes; no game changes it. A test that needs the autopilot to lose
    // a ship lowers it; the draw that decides is made all the same, so the
    // random sequence does not change with it.
    int autoplayIgnoreChance = kAutoplayIgnoreChance;
    bool operator==(const CollisionsForProgram&) const = default;
};
extern CollisionsForProgram g_collisionsForProgram;
void ResetCollisionsForProgram();
