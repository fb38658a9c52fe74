/*
 * Compiles the level and attack-wave descriptions of a source folder into pack members, and
 * optionally draws PNG pictures of them. BuildLevelFiles reads the source, checks its numbering,
 * sorts the levels by role and number, and then compiles, checks and writes each one. Every level
 * must parse back from its bytes to an equal image; a summary line is then recorded for it. Next
 * it checks the stage and boss rhythm of the hundred classic levels, compiles the waves, and last
 * writes the drawings and the summary. Drawer caches decoded sheets by member name and collects
 * half-size levels into pages of nine, so FlushPage must run after the last level for a partial
 * page to be written.
 */
#include "levels/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "art/encode.h"
#include "art/font.h"
#include "art/raster.h"
#include "levels/levelsim.h"
#include "levels/levelsource.h"

namespace databuilder {

namespace {

using levels::LevelRole;
using levels::LevelSpec;

// A TGA sheet of the pack, decoded for the drawings (32-bit, either origin).
struct Sheet {
    // After a successful DecodeTga, rgba holds w*h RGBA pixels, four bytes each, top row first.
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

bool DecodeTga(const std::vector<uint8_t>& b, Sheet& out)
{
    // Only uncompressed true-colour TGAs (image type 2) with 32 bits per pixel are accepted; the
    // header is 18 bytes.
    if (b.size() < 18 || b[2] != 2 || b[16] != 32) return false;
    out.w = b[12] | (b[13] << 8);
    out.h = b[14] | (b[15] << 8);
    // Pixel data starts after the header and the image ID field, whose length is in byte 0.
    const size_t start = 18 + b[0];
    // For example, a 32x32 sheet needs 4096 bytes after start.
    if (b.size() < start + size_t(out.w) * out.h * 4) return false;
    // Bit 5 of the descriptor byte marks rows stored top first; otherwise the bottom row comes
    // first, so output row y is read from row h-1-y.
    const bool topFirst = (b[17] & 0x20) != 0;
    out.rgba.resize(size_t(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y) {
        const int sy = topFirst ? y : out.h - 1 - y;
        for (int x = 0; x < out.w; ++x) {
            const uint8_t* s = &b[start + (size_t(sy) * out.w + x) * 4];
            uint8_t* d = &out.rgba[(size_t(y) * out.w + x) * 4];
            // TGA stores blue, green, red, alpha; the channels are reordered to RGBA.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
    return true;
}

// Fills a size-by-size square whose top-left is the floored point, skipping pixels off the canvas,
// and lays col over what is there by adding it to the old colour scaled by 1 - col.a.
void Plot(art::Canvas& c, float x, float y, art::Col col, int size = 1)
{
    for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) {
            const int px = int(std::floor(x)) + dx, py = int(std::floor(y)) + dy;
            if (px < 0 || py < 0 || px >= c.W() || py >= c.H()) continue;
            art::Col& o = c.At(px, py);
            o = col + o * (1 - col.a);
        }
}

void Line(art::Canvas& c, float x0, float y0, float x1, float y1, art::Col col)
{
    // The step count is the longer axis span in whole pixels, at least 1, so a zero-length line
    // still plots its point without dividing by zero; from (0,0) to (10,3) it plots 11 points.
    const int n = std::max(1, int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))));
    for (int i = 0; i <= n; ++i) Plot(c, x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, col);
}

// Draws a region of a sheet with its alpha over the canvas.
void Blit(art::Canvas& c, const Sheet& s, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = dx + x, py = dy + y;
            // Pixels off the canvas or past the sheet's right or bottom edge are skipped.
            if (px < 0 || py < 0 || px >= c.W() || py >= c.H() || sx + x >= s.w || sy + y >= s.h) continue;
            const uint8_t* p = &s.rgba[(size_t(sy + y) * s.w + (sx + x)) * 4];
            const float a = p[3] / 255.0f;
            // Fully transparent pixels leave the canvas untouched.
            if (a <= 0) continue;
            art::Col& o = c.At(px, py);
            // The sheet colour is multiplied by its alpha before it is laid over, as Plot's blend
            // expects.
            o = art::Col{p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a} + o * (1 - a);
        }
}

art::Col GroupColour(int f)
{
    // Twelve colours, reused in turn: formation 12 gets the colour of formation 0.
    static const uint32_t k[] = {0xff6060, 0x60ff80, 0x6090ff, 0xffd040, 0xff60ff, 0x60ffff,
                                 0xffa060, 0xa0ff40, 0xc080ff, 0xff8090, 0x80c0ff, 0xe0e0a0};
    return art::Hex(k[f % 12]);
}

class Drawer {
public:
    Drawer(const std::string& folder, const levels::MemberLookup& pack) : folder_(folder), pack_(pack) {}

