/*
 * Reads the level folder's .txt files into a LevelSource, then compiles its parts into level
 * images and attack waves. ReadBlocks splits the files, taken in name order, into blocks that each
 * begin at a line whose first word is a block word; '#' starts a comment. ReadLevelSource hands
 * each block to the parser for its kind and keeps going after faults, so every error arrives with
 * its file:line. It then resolves mirrored waves. CompileLevel and CompileWave turn a parsed level
 * or wave into binary form, looking up the named paths and the hp, fire, dive and score tables
 * that ReadLevelSource filled, and building each path through CompilePath.
 */
#include "levels/levelsource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace levels {

namespace {

// One non-empty line with comments removed, split at whitespace. where reads "file:line".
struct Line {
    std::string where;  // file:line
    std::vector<std::string> words;
};

// A block-word line together with every following line up to the next block word.
struct Block {
    std::string where;
    std::vector<std::string> head;  // the words of the block's first line
    std::vector<Line> lines;
};

// "level", "timetrial" and "malfunction" all end up in ParseLevel, which tells them apart by this
// first word.
bool IsBlockWord(const std::string& w)
{
    return w == "path" || w == "wave" || w == "level" || w == "timetrial" || w == "malfunction" || w == "table";
}

// Reads the words of one line, one at a time, and says what went wrong.
class Words {
public:
    // A cursor over one line's words, starting at index first. The Line is held by reference and
    // must outlive the reader. Each failure adds "where: message" to errors and marks the line as
    // failed. Fail returns false, so callers can return it directly.
    Words(const Line& line, size_t first, std::vector<std::string>& errors) : line_(line), at_(first), errors_(errors)
    {
    }
    bool More() const { return at_ < line_.words.size(); }
    // Not bounds-checked: call only after More() is true.
    const std::string& Peek() const { return line_.words[at_]; }
    std::string Word()
    {
        if (!More()) {
            Fail("a word is missing at the end of the line");
            return {};
        }
        return line_.words[at_++];
    }
    // The whole word must parse and be finite. "12x", "inf" and "nan" fail, while "1e3" gives
    // 1000. A failed word is not consumed.
    bool Num(double& v)
    {
        if (!More()) return Fail("a number is missing at the end of the line");
        const std::string& w = line_.words[at_];
        char* end = nullptr;
        v = std::strtod(w.c_str(), &end);
        if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) return Fail("\"" + w + "\" is not a number");
        ++at_;
        return true;
    }
    // Accepts a whole value written as a float ("3.0" gives 3) but rejects "3.5". Values over 1e9
    // in size are refused so the cast to int stays in range.
    bool Int(int& v)
    {
        double d = 0;
        if (!Num(d)) return false;
        if (d != std::floor(d) || std::fabs(d) > 1e9) return Fail("a whole number is needed");
        v = static_cast<int>(d);
        return true;
    }
    bool Fail(const std::string& message)
    {
        errors_.push_back(line_.where + ": " + message);
        failed_ = true;
        return false;
    }
    bool Failed() const { return failed_; }
    // A line that already failed gets no second error for its leftover words.
    void Done()
    {
        if (More() && !failed_) Fail("unexpected \"" + line_.words[at_] + "\"");
    }

private:
    const Line& line_;
    size_t at_;
    std::vector<std::string>& errors_;
    bool failed_ = false;
};

// Joins words from index from with single spaces, giving an empty string when from is at or past
// the end. Used for names that contain spaces.
std::string Join(const std::vector<std::string>& w, size_t from)
{
    std::string s;
    for (size_t i = from; i < w.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += w[i];
    }
    return s;
}

// Only regular .txt files directly in the folder are read. They are sorted by path, so the block
// order, and with it the order of levels and waves, does not depend on how the directory lists
// them.
bool ReadBlocks(const std::string& folder, std::vector<Block>& blocks, std::vector<std::string>& errors)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop body never runs.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    if (ec) {
        errors.push_back(folder + ": cannot read the folder: " + ec.message());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        std::ifstream in(p);
        // An unopenable file stops the whole read. Lines outside a block are only recorded, and
        // reading continues.
        if (!in) {
            errors.push_back(p.string() + ": cannot open");
            return false;
        }
        std::string text;
        int number = 0;
        const std::string file = p.filename().string();
        while (std::getline(in, text)) {
            ++number;
            // A '#' anywhere cuts the rest of the line, even inside a name.
            if (const size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
            std::istringstream ss(text);
            Line line{file + ":" + std::to_string(number), {}};
            for (std::string w; ss >> w;) line.words.push_back(w);
            if (line.words.empty()) continue;
            if (IsBlockWord(line.words[0])) {
                blocks.push_back({line.where, line.words, {}});
            } else if (blocks.empty()) {
                errors.push_back(line.where + ": \"" + line.words[0] + "\" outside a block");
            } else {
                blocks.back().lines.push_back(std::move(line));
            }
        }
    }
    // Fails whenever errors is non-empty, including errors already in the list on entry.
    return errors.empty();
}

