/*
 * A software rasteriser in which shapes are signed distance closures (negative inside) built and
 * combined by value, and colour comes from Paint closures that see the point and its distance.
 * Drawing calls walk a Canvas's supersampled grid, where each pixel holds ss by ss samples and a
 * sample's position in pixel units is ((px + 0.5)/ss, (py + 0.5)/ss). Each routine turns distance
 * into coverage and blends through Put under a Mode. Colours are premultiplied by alpha
 * throughout, which ToRgba8 undoes on output. Resolve averages samples into pixels, and seeded
 * hash noise supplies optionally tiling textures.
 */
#include "art/raster.h"

#include <cstring>
#include <limits>
#include <memory>

namespace art {

// ---- canvas -------------------------------------------------------------------

Canvas Canvas::Resolve() const
{
    // With one sample per pixel there is nothing to average, so a copy is returned.
    if (ss_ == 1) return *this;
    Canvas out(w_, h_, 1);
    // Each output pixel is the mean of its ss*ss samples, so for ss = 2 it averages a 2x2 block.
    const float k = 1.0f / float(ss_ * ss_);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Col s;
            for (int j = 0; j < ss_; ++j) {
                for (int i = 0; i < ss_; ++i) s = s + At(x * ss_ + i, y * ss_ + j);
            }
            out.At(x, y) = s * k;
        }
    }
    return out;
}

// x and y are in pixel units; the half-sample shift makes a sample centre land exactly on its
// value, and samples off the canvas count as transparent so edges fade to zero. With ss = 1, x =
// 1.0 blends samples 0 and 1 equally.
Col Canvas::Sample(float x, float y) const
{
    // Pixel centres sit at +0.5.
    float fx = x * ss_ - 0.5f, fy = y * ss_ - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto get = [&](int px, int py) -> Col {
        if (px < 0 || py < 0 || px >= PW() || py >= PH()) return {};
        return At(px, py);
    };
    Col a = Lerp(get(x0, y0), get(x0 + 1, y0), tx);
    Col b = Lerp(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
    return Lerp(a, b, ty);
}

// ---- shapes ---------------------------------------------------------------------

Sdf Circle(Vec c, float r)
{
    return [=](Vec p) { return Len(p - c) - r; };
}

// The normalised radius l is turned into an approximate distance by dividing (l - 1) * l by the
// gradient length; for a circle (rx = ry = r) this gives (l - 1) * r = |p - c| - r exactly. Near
// the centre, where the gradient vanishes, (l - 1) times the smaller radius is used instead.
Sdf Ellipse(Vec c, float rx, float ry)
{
    float m = std::min(rx, ry);
    return [=](Vec p) {
        Vec q = {(p.x - c.x) / rx, (p.y - c.y) / ry};
        float l = Len(q);
        // Scaled by the gradient so that the edge stays one pixel wide.
        Vec g = {q.x / rx, q.y / ry};
        float gl = Len(g);
        if (l > 1e-4f && gl > 1e-6f) return (l - 1) * l / gl;
        return (l - 1) * m;
    };
}

Sdf Box(Vec c, Vec half, float round)
{
    return [=](Vec p) {
        // Shrinking the box by round and adding round back after the corner distance keeps the
        // outer half-size unchanged while rounding the corners.
        float dx = std::fabs(p.x - c.x) - half.x + round;
        float dy = std::fabs(p.y - c.y) - half.y + round;
        float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f) - round;
    };
}

// t is p's projection onto a to b, clamped to [0, 1]; callers use it to vary radius along the
// segment. A zero-length segment uses t = 0, the distance to a.
static float SegDist(Vec p, Vec a, Vec b, float* tOut = nullptr)
{
    Vec pa = p - a, ba = b - a;
    float bb = Dot(ba, ba);
    float t = bb > 0 ? Clamp01(Dot(pa, ba) / bb) : 0;
    if (tOut) *tOut = t;
    return Len(pa - ba * t);
}

Sdf Capsule(Vec a, Vec b, float r)
{
    return [=](Vec p) { return SegDist(p, a, b) - r; };
}

Sdf Cone(Vec a, Vec b, float ra, float rb)
{
    return [=](Vec p) {
        float t;
        float d = SegDist(p, a, b, &t);
        // The radius is interpolated from ra at a to rb at b by that projection parameter.
        return d - Mix(ra, rb, t);
    };
}