    // Slot is counted from 1 and picks gfxNames[slot-1]. A cache entry is created even when the
    // member is missing or does not decode, so each sheet name is looked up in the pack only once;
    // null comes back when no sheet name can be derived or the cached sheet has width 0.
    const Sheet* SheetOf(const LevelFileImage& level, int slot)
    {
        AlienGfxNames names;
        if (!DeriveAlienGfxNames(level.gfxNames[size_t(slot - 1)], names)) return nullptr;
        const std::string key = names.sheet.data();
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second.w ? &it->second : nullptr;
        Sheet& s = cache_[key];
        if (const auto* bytes = pack_(key)) DecodeTga(*bytes, s);
        return s.w ? &s : nullptr;
    }

    void Level(const std::string& file, const LevelFileImage& level, const std::string& caption)
    {
        // The picture is 800x600, with a darker band outside x 64..736 and a line every 100 pixels
        // down.
        art::Canvas c(800, 600);
        art::PaintAll(
            c, [](art::Vec p) { return (p.x < 64 || p.x >= 736) ? art::Hex(0x10121a) : art::Hex(0x050812); },
            art::Mode::Replace);
        for (int y = 0; y < 600; y += 100) Line(c, 64, float(y), 736, float(y), art::Hex(0x182030));
        if (level.kind == LEVEL_BOSS) {
            Boss(c, level);
        } else {
            const bool swarm = level.kind == LEVEL_SWARM;
            for (int f = 0; f < level.formationCount; ++f) {
                const FileFormation& form = level.formations[size_t(f)];
                const art::Col col = art::WithAlpha(GroupColour(f), 0.8f);
                // A swarm level flies every entry's own path; other kinds fly each formation once,
                // passed as entry index -1.
                const int flights = swarm ? form.entryCount : 1;
                for (int e = 0; e < flights; ++e) {
                    // Paths are flown at movement factor 1, the design speed.
                    const levels::EntryResult r = levels::SimulateEntry(level, f, 1.0f, false, swarm ? e : -1, true);
                    // Trace points are shifted 16 pixels right and down, and the start is marked
                    // by a 6-pixel square from 13, so it is centred on the same point.
                    for (size_t i = 1; i < r.trace.size(); ++i)
                        Line(c, r.trace[i - 1].x + 16, r.trace[i - 1].y + 16, r.trace[i].x + 16, r.trace[i].y + 16,
                             col);
                    if (!r.trace.empty()) Plot(c, r.trace[0].x + 13, r.trace[0].y + 13, GroupColour(f), 6);
                }
                if (level.kind == LEVEL_FORMATION || level.kind == LEVEL_FORMATION_AIMED) {
                    for (int e = 0; e < form.entryCount; ++e) {
                        const FormationEntry& en = form.entries[size_t(e)];
                        // Entry x is relative to the screen middle at 400; minus 16 centres the
                        // 32-pixel image that is cut from the sheet at (512,0).
                        const int x = 400 + en.x - 16, y = en.y;
                        if (const Sheet* s = SheetOf(level, en.slot))
                            Blit(c, *s, 512, 0, 32, 32, x, y);
                        else
                            Plot(c, float(x + 8), float(y + 8), GroupColour(f), 16);
                        // An entry with neither a dive chance nor a step is what the summary
                        // counts as explosive; it gets an 8-pixel red mark just under its image.
                        if (en.diveChance == 0 && en.diveChanceStep == 0)
                            Plot(c, float(x + 12), float(y + 34), art::Hex(0xff2020), 8);
                    }
                }
            }
            // Attacker k of group g sits at place g*3+k, 70 pixels apart from x 90, so each group
            // has three places; group 1's first attacker lands at x 300.
            for (int g = 0; g < kAttackerGroupCount; ++g) {
                const AttackerGroup& a = level.groups[size_t(g)];
                for (int k = 0; k < a.count; ++k)
                    if (const Sheet* s = SheetOf(level, a.slot)) Blit(c, *s, 0, 0, 64, 64, 90 + 70 * (g * 3 + k), 470);
            }
        }
        art::DrawText(c, art::Face::SansBold, caption, 15, {70, 590}, art::Hex(0xe0e8ff));
        Write(file, c);
        // Every drawn level also goes onto the current overview page.
        AddToPage(c);
    }