// One line of a path or wave: the geometry words.
bool ParseShapeLine(const Line& line, PathShape& shape, bool wave, std::vector<std::string>& errors)
{
    // The key is always present, because ReadBlocks drops empty lines. Arguments start at word 1.
    // Each add pushes a copy of g with the given type, so one Segment value serves whatever the
    // key filled in.
    Words w(line, 1, errors);
    const std::string& key = line.words[0];
    Segment g;
    g.line = 0;
    auto add = [&](SegType t) {
        g.type = t;
        shape.segs.push_back(g);
    };
    if (key == "start") {
        // A path's start takes either "x y" or "above Y". A wave's start takes no position, only
        // the heading and speed options, in any order.
        if (!wave && w.More() && w.Peek() == "above") {
            w.Word();
            shape.startAbove = true;
            w.Num(shape.start.y);
        } else if (!wave) {
            w.Num(shape.start.x);
            w.Num(shape.start.y);
        }
        while (w.More() && !w.Failed()) {
            const std::string k = w.Word();
            if (k == "heading")
                w.Num(shape.heading);
            else if (k == "speed")
                w.Num(shape.speed);
            else
                w.Fail("start takes heading and speed, not \"" + k + "\"");
        }
    } else if (key == "step") {
        w.Int(shape.step);
    } else if (key == "accel") {
        w.Num(shape.accel);
    } else if (key == "arrive") {
        w.Num(shape.arrive);
    } else if (key == "line") {
        if (w.Num(g.a)) add(SegType::Line);
    } else if (key == "to") {
        if (w.Num(g.a) && w.Num(g.b)) add(SegType::LineTo);
    } else if (key == "arc") {
        if (w.Num(g.a) && w.Num(g.b)) add(SegType::Arc);
    } else if (key == "curve" || key == "home") {
        // "home" skips the first two numbers and reads only the heading. Both forms may end with
        // "arm" and a number.
        const bool home = key == "home";
        bool ok = home || (w.Num(g.a) && w.Num(g.b));
        ok = ok && w.Num(g.c);
        if (ok && w.More()) {
            if (w.Word() != "arm")
                w.Fail("only \"arm\" may follow the heading");
            else
                w.Num(g.d);
        }
        if (ok && !w.Failed()) add(home ? SegType::Home : SegType::Curve);
    } else if (key == "exit") {
        add(SegType::Exit);
    } else if (key == "speed") {
        if (w.Num(g.a)) add(SegType::Speed);
    } else if (key == "hold") {
        if (w.Num(g.a)) add(SegType::Hold);
    } else if (key == "burn" || key == "volley") {
        g.command = PATH_BURN;
        add(SegType::Mark);
    } else if (key == "guns") {
        g.command = PATH_BOSS_GUNS;
        add(SegType::Mark);
    } else {
        // An unknown key returns at once, so Done cannot add a second error for the same line.
        return w.Fail("unknown path word \"" + key + "\"");
    }
    w.Done();
    return !w.Failed();
}

bool ParsePath(const Block& b, LevelSource& src, std::vector<std::string>& errors)
{
    // Every line is parsed even after a failure, so all of a block's errors are reported. The &&
    // keeps the parse call ahead of ok so that it always runs.
    if (b.head.size() != 2) {
        errors.push_back(b.where + ": a path block is \"path NAME\"");
        return false;
    }
    PathShape shape;
    shape.name = b.head[1];
    shape.file = b.where;
    bool ok = true;
    for (const Line& l : b.lines) ok = ParseShapeLine(l, shape, false, errors) && ok;
    // A second definition is rejected and the first one stays in src.paths.
    if (src.paths.count(shape.name)) {
        errors.push_back(b.where + ": path " + shape.name + " is defined twice");
        return false;
    }
    src.paths[shape.name] = shape;
    return ok;
}

bool ParseWave(const Block& b, LevelSource& src, std::vector<std::string>& errors)
{
    WaveSpec wave;
    wave.where = b.where;
    // atoi reads "3x" as 3 and a non-number as 0, which fails the range check. Duplicate wave
    // numbers are not checked here.
    if (b.head.size() < 2 || (wave.number = std::atoi(b.head[1].c_str())) < 1 || wave.number > kMaxAttackWaves) {
        errors.push_back(b.where + ": a wave block is \"wave N NAME\" with N 1..50");
        return false;
    }
    wave.name = Join(b.head, 2);
    wave.shape.name = wave.name;
    wave.shape.file = b.where;
    bool ok = true;
    // "mirror N" and "end back|top|place" are wave-only lines. Every other line is shape geometry.
    for (const Line& l : b.lines) {
        if (l.words[0] == "mirror") {
            Words w(l, 1, errors);
            w.Int(wave.mirrorOf);
            w.Done();
            ok = ok && !w.Failed();
            continue;
        }
        if (l.words[0] == "end") {
            Words w(l, 1, errors);
            const std::string how = w.Word();
            if (how == "back")
                wave.endBehaviour = kWaveEndBackToPlace;
            else if (how == "top")
                wave.endBehaviour = kWaveEndReenterFromTop;
            else if (how == "place")
                wave.endBehaviour = 0;
            else
                w.Fail("a wave ends back, top or place");
            w.Done();
            ok = ok && !w.Failed();
            continue;
        }
        ok = ParseShapeLine(l, wave.shape, true, errors) && ok;
    }
    // The wave is stored even when a line failed, and ok reports the failure.
    src.waves.push_back(wave);
    return ok;
}