// Points live behind a shared_ptr so every copy of the closure shares one vertex list; at least
// one point is required since q[0] is read.
Sdf Polygon(std::vector<Vec> pts)
{
    auto v = std::make_shared<std::vector<Vec>>(std::move(pts));
    return [v](Vec p) {
        const auto& q = *v;
        size_t n = q.size();
        float d = Dot(p - q[0], p - q[0]);
        float s = 1;
        // j trails i and starts at the last vertex, so the closing edge from the last point back
        // to the first is included.
        for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
            Vec e = q[j] - q[i];
            Vec w = p - q[i];
            float ee = Dot(e, e);
            float t = ee > 0 ? Clamp01(Dot(w, e) / ee) : 0;
            Vec b = w - e * t;
            d = std::min(d, Dot(b, b));
            // An edge that spans p's y with p on one consistent side flips the sign; an odd number
            // of flips leaves s = -1, meaning inside.
            bool c1 = p.y >= q[i].y, c2 = p.y<q[j].y, c3 = e.x * w.y> e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    };
}

// The cubic is sampled once into steps + 1 points; steps must be at least 1 because it divides t.
Sdf Bezier(Vec p0, Vec p1, Vec p2, Vec p3, float r0, float r1, int steps)
{
    auto pts = std::make_shared<std::vector<Vec>>();
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        pts->push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
    }
    return [=](Vec p) {
        float best = std::numeric_limits<float>::max();
        const auto& q = *pts;
        for (size_t i = 0; i + 1 < q.size(); ++i) {
            float t;
            float d = SegDist(p, q[i], q[i + 1], &t);
            // tt is the parameter across the whole curve by sample index: with steps = 4, t = 0.5
            // on segment 2 gives 2.5/4 = 0.625.
            float tt = (float(i) + t) / float(q.size() - 1);
            best = std::min(best, d - Mix(r0, r1, tt));
        }
        return best;
    };
}

Sdf Ring(Vec c, float r, float width)
{
    // The band is width wide in total, centred on radius r.
    return [=](Vec p) { return std::fabs(Len(p - c) - r) - width * 0.5f; };
}

Sdf Union(Sdf a, Sdf b)
{
    return [=](Vec p) { return std::min(a(p), b(p)); };
}

Sdf Union(std::vector<Sdf> parts)
{
    auto v = std::make_shared<std::vector<Sdf>>(std::move(parts));
    return [v](Vec p) {
        // An empty list leaves the float maximum, so nothing is inside.
        float d = std::numeric_limits<float>::max();
        for (const auto& s : *v) d = std::min(d, s(p));
        return d;
    };
}

Sdf SmoothUnion(Sdf a, Sdf b, float k)
{
    return [=](Vec p) {
        float da = a(p), db = b(p);
        // Where the distances differ by k or more, h is 0 or 1 and the plain minimum results; at
        // equal distances h = 0.5 and the surface bulges out by k/4. k must be nonzero.
        float h = Clamp01(0.5f + 0.5f * (db - da) / k);
        return Mix(db, da, h) - k * h * (1 - h);
    };
}

Sdf Intersect(Sdf a, Sdf b)
{
    return [=](Vec p) { return std::max(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf b)
{
    // Keeps a where it lies outside b, cutting b's shape out of a.
    return [=](Vec p) { return std::max(a(p), -b(p)); };
}

Sdf Offset(Sdf a, float d)
{
    // A positive d grows the shape outward by d; a negative one shrinks it.
    return [=](Vec p) { return a(p) - d; };
}

Sdf Translate(Sdf a, Vec d)
{
    // Sampling at p - d moves the shape by +d.
    return [=](Vec p) { return a(p - d); };
}

Sdf Rotate(Sdf a, Vec centre, float deg)
{
    // The query point is rotated back by -deg; rotation is rigid, so distances are unchanged.
    return [=](Vec p) { return a(centre + Rot(p - centre, -deg)); };
}

Sdf Scale(Sdf a, Vec centre, float k)
{
    // Multiplying by k returns the distance in output units.
    return [=](Vec p) { return a(centre + (p - centre) * (1 / k)) * k; };
}

Sdf ScaleXY(Sdf a, Vec centre, float kx, float ky)
{
    // Under unequal stretch no single factor gives the exact distance; multiplying by the smaller
    // factor never overstates it, which keeps the tile skipping in ForShape from cutting shapes
    // off.
    float m = std::min(kx, ky);
    return [=](Vec p) { return a({centre.x + (p.x - centre.x) / kx, centre.y + (p.y - centre.y) / ky}) * m; };
}

Sdf MirrorX(Sdf a, float axis)
{
    // The shape and its reflection about x = axis are unioned.
    return [=](Vec p) { return std::min(a(p), a({2 * axis - p.x, p.y})); };
}

float DistanceField::At(Vec p) const
{
    // Stored distances are in grid cells; dividing by scale converts the result back to world
    // units. Lookups clamp to the edge cells.
    float fx = (p.x - origin.x) * scale - 0.5f, fy = (p.y - origin.y) * scale - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto get = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return d[size_t(y) * size_t(w) + size_t(x)];
    };
    float a = Mix(get(x0, y0), get(x0 + 1, y0), tx);
    float b = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
    float v = Mix(a, b, ty) / scale;
    // Outside the grid the distance keeps growing.
    float ox = std::max({0.0f, -fx, fx - float(w - 1)}) / scale;
    float oy = std::max({0.0f, -fy, fy - float(h - 1)}) / scale;
    return v + std::sqrt(ox * ox + oy * oy);
}

// Squared Euclidean distance transform of one line (Felzenszwalb).
static void Edt1(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z)
{
    // Lower envelope of parabolas: v holds vertex indices and z the boundaries between them, so v
    // needs n entries and z needs n + 1. Seeds have f = 0, and d receives the squared distance to
    // the nearest seed.
    const double inf = 1e30;
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        double s;
        for (;;) {
            int r = v[size_t(k)];
            // s is where the parabola rooted at q crosses the one at v[k].
            s = ((f[q] + double(q) * q) - (f[r] + double(r) * r)) / double(2 * q - 2 * r);
            // Parabolas hidden by the new one are dropped; the first one (k = 0) is always kept.
            if (s <= z[size_t(k)] && k > 0) {
                --k;
                continue;
            }
            break;
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < double(q)) ++k;
        int r = v[size_t(k)];
        d[q] = double(q - r) * double(q - r) + f[r];
    }
}

