/*
 * Flies entry paths, attack-wave dives and a boss's two paths frame by frame at movement factor s,
 * and returns the frame count, the extremes of the position and, when asked, every position. Each
 * simulator keeps a position, a velocity, the current path step with that step's acceleration, and
 * the time spent in the step. Each frame moves the position by the old velocity times s, then adds
 * acceleration times s to the velocity and s to the elapsed time. Once the elapsed time passes the
 * current point's duration, the simulator moves to the next point and acts on its command. Every
 * loop gives up after kFrameLimit frames.
 */
#include "levels/levelsim.h"

#include <algorithm>
#include <cmath>

namespace levels {

namespace {

// Used to turn a formation's x into a screen start, and to centre the boss's start at half this
// width.
constexpr int kScreenWidth = 800;
// A path that never ends is given up after this many frames.
constexpr int kFrameLimit = 20000;

// A point of a path as the live level holds it: points past the count are
// zero.
const FilePathPoint& PointAt(const LevelFileImage& level, int f, int i)
{
    // Reading past the count gives duration 0, command 0 and no acceleration. The formation index
    // f is not range-checked, so callers must pass a formation that exists.
    static const FilePathPoint zero{};
    if (i < 0 || i >= kMaxPathPoints || i >= level.pathPointCounts[static_cast<size_t>(f)]) {
        return zero;
    }
    return level.paths[static_cast<size_t>(f)][static_cast<size_t>(i)];
}

// Same as PointAt, but bounded by the wave's own pointCount.
const FilePathPoint& WavePointAt(const AttackWave& wave, int i)
{
    static const FilePathPoint zero{};
    if (i < 0 || i >= kMaxPathPoints || i >= wave.pointCount) {
        return zero;
    }
    return wave.points[static_cast<size_t>(i)];
}

float Fix(int32_t v) { return FixedToFloat(v); }

// The first call collapses all four extremes onto the point. Later calls only widen them. Any
// result type with minX, maxX, minY and maxY fields works.
template <typename Result>
void Track(Result& r, float x, float y, bool first)
{
    if (first) {
        r.minX = r.maxX = x;
        r.minY = r.maxY = y;
        return;
    }
    r.minX = std::min(r.minX, x);
    r.maxX = std::max(r.maxX, x);
    r.minY = std::min(r.minY, y);
    r.maxY = std::max(r.maxY, y);
}

}  // namespace

EntryResult SimulateEntry(const LevelFileImage& level, int f, float s, bool mirrored, int entry, bool keepTrace)
{
    EntryResult r;
    const FileFormation& form = level.formations[static_cast<size_t>(f)];
    const bool swarm = level.kind == LEVEL_SWARM;
    float driftFactor = 0, driftRate = 0, driftAcc = 0;
    // Only a swarm level with a real entry index drifts. The entry's diveChanceStep becomes the
    // drift factor and diveChance/512 the rate, matching how CompileLevel stores drift in those
    // two fields. Otherwise both stay 0, so the swarm x update reduces to the plain one.
    if (swarm && entry >= 0 && entry < kMaxFormationEntries) {
        const FormationEntry& e = form.entries[static_cast<size_t>(entry)];
        driftFactor = static_cast<float>(e.diveChanceStep);
        driftRate = static_cast<float>(e.diveChance) / 512.0f;
    }
    float x = static_cast<float>(FormationStartX(form.x, mirrored, kScreenWidth));
    float y = static_cast<float>(FormationStartY(form.y));
    float vx = MirrorX(Fix(form.startVx), mirrored);
    float vy = Fix(form.startVy);
    int step = 0;
    float ax = MirrorX(Fix(PointAt(level, f, 0).accelX), mirrored);
    float ay = Fix(PointAt(level, f, 0).accelY);
    // elapsed starts at s, not 0. At s = 1 and a first duration of 10, elapsed reads n + 1 after
    // frame n, so 10 < elapsed first holds on frame 10 and the step changes there.
    float elapsed = s;
    Track(r, x, y, true);
    if (keepTrace) r.trace.push_back({x, y});
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
        if (swarm) {
            // The drift accumulator grows by rate times s every frame, so the sideways push grows
            // steadily over the flight.
            driftAcc += s * driftRate;
            x += (driftFactor * driftAcc + vx) * s;
        } else {
            x += vx * s;
        }
        y += vy * s;
        vx += ax * s;
        vy += ay * s;
        elapsed += s;
        r.frames = frame;
        Track(r, x, y, false);
        if (keepTrace) r.trace.push_back({x, y});
        // The entry compares the float elapsed time with a strict less-than. SimulateDive and
        // SimulateBoss truncate elapsed to int first, so the three can change step on different
        // frames for the same duration.
        if (static_cast<float>(PointAt(level, f, step).duration) < elapsed) {
            ++step;
            if (step >= kMaxPathPoints) {
                break;  // the game would read past the path's row
            }
            const FilePathPoint& p = PointAt(level, f, step);
            ax = MirrorX(Fix(p.accelX), mirrored);
            ay = Fix(p.accelY);
            elapsed = s;
            // A PATH_STOP whose duration is not 100 pauses the alien. It halts all motion and
            // counts from 1 until that point's duration passes, then the next point takes over
            // from rest.
            if (p.command == PATH_STOP && p.duration != 100) {
                vx = vy = ax = ay = 0;
                elapsed = 1;
            } else if (p.command == PATH_STOP) {
                r.end = EntryEnd::Place;
                r.at = {x, y};
                return r;
            } else if (p.command == PATH_LEAVE) {
                r.end = EntryEnd::Leave;
                r.at = {x, y};
                return r;
            }
        }
    }
    // Reached when the frame limit runs out or the step index reaches kMaxPathPoints, with no
    // PATH_STOP of 100 or PATH_LEAVE on the way.
    r.end = EntryEnd::RanOut;
    r.at = {x, y};
    return r;
}