    // Pages of nine levels at half size, for looking over a whole stretch.
    void AddToPage(const art::Canvas& c)
    {
        // Three by three cells of 400x300 make a 1200x900 page.
        constexpr int kCols = 3, kRows = 3;
        // Width 0 means no page is open, either at the start or after FlushPage.
        if (!page_.W()) {
            page_ = art::Canvas(kCols * 400, kRows * 300);
            onPage_ = 0;
        }
        // Cell index 4, for example, is column 1, row 1, at (400,300).
        const int ox = (onPage_ % kCols) * 400, oy = (onPage_ / kCols) * 300;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                // Each page pixel averages the 2x2 block it covers, which fits the 800x600 canvas
                // that Level draws.
                const art::Col a = c.At(2 * x, 2 * y), b = c.At(2 * x + 1, 2 * y), d = c.At(2 * x, 2 * y + 1),
                               e = c.At(2 * x + 1, 2 * y + 1);
                page_.At(ox + x, oy + y) = (a + b + d + e) * 0.25f;
            }
        // A full page is written at once; a partial one waits for FlushPage.
        if (++onPage_ == kCols * kRows) FlushPage();
    }
    void FlushPage()
    {
        // With no page open or nothing on it, no file is written.
        if (!page_.W() || onPage_ == 0) return;
        char name[32];
        // Pages are numbered from 1: levels_01.png, levels_02.png and so on.
        std::snprintf(name, sizeof name, "levels_%02d.png", ++pages_);
        Write(name, page_);
        page_ = art::Canvas();
        onPage_ = 0;
    }

    void Boss(art::Canvas& c, const LevelFileImage& level)
    {
        // The first entryFrames segments of the trace are the entry and are drawn green; the rest
        // are red.
        const levels::BossResult r = levels::SimulateBoss(level, 1.0f, true);
        for (size_t i = 1; i < r.trace.size(); ++i)
            Line(c, r.trace[i - 1].x + 16, r.trace[i - 1].y + 64, r.trace[i].x + 16, r.trace[i].y + 64,
                 art::WithAlpha(art::Hex(i <= size_t(r.entryFrames) ? 0x60ff80 : 0xff6060), 0.8f));
        const int hx = int(r.home.x), hy = int(r.home.y);
        // The boss image of slot 1 is two 256x64 strips of the sheet, side by side there, stacked
        // here.
        if (const Sheet* s = SheetOf(level, 1)) {
            Blit(c, *s, 0, 0, 256, 64, hx - 112, hy);
            Blit(c, *s, 256, 0, 256, 64, hx - 112, hy + 64);
        }
        // Formations from index 2 on are drawn relative to the boss home; formations 0 and 1 are
        // not drawn.
        for (int f = 2; f < level.formationCount; ++f) {
            const FileFormation& form = level.formations[size_t(f)];
            const float ox = float(hx + 16 + form.x), oy = float(hy + 64 + form.y);
            if (form.kind == FORMATION_GUN_PORT) {
                for (int e = 0; e < form.entryCount; ++e) {
                    const FormationEntry& en = form.entries[size_t(e)];
                    // Each gun-port entry is taken as a direction and drawn 60 pixels long; entry
                    // (3,4) has length 5 and ends at (+36,+48). Length is at least 1, so a (0,0)
                    // entry divides by 1.
                    const float len = std::max(1.0f, std::sqrt(float(en.x * en.x + en.y * en.y)));
                    Line(c, ox, oy, ox + en.x / len * 60, oy + en.y / len * 60, art::Hex(0xffd040));
                }
            } else {
                // Other parts get a 7-pixel square centred on their place.
                Plot(c, ox - 3, oy - 3, art::Hex(0x60ffff), 7);
            }
        }
    }