static std::vector<float> Edt(const std::vector<uint8_t>& seed, int w, int h)
{
    // A column pass then a row pass gives exact 2D squared distances, since the transform is
    // separable; the scratch buffers are sized for the longer side.
    const double inf = 1e20;
    int n = std::max(w, h);
    std::vector<double> grid(size_t(w) * size_t(h));
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = seed[i] ? 0 : inf;
    const size_t len = size_t(n);
    std::vector<double> f(len), d(len), z(len + 1);
    std::vector<int> v(len);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[size_t(y)] = grid[size_t(y) * size_t(w) + size_t(x)];
        Edt1(f.data(), d.data(), h, v, z);
        for (int y = 0; y < h; ++y) grid[size_t(y) * size_t(w) + size_t(x)] = d[size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[size_t(x)] = grid[size_t(y) * size_t(w) + size_t(x)];
        Edt1(f.data(), d.data(), w, v, z);
        for (int x = 0; x < w; ++x) grid[size_t(y) * size_t(w) + size_t(x)] = d[size_t(x)];
    }
    std::vector<float> out(grid.size());
    // The clamp to 1e12 makes a mask with no seeds report 1e6 rather than larger values.
    for (size_t i = 0; i < grid.size(); ++i) out[i] = float(std::sqrt(std::min(grid[i], 1e12)));
    return out;
}

DistanceField MakeDistanceField(const std::vector<float>& mask, int w, int h, float scale, Vec origin)
{
    DistanceField f;
    f.w = w;
    f.h = h;
    f.scale = scale;
    f.origin = origin;
    std::vector<uint8_t> in(mask.size()), out(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        // Coverage of at least 0.5 marks a cell as inside; distances are then measured both to the
        // nearest inside cell and to the nearest outside cell.
        in[i] = mask[i] >= 0.5f;
        out[i] = !in[i];
    }
    std::vector<float> toIn = Edt(in, w, h), toOut = Edt(out, w, h);
    f.d.resize(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        // Centre-to-centre distances are moved half a cell toward the boundary between the two
        // kinds of cell, and inside cells get negative values.
        float sd = in[i] ? -(toOut[i] - 0.5f) : (toIn[i] - 0.5f);
        // Coverage refines the edge position within the cell.
        if (toIn[i] <= 1.5f && toOut[i] <= 1.5f) sd = 0.5f - mask[i];
        f.d[i] = sd;
    }
    return f;
}

Sdf FieldSdf(std::shared_ptr<DistanceField> f)
{
    // The closure holds a shared_ptr, so the field lives as long as any copy of the shape.
    return [f](Vec p) { return f->At(p); };
}

// ---- paints ------------------------------------------------------------------------

Paint Solid(Col c)
{
    return [=](Vec, float) { return c; };
}

Col GradAt(const std::vector<std::pair<float, Col>>& stops, float t)
{
    // Stops are expected in ascending position order; t before the first stop or after the last
    // takes that end colour, and an empty list gives transparent.
    if (stops.empty()) return {};
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 0;
            return Lerp(stops[i - 1].second, stops[i].second, k);
        }
    }
    return stops.back().second;
}

Paint LinearGrad(Vec a, Vec b, std::vector<std::pair<float, Col>> stops)
{
    Vec ab = b - a;
    float l2 = Dot(ab, ab);
    // t is p's projection onto a to b, scaled so that a maps to 0 and b to 1: with a gradient from
    // (0, 10) to (0, 100), y = 55 gives t = 0.5.
    return [=](Vec p, float) { return GradAt(stops, Dot(p - a, ab) / l2); };
}