// The places of a formation's aliens.
bool ParseShape(Words& w, GroupSpec& g)
{
    const std::string shape = w.Word();
    // Defaults for the options below. n and rows come first, and rows is read only for "block".
    double x = 0, y = 0, gap = 40, gapY = 32, rise = 24, radius = 60, from = 0, to = 360;
    int n = 0, rows = 1;
    // Reads options until a word it does not know. That word is left for ParseGroup, such as
    // "path". For "block", gap takes a second number for the row spacing.
    auto options = [&]() {
        while (w.More() && !w.Failed()) {
            const std::string k = w.Peek();
            if (k == "at") {
                w.Word();
                w.Num(x);
                w.Num(y);
            } else if (k == "gap") {
                w.Word();
                w.Num(gap);
                if (shape == "block") w.Num(gapY);
            } else if (k == "rise") {
                w.Word();
                w.Num(rise);
            } else if (k == "radius") {
                w.Word();
                w.Num(radius);
            } else if (k == "from") {
                w.Word();
                w.Num(from);
            } else if (k == "to") {
                w.Word();
                w.Num(to);
            } else {
                break;
            }
        }
    };
    // A list reads x y pairs while the next word parses completely as a number, stopping at the
    // first group word. Its places return before the rounding at the end, so they keep any
    // fractions.
    if (shape == "list") {
        while (w.More()) {
            char* end = nullptr;
            std::strtod(w.Peek().c_str(), &end);
            if (*end != '\0') break;
            double px = 0, py = 0;
            if (!w.Num(px) || !w.Num(py)) return false;
            g.places.push_back({px, py});
        }
        if (g.places.empty()) return w.Fail("a list needs places");
        return true;
    }
    if (shape == "block") {
        if (!w.Int(n) || !w.Int(rows)) return false;
    } else if (!w.Int(n)) {
        return false;
    }
    // triangle n has n rows holding n(n+1)/2 aliens (n = 4 gives 10), block gives n * rows, and
    // every other shape gives n.
    const int count = shape == "triangle" ? n * (n + 1) / 2 : n * rows;
    if (n < 1 || rows < 1 || count > kMaxFormationEntries) return w.Fail("1..50 aliens in one formation");
    options();
    // A row is centred on x. n = 3 with gap 40 gives x-40, x, x+40.
    if (shape == "row") {
        for (int i = 0; i < n; ++i) g.places.push_back({x + (i - (n - 1) / 2.0) * gap, y});
    } else if (shape == "column") {
        for (int i = 0; i < n; ++i) g.places.push_back({x, y + i * gap});
    } else if (shape == "wedge" || shape == "vee") {
        const double dir = shape == "wedge" ? -1 : 1;
        g.places.push_back({x, y});
        for (int k = 1; static_cast<int>(g.places.size()) < n; ++k) {
            g.places.push_back({x - k * gap, y + dir * k * rise});
            if (static_cast<int>(g.places.size()) < n) g.places.push_back({x + k * gap, y + dir * k * rise});
        }
    } else if (shape == "triangle") {
        // n rows: one alien at the apex (x, y), one more in every row below.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c <= r; ++c) g.places.push_back({x + (c - r / 2.0) * gap, y + r * rise});
    } else if (shape == "arc") {
        // Angles run evenly from "from" to "to", both ends included, measured clockwise from
        // straight up: 0 gives (x, y - radius) and 90 gives (x + radius, y). A single alien sits
        // at "from".
        for (int i = 0; i < n; ++i) {
            const double a = (from + (n > 1 ? (to - from) * i / (n - 1) : 0)) * 3.14159265358979 / 180;
            g.places.push_back({x + radius * std::sin(a), y - radius * std::cos(a)});
        }
    } else if (shape == "ring") {
        for (int i = 0; i < n; ++i) {
            // A ring spaces n aliens over the full circle starting at "from", so 360 is never
            // repeated: n = 4 from 0 gives 0, 90, 180 and 270.
            const double a = (from + 360.0 * i / n) * 3.14159265358979 / 180;
            g.places.push_back({x + radius * std::sin(a), y - radius * std::cos(a)});
        }
    } else if (shape == "block") {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < n; ++c) g.places.push_back({x + (c - (n - 1) / 2.0) * gap, y + r * gapY});
    } else if (shape == "flock") {
        // A flock stacks all n aliens on one spot, and y 0 means 100.
        for (int i = 0; i < n; ++i) g.places.push_back({x, y == 0 ? 100 : y});
    } else {
        return w.Fail("unknown formation shape \"" + shape + "\"");
    }
    for (Vec2& p : g.places) p = {std::round(p.x), std::round(p.y)};
    return true;
}

