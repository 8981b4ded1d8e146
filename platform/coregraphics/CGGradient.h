#pragma once
// CGGradient: colours at locations 0...1 along a gradient's axis.

#include <vector>

#include "platform/coregraphics/CGColor.h"

namespace platform {

struct CGGradientStop {
  CGColor color;
  CGFloat location = 0;
  bool operator==(const CGGradientStop&) const = default;
};

class CGGradient {
 public:
  // `locations` may be empty (the colours evenly spread from 0 to 1); otherwise it
  // pairs with the colours, and extra entries of the longer list are dropped.
  CGGradient(const std::vector<CGColor>& colors, const std::vector<CGFloat>& locations);

  // Sorted by location.
  const std::vector<CGGradientStop>& stops() const { return stops_; }
  bool operator==(const CGGradient&) const = default;

 private:
  std::vector<CGGradientStop> stops_;
};

enum CGGradientDrawingOptions : unsigned {
  kCGGradientDrawsBeforeStartLocation = 1 << 0,
  kCGGradientDrawsAfterEndLocation = 1 << 1,
};

}  // namespace platform
