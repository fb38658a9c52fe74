/*
 * Contributes no backdrop jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddBackdropJobs(std::vector<Job>&) {}

}  // namespace databuilder
