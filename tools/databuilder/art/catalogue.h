// The pictures of the data set, made by the painting routines of each group.
// A job paints one or more pictures; the builder runs the jobs on worker
// threads and writes what they return.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "art/raster.h"

namespace databuilder {

struct Picture {
    std::string name;       // pack member name; the extension picks the file type
    art::Canvas image;      // resolved (one sample a pixel)
    bool hitMask = false;   // write "<stem>.hma" from its alpha
    bool additive = false;  // drawn additively: keep its colours where alpha is 0
};

struct Job {
    std::string name;  // for messages and the random seed
    std::function<std::vector<Picture>()> make;
};

// One picture from a canvas (resolved here when it was supersampled).
Picture Pic(const std::string& name, const art::Canvas& c, bool hitMask = false, bool additive = false);
// A job that makes one picture.
Job One(const std::string& name, std::function<art::Canvas()> paint, bool hitMask = false, bool additive = false);

// The groups.
void AddShipJobs(std::vector<Job>& jobs);       // fighters, shots, rocket, shield, title fighter
void AddPickupJobs(std::vector<Job>& jobs);     // bonuses, gems, markers, medals, cards, insignia
void AddEffectJobs(std::vector<Job>& jobs);     // flares, stars, explosions, smoke, rays, skull
void AddBackdropJobs(std::vector<Job>& jobs);   // nebulae, borders, planets, rank backgrounds
void AddEnemyJobs(std::vector<Job>& jobs);      // guard ship, money ship and sucker, mothership, meteors
void AddInterfaceJobs(std::vector<Job>& jobs);  // interface sheet, window skin, shop panel, meters, viewer
void AddFontJobs(std::vector<Job>& jobs);       // the bitmap font sheets
void AddTitleJobs(std::vector<Job>& jobs);      // logo, emblem, swords, game over
void AddSceneJobs(std::vector<Job>& jobs);      // ending, splash, shop items, secrets, portraits

// Pieces that the composed scenes borrow from the groups.
void DrawSceneFighter(art::Canvas& c, art::Vec centre, float halfW, float halfH, float roll, int player);
void DrawScenePlanet(art::Canvas& c, art::Vec centre, float r, int planet);  // 0 Sol .. 9 Pluto

// The players' fighter drawn small on a 64 x 64 canvas (for the icon).
void DrawIconFighter(art::Canvas& c);

// The window icon (written beside the executable, not into the pack).
art::Canvas PaintWindowIcon();

}  // namespace databuilder