Paint RadialGrad(Vec c, float r, std::vector<std::pair<float, Col>> stops)
{
    // t runs from 0 at the centre to 1 at radius r.
    return [=](Vec p, float) { return GradAt(stops, Len(p - c) / r); };
}

// The light comes from the upper left (y grows downward) and toward the viewer.
static const float kLx = -0.55f, kLy = -0.62f, kLz = 0.56f;  // towards the light, normalised below

// Lambert diffuse plus a Blinn specular with the viewer on +z; diffuse is boosted 1.25 times, so a
// flat face with ambient 0.45 gets k = 0.45 + 0.55 * 0.70, about 0.835.
static Col Light(Col base, float nx, float ny, float nz, float spec, float ambient, float shininess)
{
    float ll = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    float lx = kLx / ll, ly = kLy / ll, lz = kLz / ll;
    float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= nl;
    ny /= nl;
    nz /= nl;
    float diff = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Half vector with the viewer straight above.
    float hx = lx, hy = ly, hz = lz + 1;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float sp = std::pow(std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl), shininess) * spec;
    float k = ambient + (1 - ambient) * diff * 1.25f;
    Col c = Shade(base, k);
    // Specular is scaled by the base alpha so the colour stays premultiplied and adds nothing
    // where the paint is transparent.
    c.r += sp * base.a;
    c.g += sp * base.a;
    c.b += sp * base.a;
    return c;
}

static Vec Grad(const Sdf& s, Vec p, float e = 0.35f)
{
    float dx = s({p.x + e, p.y}) - s({p.x - e, p.y});
    float dy = s({p.x, p.y + e}) - s({p.x, p.y - e});
    float l = std::sqrt(dx * dx + dy * dy);
    if (l < 1e-6f) return {0, 0};
    return {dx / l, dy / l};
}

Paint Bevel(Sdf shape, Paint base, float bevel, float spec, float ambient, float shininess)
{
    // d is the signed distance that Fill passes in, negative inside.
    return [=](Vec p, float d) {
        Col b = base(p, d);
        float depth = -d;
        // Deeper than the bevel width, the plateau is lit as flat.
        if (depth >= bevel) return Light(b, 0, 0, 1, spec, ambient, shininess);
        Vec g = Grad(shape, p);
        // Facet slope: steep at the rim, flattening towards the top.
        float slope = 1.1f * (1 - Smooth(0, bevel, depth) * 0.85f);
        return Light(b, g.x * slope, g.y * slope, 1, spec, ambient, shininess);
    };
}

Paint Dome(Sdf shape, Paint base, float depth, float spec, float ambient, float shininess)
{
    return [=](Vec p, float d) {
        Col b = base(p, d);
        // t is the fraction of the dome depth reached, 0 at the rim and 1 at depth or beyond.
        float t = Clamp01(-d / depth);
        Vec g = Grad(shape, p);
        // Circular profile: slope = t' / sqrt(1 - t^2) flattened near the top.
        float u = 1 - t;
        // The 0.02 floor and the cap of 4 bound the rim: at t = 0 the raw value 7.07 is capped to
        // 4, at t = 0.5 the slope is 0.577, and at t = 1 it is 0.
        float slope = u / std::sqrt(std::max(0.02f, 1 - u * u));
        slope = std::min(slope, 4.0f);
        return Light(b, g.x * slope, g.y * slope, 1, spec, ambient, shininess);
    };
}

// ---- drawing ---------------------------------------------------------------------------

static inline void Put(Col& d, Col s, float cov, Mode mode)
{
    // s is premultiplied and cov scales it; coverage at or below zero leaves the destination
    // untouched.
    if (cov <= 0) return;
    switch (mode) {
        case Mode::Over: {
            float k = 1 - s.a * cov;
            d.r = s.r * cov + d.r * k;
            d.g = s.g * cov + d.g * k;
            d.b = s.b * cov + d.b * k;
            d.a = s.a * cov + d.a * k;
            break;
        }
        // Colour adds without bound while alpha stops at 1; FlattenOnBlack clamps the colour
        // later.
        case Mode::Add:
            d.r += s.r * cov;
            d.g += s.g * cov;
            d.b += s.b * cov;
            d.a = std::min(1.0f, d.a + s.a * cov);
            break;
        case Mode::Replace:
            d = Lerp(d, s, cov);
            break;
        case Mode::Erase: {
            float k = 1 - cov * s.a;
            d = d * k;
            break;
        }
        // The source fills only the destination's remaining transparency (1 - d.a), so it lands
        // underneath what is already drawn.
        case Mode::Behind: {
            float k = cov * (1 - d.a);
            d = d + s * k;
            break;
        }
    }
}

