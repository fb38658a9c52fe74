/*
 * Contributes no ship jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddShipJobs(std::vector<Job>&) {}

}  // namespace databuilder