// Positions and extremes are relative to the dive's start at (0, 0), because a diving alien starts
// from wherever it is.
DiveResult SimulateDive(const AttackWave& wave, float s, bool keepTrace)
{
    DiveResult r;
    float x = 0, y = 0;
    float vx = Fix(wave.startVx), vy = Fix(wave.startVy);
    int step = 0;
    float ax = Fix(WavePointAt(wave, 0).accelX), ay = Fix(WavePointAt(wave, 0).accelY);
    float elapsed = s;
    Track(r, x, y, true);
    if (keepTrace) r.trace.push_back({x, y});
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
        x += vx * s;
        y += vy * s;
        vx += ax * s;
        vy += ay * s;
        elapsed += s;
        r.frames = frame;
        Track(r, x, y, false);
        if (keepTrace) r.trace.push_back({x, y});
        // Truncating elapsed means a point of duration d ends on the first frame where elapsed
        // reaches d + 1 or more. At s = 1 with elapsed starting at 1, that is frame d.
        if (static_cast<int>(elapsed) > WavePointAt(wave, step).duration) {
            ++step;
            if (step >= kMaxPathPoints) {
                break;
            }
            const FilePathPoint& p = WavePointAt(wave, step);
            ax = Fix(p.accelX);
            ay = Fix(p.accelY);
            elapsed = s;
            // In a dive a PATH_STOP does not end the flight. It holds still from an elapsed of 1
            // until its duration passes. PATH_LEAVE is checked before the duration-0 end, so a
            // leave point always reports left.
            if (p.command == PATH_STOP) {
                vx = vy = ax = ay = 0;
                elapsed = 1;
            } else if (p.command == PATH_LEAVE) {
                r.left = true;
                r.at = {x, y};
                return r;
            }
            // A point of duration 0 ends the dive at once. That includes a PATH_STOP of duration
            // 0, which ends with the velocity already zeroed.
            if (p.duration == 0) {
                r.ended = true;
                r.at = {x, y};
                return r;
            }
        }
    }
    // Neither ended nor left: the frame limit or the step bound stopped the flight.
    r.at = {x, y};
    return r;
}

