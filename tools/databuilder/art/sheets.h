// Contact sheets: every picture scaled into a labelled cell, a few pages of
// PNG for a person to look over the whole set at once.
#pragma once

#include <string>
#include <vector>

#include "art/catalogue.h"

namespace databuilder {

bool WriteContactSheets(const std::vector<const Picture*>& pictures, const std::string& folder);

}  // namespace databuilder
