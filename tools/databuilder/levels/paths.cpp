/*
 * Turns a designed flight shape (start, heading, and segments of lines, arcs, cubics, holds and
 * command marks) into compiled path points, each a constant acceleration held for some frames.
 * LayOut samples the shape into a dense track every half pixel, gives it a speed profile limited
 * by the shape's acceleration, and cuts it at holds into legs with one position per frame. Convert
 * splits each leg with Boundaries and solves each point's acceleration against the leg, adding
 * stop and still points at holds and a closing point. CompilePath retries Convert with longer
 * minimum points until the count fits, then Steady and Rehit tune the accelerations; DesignTrack
 * and Mirrored give the per-frame design and the left-right mirror of a shape.
 */
#include "levels/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace levels {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSpacing = 0.5;  // pixels between samples of the dense track
constexpr int kMaxPointsUsed = kMaxPathPoints;

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
double Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Unit vector of a heading: 0 up, clockwise.
Vec2 Dir(double heading)
{
    // Screen y grows downward here, so heading 0 gives (0, -1) and heading 90 gives (1, 0).
    const double r = heading * kPi / 180;
    return {std::sin(r), -std::cos(r)};
}
// Inverse of Dir: (0, -1) gives 0 and (1, 0) gives 90; results lie in -180..180.
double HeadingOf(Vec2 d) { return std::atan2(d.x, -d.y) * 180 / kPi; }

// vmax is the cruise speed in force when the sample was added; hold frames pile up on the sample
// where the alien stands.
struct Sample {
    Vec2 p;
    double vmax = 0;
    int hold = 0;        // frames standing still here
    int command = 0;     // command of the point that starts here
    int holdMark = 0;    // command given while standing here
    int holdMarkAt = 0;  // after this many frames of standing
};

// The dense track: samples kSpacing apart along the designed shape.
class TrackBuilder {
public:
    TrackBuilder(Vec2 start, double heading, double speed) : heading_(heading), speed_(speed)
    {
        // The track begins with one sample at the start point, so Pos() is always defined.
        s_.push_back({start, speed, 0, 0});
    }
    Vec2 Pos() const { return s_.back().p; }
    double Heading() const { return heading_; }
    void SetSpeed(double v) { speed_ = v; }
    // Holds add onto the last sample, so two holds in a row stand for their sum.
    void Hold(int frames) { s_.back().hold += frames; }
    void Mark(int command)
    {
        Sample& v = s_.back();
        // A mark after a hold at the same place belongs to the standing time, remembered with how
        // many frames of standing came first (Hold 10 then Mark gives holdMarkAt 10); otherwise it
        // starts the point that begins at this sample.
        if (v.hold > 0) {
            v.holdMark = command;
            v.holdMarkAt = v.hold;
        } else {
            v.command = command;
        }
    }

