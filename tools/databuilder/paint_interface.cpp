/*
 * Adds no interface jobs; the window icon is a 64 by 64 canvas that nothing paints.
 */
#include "catalogue.h"

namespace databuilder {

void AddInterfaceJobs(std::vector<Job>&) {}

}  // namespace databuilder

namespace databuilder {
art::Canvas PaintWindowIcon() { return art::Canvas(64, 64); }
}  // namespace databuilder