bool ParseGroup(const Line& line, LevelSpec& spec, std::vector<std::string>& errors)
{
    Words w(line, 1, errors);
    GroupSpec g;
    g.where = line.where;
    if (!ParseShape(w, g)) return false;
    bool reverse = false;
    // By default every place uses slot 1. "slots" reads only all-digit words, so a minus sign ends
    // the list.
    std::vector<int> slots{1};
    while (w.More() && !w.Failed()) {
        const std::string k = w.Word();
        if (k == "path") {
            g.path = w.Word();
        } else if (k == "mirror") {
            g.mirror = true;
        } else if (k == "delay") {
            w.Int(g.delay);
        } else if (k == "step") {
            w.Int(g.step);
        } else if (k == "slot") {
            slots.assign(1, 0);
            w.Int(slots[0]);
        } else if (k == "slots") {
            slots.clear();
            while (w.More() && std::all_of(w.Peek().begin(), w.Peek().end(), ::isdigit)) {
                int s = 0;
                w.Int(s);
                slots.push_back(s);
            }
            if (slots.empty()) w.Fail("slots needs numbers");
        } else if (k == "anchor") {
            g.hasAnchor = true;
            if (w.More() && w.Peek() == "first") {
                w.Word();
                // "anchor first" and "anchor last" take the places as written, because "reverse"
                // is applied only after all options are read.
                g.anchor = g.places.front();
            } else if (w.More() && w.Peek() == "last") {
                w.Word();
                g.anchor = g.places.back();
            } else {
                w.Num(g.anchor.x);
                w.Num(g.anchor.y);
            }
        } else if (k == "reverse") {
            reverse = true;
        } else if (k == "hp") {
            // "+N" and "-N" add to the hit points and a plain number sets them. atoi turns a
            // non-number into 0 without an error.
            const std::string v = w.Word();
            if (!v.empty() && v[0] == '+')
                g.hpAdd = std::atoi(v.c_str() + 1);
            else if (!v.empty() && v[0] == '-')
                g.hpAdd = std::atoi(v.c_str());
            else
                g.hp = std::atoi(v.c_str());
        } else if (k == "fire") {
            w.Int(g.fire);
        } else if (k == "dive") {
            w.Int(g.dive);
        } else if (k == "explosive") {
            g.explosive = true;
        } else if (k == "drift") {
            g.drift = true;
            w.Int(g.driftRate);
            w.Num(g.driftFrom);
            g.driftTo = -g.driftFrom;
            // A third number (a next word ending in a digit that is not "path") sets the far end
            // of the drift. Otherwise the one value becomes a span around zero: "drift 4 30" gives
            // -30..30, and so does "drift 4 -30".
            if (w.More() && w.Peek() != "path" && std::isdigit(static_cast<unsigned char>(w.Peek().back())))
                w.Num(g.driftTo);
            else
                g.driftFrom = -std::fabs(g.driftFrom), g.driftTo = -g.driftFrom;
        } else {
            w.Fail("unknown group word \"" + k + "\"");
        }
    }
    if (w.Failed()) return false;
    if (g.path.empty()) return w.Fail("a group needs a path");
    if (reverse) std::reverse(g.places.begin(), g.places.end());
    // Slots repeat over the places: slots 1 2 on five places give 1 2 1 2 1.
    for (size_t i = 0; i < g.places.size(); ++i) g.slots.push_back(slots[i % slots.size()]);
    spec.groups.push_back(g);
    return true;
}

bool ParseAttackers(const Line& line, LevelSpec& spec, std::vector<std::string>& errors)
{
    Words w(line, 1, errors);
    AttackerSpec a;
    a.where = line.where;
    // The line is "attackers COUNT" followed by options.
    w.Int(a.count);
    while (w.More() && !w.Failed()) {
        const std::string k = w.Word();
        if (k == "slot")
            w.Int(a.slot);
        else if (k == "hp")
            w.Int(a.hp);
        else if (k == "fire")
            w.Int(a.fire);
        else if (k == "step")
            w.Int(a.fireStep);
        else if (k == "frames")
            w.Int(a.frames);
        else if (k == "pingpong")
            a.pingPong = 1;
        else if (k == "score")
            w.Int(a.score);
        else
            w.Fail("unknown attacker word \"" + k + "\"");
    }
    if (w.Failed()) return false;
    // The cap is kAttackerGroupCount per level, checked as each new group is added.
    if (spec.attackers.size() >= static_cast<size_t>(kAttackerGroupCount)) return w.Fail("at most 4 attacker groups");
    spec.attackers.push_back(a);
    return true;
}