    void Line(double length)
    {
        const Vec2 a = Pos();
        const Vec2 d = Dir(heading_);
        // At least one step, each at most kSpacing: a length of 10 gives 20 samples 0.5 apart, a
        // length of 0.3 one sample 0.3 away. The heading does not change.
        const int n = std::max(1, static_cast<int>(std::ceil(length / kSpacing)));
        for (int i = 1; i <= n; ++i) Add(a + d * (length * i / n));
    }
    void LineTo(Vec2 to)
    {
        const Vec2 d = to - Pos();
        // A target at the current position adds nothing and keeps the heading.
        if (Length(d) < 1e-9) return;
        heading_ = HeadingOf(d);
        Line(Length(d));
    }
    void Arc(double radius, double turn)
    {
        // A positive turn bends clockwise with the centre to the right of the heading, a negative
        // one bends the other way; the sample at i = 0 would be the current position itself.
        const double sign = turn >= 0 ? 1 : -1;
        const Vec2 right = Dir(heading_ + 90);
        const Vec2 centre = Pos() + right * (radius * sign);
        // Arc length from the turn in degrees: radius 20 and turn 90 give about 31.4 pixels, so 63
        // samples.
        const double length = radius * std::fabs(turn) * kPi / 180;
        const int n = std::max(1, static_cast<int>(std::ceil(length / kSpacing)));
        const double h0 = heading_;
        for (int i = 1; i <= n; ++i) {
            const double h = h0 + turn * i / n;
            Add(centre - Dir(h + 90) * (radius * sign));
        }
        heading_ = h0 + turn;
    }
    // A cubic from here, leaving along the current heading, to `to`, arriving
    // along `endHeading`; the arms are `arm` times the chord.
    void Curve(Vec2 to, double endHeading, double arm)
    {
        const Vec2 p0 = Pos();
        const double chord = Length(to - p0);
        if (chord < 1e-9) return;
        const Vec2 p1 = p0 + Dir(heading_) * (chord * arm);
        const Vec2 p2 = to - Dir(endHeading) * (chord * arm);
        // The cubic's parameter does not run evenly along its length, so it is first measured at
        // 4000 parameter steps and then resampled at even distances below.
        const int fine = 4000;
        std::vector<Vec2> pts;
        std::vector<double> len;
        pts.reserve(fine + 1);
        len.reserve(fine + 1);
        double total = 0;
        for (int i = 0; i <= fine; ++i) {
            const double t = static_cast<double>(i) / fine, u = 1 - t;
            const Vec2 q = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + to * (t * t * t);
            if (i > 0) total += Length(q - pts.back());
            pts.push_back(q);
            len.push_back(total);
        }
        const int n = std::max(1, static_cast<int>(std::ceil(total / kSpacing)));
        size_t j = 0;
        // j only moves forward, so finding the fine interval that holds each wanted distance costs
        // one pass overall; span is guarded for fine points that coincide.
        for (int i = 1; i <= n; ++i) {
            const double want = total * i / n;
            while (j + 1 < len.size() && len[j + 1] < want) ++j;
            const size_t k = std::min(j + 1, len.size() - 1);
            const double span = len[k] - len[j];
            const double f = span > 1e-12 ? (want - len[j]) / span : 0;
            Add(pts[j] + (pts[k] - pts[j]) * f);
        }
        heading_ = endHeading;
    }
    // Straight on until the alien is well outside the screen.
    bool Exit()
    {
        const Vec2 d = Dir(heading_);
        // 8000 steps of 0.5 pixels search up to 4000 pixels; once outside x ±440 or y -48..648,
        // another 100 pixels are added so the alien is well clear.
        for (int i = 0; i < 8000; ++i) {
            const Vec2 p = Pos();
            if (std::fabs(p.x) > 440 || p.y < -48 || p.y > 648) {
                Line(100);
                return true;
            }
            Add(p + d * kSpacing);
        }
        return false;
    }
    std::vector<Sample>& Samples() { return s_; }

private:
    // New samples take the speed in force now, so a Speed segment only affects samples laid after
    // it.
    void Add(Vec2 p) { s_.push_back({p, speed_, 0, 0}); }
    std::vector<Sample> s_;
    double heading_;
    double speed_;
};

// One stretch of flight between holds, one position a frame.
struct Leg {
    std::vector<Vec2> p;       // frames 0..F
    std::set<int> commandAt;   // frames where a commanded point starts
    std::vector<int> command;  // by frame, 0 none
    int holdAfter = 0;         // frames standing still after this leg
    int holdMark = 0;          // a command given while standing
    int holdMarkAt = 0;        // frames into the standing
};