template <class F>
static void ForShape(Canvas& c, const Sdf& shape, float aa, F&& f)
{
    // Samples are visited in 8x8 tiles. Because a distance changes by at most one unit per unit
    // moved, a tile whose centre lies farther than its half-diagonal plus the ramp cannot reach
    // coverage and is skipped. This relies on the shape never overstating distance.
    const int ss = c.SS();
    const float inv = 1.0f / float(ss);
    const int T = 8;  // tile in samples
    // For ss = 2, 8 samples span 4 pixels and the half-diagonal is about 2.83 pixels.
    const float tileHalfDiag = float(T) * inv * 0.7072f;
    for (int ty = 0; ty < c.PH(); ty += T) {
        for (int tx = 0; tx < c.PW(); tx += T) {
            Vec centre = {(tx + T * 0.5f) * inv, (ty + T * 0.5f) * inv};
            float dc = shape(centre);
            if (dc > tileHalfDiag + aa + 0.5f) continue;
            int yEnd = std::min(ty + T, c.PH()), xEnd = std::min(tx + T, c.PW());
            for (int py = ty; py < yEnd; ++py) {
                for (int px = tx; px < xEnd; ++px) {
                    Vec p = {(px + 0.5f) * inv, (py + 0.5f) * inv};
                    float d = shape(p);
                    // Coverage ramps linearly from 1 at d = -aa/2 to 0 at d = +aa/2.
                    float cov = Clamp01(0.5f - d / aa);
                    if (cov > 0) f(c.At(px, py), p, d, cov);
                }
            }
        }
    }
}

void Fill(Canvas& c, const Sdf& shape, const Paint& paint, Mode mode, float soft)
{
    // The ramp is one sample wide plus soft pixels: soft 3 on a 2x canvas gives 3.5 pixels.
    float aa = 1.0f / float(c.SS()) + soft;
    ForShape(c, shape, aa, [&](Col& dst, Vec p, float d, float cov) { Put(dst, paint(p, d), cov, mode); });
}

void Fill(Canvas& c, const Sdf& shape, Col col, Mode mode, float soft)
{
    float aa = 1.0f / float(c.SS()) + soft;
    ForShape(c, shape, aa, [&](Col& dst, Vec, float, float cov) { Put(dst, col, cov, mode); });
}

void Stroke(Canvas& c, const Sdf& shape, float width, Col col, Mode mode)
{
    // The band is width wide, centred on the outline.
    Sdf band = [=](Vec p) { return std::fabs(shape(p)) - width * 0.5f; };
    Fill(c, band, col, mode);
}

void GlowShape(Canvas& c, const Sdf& shape, float radius, Col col, float power, Mode mode)
{
    Sdf grown = Offset(shape, radius);
    float aa = 1.0f / float(c.SS());
    // ForShape's coverage is discarded; strength is 1 inside the original shape and falls off as
    // (1 - dd/radius)^power outside it, so with radius 40 and power 2, dd = 20 gives 0.25.
    ForShape(c, grown, aa, [&](Col& dst, Vec, float d, float) {
        float dd = d + radius;  // distance from the original shape
        float t = dd <= 0 ? 1 : std::pow(Clamp01(1 - dd / radius), power);
        Put(dst, col, t, mode);
    });
}

void Shadow(Canvas& c, const Sdf& shape, Vec offset, float blur, float alpha)
{
    Sdf moved = Translate(shape, offset);
    Col black = {0, 0, 0, alpha};
    float aa = 1.0f / float(c.SS());
    // The shadow is moved by offset and grown by blur, fades over -blur/2 to blur of distance from
    // the moved outline, and goes in Behind so it stays under existing paint.
    ForShape(c, Offset(moved, blur), aa, [&](Col& dst, Vec, float d, float) {
        float dd = d + blur;
        float t = 1 - Smooth(-blur * 0.5f, blur, dd);
        Put(dst, black, t, Mode::Behind);
    });
}

void PaintRect(Canvas& c, int x0, int y0, int x1, int y1, const std::function<Col(Vec)>& f, Mode mode)
{
    const int ss = c.SS();
    const float inv = 1.0f / float(ss);
    // The rectangle is in pixel units, half-open at x1 and y1, and clipped to the canvas; f is
    // applied at full coverage.
    int px0 = std::max(0, x0 * ss), py0 = std::max(0, y0 * ss);
    int px1 = std::min(c.PW(), x1 * ss), py1 = std::min(c.PH(), y1 * ss);
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            Vec p = {(px + 0.5f) * inv, (py + 0.5f) * inv};
            Put(c.At(px, py), f(p), 1, mode);
        }
    }
}

void PaintAll(Canvas& c, const std::function<Col(Vec)>& f, Mode mode) { PaintRect(c, 0, 0, c.W(), c.H(), f, mode); }

