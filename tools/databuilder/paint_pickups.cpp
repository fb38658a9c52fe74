/*
 * Contributes no pickup jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddPickupJobs(std::vector<Job>&) {}

}  // namespace databuilder