// Plays the segments into a TrackBuilder, stopping at the first invalid one with a message, then
// times the dense track and fills legs; Home curves to the formation target.
bool LayOut(const PathShape& shape, Vec2 target, std::vector<Leg>& legs, std::string& error)
{
    TrackBuilder t(shape.start, shape.heading, shape.speed);
    for (const Segment& g : shape.segs) {
        switch (g.type) {
            case SegType::Line:
                if (g.a <= 0) {
                    error = "line needs a length above 0";
                    return false;
                }
                t.Line(g.a);
                break;
            case SegType::LineTo:
                t.LineTo({g.a, g.b});
                break;
            case SegType::Arc:
                if (g.a <= 0) {
                    error = "arc needs a radius above 0";
                    return false;
                }
                t.Arc(g.a, g.b);
                break;
            case SegType::Curve:
                t.Curve({g.a, g.b}, g.c, g.d);
                break;
            case SegType::Home:
                t.Curve(target, g.c, g.d);
                break;
            case SegType::Exit:
                if (!t.Exit()) {
                    error = "exit never leaves the screen";
                    return false;
                }
                break;
            case SegType::Speed:
                if (g.a <= 0.05) {
                    error = "speed must be above 0.05";
                    return false;
                }
                t.SetSpeed(g.a);
                break;
            case SegType::Hold:
                if (g.a < 2) {
                    error = "hold must last at least 2 frames";
                    return false;
                }
                // The hold count is truncated to whole frames.
                t.Hold(static_cast<int>(g.a));
                break;
            case SegType::Mark:
                t.Mark(g.command);
                break;
        }
    }
    std::vector<Sample>& s = t.Samples();
    // Fewer than three samples leave no leg of two frames to fit.
    if (s.size() < 3) {
        error = "the path is too short";
        return false;
    }
    const size_t n = s.size();
    // Speed profile: cruise speeds capped by how fast the speed may change,
    // zero at every hold and slow at a formation place.
    std::vector<double> v(n);
    // Standing samples get speed 0; all others start from their cruise speed.
    for (size_t i = 0; i < n; ++i) v[i] = s[i].hold > 0 ? 0 : s[i].vmax;
    if (shape.EndsAtHome()) v[n - 1] = std::min(v[n - 1], shape.arrive);
    const double a = shape.accel;
    // Forward pass caps speed-ups: v² may grow by 2·a·kSpacing per sample, so from rest with accel
    // 0.05 the next sample allows about 0.224.
    for (size_t i = 0; i + 1 < n; ++i) v[i + 1] = std::min(v[i + 1], std::sqrt(v[i] * v[i] + 2 * a * kSpacing));
    // Backward pass caps slow-downs the same way, so the alien brakes in time for holds and for
    // the arrival speed at home.
    for (size_t i = n - 1; i > 0; --i) v[i - 1] = std::min(v[i - 1], std::sqrt(v[i] * v[i] + 2 * a * kSpacing));
    if (s[0].hold > 0) {
        error = "a path cannot begin with a hold";
        return false;
    }
    // Cut into legs at the holds and time each leg.
    size_t begin = 0;
    // Each leg runs from begin to the next sample with a hold (or the last sample); the next leg
    // begins at that same sample, so legs share their boundary sample.
    while (begin + 1 < n) {
        size_t end = begin + 1;
        while (end + 1 < n && s[end].hold == 0) ++end;
        std::vector<double> time(end - begin + 1, 0.0);
        for (size_t i = begin; i < end; ++i) {
            const double sum = std::max(v[i] + v[i + 1], 1e-3);
            // Time to cross kSpacing at the mean of the two speeds: speeds 1 and 1 take 0.5
            // frames; the floor of 1e-3 keeps two zero speeds from dividing by zero.
            time[i - begin + 1] = time[i - begin] + 2 * kSpacing / sum;
        }
        const double total = time.back();
        Leg leg;
        // The leg lasts its rounded time in frames, at least two, and each frame's position is
        // interpolated at evenly spaced times.
        const int frames = std::max(2, static_cast<int>(std::lround(total)));
        leg.p.resize(static_cast<size_t>(frames) + 1);
        leg.command.assign(static_cast<size_t>(frames) + 1, 0);
        size_t j = 0;
        for (int k = 0; k <= frames; ++k) {
            const double want = total * k / frames;
            while (j + 1 < time.size() && time[j + 1] < want) ++j;
            const size_t k2 = std::min(j + 1, time.size() - 1);
            const double span = time[k2] - time[j];
            const double f = span > 1e-12 ? (want - time[j]) / span : 0;
            leg.p[static_cast<size_t>(k)] = s[begin + j].p + (s[begin + k2].p - s[begin + j].p) * f;
        }
        // Each command is placed at the frame matching its time; one on the leg's end sample
        // starts the next leg instead, which the last sample of the path cannot do.
        for (size_t i = begin; i <= end; ++i) {
            if (s[i].command == 0) continue;
            if (i == end && end == n - 1) {
                error = "a command cannot come at the very end";
                return false;
            }
            if (i == end) continue;  // it starts the next leg
            const int at = std::clamp(static_cast<int>(std::lround(time[i - begin] * frames / total)), 0, frames);
            leg.commandAt.insert(at);
            leg.command[static_cast<size_t>(at)] = s[i].command;
        }
        leg.holdAfter = s[end].hold;
        leg.holdMark = s[end].holdMark;
        leg.holdMarkAt = s[end].holdMarkAt;
        // Hold 10 with a mark at 5 is accepted; a mark at 1 or 9 is not.
        if (leg.holdMark && (leg.holdMarkAt < 2 || leg.holdAfter - leg.holdMarkAt < 2)) {
            error = "a command while standing needs two frames of hold before and after it";
            return false;
        }
        legs.push_back(std::move(leg));
        begin = end;
    }
    if (legs.empty()) {
        error = "the path is empty";
        return false;
    }
    // Only the first leg is checked: later legs may start with a command because that frame
    // follows a hold.
    if (legs.front().commandAt.count(0)) {
        error = "a command cannot come at the very start";
        return false;
    }
    return true;
}

