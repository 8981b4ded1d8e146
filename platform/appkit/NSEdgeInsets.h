#pragma once
// NSEdgeInsets: distances in from each side of a rectangle.

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

struct NSEdgeInsets {
  CGFloat top = 0;
  CGFloat left = 0;
  CGFloat bottom = 0;
  CGFloat right = 0;
  bool operator==(const NSEdgeInsets&) const = default;
};

inline constexpr NSEdgeInsets NSEdgeInsetsZero{};

inline NSEdgeInsets NSEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  return {top, left, bottom, right};
}

}  // namespace platform