bool ParseLevel(const Block& b, LevelSource& src, std::vector<std::string>& errors)
{
    LevelSpec spec;
    spec.where = b.where;
    const std::string& what = b.head[0];
    // "level" and any other non-role block word give a classic level.
    spec.role = what == "timetrial" ? LevelRole::TimeTrial
                                    : (what == "malfunction" ? LevelRole::Malfunction : LevelRole::Classic);
    if (b.head.size() < 2 || (spec.number = std::atoi(b.head[1].c_str())) < 1) {
        errors.push_back(b.where + ": a " + what + " block is \"" + what + " N NAME\"");
        return false;
    }
    spec.name = Join(b.head, 2);
    bool ok = true;
    for (const Line& l : b.lines) {
        const std::string& key = l.words[0];
        // Each line gets its own reader. group and attackers lines build their own and skip this
        // one's Done.
        Words w(l, 1, errors);
        if (key == "kind") {
            const std::string k = w.Word();
            if (k == "formation")
                spec.kind = LEVEL_FORMATION;
            else if (k == "aimed")
                spec.kind = LEVEL_FORMATION_AIMED;
            else if (k == "swarm")
                spec.kind = LEVEL_SWARM;
            else if (k == "bonus")
                spec.kind = LEVEL_BONUS;
            else if (k == "boss")
                spec.kind = LEVEL_BOSS;
            else
                w.Fail("kind is formation, aimed, swarm, bonus or boss");
        } else if (key == "sets") {
            while (w.More()) spec.sets.push_back(w.Word());
        } else if (key == "difficulty") {
            w.Int(spec.difficulty);
        } else if (key == "hp") {
            // A signed value adds to the table's hit points. A plain value sets both the alien and
            // the boss hit points.
            const std::string v = w.Word();
            if (!v.empty() && (v[0] == '+' || v[0] == '-'))
                spec.hpAdd = std::atoi(v.c_str());
            else
                spec.hp = spec.bossHp = std::atoi(v.c_str());
        } else if (key == "fire") {
            // The level fire delay and its optional step also serve as the boss's.
            w.Int(spec.fire);
            spec.bossFire = spec.fire;
            if (w.More() && w.Word() == "step") {
                w.Int(spec.fireStep);
                spec.bossFireStep = spec.fireStep;
            }
        } else if (key == "dive") {
            w.Int(spec.dive);
            if (w.More() && w.Word() == "step") w.Int(spec.diveStep);
        } else if (key == "score") {
            while (w.More()) {
                int s = 0;
                w.Int(s);
                spec.scores.push_back(s);
            }
            // The first score is also the boss's score.
            if (!spec.scores.empty()) spec.bossScore = spec.scores[0];
        } else if (key == "group") {
            ok = ParseGroup(l, spec, errors) && ok;
            continue;
        } else if (key == "attackers") {
            ok = ParseAttackers(l, spec, errors) && ok;
            continue;
        } else if (key == "anim") {
            while (w.More() && !w.Failed()) {
                const std::string k = w.Word();
                if (k == "frames")
                    w.Int(spec.animFrames);
                else if (k == "pingpong")
                    spec.pingPong = 1;
                else
                    w.Fail("anim takes frames and pingpong");
            }
        } else if (key == "boss") {
            w.Int(spec.boss);
        } else if (key == "enter") {
            spec.enter = w.Word();
        } else if (key == "loop") {
            spec.loop = w.Word();
        } else if (key == "port") {
            // "port X Y" may be followed by "speed N" and "dirs" with pairs of dx dy, read until a
            // pair fails.
            PortSpec p;
            w.Int(p.x);
            w.Int(p.y);
            while (w.More() && !w.Failed()) {
                const std::string k = w.Word();
                if (k == "speed") {
                    w.Int(p.speed);
                } else if (k == "dirs") {
                    while (w.More()) {
                        int dx = 0, dy = 0;
                        if (!w.Int(dx) || !w.Int(dy)) break;
                        p.dirs.push_back({dx, dy});
                    }
                } else {
                    w.Fail("port takes speed and dirs");
                }
            }
            spec.ports.push_back(p);
        } else if (key == "gun") {
            Vec2 g;
            w.Num(g.x);
            w.Num(g.y);
            spec.guns.push_back(g);
        } else {
            w.Fail("unknown level word \"" + key + "\"");
        }
        w.Done();
        ok = ok && !w.Failed();
    }
    // The level is stored even when a line failed.
    src.levels.push_back(spec);
    return ok;
}

bool ParseTable(const Block& b, LevelSource& src, std::vector<std::string>& errors)
{
    // A table is the head line alone, with no following lines. Its LEVEL:VALUE pairs are sorted by
    // level, and atoi and atof read bad numbers as 0 without an error. A later table with the same
    // name replaces the earlier one.
    if (b.head.size() < 3 || !b.lines.empty()) {
        errors.push_back(b.where + ": a table is one line: \"table NAME LEVEL:VALUE ...\"");
        return false;
    }
    Table t;
    for (size_t i = 2; i < b.head.size(); ++i) {
        const std::string& kv = b.head[i];
        const size_t colon = kv.find(':');
        if (colon == std::string::npos) {
            errors.push_back(b.where + ": \"" + kv + "\" is not LEVEL:VALUE");
            return false;
        }
        t.keys.push_back({std::atoi(kv.substr(0, colon).c_str()), std::atof(kv.substr(colon + 1).c_str())});
    }
    std::sort(t.keys.begin(), t.keys.end());
    src.tables[b.head[1]] = t;
    return true;
}

// Rounds to the nearest multiple, halves away from zero: 137 to 10 gives 140, and so does 135.
int RoundTo(double v, int unit) { return static_cast<int>(std::lround(v / unit)) * unit; }

bool TableValue(const LevelSource& src, const std::string& name, int level, double& v, const std::string& where,
                std::vector<std::string>& errors)
{
    const auto it = src.tables.find(name);
    if (it == src.tables.end()) {
        errors.push_back(where + ": no table \"" + name + "\"");
        return false;
    }
    v = it->second.At(level);
    return true;
}

bool SetNames(LevelFileImage& out, const std::vector<std::string>& sets, const std::string& where,
              std::vector<std::string>& errors)
{
    // 1..kAlienGfxSlots sets, each stored as gfx\NAME.tga in slot s + 1.
    if (sets.empty() || sets.size() > static_cast<size_t>(kAlienGfxSlots)) {
        errors.push_back(where + ": a level names 1..6 alien sets");
        return false;
    }
    for (size_t s = 0; s < sets.size(); ++s) {
        const std::string name = "gfx\\" + sets[s] + ".tga";
        if (!SetGfxName(out, static_cast<int>(s) + 1, name.c_str())) {
            errors.push_back(where + ": set name " + sets[s] + " is too long");
            return false;
        }
    }
    return true;
}

// Copies the compiled start position and velocity into formation f and stores the point count as
// the compiled size, copying up to kMaxPathPoints points.
void PutPath(LevelFileImage& out, int f, const CompiledPath& cp)
{
    FileFormation& form = out.formations[static_cast<size_t>(f)];
    form.x = cp.startX;
    form.y = cp.startY;
    form.startVx = cp.startVx;
    form.startVy = cp.startVy;
    out.pathPointCounts[static_cast<size_t>(f)] = static_cast<int32_t>(cp.points.size());
    for (size_t i = 0; i < cp.points.size() && i < static_cast<size_t>(kMaxPathPoints); ++i)
        out.paths[static_cast<size_t>(f)][i] = cp.points[i];
}