// Boundaries of the points of one leg. A point holds one constant
// acceleration, so a point may run on for as long as a parabola follows the
// designed track within a pixel: straight stretches become one long point and
// tight turns many short ones. Few points keep the path true at every
// movement factor, because the game cuts each point short by up to one frame
// when the factor is not 1. Commands start points of their own.
std::vector<int> Boundaries(const Leg& leg, int minLen)
{
    // Points may stray at most one pixel from the track and last at most 120 frames.
    constexpr double kTolerance = 1.0;
    constexpr int kMaxLen = 120;
    const int frames = static_cast<int>(leg.p.size()) - 1;
    std::vector<int> b{0};
    int at = 0;
    while (at < frames) {
        // A point may not run past the next command frame, so every command starts a point of its
        // own.
        int limit = frames;
        for (int c : leg.commandAt)
            if (c > at) {
                limit = std::min(limit, c);
                break;
            }
        const Vec2 p0 = leg.p[static_cast<size_t>(at)];
        const Vec2 v0 = leg.p[static_cast<size_t>(at + 1)] - p0;
        // Every point is at least minLen frames (never below 2) unless the command or leg end
        // comes first; the loop then lengthens it while it still fits.
        int best = std::min(limit, at + std::max(2, minLen));
        for (int end = best + 1; end <= std::min(limit, at + kMaxLen); ++end) {
            // Least-squares constant acceleration over frames at..end.
            double sxx = 0, sxy = 0, syy = 0;
            for (int k = 1; k <= end - at; ++k) {
                // k(k-1)/2 is how far a constant acceleration moves the alien after k frames when
                // position moves before velocity changes, as in Fly; the start velocity is fixed
                // from the first frame step, so only the acceleration is fitted.
                const double w = k * (k - 1) / 2.0;
                const Vec2 r = leg.p[static_cast<size_t>(at + k)] - p0 - v0 * k;
                sxx += w * w;
                sxy += w * r.x;
                syy += w * r.y;
            }
            const double ax = sxx > 0 ? sxy / sxx : 0, ay = sxx > 0 ? syy / sxx : 0;
            double worst = 0;
            // The worst deviation of the fitted parabola from the track decides whether this
            // longer point is kept.
            for (int k = 1; k <= end - at && worst <= kTolerance; ++k) {
                const double w = k * (k - 1) / 2.0;
                const Vec2 r = leg.p[static_cast<size_t>(at + k)] - p0 - v0 * k;
                worst = std::max(worst, Length({r.x - ax * w, r.y - ay * w}));
            }
            if (worst > kTolerance) break;
            best = end;
        }
        // Never leave a last piece shorter than two frames.
        if (frames - best > 0 && frames - best < 2) best = (best - at > 3) ? best - 2 : frames;
        b.push_back(best);
        at = best;
    }
    return b;
}

// Position and velocity used to replay compiled points.
struct State {
    float x, y, vx, vy;
};

// After n frames the displacement is n·v plus n(n-1)/2·a, the factor used in Boundaries and
// Convert.
void Fly(State& st, float ax, float ay, int frames)
{
    for (int k = 0; k < frames; ++k) {
        st.x += st.vx;
        st.y += st.vy;
        st.vx += ax;
        st.vy += ay;
    }
}

// Fixed point with 8 fractional bits: 0.5 gives 128 and -1.25 gives -320; the clamp keeps the
// value within int32.
int32_t ToFixed(double v)
{
    const double f = std::lround(v * 256.0);
    return static_cast<int32_t>(std::clamp(f, -2.0e9, 2.0e9));
}

