/*
 * Contributes no title jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddTitleJobs(std::vector<Job>&) {}

}  // namespace databuilder