void Glow(Canvas& c, Vec centre, float radius, Col col, float power, Mode mode)
{
    // The bounds are rounded outward plus one pixel; samples at or beyond radius are skipped, and
    // strength is (1 - r)^power.
    int x0 = int(std::floor(centre.x - radius)), y0 = int(std::floor(centre.y - radius));
    int x1 = int(std::ceil(centre.x + radius)) + 1, y1 = int(std::ceil(centre.y + radius)) + 1;
    const int ss = c.SS();
    const float inv = 1.0f / float(ss);
    int px0 = std::max(0, x0 * ss), py0 = std::max(0, y0 * ss);
    int px1 = std::min(c.PW(), x1 * ss), py1 = std::min(c.PH(), y1 * ss);
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            Vec p = {(px + 0.5f) * inv, (py + 0.5f) * inv};
            float r = Len(p - centre) / radius;
            if (r >= 1) continue;
            Put(c.At(px, py), col, std::pow(1 - r, power), mode);
        }
    }
}

void GlowEllipse(Canvas& c, Vec centre, float rx, float ry, float deg, Col col, float power, Mode mode)
{
    // The scan covers a square of the larger radius, and each sample is rotated by -deg into the
    // ellipse's own frame.
    float R = std::max(rx, ry);
    const int ss = c.SS();
    const float inv = 1.0f / float(ss);
    int px0 = std::max(0, int(std::floor(centre.x - R)) * ss), py0 = std::max(0, int(std::floor(centre.y - R)) * ss);
    int px1 = std::min(c.PW(), (int(std::ceil(centre.x + R)) + 1) * ss);
    int py1 = std::min(c.PH(), (int(std::ceil(centre.y + R)) + 1) * ss);
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            Vec p = Rot(Vec{(px + 0.5f) * inv, (py + 0.5f) * inv} - centre, -deg);
            float r = std::sqrt((p.x / rx) * (p.x / rx) + (p.y / ry) * (p.y / ry));
            if (r >= 1) continue;
            Put(c.At(px, py), col, std::pow(1 - r, power), mode);
        }
    }
}

void Streak(Canvas& c, Vec centre, float length, float width, float deg, Col col, Mode mode)
{
    // length and width are the ellipse radii along and across deg, with a fixed falloff of 2.2.
    GlowEllipse(c, centre, length, width, deg, col, 2.2f, mode);
}

static Col Fetch(const Canvas& s, int x, int y)
{
    if (x < 0 || y < 0 || x >= s.PW() || y >= s.PH()) return {};
    return s.At(x, y);
}

void Blit(Canvas& dst, const Canvas& src, float x, float y, Mode mode)
{
    // Draws the source at its own size in pixels.
    BlitScaled(dst, src, x, y, float(src.W()), float(src.H()), mode);
}

// The destination rectangle is in pixels, and kx and ky give source samples per destination pixel.
// A 1:1 sample-aligned copy is taken directly, a shrink beyond 1.5 times averages the footprint,
// and anything else is sampled bilinearly; alpha scales the premultiplied result.
void BlitScaled(Canvas& dst, const Canvas& src, float x, float y, float w, float h, Mode mode, float alpha)
{
    const int ss = dst.SS();
    const float inv = 1.0f / float(ss);
    int px0 = std::max(0, int(std::floor(x * ss))), py0 = std::max(0, int(std::floor(y * ss)));
    int px1 = std::min(dst.PW(), int(std::ceil((x + w) * ss))), py1 = std::min(dst.PH(), int(std::ceil((y + h) * ss)));
    // With both canvases at ss = 1, a 512-wide source drawn 256 wide gives kx = 2, which takes the
    // averaging path.
    float kx = float(src.PW()) / w, ky = float(src.PH()) / h;
    bool exact = std::fabs(kx * inv - 1) < 1e-6f && std::fabs(ky * inv - 1) < 1e-6f &&
                 std::fabs(x * ss - std::round(x * ss)) < 1e-4f && std::fabs(y * ss - std::round(y * ss)) < 1e-4f;
    bool shrink = kx * inv > 1.5f || ky * inv > 1.5f;
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            float lx = (px + 0.5f) * inv - x, ly = (py + 0.5f) * inv - y;
            Col s;
            if (exact) {
                s = Fetch(src, int(std::floor(lx * kx)), int(std::floor(ly * ky)));
            } else if (shrink) {
                // Average the source footprint.
                float sx0 = (lx - 0.5f * inv) * kx, sx1 = (lx + 0.5f * inv) * kx;
                float sy0 = (ly - 0.5f * inv) * ky, sy1 = (ly + 0.5f * inv) * ky;
                // The max guarantees at least one source sample per axis, so n is never zero.
                int ix0 = int(std::floor(sx0)), ix1 = std::max(ix0 + 1, int(std::ceil(sx1)));
                int iy0 = int(std::floor(sy0)), iy1 = std::max(iy0 + 1, int(std::ceil(sy1)));
                int n = 0;
                for (int j = iy0; j < iy1; ++j)
                    for (int i = ix0; i < ix1; ++i, ++n) s = s + Fetch(src, i, j);
                s = s * (1.0f / float(n));
            } else {
                // Bilinear lookup with a half-sample offset; samples off the source read as
                // transparent.
                float fx = lx * kx - 0.5f, fy = ly * ky - 0.5f;
                int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
                float tx = fx - x0, ty = fy - y0;
                Col a = Lerp(Fetch(src, x0, y0), Fetch(src, x0 + 1, y0), tx);
                Col b = Lerp(Fetch(src, x0, y0 + 1), Fetch(src, x0 + 1, y0 + 1), tx);
                s = Lerp(a, b, ty);
            }
            Put(dst.At(px, py), s * alpha, 1, mode);
        }
    }
}