bool Convert(FlyModel model, const std::vector<Leg>& legsIn, int endCommand, int step, CompiledPath& out,
             std::vector<Vec2>& targets, Vec2& shiftOut, std::string& error)
{
    // Game coordinates: the top-left of the sprite (entries and the boss),
    // or plain offsets (dives).
    const bool relative = model == FlyModel::Dive;
    // Non-dive paths are shifted from centre-relative design positions by (384, -16) into game
    // coordinates; dives keep plain offsets.
    const Vec2 shift = relative ? Vec2{0, 0} : Vec2{384, -16};
    shiftOut = shift;
    std::vector<Leg> legs = legsIn;
    for (Leg& leg : legs)
        for (Vec2& p : leg.p) p = p + shift;
    // The designed position at every frame, for balancing the points.
    targets.assign(1, legs.front().p.front());

    out = CompiledPath{};
    const Vec2 start = legs.front().p.front();
    out.startX = static_cast<int>(std::lround(start.x - shift.x));
    out.startY = static_cast<int>(std::lround(start.y - shift.y));
    // The simulation starts from the rounded start pixel, so the first accelerations absorb the
    // rounding.
    State st{static_cast<float>(out.startX + shift.x), static_cast<float>(out.startY + shift.y), 0, 0};
    {
        // The start velocity is the first frame's step, and the simulation uses it as read back
        // from fixed point.
        const Vec2 v0 = legs.front().p[1] - legs.front().p[0];
        out.startVx = ToFixed(v0.x);
        out.startVy = ToFixed(v0.y);
        st.vx = FixedToFloat(out.startVx);
        st.vy = FixedToFloat(out.startVy);
    }
    const bool boss = model == FlyModel::BossEnter || model == FlyModel::BossLoop;
    auto duration = [&](int frames) {
        // A boss point after the first lasts one frame longer than its duration.
        const bool first = out.points.empty() && model == FlyModel::BossEnter;
        // Boss points store one frame less than they fly, except the first point of a boss entry.
        return boss && !first ? frames - 1 : frames;
    };
    for (size_t l = 0; l < legs.size(); ++l) {
        const Leg& leg = legs[l];
        const std::vector<int> b = Boundaries(leg, step);
        const int frames = static_cast<int>(leg.p.size()) - 1;
        // At a leg's end the velocity is zero when a hold follows, else the last frame's step.
        auto velocityAt = [&](int k) {
            if (k >= frames)
                return leg.holdAfter > 0 ? Vec2{0, 0}
                                         : leg.p[static_cast<size_t>(frames)] - leg.p[static_cast<size_t>(frames - 1)];
            return leg.p[static_cast<size_t>(k + 1)] - leg.p[static_cast<size_t>(k)];
        };
        for (size_t i = 0; i + 1 < b.size(); ++i) {
            const int d1 = b[i + 1] - b[i];
            double ax = 0, ay = 0;
            const bool forcedStill = model == FlyModel::BossLoop && out.points.empty();
            if (forcedStill) {
                ax = ay = 0;  // a restarted return path flies its first point without acceleration
            } else if (i + 2 < b.size()) {
                const int d2 = b[i + 2] - b[i + 1];
                const Vec2 x2 = leg.p[static_cast<size_t>(b[i + 2])];
                const Vec2 v2 = velocityAt(b[i + 2]);
                const double c2 = d2 * (d2 - 1) / 2.0;
                const double denom = d1 * (d1 + d2) / 2.0;
                const double axA = x2.x - st.x - (d1 + d2) * st.vx, axB = v2.x - st.vx;
                const double ayA = x2.y - st.y - (d1 + d2) * st.vy, ayB = v2.y - st.vy;
                ax = (axA - c2 * axB / d2) / denom;
                ay = (ayA - c2 * ayB / d2) / denom;
            } else {
                // The last point of a leg hits the leg's end position exactly; a one-frame point
                // has c1 = 0 and matches the end velocity instead.
                const Vec2 x1 = leg.p[static_cast<size_t>(b[i + 1])];
                const double c1 = d1 * (d1 - 1) / 2.0;
                if (c1 > 0) {
                    ax = (x1.x - st.x - d1 * st.vx) / c1;
                    ay = (x1.y - st.y - d1 * st.vy) / c1;
                } else {
                    const Vec2 v1 = velocityAt(b[i + 1]);
                    ax = v1.x - st.vx;
                    ay = v1.y - st.vy;
                }
            }
            // A boss point of one frame would store a duration of 0.
            if (boss && d1 < 2) {
                error = "two boss path commands come too close together";
                return false;
            }
            FilePathPoint p{};
            p.accelX = ToFixed(ax);
            p.accelY = ToFixed(ay);
            p.command = leg.command[static_cast<size_t>(b[i])];
            p.duration = duration(d1);
            out.points.push_back(p);
            // Flying with the accelerations read back from fixed point carries rounding into the
            // next solve, where it is corrected.
            Fly(st, FixedToFloat(p.accelX), FixedToFloat(p.accelY), d1);
        }
        if (leg.holdAfter > 0) {
            // Standing: a stop, and when a command comes while standing, a
            // still point carrying it.
            const int before = leg.holdMark ? leg.holdMarkAt : leg.holdAfter;
            FilePathPoint p{};
            p.command = PATH_STOP;
            p.duration = boss ? before - 1 : before;
            // The closing point of an entry path that stops is a stop of 100 frames, so a hold of
            // that length cannot be told apart from it.
            if (p.duration == 100 && model == FlyModel::Entry) {
                error = "a hold of 100 frames reads as the end of an entry path";
                return false;
            }
            out.points.push_back(p);
            // A stop point halts the alien, so the simulation restarts from rest.
            st.vx = st.vy = 0;
            if (leg.holdMark) {
                FilePathPoint q{};
                q.command = leg.holdMark;
                // The still point carries the mark for the rest of the hold; still is grown
                // lazily, false for earlier points, so Steady and Rehit leave this point alone.
                q.duration = boss ? leg.holdAfter - before - 1 : leg.holdAfter - before;
                out.points.push_back(q);
                out.still.resize(out.points.size(), false);
                out.still.back() = true;
            }
        }
        out.frames += frames + leg.holdAfter;
        // targets gets one entry per frame after the first, the standing place repeated for holds,
        // so it ends up with out.frames + 1 entries.
        for (int k = 1; k <= frames; ++k) targets.push_back(leg.p[static_cast<size_t>(k)]);
        for (int h = 0; h < leg.holdAfter; ++h) targets.push_back(leg.p.back());
    }
    // Entry paths close with the end command, lasting 100 frames for PATH_STOP and 1 otherwise;
    // other models close with an all-zero point.
    FilePathPoint end{};
    if (model == FlyModel::Entry) {
        end.command = endCommand;
        end.duration = endCommand == PATH_STOP ? 100 : 1;
    }
    out.points.push_back(end);
    const Vec2 last = legs.back().p.back();
    out.designEnd = last - shift;
    // Too many points fail here, and CompilePath retries with a longer minimum point.
    if (static_cast<int>(out.points.size()) > kMaxPointsUsed) {
        char text[160];
        std::snprintf(text, sizeof text, "%zu path points at step %d (at most %d)", out.points.size(), step,
                      kMaxPointsUsed);
        error = text;
        return false;
    }
    return true;
}

