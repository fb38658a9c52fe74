/*
 * Contributes no enemy jobs: the job list passed in stays unchanged.
 */
#include "catalogue.h"

namespace databuilder {

void AddEnemyJobs(std::vector<Job>&) {}

}  // namespace databuilder