void BlitRotated(Canvas& dst, const Canvas& src, float cx, float cy, float deg, float k, Mode mode, float alpha)
{
    const int ss = dst.SS();
    const float inv = 1.0f / float(ss);
    // R is half the diagonal of the scaled source plus one pixel, which bounds every pixel the
    // rotated image can touch.
    float R = 0.5f * k * std::sqrt(float(src.W() * src.W() + src.H() * src.H())) + 1;
    int px0 = std::max(0, int((cx - R) * ss)), py0 = std::max(0, int((cy - R) * ss));
    int px1 = std::min(dst.PW(), int((cx + R) * ss) + 1), py1 = std::min(dst.PH(), int((cy + R) * ss) + 1);
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            // Each destination sample goes back through the inverse rotation and scale into source
            // pixel coordinates about its centre.
            Vec p = Rot(Vec{(px + 0.5f) * inv - cx, (py + 0.5f) * inv - cy}, -deg) * (1 / k);
            float sx = p.x + src.W() * 0.5f, sy = p.y + src.H() * 0.5f;
            if (sx < -1 || sy < -1 || sx > src.W() + 1 || sy > src.H() + 1) continue;
            Col s = src.Sample(sx, sy);
            Put(dst.At(px, py), s * alpha, 1, mode);
        }
    }
}

static void BoxBlurLine(Col* data, int n, int stride, int r, std::vector<Col>& tmp)
{
    tmp.resize(size_t(n));
    Col acc;
    float k = 1.0f / float(2 * r + 1);
    auto at = [&](int i) -> Col { return (i < 0 || i >= n) ? Col{} : data[size_t(i) * size_t(stride)]; };
    for (int i = -r; i <= r; ++i) acc = acc + at(i);
    for (int i = 0; i < n; ++i) {
        tmp[size_t(i)] = acc * k;
        // The sample entering the window is added and the one leaving is subtracted.
        acc = acc + at(i + r + 1) + at(i - r) * -1;
    }
    for (int i = 0; i < n; ++i) data[size_t(i) * size_t(stride)] = tmp[size_t(i)];
}

void Blur(Canvas& c, float radius)
{
    // Three box passes approximate a Gaussian; the radius is converted to samples and divided by
    // 1.7, so radius 6 on a 1x canvas gives r = 4, a 9-sample box, with r never below 1.
    int r = std::max(1, int(std::round(radius * c.SS() / 1.7f)));
    std::vector<Col> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < c.PH(); ++y) BoxBlurLine(&c.At(0, y), c.PW(), 1, r, tmp);
        for (int x = 0; x < c.PW(); ++x) BoxBlurLine(&c.At(x, 0), c.PH(), c.PW(), r, tmp);
    }
}

void Fade(Canvas& c, float k)
{
    // Colour and alpha scale together, which keeps the pixel premultiplied.
    for (auto& p : c.Pixels()) p = p * k;
}

void Tint(Canvas& c, Col tint)
{
    for (auto& p : c.Pixels()) {
        if (p.a <= 0) continue;
        // Luminance is taken from the premultiplied colour, so the tinted result stays
        // premultiplied.
        float l = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b);
        p = {tint.r * l, tint.g * l, tint.b * l, p.a};
    }
}

Canvas Crop(const Canvas& c, int x, int y, int w, int h)
{
    // Coordinates are read as raw samples and the output has one sample per pixel; areas beyond
    // the source come out transparent.
    Canvas out(w, h, 1);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.At(i, j) = Fetch(c, x + i, y + j);
    return out;
}

void FlipX(Canvas& c)
{
    for (int y = 0; y < c.PH(); ++y)
        for (int x = 0; x < c.PW() / 2; ++x) std::swap(c.At(x, y), c.At(c.PW() - 1 - x, y));
}

void FlipY(Canvas& c)
{
    for (int y = 0; y < c.PH() / 2; ++y)
        for (int x = 0; x < c.PW(); ++x) std::swap(c.At(x, y), c.At(x, c.PH() - 1 - y));
}

