/*
 * Pairs colours with given or evenly spread locations and sorts the resulting stops.
 */
#include "platform/coregraphics/CGGradient.h"

#include <algorithm>

namespace platform {

CGGradient::CGGradient(const std::vector<CGColor>& colors, const std::vector<CGFloat>& locations) {
  const std::size_t count = locations.empty() ? colors.size() : std::min(colors.size(), locations.size());
  for (std::size_t index = 0; index < count; ++index) {
    // Three colours fall at 0, 0.5 and 1; a single one takes 0, avoiding a division by zero.
    CGFloat location = !locations.empty() ? locations[index]
                       : count > 1       ? static_cast<CGFloat>(index) / static_cast<CGFloat>(count - 1)
                                         : 0;
    stops_.push_back({colors[index], location});
  }
  // Stable, so stops sharing a location keep their given order.
  std::stable_sort(stops_.begin(), stops_.end(),
                   [](const CGGradientStop& a, const CGGradientStop& b) { return a.location < b.location; });
}

}  // namespace platform