    void Waves(const std::vector<AttackWave>& waves)
    {
        // Ten columns by five rows give 50 cells of 160x240.
        const int cols = 10, rows = 5, cw = 160, ch = 240;
        art::Canvas c(cols * cw, rows * ch);
        art::PaintAll(
            c, [](art::Vec) { return art::Hex(0x050812); }, art::Mode::Replace);
        for (size_t i = 0; i < waves.size(); ++i) {
            const int cx = int(i % cols) * cw, cy = int(i / cols) * ch;
            Line(c, float(cx), float(cy), float(cx + cw - 1), float(cy), art::Hex(0x202838));
            Line(c, float(cx), float(cy), float(cx), float(cy + ch - 1), art::Hex(0x202838));
            const levels::DiveResult r = levels::SimulateDive(waves[i], 1.0f, true);
            // A quarter of the real size, started a fifth of the way down.
            const float k = 0.2f, ox = float(cx + cw / 2), oy = float(cy + 30);
            for (size_t j = 1; j < r.trace.size(); ++j)
                Line(c, ox + r.trace[j - 1].x * k, oy + r.trace[j - 1].y * k, ox + r.trace[j].x * k,
                     oy + r.trace[j].y * k,
                     art::WithAlpha(art::Hex(waves[i].endBehaviour == 3 ? 0xffa060 : 0x60ff80), 0.9f));
            Plot(c, ox - 2, oy - 2, art::Hex(0xffffff), 5);
            char label[32];
            // The label is the member name without extension, from the wave's position: cell 0 is
            // att001.
            std::snprintf(label, sizeof label, "att%03zu", i + 1);
            art::DrawText(c, art::Face::Sans, label, 11, {float(cx + 4), float(cy + ch - 6)}, art::Hex(0xc8d0e0));
        }
        Write("attack_waves.png", c);
    }

private:
    void Write(const std::string& file, const art::Canvas& c)
    {
        std::vector<uint8_t> png;
        // If PNG encoding fails, nothing is written; the folder is created as needed, its errors
        // ignored, and an existing file is replaced.
        if (!EncodePng(art::ToRgba8(c), c.W(), c.H(), png)) return;
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        std::ofstream out(std::filesystem::path(folder_) / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }

    std::string folder_;
    // A reference, so the lookup passed in must outlive the Drawer.
    const levels::MemberLookup& pack_;
    art::Canvas page_;
    // onPage_ counts the levels on the open page; pages_ counts the pages written.
    int onPage_ = 0, pages_ = 0;
    // Keyed by sheet member name; entries are never removed.
    std::map<std::string, Sheet> cache_;
};

const char* KindName(int kind)
{
    switch (kind) {
        case LEVEL_FORMATION:
            return "formation";
        case LEVEL_SWARM:
            return "swarm";
        case LEVEL_BONUS:
            return "bonus";
        case LEVEL_BOSS:
            return "boss";
        case LEVEL_FORMATION_AIMED:
            return "aimed";
        default:
            // Unknown kinds show as "?" in the summary and the captions.
            return "?";
    }
}

// The numbering the game expects: classic 1..100, time trial and
// malfunction 1..N without gaps (the game stops counting at the first gap),
// waves 1..50.
bool CheckNumbering(const levels::LevelSource& src, std::vector<std::string>& errors)
{
    // One set of numbers per role; a number seen twice is reported with where its spec was
    // described.
    std::map<LevelRole, std::set<int>> seen;
    for (const LevelSpec& l : src.levels) {
        if (!seen[l.role].insert(l.number).second)
            errors.push_back(l.where + ": " + levels::LevelMemberName(l) + " is described twice");
    }
    // The set is sorted, so its numbers are 1..n without a gap just when the smallest is 1 and the
    // largest equals the count; {1,2,4} has largest 4 but count 3, a gap. Passing exact 0 skips
    // the count check.
    auto contiguous = [&](LevelRole role, const char* what, int exact) {
        const std::set<int>& s = seen[role];
        const int n = int(s.size());
        if (exact > 0 && n != exact)
            errors.push_back(std::string(what) + ": " + std::to_string(n) + " levels, expected " +
                             std::to_string(exact));
        if (n > 0 && (*s.begin() != 1 || *s.rbegin() != n))
            errors.push_back(std::string(what) + ": numbered with a gap (the game stops counting at the first)");
        return n;
    };
    contiguous(LevelRole::Classic, "classic levels", 100);
    const int n = contiguous(LevelRole::TimeTrial, "time-trial levels", 0);
    const int m = contiguous(LevelRole::Malfunction, "malfunction levels", 0);
    if (n < 1) errors.push_back("time-trial levels: none, so the menu offers no time trial");
    if (n > 50 || m > 50 || n + m > 100)
        errors.push_back("time-trial and malfunction levels: at most 50 each and 100 together (the level cache)");
    std::set<int> waves;
    for (const auto& w : src.waves)
        if (!waves.insert(w.number).second) errors.push_back(w.where + ": wave " + std::to_string(w.number) + " twice");
    if (waves.size() != size_t(kMaxAttackWaves))
        errors.push_back("attack waves: " + std::to_string(waves.size()) + " of 50");
    // Any message already in errors, including ones added before the call, makes this false.
    return errors.empty();
}

}  // namespace