// Frames each point lasts at movement factor s, counted as the game counts
// them (the end point excluded).
std::vector<int> FramesPerPoint(FlyModel model, const std::vector<FilePathPoint>& pts, float s)
{
    // Counts frames the way the game steps its elapsed counter by s: non-boss duration 10 at s = 1
    // starts at 1 and exceeds 10 after 10 frames, but at s = 1.12 after 8 frames, cutting the
    // point short.
    std::vector<int> k;
    const bool boss = model == FlyModel::BossEnter || model == FlyModel::BossLoop;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const FilePathPoint& p = pts[i];
        float elapsed;
        if (boss) {
            // Boss counters start at 0 (the first boss entry point at s); other points start at s,
            // but a stop after the first starts at 1.
            elapsed = (i == 0 && model == FlyModel::BossEnter) ? s : 0.0f;
        } else {
            elapsed = (p.command == PATH_STOP && i > 0) ? 1.0f : s;
        }
        int frames = 0;
        for (;;) {
            elapsed += s;
            ++frames;
            // Boss and dive points compare the integer part of elapsed; a boss duration of 9 thus
            // gives 10 frames, matching the one frame stored less.
            const bool over = boss || model == FlyModel::Dive ? static_cast<int>(elapsed) > p.duration
                                                              : static_cast<float>(p.duration) < elapsed;
            // The frame cap only guards against a counter that never passes the duration.
            if (over || frames > 100000) break;
        }
        k.push_back(frames);
    }
    return k;
}

// Where the alien is along one axis at movement factor s, when the motion
// points take the accelerations `acc` (pixels a frame squared): after every
// frame, or where each point ends.
std::vector<double> Trajectory(const std::vector<FilePathPoint>& pts, const std::vector<int>& frames, double x,
                               double v, const std::vector<double>& acc, double s, bool everyFrame)
{
    // Motion is scaled by s each frame; stop points after the first zero velocity and
    // acceleration, as in the game counting.
    std::vector<double> e;
    for (size_t i = 0; i < frames.size(); ++i) {
        const bool hold = pts[i].command == PATH_STOP && i > 0;
        double a = hold ? 0 : acc[i];
        if (hold) v = 0;
        for (int f = 0; f < frames[i]; ++f) {
            x += v * s;
            v += a * s;
            if (everyFrame) e.push_back(x);
        }
        if (!everyFrame) e.push_back(x);
    }
    return e;
}