// ---- noise ----------------------------------------------------------------------------

uint32_t Hash(uint32_t x)
{
    // Alternating xor-shifts and multiplies spread each input bit across the whole output.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint32_t HashName(const std::string& s)
{
    // Each byte is folded in by xor then multiply (the FNV-1a pattern), and Hash mixes the result
    // further; the same name always yields the same seed.
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 16777619u;
    }
    return Hash(h);
}

static inline float Lattice(int x, int y, uint32_t seed)
{
    uint32_t h = Hash(uint32_t(x) * 0x8da6b343u ^ Hash(uint32_t(y) * 0xd8163841u ^ seed));
    // The top 24 bits become a value in [0, 1).
    return float(h >> 8) * (1.0f / 16777216.0f);
}

static inline int Wrap(int v, int p)
{
    // A period of zero or less means no wrapping; otherwise the result is always positive:
    // Wrap(-1, 4) = 3.
    if (p <= 0) return v;
    v %= p;
    return v < 0 ? v + p : v;
}

float ValueNoise(float x, float y, uint32_t seed, int periodX, int periodY)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // The quintic fade 6t^5 - 15t^4 + 10t^3 has zero slope at lattice points, which hides the
    // grid; wrapping the lattice makes the noise tile every period units.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    float a = Mix(Lattice(x0, y0, seed), Lattice(x1, y0, seed), tx);
    float b = Mix(Lattice(x0, y1, seed), Lattice(x1, y1, seed), tx);
    return Mix(a, b, ty);
}

float Fbm(float x, float y, uint32_t seed, int octaves, int periodX, int periodY, float gain)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles frequency and period, so tiling holds at every octave, and uses its
        // own seed; dividing by the summed amplitudes keeps the result in [0, 1), so with gain 0.5
        // and three octaves norm = 1.75.
        sum += amp * ValueNoise(x, y, seed + uint32_t(o) * 1013u, periodX, periodY);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

float Ridged(float x, float y, uint32_t seed, int octaves, int periodX, int periodY)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float n = ValueNoise(x, y, seed + uint32_t(o) * 7919u, periodX, periodY);
        // Folding about 0.5 makes a ridge: n = 0.5 gives 1, and n = 0 or 1 gives 0, before
        // squaring sharpens it.
        n = 1 - std::fabs(n * 2 - 1);
        sum += amp * n * n;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

// ---- output ---------------------------------------------------------------------------------

std::vector<uint8_t> ToRgba8(const Canvas& c)
{
    // One texel per sample; colour is divided by alpha to undo premultiplication, near-zero alpha
    // gives black, and +0.5 rounds to nearest.
    std::vector<uint8_t> out(size_t(c.PW()) * size_t(c.PH()) * 4);
    size_t i = 0;
    for (const Col& p : c.Pixels()) {
        float a = Clamp01(p.a);
        float r = 0, g = 0, b = 0;
        if (a > 1e-6f) {
            r = Clamp01(p.r / a);
            g = Clamp01(p.g / a);
            b = Clamp01(p.b / a);
        }
        out[i++] = uint8_t(r * 255 + 0.5f);
        out[i++] = uint8_t(g * 255 + 0.5f);
        out[i++] = uint8_t(b * 255 + 0.5f);
        out[i++] = uint8_t(a * 255 + 0.5f);
    }
    return out;
}

void BleedEdges(std::vector<uint8_t>& px, int w, int h, int passes)
{
    // Fully transparent texels take the average RGB of their known neighbours, spreading colour
    // one ring per pass while alpha stays zero; updates to known wait in next, so a pass only
    // reads texels that were known when it began.
    std::vector<uint8_t> known(size_t(w) * size_t(h));
    for (size_t i = 0; i < known.size(); ++i) known[i] = px[i * 4 + 3] != 0;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<uint8_t> next = known;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                if (known[i]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int xx = x + dx, yy = y + dy;
                        if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                        size_t j = size_t(yy) * size_t(w) + size_t(xx);
                        if (!known[j]) continue;
                        r += px[j * 4];
                        g += px[j * 4 + 1];
                        b += px[j * 4 + 2];
                        ++n;
                    }
                }
                if (n) {
                    px[i * 4] = uint8_t(r / n);
                    px[i * 4 + 1] = uint8_t(g / n);
                    px[i * 4 + 2] = uint8_t(b / n);
                    next[i] = 1;
                }
            }
        }
        known.swap(next);
    }
}

void FlattenOnBlack(Canvas& c)
{
    // Premultiplied colour over black is the colour itself, so clamping away any Add overshoot and
    // setting alpha to 1 composites the canvas onto black.
    for (auto& p : c.Pixels()) {
        p.r = Clamp01(p.r);
        p.g = Clamp01(p.g);
        p.b = Clamp01(p.b);
        p.a = 1;
    }
}

}  // namespace art
