#pragma once
// Readable test messages for the Core Graphics geometry values: "{{x, y}, {w, h}}".

#include <ostream>

#include "platform/coregraphics/CGGeometry.h"

namespace platform {

inline void PrintTo(const CGPoint& point, std::ostream* out) { *out << "{" << point.x << ", " << point.y << "}"; }

inline void PrintTo(const CGSize& size, std::ostream* out) { *out << "{" << size.width << ", " << size.height << "}"; }

inline void PrintTo(const CGRect& rect, std::ostream* out) {
  *out << "{";
  PrintTo(rect.origin, out);
  *out << ", ";
  PrintTo(rect.size, out);
  *out << "}";
}

}  // namespace platform