// Shares out the game's shortening of points at movement factors other than
// 1: small changes to the accelerations that keep the path on its designed
// track at factor 1 (frame by frame) and bring it closer to it at the others
// (where each point ends), by least squares.
void Steady(FlyModel model, CompiledPath& out, const std::vector<Vec2>& track, Vec2 shift)
{
    // The movement factors tested; 1.0 is the design factor.
    static const float kSpeeds[] = {1.0f,       1.0f + 0.12f,       1.1666666f,        1.0f + 0.24f,
                                    1.3333334f, 1.1666666f + 0.12f, 1.3333334f + 0.12f};
    constexpr double kWeightDesignFrame = 4.0;
    // m counts the points without the closing point; fewer than two moving points leave nothing to
    // share out.
    const size_t m = out.points.size() - 1;
    if (m < 2) return;
    const std::vector<int> designFrames = FramesPerPoint(model, out.points, 1.0f);
    std::vector<size_t> pointEnd;  // frame at which each point ends in the design
    size_t total = 0;
    for (int f : designFrames) pointEnd.push_back(total += static_cast<size_t>(f));
    // The design track must have one entry per design frame plus the start, or nothing is changed.
    if (track.size() != total + 1) return;
    std::vector<size_t> vars;
    // Only moving points are tuned: stops after the first, still points and the first point of a
    // boss return path keep their accelerations.
    for (size_t i = 0; i < m; ++i) {
        const bool hold = out.points[i].command == PATH_STOP && i > 0;
        const bool still = (model == FlyModel::BossLoop && i == 0) || (i < out.still.size() && out.still[i]);
        if (!hold && !still) vars.push_back(i);
    }
    const size_t n = vars.size();
    if (n == 0) return;
    for (int axis = 0; axis < 2; ++axis) {
        const double x0 = (axis == 0 ? out.startX + shift.x : out.startY + shift.y);
        const double v0 = FixedToFloat(axis == 0 ? out.startVx : out.startVy);
        std::vector<double> acc(m, 0.0);
        for (size_t i = 0; i < m; ++i) acc[i] = FixedToFloat(axis == 0 ? out.points[i].accelX : out.points[i].accelY);
        std::vector<double> ata(n * n, 0.0), atr(n, 0.0);
        // The trajectory is linear in the accelerations, so adding 1 to one acceleration and
        // subtracting the base gives that variable's exact column.
        for (float s : kSpeeds) {
            const bool design = s == 1.0f;
            const std::vector<int> frames = FramesPerPoint(model, out.points, s);
            const std::vector<double> base = Trajectory(out.points, frames, x0, v0, acc, s, design);
            std::vector<std::vector<double>> cols(n);
            for (size_t j = 0; j < n; ++j) {
                std::vector<double> probe = acc;
                probe[vars[j]] += 1.0;
                std::vector<double> e = Trajectory(out.points, frames, x0, v0, probe, s, design);
                for (size_t i = 0; i < e.size(); ++i) e[i] -= base[i];
                cols[j] = std::move(e);
            }
            for (size_t i = 0; i < base.size(); ++i) {
                // At factor 1 each frame is compared with the track; at other factors each point
                // end is compared with where that point ends in the design.
                const size_t frame = design ? i + 1 : pointEnd[i];
                const Vec2 t = track[frame];
                const double target = axis == 0 ? t.x : t.y;
                const bool last = design ? i + 1 == base.size() : i + 1 == m;
                // Design frames weigh 4, the last row another 4, so the final design frame weighs
                // 16.
                const double wi = (design ? kWeightDesignFrame : 1.0) * (last ? 4.0 : 1.0);
                const double r = target - base[i];
                // Accumulates the weighted normal equations; zero entries add nothing.
                for (size_t a = 0; a < n; ++a) {
                    if (cols[a][i] == 0) continue;
                    atr[a] += wi * cols[a][i] * r;
                    for (size_t c = 0; c < n; ++c) ata[a * n + c] += wi * cols[a][i] * cols[c][i];
                }
            }
        }
        // A small ridge on the diagonal keeps the system solvable and the changes small.
        for (size_t a = 0; a < n; ++a) ata[a * n + a] += 1e-3 + 1e-6 * ata[a * n + a];
        // Gaussian elimination with partial pivoting.
        std::vector<double> delta = atr;
        for (size_t c = 0; c < n; ++c) {
            size_t piv = c;
            for (size_t r = c + 1; r < n; ++r)
                if (std::fabs(ata[r * n + c]) > std::fabs(ata[piv * n + c])) piv = r;
            // A vanishing pivot abandons tuning for this axis and any later one; changes already
            // applied to an earlier axis remain.
            if (std::fabs(ata[piv * n + c]) < 1e-12) return;
            if (piv != c) {
                for (size_t k = 0; k < n; ++k) std::swap(ata[c * n + k], ata[piv * n + k]);
                std::swap(delta[c], delta[piv]);
            }
            for (size_t r = c + 1; r < n; ++r) {
                const double f = ata[r * n + c] / ata[c * n + c];
                if (f == 0) continue;
                for (size_t k = c; k < n; ++k) ata[r * n + k] -= f * ata[c * n + k];
                delta[r] -= f * delta[c];
            }
        }
        for (size_t c = n; c-- > 0;) {
            double sum = delta[c];
            for (size_t k = c + 1; k < n; ++k) sum -= ata[c * n + k] * delta[k];
            delta[c] = sum / ata[c * n + c];
        }
        // The changes are added to the current accelerations and rounded back to fixed point.
        for (size_t j = 0; j < n; ++j) {
            FilePathPoint& p = out.points[vars[j]];
            int32_t& field = axis == 0 ? p.accelX : p.accelY;
            field = ToFixed(FixedToFloat(field) + delta[j]);
        }
    }
}

