// The data builder: paints every picture of the game, derives the hit masks,
// packs them into data/valkoren.pac, writes the window icon, and lays out
// contact sheets of the whole set for a person to look at.
//
//   valkoren_databuilder --data DIR --icon FILE --fonts DIR [--levels DIR] [--sheets DIR] [--preview DIR] [--only NAME]
//
// With --levels it also compiles the written levels and attack waves of that
// folder into the pack, checked against the alien sheets it has just made.
#include <SDL3/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "art/aliens.h"
#include "art/catalogue.h"
#include "art/encode.h"
#include "art/font.h"
#include "art/sheets.h"
#include "levels/levels.h"
#include "writefile.h"
#include "writers.h"

namespace fs = std::filesystem;
using namespace databuilder;

namespace {

struct Output {
    std::string name;
    std::vector<uint8_t> bytes;
};

struct JobResult {
    std::vector<Output> files;
    std::vector<Picture> pictures;  // kept for the contact sheets
    bool ok = true;
};

// Returns the text after the last dot, so "title.logo.png" gives "png"; a name without a dot gives
// an empty string, which EncodePicture then rejects as an unknown picture type.
std::string Extension(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Appends the encoded picture to r.files, followed by a ".hma" hit mask when the picture asks for
// one. It returns false on an unknown extension or an encoder failure, and in that case it appends
// nothing for this picture.
bool EncodePicture(const Picture& p, JobResult& r)
{
    const art::Canvas& c = p.image;
    std::vector<uint8_t> rgba = art::ToRgba8(c);
    std::string ext = Extension(p.name);
    if (ext == "jpg") {
        // Scales each colour by its alpha, since black under the picture contributes nothing. For
        // example, red 200 at alpha 128 gives 200 * 0.502 + 0.5, which stores as 100.
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // Flattened on black: JPEG has no alpha.
            float a = rgba[i + 3] / 255.0f;
            for (int k = 0; k < 3; ++k) rgba[i + k] = uint8_t(rgba[i + k] * a + 0.5f);
            rgba[i + 3] = 255;
        }
    } else if (!p.additive) {
        art::BleedEdges(rgba, c.W(), c.H());
    }
    Output out{p.name, {}};
    if (ext == "tga") {
        out.bytes = EncodeTga(rgba, c.W(), c.H());
    } else if (ext == "png") {
        if (!EncodePng(rgba, c.W(), c.H(), out.bytes)) return false;
    } else if (ext == "jpg") {
        if (!EncodeJpg(rgba, c.W(), c.H(), 92, out.bytes)) return false;
    } else {
        std::fprintf(stderr, "databuilder: %s: unknown picture type\n", p.name.c_str());
        return false;
    }
    r.files.push_back(std::move(out));
    if (p.hitMask) {
        // A dot is always present here, because a name without one has already failed above; so
        // "ship.png" yields the member "ship.hma".
        std::string stem = p.name.substr(0, p.name.rfind('.'));
        // Converted afresh so that the mask is built from the canvas as painted, not from the
        // flattened or edge-bled bytes.
        std::vector<uint8_t> straight = art::ToRgba8(c);
        r.files.push_back({stem + ".hma", MakeHitMask(straight, c.W(), c.H())});
    }
    return true;
}

// A PNG of one picture for a person to inspect, enlarged by zoom; additive
// pictures are shown on black as the game shows them.
void WritePreview(const Picture& p, const fs::path& folder, int zoom)
{
    const art::Canvas& c = p.image;
    art::Canvas big(c.W() * zoom, c.H() * zoom);
    for (int y = 0; y < big.H(); ++y) {
        for (int x = 0; x < big.W(); ++x) {
            // Each source pixel becomes a zoom by zoom block (nearest neighbour).
            art::Col s = c.At(x / zoom, y / zoom);
            // An 8 by 8 checkerboard in preview pixels: x = 9, y = 0 gives tile sum 1, the lighter
            // tone.
            bool odd = ((x / 8) + (y / 8)) & 1;
            art::Col bg = p.additive ? art::Hex(0) : (odd ? art::Hex(0x303440) : art::Hex(0x202228));
            // Additive pictures are added to black. Others are laid over the checkerboard as s +
            // bg * (1 - alpha), so s counts as already weighted by its alpha.
            art::Col o = p.additive ? s + bg : s + bg * (1 - s.a);
            o.a = 1;
            big.At(x, y) = o;
        }
    }
    std::vector<uint8_t> png;
    if (EncodePng(art::ToRgba8(big), big.W(), big.H(), png)) WriteFile(folder / (p.name + ".png"), png);
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path dataDir, iconPath, sheetDir, previewDir, levelDir;
    std::string only;
    int zoom = 1;
    // Options come in pairs of key and value; a last argument with no value after it is never
    // read.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--data")
            dataDir = argv[i + 1];
        else if (key == "--icon")
            iconPath = argv[i + 1];
        else if (key == "--fonts")
            art::SetFontFolder(argv[i + 1]);
        else if (key == "--sheets")
            sheetDir = argv[i + 1];
        else if (key == "--levels")
            levelDir = argv[i + 1];
        else if (key == "--preview")
            previewDir = argv[i + 1];
        else if (key == "--only")
            only = argv[i + 1];
        else if (key == "--zoom")
            zoom = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "databuilder: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    // At least one of the pack or the previews must be asked for; with neither there is nothing to
    // produce.
    if (dataDir.empty() && previewDir.empty()) {
        std::fprintf(stderr, "usage: %s --data DIR --icon FILE --fonts DIR [--sheets DIR] [--preview DIR]\n", argv[0]);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();

    std::vector<Job> jobs;
    AddFontJobs(jobs);
    AddShipJobs(jobs);
    AddEffectJobs(jobs);
    AddBackdropJobs(jobs);
    AddPickupJobs(jobs);
    AddTitleJobs(jobs);
    AddEnemyJobs(jobs);
    AddAlienJobs(jobs);
    AddBossJobs(jobs);
    AddInterfaceJobs(jobs);
    AddSceneJobs(jobs);
    // --only keeps every job whose name contains the text, so "alien" keeps all jobs with "alien"
    // anywhere in their names.
    if (!only.empty()) {
        std::vector<Job> kept;
        for (auto& j : jobs)
            if (j.name.find(only) != std::string::npos) kept.push_back(j);
        jobs.swap(kept);
    }

    // One slot per job, filled by whichever thread claims it, so the workers never share a result
    // and need no lock.
    std::vector<JobResult> results(jobs.size());
    std::atomic<size_t> next{0};
    // hardware_concurrency may report 0, which becomes 1; the automatic count is capped at 8.
    // VALKOREN_DATA_JOBS replaces it with no cap, and a value below 1 or one atoi cannot read
    // still gives 1.
    unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    if (const char* env = std::getenv("VALKOREN_DATA_JOBS")) threads = unsigned(std::max(1, std::atoi(env)));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            // The composed scenes at the end of the list are the slowest: start there.
            for (size_t k; (k = next.fetch_add(1)) < jobs.size();) {
                // k = 0 claims the last job, k = 1 the one before it, and so on.
                size_t i = jobs.size() - 1 - k;
                JobResult& r = results[i];
                r.pictures = jobs[i].make();
                for (const Picture& p : r.pictures)
                    if (!EncodePicture(p, r)) r.ok = false;
            }
        });
    }
    // All results must be complete before the main thread reads them.
    for (auto& t : pool) t.join();

    PackWriter pack;
    bool ok = true;
    std::vector<const Picture*> all;
    // Members go into the pack in job order, whatever order the threads finished in. Every failure
    // is reported before the run stops.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].ok) {
            std::fprintf(stderr, "databuilder: %s failed\n", jobs[i].name.c_str());
            ok = false;
        }
        for (const Output& o : results[i].files) {
            if (!pack.Add(o.name, o.bytes)) {
                std::fprintf(stderr, "databuilder: cannot pack %s (bad or repeated name)\n", o.name.c_str());
                ok = false;
            }
        }
        for (const Picture& p : results[i].pictures) {
            all.push_back(&p);
            if (!previewDir.empty()) WritePreview(p, previewDir, zoom);
        }
    }
    if (!ok) return 1;

    if (!levelDir.empty()) {
        // The levels name alien sheets: they are checked against what was just painted.
        std::map<std::string, const std::vector<uint8_t>*> members;
        for (const JobResult& r : results)
            for (const Output& o : r.files) members[o.name] = &o.bytes;
        auto lookup = [&](const std::string& name) -> const std::vector<uint8_t>* {
            auto it = members.find(name);
            return it == members.end() ? nullptr : it->second;
        };
        std::vector<LevelFile> levelFiles;
        // An empty string when no sheets folder is given.
        const std::string drawings = sheetDir.empty() ? std::string() : (sheetDir / "levels").string();
        // BuildLevelFiles is handed the lookup, which gives nullptr for a name no job produced.
        if (!BuildLevelFiles(levelDir.string(), lookup, levelFiles, drawings)) return 1;
        for (const LevelFile& f : levelFiles) {
            if (!pack.Add(f.name, f.bytes)) {
                std::fprintf(stderr, "databuilder: cannot pack %s (bad or repeated name)\n", f.name.c_str());
                return 1;
            }
        }
    }

    if (!dataDir.empty()) {
        // The pack is written only with --data; --preview alone paints and previews without
        // writing it.
        if (!WriteFile(dataDir / "valkoren.pac", pack.Finish())) {
            std::fprintf(stderr, "databuilder: cannot write %s\n", (dataDir / "valkoren.pac").c_str());
            return 1;
        }
    }
    if (!iconPath.empty()) {
        art::Canvas icon = PaintWindowIcon();
        std::vector<uint8_t> rgba = art::ToRgba8(icon);
        if (!WriteFile(iconPath, EncodeIco(rgba, icon.W(), icon.H()))) {
            std::fprintf(stderr, "databuilder: cannot write %s\n", iconPath.c_str());
            return 1;
        }
    }
    // The alien sheets are attempted only if the general contact sheets were written.
    if (!sheetDir.empty() &&
        (!WriteContactSheets(all, sheetDir.string()) || !WriteAlienContactSheets(all, sheetDir.string()))) {
        std::fprintf(stderr, "databuilder: cannot write the contact sheets\n");
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("databuilder: %zu members packed in %.1f s on %u threads\n", pack.Count(), secs, threads);
    return 0;
}