bool CompileBoss(const LevelSource& src, const LevelSpec& spec, LevelFileImage& out, std::vector<std::string>& errors)
{
    const std::string& where = spec.where;
    if (spec.boss < 1) {
        errors.push_back(where + ": a boss level names its boss (\"boss N\")");
        return false;
    }
    std::vector<std::string> sets;
    // A boss always uses four sets, named from its number: boss N_1 to boss N_4.
    for (int k = 1; k <= 4; ++k) sets.push_back("boss" + std::to_string(spec.boss) + "_" + std::to_string(k));
    if (!SetNames(out, sets, where, errors)) return false;
    const auto enter = src.paths.find(spec.enter), loop = src.paths.find(spec.loop);
    if (enter == src.paths.end() || loop == src.paths.end()) {
        errors.push_back(where + ": the boss needs known \"enter\" and \"loop\" paths");
        return false;
    }
    CompiledPath in, round;
    std::string why;
    // Every boss comes to rest at the same home, high in the middle.
    const Vec2 home{0, 50};
    if (!CompilePath(enter->second, FlyModel::BossEnter, home, PATH_NONE, in, why)) {
        errors.push_back(where + ": boss path " + spec.enter + ": " + why);
        return false;
    }
    // The loop path starts where the entry path was designed to end and is compiled toward that
    // same point, so each round comes back to the spot the entry left it.
    PathShape loopShape = loop->second;
    loopShape.start = in.designEnd;
    if (!CompilePath(loopShape, FlyModel::BossLoop, in.designEnd, PATH_NONE, round, why)) {
        errors.push_back(where + ": boss path " + spec.loop + ": " + why);
        return false;
    }
    int f = 0;
    // Formation 0 holds the entry path and formation 1 the return path, which is the layout
    // SimulateBoss follows. Formation 1's place is replaced with the rounded end of the entry
    // path.
    out.formations[0].kind = FORMATION_BOSS_PATH;
    PutPath(out, f++, in);
    out.formations[1].kind = FORMATION_BOSS_RETURN;
    PutPath(out, f++, round);
    out.formations[1].x = static_cast<int32_t>(std::lround(in.designEnd.x));
    out.formations[1].y = static_cast<int32_t>(std::lround(in.designEnd.y));
    out.formations[0].groupId = 0;
    out.formations[1].groupId = 1;
    // Gun ports fill the formations from index 2 on, with one entry per direction, and guns follow
    // after the ports. Both together must fit in kMaxFormations.
    for (const PortSpec& p : spec.ports) {
        if (f >= kMaxFormations || p.dirs.empty() || p.dirs.size() > static_cast<size_t>(kMaxFormationEntries)) {
            errors.push_back(where + ": too many boss parts, or a port without directions");
            return false;
        }
        FileFormation& form = out.formations[static_cast<size_t>(f)];
        form.kind = FORMATION_GUN_PORT;
        form.groupId = f;
        form.x = p.x;
        form.y = p.y;
        form.entryCount = static_cast<int32_t>(p.dirs.size());
        for (size_t e = 0; e < p.dirs.size(); ++e) {
            FormationEntry& en = form.entries[e];
            en.x = p.dirs[e].first;
            en.y = p.dirs[e].second;
            en.slot = 1;
            en.hitPoints = p.speed * 10;  // the port's shot speed, read from entry 0
        }
        ++f;
    }
    for (const Vec2& g : spec.guns) {
        if (f >= kMaxFormations) {
            errors.push_back(where + ": too many boss parts");
            return false;
        }
        FileFormation& form = out.formations[static_cast<size_t>(f)];
        form.kind = FORMATION_GUNS_A;
        form.groupId = f;
        form.x = static_cast<int32_t>(std::lround(g.x));
        form.y = static_cast<int32_t>(std::lround(g.y));
        ++f;
    }
    out.formationCount = f;
    out.groups[0] = {0, 1, spec.bossHp, spec.bossFire, spec.bossFireStep};
    out.attackerScores[0] = spec.bossScore;
    // The animation frame count is fixed at 4 here rather than taken from "anim".
    out.anims[0] = {4, spec.pingPong, {}};
    return true;
}

}  // namespace

double Table::At(int level) const
{
    // Linear between keys and flat outside them. Keys 1:10 and 11:30 give 10 at level 1 or lower,
    // 20 at level 6, and 30 from level 11 on. An empty table gives 0, and std::max keeps two keys
    // at the same level from dividing by zero.
    if (keys.empty()) return 0;
    if (level <= keys.front().first) return keys.front().second;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const auto& [l0, v0] = keys[i];
        const auto& [l1, v1] = keys[i + 1];
        if (level <= l1) return v0 + (v1 - v0) * (level - l0) / std::max(1, l1 - l0);
    }
    return keys.back().second;
}

