#pragma once
// NSGradient: colours at locations 0...1, drawn linearly at an angle (degrees,
// counter-clockwise from the positive x axis) or radially into the current
// NSGraphicsContext. Colours are resolved when drawn, for the drawing appearance.

#include <memory>
#include <vector>

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSColor.h"
#include "platform/coregraphics/CGGradient.h"

namespace platform {

enum NSGradientDrawingOptions : unsigned {
  NSGradientDrawsBeforeStartingLocation = 1 << 0,
  NSGradientDrawsAfterEndingLocation = 1 << 1,
};

class NSGradient {
 public:
  using Ref = std::shared_ptr<NSGradient>;

  // None without two colours or with a colour missing.
  static Ref withStartingColor(const NSColor::Ref& start, const NSColor::Ref& end);
  // `locations` empty: the colours spread evenly; otherwise one per colour (none when not).
  static Ref withColors(const std::vector<NSColor::Ref>& colors, const std::vector<CGFloat>& locations = {});

  int numberOfColorStops() const { return static_cast<int>(colors_.size()); }
  const NSColor::Ref& colorAtIndex(int index, CGFloat* location = nullptr) const;

  // The axis through the rectangle's centre at the angle, spanning it from corner to corner.
  void drawInRect(const CGRect& rect, CGFloat angle) const;
  void drawInBezierPath(const NSBezierPath& path, CGFloat angle) const;
  // Radial, from a point the relative position (-1...1 per axis, 0 the centre) inside
  // the rectangle, to a circle around the rectangle's centre reaching its corners.
  void drawInRect(const CGRect& rect, const CGPoint& relativeCenterPosition) const;
  void drawInBezierPath(const NSBezierPath& path, const CGPoint& relativeCenterPosition) const;
  void drawFromPoint(const CGPoint& start, const CGPoint& end, unsigned options) const;
  void drawFromCenter(const CGPoint& startCenter, CGFloat startRadius, const CGPoint& endCenter, CGFloat endRadius,
                      unsigned options) const;

  NSGradient(std::vector<NSColor::Ref> colors, std::vector<CGFloat> locations)
      : colors_(std::move(colors)), locations_(std::move(locations)) {}

 private:
  CGGradient resolved() const;
  void drawRadialIn(const CGRect& rect, const CGPoint& relativeCenterPosition) const;

  std::vector<NSColor::Ref> colors_;
  std::vector<CGFloat> locations_;
};

}  // namespace platform
