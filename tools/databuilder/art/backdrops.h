// Space backdrops shared by the backdrop pictures and the composed scenes.
#pragma once

#include "art/raster.h"

namespace databuilder {

// Stars scattered over the canvas (added as light); wrapY repeats them across
// the top and bottom edges for pictures that tile vertically.
void PaintStarfield(art::Canvas& c, uint32_t seed, int count, float brightness, bool wrapY);
// Opaque nebula of two colours with bright dust filaments.
art::Canvas PaintNebula(int w, int h, uint32_t seed, art::Col a, art::Col b, art::Col dust, float density, bool wrapY);

}  // namespace databuilder
