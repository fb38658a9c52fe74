/*
 * Contributes no scene jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddSceneJobs(std::vector<Job>&) {}

}  // namespace databuilder