// Sets the last moving point so that, at movement factor 1, the path ends
// exactly where it was designed to end.
void Rehit(FlyModel model, CompiledPath& out, Vec2 target, Vec2 shift)
{
    // Looks for the last point that moves, skipping stops and still points.
    const size_t m = out.points.size() - 1;
    const std::vector<int> frames = FramesPerPoint(model, out.points, 1.0f);
    size_t last = m;
    for (size_t i = m; i-- > 0;) {
        const bool hold = out.points[i].command == PATH_STOP && i > 0;
        const bool still = i < out.still.size() && out.still[i];
        if (!hold && !still) {
            last = i;
            break;
        }
    }
    // Nothing is done without such a point, when it lasts under two frames (c would be 0), or when
    // it is the boss return path's first point flown without acceleration.
    if (last == m || frames[last] < 2 || (model == FlyModel::BossLoop && last == 0)) return;
    State st{static_cast<float>(out.startX + shift.x), static_cast<float>(out.startY + shift.y),
             FixedToFloat(out.startVx), FixedToFloat(out.startVy)};
    // Replays the points before it at factor 1 with the stored accelerations.
    for (size_t i = 0; i < last; ++i) {
        const bool hold = out.points[i].command == PATH_STOP && i > 0;
        if (hold) st.vx = st.vy = 0;
        Fly(st, FixedToFloat(out.points[i].accelX), FixedToFloat(out.points[i].accelY), frames[i]);
    }
    const int d = frames[last];
    // Solves target = x + d·v + c·a for a, so the last moving point ends on the designed end.
    const double c = d * (d - 1) / 2.0;
    out.points[last].accelX = ToFixed((target.x + shift.x - st.x - d * st.vx) / c);
    out.points[last].accelY = ToFixed((target.y + shift.y - st.y - d * st.vy) / c);
}

}  // namespace

// Reflects a shape about the vertical centre line: x positions, headings and turn directions are
// negated; line lengths, speeds, holds, marks and exits stay as they are.
PathShape Mirrored(const PathShape& shape)
{
    PathShape m = shape;
    m.start.x = -m.start.x;
    m.heading = -m.heading;
    for (Segment& g : m.segs) {
        switch (g.type) {
            case SegType::LineTo:
                g.a = -g.a;
                break;
            case SegType::Arc:
                g.b = -g.b;
                break;
            case SegType::Curve:
                g.a = -g.a;
                g.c = -g.c;
                break;
            case SegType::Home:
                g.c = -g.c;
                break;
            default:
                break;
        }
    }
    return m;
}

bool CompilePath(const PathShape& shape, FlyModel model, Vec2 target, int endCommand, CompiledPath& out,
                 std::string& error)
{
    PathShape s = shape;
    // Dives are relative offsets and always start at the origin; startAbove puts the start above
    // the target.
    if (model == FlyModel::Dive) s.start = {0, 0};
    if (s.startAbove) s.start.x = target.x;
    std::vector<Leg> legs;
    if (!LayOut(s, target, legs, error)) return false;
    // Long paths take longer points rather than run out of them.
    std::vector<Vec2> targets;
    Vec2 shift;
    // Minimum point lengths of shape step (at least 2) up to 60 frames in twos; failing even at 60
    // returns the last Convert error.
    for (int step = std::max(2, s.step); step <= 60; step += 2) {
        if (Convert(model, legs, endCommand, step, out, targets, shift, error)) {
            Steady(model, out, targets, shift);
            Rehit(model, out, out.designEnd, shift);
            return true;
        }
    }
    return false;
}

// Gives the per-frame design positions in centre-relative coordinates, without the game shift.
bool DesignTrack(const PathShape& shape, Vec2 target, std::vector<Vec2>& out, std::string& error)
{
    PathShape s = shape;
    if (s.startAbove) s.start.x = target.x;
    std::vector<Leg> legs;
    if (!LayOut(s, target, legs, error)) return false;
    out.clear();
    for (const Leg& leg : legs) {
        // Each later leg's first frame repeats the previous leg's end, so it is skipped; holds
        // repeat the standing place.
        for (size_t k = out.empty() ? 0 : 1; k < leg.p.size(); ++k) out.push_back(leg.p[k]);
        for (int h = 0; h < leg.holdAfter; ++h) out.push_back(leg.p.back());
    }
    return true;
}

}  // namespace levels
