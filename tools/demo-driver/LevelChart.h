#pragma once
// The demo's chart: the battery level over simulated time as an SVG picture, with the phases of the
// scenario marked.

#include <string>
#include <vector>

#include "tools/demo-driver/Sample.h"

namespace demo {

std::string levelChart(const std::vector<Sample>& samples);

}  // namespace demo