BossResult SimulateBoss(const LevelFileImage& level, float s, bool keepTrace)
{
    BossResult r;
    // A level without formations returns the default result, with entered and looped both false.
    if (level.formationCount < 1) {
        return r;
    }
    // The loop path is the last formation of kind FORMATION_BOSS_RETURN. If there is none, it
    // falls back to formation 0.
    int loopFormation = 0;
    for (int f = 0; f < level.formationCount; ++f) {
        if (level.formations[static_cast<size_t>(f)].kind == FORMATION_BOSS_RETURN) loopFormation = f;
    }
    const FileFormation& f0 = level.formations[0];
    const FileFormation& f1 = level.formations[static_cast<size_t>(std::min(1, level.formationCount - 1))];
    // The boss starts 16 up and left of formation 0's place, with x measured from the middle of
    // the screen.
    float x = static_cast<float>(f0.x - 16 + kScreenWidth / 2);
    float y = static_cast<float>(f0.y - 16);
    float vx = Fix(f0.startVx), vy = Fix(f0.startVy);
    int path = 0, step = 0;
    float ax = Fix(PointAt(level, 0, 0).accelX), ay = Fix(PointAt(level, 0, 0).accelY);
    float elapsed = s;
    float homeX = x, homeY = y;
    bool returning = false;
    if (keepTrace) r.trace.push_back({x, y});
    int frames = 0;
    for (int frame = 1; frame <= kFrameLimit; ++frame) {
        ++frames;
        // While returning, each frame closes 4% of the remaining distance to home. Once both gaps
        // are under s, it snaps home and restarts the loop path from step 0 with the loop
        // formation's start velocity.
        if (returning) {
            x = homeX + (x - homeX) * 0.96f;
            y = homeY + (y - homeY) * 0.96f;
            if (std::fabs(x - homeX) < s && std::fabs(y - homeY) < s) {
                returning = false;
                x = homeX;
                y = homeY;
                step = 0;
                vx = Fix(level.formations[static_cast<size_t>(loopFormation)].startVx);
                vy = Fix(level.formations[static_cast<size_t>(loopFormation)].startVy);
                ax = Fix(PointAt(level, path, 0).accelX);
                ay = Fix(PointAt(level, path, 0).accelY);
            }
        } else {
            x += vx * s;
            y += vy * s;
            vx += ax * s;
            vy += ay * s;
            elapsed += s;
            if (static_cast<int>(elapsed) > PointAt(level, path, step).duration) {
                ++step;
                if (step >= kMaxPathPoints) {
                    break;
                }
                const FilePathPoint& p = PointAt(level, path, step);
                // PATH_BOSS_RETURN starts the glide home and makes both velocity parts
                // non-negative. PATH_STOP only zeroes the velocity; the point's acceleration still
                // applies below. Unlike the other simulators, elapsed restarts at 0 here.
                if (p.command == PATH_BOSS_RETURN) {
                    returning = true;
                    vx = std::fabs(vx);
                    vy = std::fabs(vy);
                } else if (p.command == PATH_STOP) {
                    vx = vy = 0;
                }
                ax = Fix(p.accelX);
                ay = Fix(p.accelY);
                elapsed = 0;
                // The end of the entry path fixes home at the current spot. It starts the extremes
                // there, resets the frame count so that loopFrames counts only the loop, and
                // switches to the loop formation.
                if (p.duration == 0) {
                    const int kind = level.formations[static_cast<size_t>(path)].kind;
                    if (kind == FORMATION_BOSS_PATH) {
                        r.entered = true;
                        r.entryFrames = frames;
                        frames = 0;
                        homeX = x;
                        homeY = y;
                        r.home = {x, y};
                        Track(r, x, y, true);
                        path = loopFormation;
                        step = 0;
                        vx = Fix(level.formations[static_cast<size_t>(path)].startVx);
                        vy = Fix(level.formations[static_cast<size_t>(path)].startVy);
                        ax = Fix(PointAt(level, path, 0).accelX);
                        ay = Fix(PointAt(level, path, 0).accelY);
                    } else {
                        // The end of any other path finishes one round. It counts as looped only
                        // after an entry, and the end point is added to the trace before
                        // returning.
                        r.looped = r.entered;
                        r.loopEnd = {x, y};
                        r.loopFrames = frames;
                        if (r.entered) Track(r, x, y, false);
                        if (keepTrace) r.trace.push_back({x, y});
                        x = homeX;
                        y = homeY;
                        step = 0;
                        vx = Fix(f1.startVx);
                        vy = Fix(f1.startVy);
                        ax = ay = 0;
                        return r;
                    }
                }
            }
        }
        // Extremes are tracked only after entry, so they cover the return path alone.
        if (r.entered) Track(r, x, y, false);
        if (keepTrace) r.trace.push_back({x, y});
    }
    return r;
}

}  // namespace levels
