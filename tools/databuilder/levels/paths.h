// Paths designed as shapes: a start point and heading, then lines, arcs and
// smooth curves, with the speed along them. The builder lays a shape out as a
// dense track, times it with the speed profile, and turns it into the path
// points of a level or wave file: per point a constant acceleration in 24.8
// fixed point, chosen by flying the points exactly as the game flies them so
// that the alien stays on the designed track.
//
// Design coordinates: x relative to the screen centre, y down from the top,
// both of the alien's centre (the boss's centre line for boss paths); a
// heading is in degrees, 0 up and clockwise (90 right, 180 down). Attack
// waves are designed relative to where the dive starts.
#pragma once

#include <string>
#include <vector>

#include "playfield/levelformat.h"

namespace levels {

struct Vec2 {
    double x = 0;
    double y = 0;
};

enum class SegType {
    Line,    // a: length
    LineTo,  // a, b: end point
    Arc,     // a: radius, b: turn in degrees (positive clockwise)
    Curve,   // a, b: end point, c: heading there, d: arm length factor
    Home,    // a smooth curve to the target the user gives; c: heading there, d: arm factor
    Exit,    // straight on until off the screen
    Speed,   // a: cruise speed from here on (pixels a frame)
    Hold,    // a: frames standing still (PATH_STOP of that duration)
    Mark,    // command on the point that starts here (PATH_BURN, PATH_BOSS_GUNS)
};

struct Segment {
    SegType type = SegType::Line;
    double a = 0, b = 0, c = 0, d = 0.4;
    int command = PATH_NONE;
    int line = 0;  // source line, for messages
};

struct PathShape {
    std::string name;
    std::string file;
    int line = 0;
    Vec2 start;
    double heading = 180;
    double speed = 4;         // cruise speed at the start
    double accel = 0.08;      // how fast the speed may change, pixels a frame squared
    double arrive = 1.2;      // speed at the end of a path that ends with Home
    int step = 6;             // the fewest frames a path point lasts
    bool startAbove = false;  // starts straight above where it leads (start.y given)
    std::vector<Segment> segs;
    bool EndsAtHome() const { return !segs.empty() && segs.back().type == SegType::Home; }
    bool EndsWithExit() const { return !segs.empty() && segs.back().type == SegType::Exit; }
};

// The shape mirrored left-right (x negated, turns reversed).
PathShape Mirrored(const PathShape& shape);

// How the game flies the points, which decides how durations are counted.
enum class FlyModel {
    Entry,      // an entry path: ends with PATH_STOP 100 or PATH_LEAVE
    Dive,       // an attack wave: relative, ends with a duration-0 point
    BossEnter,  // the boss's own path: ends with a duration-0 point (its home)
    BossLoop,   // the boss's return path: starts and ends at home
};

struct CompiledPath {
    int startX = 0, startY = 0;         // design start (integers, as the file holds them)
    int32_t startVx = 0, startVy = 0;   // fixed
    std::vector<FilePathPoint> points;  // the end point included
    std::vector<bool> still;            // points that stand still whatever happens (by index)
    Vec2 designEnd;                     // where the designed track ends
    int frames = 0;                     // frames of the designed flight
};

// Lays out and converts one shape. target is where a Home segment leads (for
// entries the formation's anchor, for a boss loop its own start). endCommand
// is PATH_STOP (path end, duration 100) or PATH_LEAVE for entries; the other
// models end with a duration-0 point. False with a message when the shape
// cannot be made.
bool CompilePath(const PathShape& shape, FlyModel model, Vec2 target, int endCommand, CompiledPath& out,
                 std::string& error);

// The designed track itself (design coordinates, one sample a frame), for
// drawings and for measuring how far the flown path strays from it.
bool DesignTrack(const PathShape& shape, Vec2 target, std::vector<Vec2>& out, std::string& error);

}  // namespace levels