bool BuildLevelFiles(const std::string& sourceFolder, const levels::MemberLookup& pack, std::vector<LevelFile>& out,
                     const std::string& drawingFolder, bool draft)
{
    out.clear();
    levels::LevelSource src;
    std::vector<std::string> errors;
    // A source that cannot be read always fails. A numbering failure is reported, but in draft
    // mode the build carries on so that the drawings are still made.
    const bool read = levels::ReadLevelSource(sourceFolder, src, errors);
    const bool numbered = read && CheckNumbering(src, errors);
    if (!read || !numbered) {
        for (const std::string& e : errors) std::fprintf(stderr, "databuilder: %s\n", e.c_str());
        if (!draft || !read) return false;
    }
    // Levels are ordered by role in enum order, Classic first, then by number, so members,
    // drawings and pages come out in sequence.
    std::sort(src.levels.begin(), src.levels.end(), [](const LevelSpec& a, const LevelSpec& b) {
        return a.role != b.role ? a.role < b.role : a.number < b.number;
    });
    std::vector<LevelFile> files;
    // Indexed by level number minus 1; a level that fails keeps a default image.
    std::vector<LevelFileImage> classic(100);
    std::string summary;
    bool ok = true;
    Drawer drawer(drawingFolder, pack);
    for (const LevelSpec& spec : src.levels) {
        const std::string member = levels::LevelMemberName(spec);
        // Static, so one image is reused for every level and across calls.
        static LevelFileImage image;
        std::vector<std::string> why;
        if (!levels::CompileLevel(src, spec, image, why)) {
            for (const std::string& e : why) std::fprintf(stderr, "databuilder: %s\n", e.c_str());
            ok = false;
            continue;
        }
        const std::vector<std::string> broken = levels::CheckLevel(image, spec.role, pack);
        if (!broken.empty()) {
            for (const std::string& rule : broken)
                std::fprintf(stderr, "databuilder: %s (%s) refused: %s\n", member.c_str(), spec.where.c_str(),
                             rule.c_str());
            ok = false;
            // Refused levels are drawn only in draft mode, with REFUSED in the caption;
            // malfunction levels are never drawn.
            if (draft && !drawingFolder.empty() && spec.role != LevelRole::Malfunction)
                drawer.Level(member.substr(0, member.size() - 4) + ".png", image,
                             member + "   REFUSED   " + image.name.data());
            continue;
        }
        LevelFile f{member, {}};
        std::string reason;
        LevelFileImage back;
        // The written bytes must parse back to an image equal to the compiled one, or the level is
        // refused.
        if (!WriteLevelFile(image, f.bytes, &reason) || !ParseLevelFile(f.bytes, back, &reason) || !(back == image)) {
            std::fprintf(stderr, "databuilder: %s does not come back from the file as written: %s\n", member.c_str(),
                         reason.c_str());
            ok = false;
            continue;
        }
        if (spec.role == LevelRole::Classic) classic[size_t(spec.number - 1)] = image;
        int aliens = 0, armoured = 0, explosive = 0;
        // Boss levels count no aliens. An entry with neither dive chance nor step is explosive;
        // one in a slot above 1 that is not explosive is armoured.
        for (int g = 0; g < image.formationCount && image.kind != LEVEL_BOSS; ++g)
            for (int e = 0; e < image.formations[size_t(g)].entryCount; ++e) {
                const FormationEntry& en = image.formations[size_t(g)].entries[size_t(e)];
                const bool blows = en.diveChance == 0 && en.diveChanceStep == 0;
                ++aliens;
                armoured += en.slot > 1 && !blows;
                explosive += blows;
            }
        int attackers = 0;
        for (const AttackerGroup& a : image.groups) attackers += image.kind == LEVEL_BOSS ? 0 : a.count;
        char line[320];
        // The first entry of formation 0 supplies the hp, fire and dive shown in the summary; a
        // boss level shows group 0's hit points and fire delay and a dive of 0.
        const FormationEntry* e0 = image.formationCount > 0 ? &image.formations[0].entries[0] : nullptr;
        std::snprintf(line, sizeof line,
                      "%-22s %-9s %-24s aliens %2d armoured %2d explosive %d attackers %d  hp %d fire %d dive %d  sets",
                      member.c_str(), KindName(image.kind), image.name.data(), aliens, armoured, explosive, attackers,
                      image.kind == LEVEL_BOSS ? image.groups[0].hitPoints : (e0 ? e0->hitPoints : 0),
                      image.kind == LEVEL_BOSS ? image.groups[0].fireDelay : (e0 ? e0->fireDelay : 0),
                      image.kind == LEVEL_BOSS ? 0 : (e0 ? e0->diveChance : 0));
        summary += line;
        for (const GfxName& n : image.gfxNames)
            if (n[0]) summary += std::string(" ") + (std::strchr(n.data(), '\\') + 1);
        summary += "\n";
        if (!drawingFolder.empty() && spec.role != LevelRole::Malfunction) {
            const std::string caption = member + "   " + KindName(image.kind) + "   " + image.name.data();
            drawer.Level(member.substr(0, member.size() - 4) + ".png", image, caption);
        }
        files.push_back(std::move(f));
    }
    // The rhythm of the hundred levels: stages of formation levels, each
    // closed by a swarm, bonus or boss level, a boss at least every 20
    // levels, and a boss at level 100 so that the ending shows after it.
    if (ok && numbered) {
        // run counts formation levels since the last swarm, bonus or boss level, and sinceBoss
        // counts levels since the last boss. If levels 1 to 20 have no boss, sinceBoss reaches 20
        // at level 20, which is reported, as is every later level until a boss.
        int run = 0, sinceBoss = 0;
        for (int i = 0; i < 100; ++i) {
            const int k = classic[size_t(i)].kind;
            const bool ends = k == LEVEL_SWARM || k == LEVEL_BONUS || k == LEVEL_BOSS;
            run = ends ? 0 : run + 1;
            sinceBoss = k == LEVEL_BOSS ? 0 : sinceBoss + 1;
            if (run > 6) {
                std::fprintf(
                    stderr, "databuilder: classic level %d: more than 6 formation levels without a stage end\n", i + 1);
                ok = false;
            }
            if (sinceBoss >= 20) {
                std::fprintf(stderr, "databuilder: classic level %d: 20 levels without a boss\n", i + 1);
                ok = false;
            }
        }
        if (classic[99].kind != LEVEL_BOSS) {
            std::fprintf(stderr,
                         "databuilder: classic level 100 must be a boss level (it ends the game's first loop)\n");
            ok = false;
        }
    }
    std::vector<AttackWave> waves(static_cast<size_t>(kMaxAttackWaves));
    for (const levels::WaveSpec& spec : src.waves) {
        char member[16];
        // Wave 7, for example, becomes att007.swd.
        std::snprintf(member, sizeof member, "att%03d.swd", spec.number);
        AttackWave wave;
        std::vector<std::string> why;
        if (!levels::CompileWave(spec, wave, why)) {
            for (const std::string& e : why) std::fprintf(stderr, "databuilder: %s\n", e.c_str());
            ok = false;
            continue;
        }
        const std::vector<std::string> broken = levels::CheckAttackWave(wave);
        if (!broken.empty()) {
            for (const std::string& rule : broken)
                std::fprintf(stderr, "databuilder: %s (%s) refused: %s\n", member, spec.where.c_str(), rule.c_str());
            ok = false;
            continue;
        }
        LevelFile f{member, {}};
        std::string reason;
        if (!WriteAttackWave(wave, f.bytes, &reason)) {
            std::fprintf(stderr, "databuilder: %s: %s\n", member, reason.c_str());
            ok = false;
            continue;
        }
        // Waves that fail keep a default entry, so the drawing still has a cell for them.
        waves[size_t(spec.number - 1)] = wave;
        files.push_back(std::move(f));
    }
    // Drawings and the summary are written when everything passed or in draft mode; FlushPage
    // first writes the last partial page.
    if (!drawingFolder.empty() && (ok || draft)) {
        drawer.FlushPage();
        drawer.Waves(waves);
        std::ofstream(std::filesystem::path(drawingFolder) / "levels.txt") << summary;
    }
    // A draft build always returns false and leaves out empty; files are handed over only on full
    // success.
    if (!ok || draft) return false;
    out = std::move(files);
    return true;
}

}  // namespace databuilder