bool ReadLevelSource(const std::string& folder, LevelSource& out, std::vector<std::string>& errors)
{
    std::vector<Block> blocks;
    // A failed read stops before any parsing. After that, every block is parsed so that all errors
    // are collected.
    if (!ReadBlocks(folder, blocks, errors)) return false;
    bool ok = true;
    for (const Block& b : blocks) {
        const std::string& k = b.head[0];
        if (k == "path")
            ok = ParsePath(b, out, errors) && ok;
        else if (k == "wave")
            ok = ParseWave(b, out, errors) && ok;
        else if (k == "table")
            ok = ParseTable(b, out, errors) && ok;
        else
            ok = ParseLevel(b, out, errors) && ok;
    }
    // A wave written as the mirror image of another takes its shape and end.
    for (WaveSpec& w : out.waves) {
        if (w.mirrorOf == 0) continue;
        // The source must be a wave with that number that is not itself a mirror, and the
        // mirroring wave must have written no geometry of its own. The whole shape is replaced by
        // the mirrored copy.
        const auto it = std::find_if(out.waves.begin(), out.waves.end(),
                                     [&](const WaveSpec& o) { return o.number == w.mirrorOf && o.mirrorOf == 0; });
        if (it == out.waves.end() || !w.shape.segs.empty()) {
            errors.push_back(w.where + ": \"mirror\" names a written wave, and the wave has no shape of its own");
            ok = false;
            continue;
        }
        w.shape = Mirrored(it->shape);
        w.endBehaviour = it->endBehaviour;
    }
    return ok;
}

std::string LevelMemberName(const LevelSpec& spec)
{
    // The widths are minimums: level 7 gives "classic_level_007.lvd", and numbers longer than the
    // width are written in full.
    char name[40];
    if (spec.role == LevelRole::TimeTrial)
        std::snprintf(name, sizeof name, "timetrial_%02d.lvd", spec.number);
    else if (spec.role == LevelRole::Malfunction)
        std::snprintf(name, sizeof name, "malfunction_%02d.lvd", spec.number);
    else
        std::snprintf(name, sizeof name, "classic_level_%03d.lvd", spec.number);
    return name;
}

