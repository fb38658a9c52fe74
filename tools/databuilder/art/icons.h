// Vector symbols shared by the pickups, the memory cards, the shop's item
// pictures and the interface: each is drawn at any size from one description.
#pragma once

#include "art/raster.h"

namespace databuilder {

enum class Sym {
    Meteor,
    Random,
    Shield,
    Letter,
    X2,
    X5,
    Life,
    MoneyDoubler,
    Warp,
    AutoFire,
    ExtraBullet,
    Speed,
    DoubleShot,
    SingleShot,
    TripleShot,
    Scoop,
    QuadShot,
    GemBomb,
    MoneyBomb,
    Memory,
    ExtraTime,
    Armour,
    Sucker,
    Mirror,
    Freeze,
    Drunk,
    BulletSpeed,
    Joker,
    Points,
    Clock,
    RankMarker,
    Medal,
    LessSpeed,
    SuperTriple,
    Plasma,
    FireBalls,
    Laser,
    WarPlasma,
    RocketPack,
    AlienLock,
    SuperAutoFire,
    Secret,
    Exit,
    Nothing
};

// The symbol in white-ish light with a dark rim, centred at c, `size` across.
// `text` is the letter or number for Letter, Points, Sucker and similar.
void DrawSymbol(art::Canvas& cv, Sym s, art::Vec c, float size, const std::string& text = "",
                art::Col ink = art::Hex(0xffffff));

// A glossy orb (the pickup body) of radius r in colour col, lit from the top left.
void DrawOrb(art::Canvas& cv, art::Vec c, float r, art::Col col, float glint = 0);

// A faceted gem of the given box, spinning with phase 0..1.
void DrawGem(art::Canvas& cv, art::Vec c, float w, float h, art::Col col, float phase);

// A coin seen at spin phase 0..1 (1 = face on), with a stamped text.
void DrawCoin(art::Canvas& cv, art::Vec c, float rx, float ry, art::Col metal, float phase, const std::string& text);

// The colours of the seven gem kinds (also the memory cards' gems).
art::Col GemColour(int k);

}  // namespace databuilder
