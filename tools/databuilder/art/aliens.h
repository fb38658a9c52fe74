// The aliens of the levels: every formation alien is one design drawn through
// a placement, so the same description gives the formation frames, the
// sixteen headings and the large attacker frames. A design lives in a 32 x 32
// cell centred on (0, 0), y down, its front (mouth, guns, sting) facing down
// the screen towards the player; light stays at the top left of the screen
// whichever way the placement turns it.
#pragma once

#include <string>
#include <vector>

#include "art/catalogue.h"

namespace databuilder {

// Where a design is drawn on a canvas: its centre, scale and clockwise turn.
struct Place {
    art::Vec at;
    float k = 1;
    float deg = 0;
    art::Vec Out(art::Vec d) const { return at + art::Rot(d * k, deg); }
    art::Vec In(art::Vec p) const { return art::Rot(p - at, -deg) * (1 / k); }
};

// Draws design-space shapes through a placement.
class Pen {
public:
    // extent: half the size of the design's box, for the screen-lit materials.
    Pen(art::Canvas& c, Place pl, bool big, float extent = 13) : c_(c), pl_(pl), big_(big), extent_(extent) {}

    art::Canvas& Canvas() { return c_; }
    const Place& Where() const { return pl_; }
    // Drawn at attacker size: fine detail shows there.
    bool Big() const { return big_; }
    float K() const { return pl_.k; }

    art::Sdf S(const art::Sdf& design) const;
    art::Paint P(const art::Paint& design) const;
    art::Vec Out(art::Vec d) const { return pl_.Out(d); }

    // A material lit from the top left of the screen: light where the
    // design's box faces the light, dark towards the bottom right.
    art::Paint Lit(art::Col light, art::Col dark) const;
    // A gradient fixed to the design (markings that turn with it).
    art::Paint Along(art::Vec a, art::Vec b, std::vector<std::pair<float, art::Col>> stops) const;
    art::Paint Radial(art::Vec c, float r, std::vector<std::pair<float, art::Col>> stops) const;

    // Bevelled plate or shell; bevel and depth in design pixels.
    void Body(const art::Sdf& s, const art::Paint& base, float bevel, float spec = 0.6f, float ambient = 0.45f,
              float shininess = 24);
    // Rounded flesh, glass or dome.
    void Round(const art::Sdf& s, const art::Paint& base, float depth, float spec = 0.7f, float ambient = 0.35f,
               float shininess = 30);
    void Fill(const art::Sdf& s, art::Col col, art::Mode mode = art::Mode::Over);
    void Fill(const art::Sdf& s, const art::Paint& paint, art::Mode mode = art::Mode::Over);
    void Stroke(const art::Sdf& s, float width, art::Col col);
    // A dark rim around the shape, so it reads on bright backdrops.
    void Rim(const art::Sdf& s, float width, art::Col col);
    void Glow(art::Vec c, float r, art::Col col, float power = 2.0f);
    void GlowShape(const art::Sdf& s, float r, art::Col col, float power = 2.0f);
    // A bright lamp: a glow with a hot core.
    void Lamp(art::Vec c, float r, art::Col col, float on = 1);

private:
    art::Canvas& c_;
    Place pl_;
    bool big_;
    float extent_;
};

// phase 0..1 runs once round the design's cycle (wing beat, pulse).
using AlienDraw = void (*)(Pen& pen, float phase);

// The shots a set fires, each in its own family colours.
enum class ShotShape { Drop, Ball, Needle, Spore, Shard, Ring, Egg, Bolt };
struct ShotStyle {
    ShotShape shape;
    art::Col core, glow;
};

struct AlienDesign {
    const char* name;  // pack stem, "alien01" ..
    const char* what;  // for the contact sheet
    AlienDraw draw;
    float flyPhase;  // the pose of the heading frames
    ShotStyle bomb, aimed;
};

// The 24 designs, in set order.
const std::vector<AlienDesign>& AlienDesigns();

// Shot pictures in a 32 x 32 cell: the aliens' bomb (from the cell's top left
// corner, as the game drops it), the wanderers' aimed shot, and the boss's
// round gun and port shots centred on their fixed hit boxes.
void DrawAlienShot(art::Canvas& cell, const ShotStyle& st, bool bomb, bool blink);
void DrawBossShot(art::Canvas& cell, art::Vec centre, art::Col core, art::Col glow, float radius, float phase);

// The hit-flash twin: the same shapes washed towards white.
art::Canvas FlashSheet(const art::Canvas& sheet);

void AddAlienJobs(std::vector<Job>& jobs);  // alien01 .. alien24
void AddBossJobs(std::vector<Job>& jobs);   // boss1_1 .. boss5_4

// Contact pages of the alien sets, one row a set, and of the bosses.
bool WriteAlienContactSheets(const std::vector<const Picture*>& pictures, const std::string& folder);

}  // namespace databuilder
