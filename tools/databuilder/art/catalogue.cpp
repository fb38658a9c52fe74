/*
 * Turns painted canvases into pictures, resolving supersampled ones to one sample a pixel, and
 * wraps a single paint function as a job that returns one picture.
 */
#include "art/catalogue.h"

namespace databuilder {

Picture Pic(const std::string& name, const art::Canvas& c, bool hitMask, bool additive)
{
    Picture p;
    p.name = name;
    p.image = c.SS() == 1 ? c : c.Resolve();
    p.hitMask = hitMask;
    p.additive = additive;
    return p;
}

Job One(const std::string& name, std::function<art::Canvas()> paint, bool hitMask, bool additive)
{
    // The lambda captures the name, the paint function and both flags by value, so the job can run
    // later on any worker after the caller's arguments are gone.
    return Job{name, [=] { return std::vector<Picture>{Pic(name, paint(), hitMask, additive)}; }};
}

}  // namespace databuilder
