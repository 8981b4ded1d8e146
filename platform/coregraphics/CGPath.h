#pragma once
// Paths as Core Graphics keeps them: subpaths of straight lines and Bézier curves.
// Rectangles, rounded rectangles, ellipses and arcs are turned into lines and cubic
// curves when they are added, as Core Graphics does, so that a path is only
// moves, lines, curves and closes.

#include <array>
#include <vector>

#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGGeometry.h"

namespace platform {

enum class CGPathElementType { moveToPoint, addLineToPoint, addQuadCurveToPoint, addCurveToPoint, closeSubpath };

struct CGPathElement {
  CGPathElementType type;
  // The control points then the end point: 1 for a move or line, 2 for a
  // quadratic curve, 3 for a cubic one, none for a close.
  std::array<CGPoint, 3> points{};
  bool operator==(const CGPathElement&) const = default;
};

class CGPath {
 public:
  const std::vector<CGPathElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  // The end of the last element (the start of the subpath after a close); zero when empty.
  CGPoint currentPoint() const;
  // Around every point of the path, control points included; CGRectNull when empty.
  CGRect boundingBox() const;
  // Whether the point is inside by the nonzero winding rule (or the even-odd one).
  bool containsPoint(const CGPoint& point, bool evenOdd = false) const;
  bool operator==(const CGPath&) const = default;

 protected:
  std::vector<CGPathElement> elements_;
  CGPoint subpathStart_{};
};

class CGMutablePath : public CGPath {
 public:
  CGMutablePath() = default;
  explicit CGMutablePath(const CGPath& path) : CGPath(path) {}

  void moveToPoint(const CGPoint& point);
  // A line or curve without a current point starts a subpath at its first point.
  void addLineToPoint(const CGPoint& point);
  void addQuadCurveToPoint(const CGPoint& control, const CGPoint& end);
  void addCurveToPoint(const CGPoint& control1, const CGPoint& control2, const CGPoint& end);
  void closeSubpath();

  // A closed subpath from the origin, counter-clockwise in y-up space.
  void addRect(const CGRect& rect);
  // Radii are clamped to half the width and height.
  void addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight);
  void addEllipseInRect(const CGRect& rect);
  // Angles in radians from the positive x axis; `clockwise` as seen in y-up space.
  // A line joins the current point to the arc's start.
  void addArc(const CGPoint& center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
  void addLines(const std::vector<CGPoint>& points);
  void addPath(const CGPath& path, const CGAffineTransform& transform = CGAffineTransformIdentity);
  void applyTransform(const CGAffineTransform& transform);

 private:
  bool hasCurrentPoint() const { return !elements_.empty(); }
  void startIfNeeded(const CGPoint& point);
};

CGMutablePath CGPathCreateWithRect(const CGRect& rect);
CGMutablePath CGPathCreateWithRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight);
CGMutablePath CGPathCreateWithEllipseInRect(const CGRect& rect);

}  // namespace platform
