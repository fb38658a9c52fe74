// A small 2-D raster library for the game's artwork. Pictures are painted in
// premultiplied floating-point RGBA; shapes are signed distance functions so
// that every edge is anti-aliased and every shape can be bevelled, outlined or
// made to glow from the same description. Light always comes from the top left.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace art {

constexpr float kPi = 3.14159265358979f;

// Premultiplied colour.
struct Col {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Col Rgb(float r, float g, float b, float a = 1.0f) { return {r * a, g * a, b * a, a}; }
inline Col Hex(uint32_t rgb, float a = 1.0f)
{
    return Rgb(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a);
}
inline Col operator*(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
inline Col operator+(Col a, Col b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Col Lerp(Col a, Col b, float t) { return a * (1 - t) + b * t; }
// Multiplies the colour channels only (a light factor on an opaque paint).
inline Col Shade(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Col WithAlpha(Col c, float a)
{
    if (c.a <= 0) return {0, 0, 0, 0};
    float k = a / c.a;
    return {c.r * k, c.g * k, c.b * k, a};
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Smooth(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float Mix(float a, float b, float t) { return a + (b - a) * t; }

struct Vec {
    float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
inline float Len(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec Rot(Vec p, float deg)
{
    float c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// Deterministic random numbers, one generator per picture.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t Next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t x = uint32_t(((s >> 18) ^ s) >> 27);
        uint32_t rot = uint32_t(s >> 59);
        return (x >> rot) | (x << ((32 - rot) & 31));
    }
    float F() { return (Next() >> 8) * (1.0f / 16777216.0f); }
    float F(float a, float b) { return a + (b - a) * F(); }
    int I(int a, int b) { return a + int(Next() % uint32_t(b - a)); }  // a .. b-1
};

// A picture being painted. Coordinates of every drawing call are logical
// pixels; with supersampling ss the canvas holds ss x ss samples per logical
// pixel and Resolve() boxes them down.
class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, int ss = 1) : w_(w), h_(h), ss_(ss), px_(size_t(w * ss) * size_t(h * ss)) {}

    int W() const { return w_; }
    int H() const { return h_; }
    int SS() const { return ss_; }
    int PW() const { return w_ * ss_; }
    int PH() const { return h_ * ss_; }
    Col& At(int px, int py) { return px_[size_t(py) * size_t(PW()) + size_t(px)]; }
    const Col& At(int px, int py) const { return px_[size_t(py) * size_t(PW()) + size_t(px)]; }
    std::vector<Col>& Pixels() { return px_; }
    const std::vector<Col>& Pixels() const { return px_; }

    // Boxes the samples down to one per logical pixel.
    Canvas Resolve() const;

    // Logical-pixel sample at (x, y) with bilinear filtering (only on a
    // resolved canvas of ss 1 this is in picture pixels).
    Col Sample(float x, float y) const;

private:
    int w_ = 0, h_ = 0, ss_ = 1;
    std::vector<Col> px_;
};

// ---- shapes ---------------------------------------------------------------

// Signed distance in logical pixels: negative inside.
using Sdf = std::function<float(Vec)>;

Sdf Circle(Vec c, float r);
Sdf Ellipse(Vec c, float rx, float ry);
Sdf Box(Vec c, Vec half, float round = 0);
Sdf Capsule(Vec a, Vec b, float r);
// Tapered capsule: radius ra at a, rb at b.
Sdf Cone(Vec a, Vec b, float ra, float rb);
Sdf Polygon(std::vector<Vec> pts);
// Quadratic and cubic bezier strokes, flattened into capsules.
Sdf Bezier(Vec p0, Vec p1, Vec p2, Vec p3, float r0, float r1, int steps = 24);
Sdf Ring(Vec c, float r, float width);

Sdf Union(Sdf a, Sdf b);
Sdf Union(std::vector<Sdf> parts);
Sdf SmoothUnion(Sdf a, Sdf b, float k);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Offset(Sdf a, float d);  // grows (d > 0) or shrinks the shape
Sdf Translate(Sdf a, Vec d);
Sdf Rotate(Sdf a, Vec centre, float deg);
Sdf Scale(Sdf a, Vec centre, float k);
Sdf ScaleXY(Sdf a, Vec centre, float kx, float ky);
Sdf MirrorX(Sdf a, float axis);  // the shape plus its mirror image

// A grid of distances made from a coverage mask (text, scanned shapes).
struct DistanceField {
    int w = 0, h = 0;
    float scale = 1;  // field cells per logical pixel
    Vec origin;       // logical position of cell (0, 0)
    std::vector<float> d;
    float At(Vec p) const;
};
// mask: w x h coverage 0..1; cells per logical pixel = scale.
DistanceField MakeDistanceField(const std::vector<float>& mask, int w, int h, float scale, Vec origin);
Sdf FieldSdf(std::shared_ptr<DistanceField> f);

// ---- paints ---------------------------------------------------------------

// Colour at a logical point; d is the shape's distance there.
using Paint = std::function<Col(Vec p, float d)>;

Paint Solid(Col c);
Paint LinearGrad(Vec a, Vec b, std::vector<std::pair<float, Col>> stops);
Paint RadialGrad(Vec c, float r, std::vector<std::pair<float, Col>> stops);
Col GradAt(const std::vector<std::pair<float, Col>>& stops, float t);

// Bevelled, lit surface: the shape rises over `bevel` pixels from its edge;
// light from the top left gives the facets their shade, with a specular
// highlight of the given strength. `base` gives the colour at each point.
Paint Bevel(Sdf shape, Paint base, float bevel, float spec = 0.6f, float ambient = 0.45f, float shininess = 24);
// Rounded, lit body (like a cylinder or dome): height grows smoothly with depth.
Paint Dome(Sdf shape, Paint base, float depth, float spec = 0.7f, float ambient = 0.35f, float shininess = 30);

// ---- drawing ----------------------------------------------------------------

enum class Mode { Over, Add, Replace, Erase, Behind };

// Paints the shape; `soft` widens the anti-aliased edge (in logical pixels).
void Fill(Canvas& c, const Sdf& shape, const Paint& paint, Mode mode = Mode::Over, float soft = 0);
void Fill(Canvas& c, const Sdf& shape, Col col, Mode mode = Mode::Over, float soft = 0);
// Outline band of the given width centred on the edge (or inside when inner).
void Stroke(Canvas& c, const Sdf& shape, float width, Col col, Mode mode = Mode::Over);
// Soft halo that fades with distance from the shape out to `radius`.
void GlowShape(Canvas& c, const Sdf& shape, float radius, Col col, float power = 2.0f, Mode mode = Mode::Add);
// Drop shadow (offset to the bottom right, blurred by distance).
void Shadow(Canvas& c, const Sdf& shape, Vec offset, float blur, float alpha);

// Radial soft glow: intensity (1 - r/R)^power blended by the mode.
void Glow(Canvas& c, Vec centre, float radius, Col col, float power = 2.0f, Mode mode = Mode::Add);
// Elliptic glow with its own x and y radius and rotation.
void GlowEllipse(Canvas& c, Vec centre, float rx, float ry, float deg, Col col, float power = 2.0f,
                 Mode mode = Mode::Add);
// Thin light streak (flare rays).
void Streak(Canvas& c, Vec centre, float length, float width, float deg, Col col, Mode mode = Mode::Add);

// Per-pixel painter over a rectangle (logical coordinates, samples at every
// canvas sample); the function returns a colour blended with the mode.
void PaintRect(Canvas& c, int x0, int y0, int x1, int y1, const std::function<Col(Vec)>& f, Mode mode = Mode::Over);
void PaintAll(Canvas& c, const std::function<Col(Vec)>& f, Mode mode = Mode::Over);

// Copies src (resolved, ss 1) onto dst at logical (x, y), optionally scaled to
// w x h with bilinear filtering, blended by the mode and multiplied by tint.
void Blit(Canvas& dst, const Canvas& src, float x, float y, Mode mode = Mode::Over);
void BlitScaled(Canvas& dst, const Canvas& src, float x, float y, float w, float h, Mode mode = Mode::Over,
                float alpha = 1);
// Draws src rotated about its centre onto dst centred at (cx, cy) scaled by k.
void BlitRotated(Canvas& dst, const Canvas& src, float cx, float cy, float deg, float k, Mode mode = Mode::Over,
                 float alpha = 1);

// Blurs the canvas (box blur, three passes ~ gaussian).
void Blur(Canvas& c, float radius);
// Multiplies all channels (fades a layer).
void Fade(Canvas& c, float k);
// Recolours by luminance: keeps alpha, sets colour to tint x luminance.
void Tint(Canvas& c, Col tint);
Canvas Crop(const Canvas& c, int x, int y, int w, int h);
void FlipX(Canvas& c);
void FlipY(Canvas& c);

// ---- noise ------------------------------------------------------------------

// Value noise on an integer lattice; a period of 0 does not wrap.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Fractal sum of octaves, 0..1; the periods (in lattice cells of the first
// octave) make it tile.
float Fbm(float x, float y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0, float gain = 0.5f);
// Ridged variant for veins and filaments.
float Ridged(float x, float y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0);
uint32_t Hash(uint32_t x);
uint32_t HashName(const std::string& s);

// ---- output -------------------------------------------------------------------

// Straight (not premultiplied) 8-bit RGBA of a resolved canvas.
std::vector<uint8_t> ToRgba8(const Canvas& c);
// Gives fully transparent pixels the colour of their visible neighbours so
// that linear filtering does not pull a dark fringe into the edges.
void BleedEdges(std::vector<uint8_t>& rgba, int w, int h, int passes = 4);
// Opaque copy on black (for JPEG).
void FlattenOnBlack(Canvas& c);

}  // namespace art