bool CompileLevel(const LevelSource& src, const LevelSpec& spec, LevelFileImage& out, std::vector<std::string>& errors)
{
    const std::string& where = spec.where;
    // Starts from an empty level, so every field not set below keeps its empty default.
    MakeEmptyLevel(out);
    out.kind = spec.kind;
    if (!SetLevelName(out, spec.name.c_str())) {
        errors.push_back(where + ": the name is longer than 35 characters");
        return false;
    }
    // A malfunction level carries only its name, its sets and one animation.
    if (spec.role == LevelRole::Malfunction) {
        if (!SetNames(out, spec.sets, where, errors)) return false;
        out.anims[0] = {spec.animFrames, spec.pingPong, {}};
        return true;
    }
    if (spec.kind == LEVEL_BOSS) return CompileBoss(src, spec, out, errors);
    if (!SetNames(out, spec.sets, where, errors)) return false;

    // "difficulty" replaces the level number as the point at which the tables are read.
    const int level = spec.difficulty > 0 ? spec.difficulty : spec.number;
    double hp = 0, fire = 0, fireStep = 0, dive = 0, diveStep = 0, score = 0;
    // The && stops at the first missing table, so only that one is reported.
    bool ok = TableValue(src, "hp", level, hp, where, errors) && TableValue(src, "fire", level, fire, where, errors) &&
              TableValue(src, "firestep", level, fireStep, where, errors) &&
              TableValue(src, "dive", level, dive, where, errors) &&
              TableValue(src, "divestep", level, diveStep, where, errors) &&
              TableValue(src, "score", level, score, where, errors);
    if (!ok) return false;
    // A value given in the block (0 or more) wins over the table. Fire and dive delays are rounded
    // to tens, and steps to whole numbers: a fire table value of 137.4 gives 140.
    const int baseHp = (spec.hp >= 0 ? spec.hp : static_cast<int>(std::lround(hp))) + spec.hpAdd;
    const int baseFire = spec.fire >= 0 ? spec.fire : RoundTo(fire, 10);
    const int baseFireStep = spec.fireStep >= 0 ? spec.fireStep : static_cast<int>(std::lround(fireStep));
    const int baseDive = spec.dive >= 0 ? spec.dive : RoundTo(dive, 10);
    const int baseDiveStep = spec.diveStep >= 0 ? spec.diveStep : static_cast<int>(std::lround(diveStep));

    if (spec.groups.size() > static_cast<size_t>(kMaxFormations)) {
        errors.push_back(where + ": more than 25 groups");
        return false;
    }
    const int endCommandDefault = PATH_STOP;
    // Group f becomes formation f with group id f. A group that fails leaves that formation empty,
    // and the loop goes on to report the rest.
    for (size_t f = 0; f < spec.groups.size(); ++f) {
        const GroupSpec& g = spec.groups[f];
        const auto it = src.paths.find(g.path);
        if (it == src.paths.end()) {
            errors.push_back(g.where + ": no path \"" + g.path + "\"");
            ok = false;
            continue;
        }
        const PathShape shape = g.mirror ? Mirrored(it->second) : it->second;
        const bool formationKind = spec.kind == LEVEL_FORMATION || spec.kind == LEVEL_FORMATION_AIMED;
        if (formationKind && !shape.EndsAtHome()) {
            errors.push_back(g.where + ": path " + g.path + " must end with \"home\" in a formation level");
            ok = false;
            continue;
        }
        if (spec.kind == LEVEL_BONUS && !shape.EndsWithExit()) {
            errors.push_back(g.where + ": path " + g.path + " must end with \"exit\" in a bonus level");
            ok = false;
            continue;
        }
        if (spec.kind == LEVEL_SWARM && !g.drift) {
            errors.push_back(g.where + ": a swarm group needs \"drift\"");
            ok = false;
            continue;
        }
        // Without an anchor the path aims at the mean of the places: (0,0), (40,0) and (80,0) give
        // (40,0).
        Vec2 target = g.anchor;
        if (!g.hasAnchor) {
            target = {0, 0};
            for (const Vec2& p : g.places) target = {target.x + p.x, target.y + p.y};
            target = {target.x / g.places.size(), target.y / g.places.size()};
        }
        CompiledPath cp;
        std::string why;
        // A path ending in "exit" ends with PATH_LEAVE and every other path with PATH_STOP.
        const int endCommand = shape.EndsWithExit() ? PATH_LEAVE : endCommandDefault;
        if (!CompilePath(shape, FlyModel::Entry, target, endCommand, cp, why)) {
            errors.push_back(g.where + ": path " + g.path + ": " + why);
            ok = false;
            continue;
        }
        FileFormation& form = out.formations[f];
        PutPath(out, static_cast<int>(f), cp);
        form.startDelay = g.delay;
        form.delayStep = g.step;
        form.groupId = static_cast<int32_t>(f);
        form.kind = FORMATION_ORDINARY;
        form.entryCount = static_cast<int32_t>(g.places.size());
        const int n = static_cast<int>(g.places.size());
        for (int e = 0; e < n; ++e) {
            FormationEntry& en = form.entries[static_cast<size_t>(e)];
            en.x = static_cast<int32_t>(g.places[static_cast<size_t>(e)].x);
            // Each place is stored 16 higher than written.
            en.y = static_cast<int32_t>(g.places[static_cast<size_t>(e)].y) - 16;
            en.slot = g.slots[static_cast<size_t>(e)];
            // A group hp replaces the base, which already holds the level's hpAdd, and the group's
            // own hpAdd is added on top. The result is never below 1. The fire and dive steps are
            // always level-wide.
            en.hitPoints = std::max(1, (g.hp >= 0 ? g.hp : baseHp) + g.hpAdd);
            en.fireDelay = g.fire >= 0 ? g.fire : baseFire;
            en.fireDelayStep = baseFireStep;
            en.diveChance = g.dive >= 0 ? g.dive : baseDive;
            en.diveChanceStep = baseDiveStep;
            // 3500 is the game's code for "hardly ever".
            if (en.diveChance == 3500) en.diveChance = 3510;
            // Explosive aliens never dive. In a swarm level the drift values below overwrite these
            // two fields anyway.
            if (g.explosive) en.diveChance = en.diveChanceStep = 0;
            // In a swarm the dive fields carry the drift, as SimulateEntry reads them. The rate is
            // shared, and the factor is spread evenly from driftFrom at the first place to driftTo
            // at the last: -30..30 over five places gives -30, -15, 0, 15 and 30, and a lone alien
            // takes the midpoint. If both come out zero, the rate is set to 1.
            if (spec.kind == LEVEL_SWARM) {
                const double t = n > 1 ? static_cast<double>(e) / (n - 1) : 0.5;
                en.diveChance = g.driftRate;
                en.diveChanceStep = static_cast<int32_t>(std::lround(g.driftFrom + (g.driftTo - g.driftFrom) * t));
                if (en.diveChance == 0 && en.diveChanceStep == 0) en.diveChance = 1;
            }
        }
    }
    // Counts every group, including any whose formation was left empty by an error.
    out.formationCount = static_cast<int32_t>(spec.groups.size());
    for (size_t a = 0; a < spec.attackers.size(); ++a) {
        const AttackerSpec& at = spec.attackers[a];
        out.groups[a] = {at.count, at.slot, at.hp, at.fire, at.fireStep};
        out.anims[a] = {at.frames, at.pingPong, {}};
        // An attacker's score goes into the slot its group uses, and only for slots
        // 1..kAlienGfxSlots.
        if (at.slot >= 1 && at.slot <= kAlienGfxSlots) out.attackerScores[static_cast<size_t>(at.slot - 1)] = at.score;
    }
    if (spec.attackers.empty()) out.anims[0] = {spec.animFrames, spec.pingPong, {}};
    for (size_t s = 0; s < spec.sets.size(); ++s) {
        // Unwritten scores rise with the set: a table score of 100 gives 100, 180 (175 rounded
        // half up), 250, 330 and so on.
        out.formationScores[s] = s < spec.scores.size() ? spec.scores[s] : RoundTo(score * (1 + 0.75 * s), 10);
    }
    return ok;
}

bool CompileWave(const WaveSpec& spec, AttackWave& out, std::vector<std::string>& errors)
{
    CompiledPath cp;
    std::string why;
    // A wave has no target and no end command, because a dive flies relative to its start.
    if (!CompilePath(spec.shape, FlyModel::Dive, {}, PATH_NONE, cp, why)) {
        errors.push_back(spec.where + ": " + why);
        return false;
    }
    // Clears the whole wave first, so no points from an earlier wave remain past the new count.
    out = AttackWave{};
    out.startVx = cp.startVx;
    out.startVy = cp.startVy;
    out.endBehaviour = spec.endBehaviour;
    out.pointCount = static_cast<int32_t>(cp.points.size());
    for (size_t i = 0; i < cp.points.size(); ++i) out.points[i] = cp.points[i];
    return true;
}

}  // namespace levels
