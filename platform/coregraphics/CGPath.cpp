/*
 * Builds paths as a list of move, line, curve and close elements, and answers questions about
 * them. Larger shapes are put together from the basic add calls, which append to elements_, while
 * moveToPoint and addPath also record where the subpath began in subpathStart_. The current point
 * is not stored but worked out from the last element. The inside test turns the elements into
 * polygons and adds up their winding numbers.
 */
#include "platform/coregraphics/CGPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

// The control-point distance of a cubic that follows a quarter circle of radius 1.
constexpr CGFloat quarterCircleKappa = 0.5522847498307936;

// Weighs the four points by the cubic Bernstein polynomials: t = 0 gives p0, t = 1 gives p3, and t
// = 0.5 weighs them 1/8, 3/8, 3/8, 1/8.
CGPoint pointOnCubic(const CGPoint& p0, const CGPoint& p1, const CGPoint& p2, const CGPoint& p3, CGFloat t) {
  const CGFloat u = 1 - t;
  return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
          u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

// The path as closed polygons, curves cut into short lines, for the inside test.
std::vector<std::vector<CGPoint>> polygonsOf(const std::vector<CGPathElement>& elements) {
  // The inside test follows these chords, not the true curve: on a quarter circle of radius 100
  // they stray by about 0.1.
  constexpr int stepsPerCurve = 16;
  std::vector<std::vector<CGPoint>> polygons;
  for (const auto& element : elements) {
    if (element.type == CGPathElementType::moveToPoint || polygons.empty()) polygons.emplace_back();
    auto& polygon = polygons.back();
    const CGPoint from = polygon.empty() ? element.points[0] : polygon.back();
    switch (element.type) {
      case CGPathElementType::moveToPoint:
      case CGPathElementType::addLineToPoint:
        polygon.push_back(element.points[0]);
        break;
      case CGPathElementType::addQuadCurveToPoint: {
        const CGPoint& control = element.points[0];
        const CGPoint& end = element.points[1];
        // Raises the quadratic to the same curve as a cubic, each control point two thirds of the
        // way from an end to the old control. With x at 0, 3 and 6 the new controls are at 2 and
        // 4.
        const CGPoint c1{from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)};
        const CGPoint c2{end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
        // Counting from 1 to 16 makes the last step t = 1, which lands on the end point.
        for (int step = 1; step <= stepsPerCurve; ++step)
          polygon.push_back(pointOnCubic(from, c1, c2, end, static_cast<CGFloat>(step) / stepsPerCurve));
        break;
      }
      case CGPathElementType::addCurveToPoint:
        for (int step = 1; step <= stepsPerCurve; ++step)
          polygon.push_back(pointOnCubic(from, element.points[0], element.points[1], element.points[2],
                                         static_cast<CGFloat>(step) / stepsPerCurve));
        break;
      case CGPathElementType::closeSubpath:
        // No closing point is added, because windingNumber joins the last point to the first. A
        // polygon left empty here is skipped by containsPoint.
        polygons.emplace_back();
        break;
    }
  }
  return polygons;
}

// Crossings of the ray to the right of the point, upward ones counted +1, downward -1.
int windingNumber(const std::vector<CGPoint>& polygon, const CGPoint& point) {
  int winding = 0;
  for (std::size_t index = 0; index < polygon.size(); ++index) {
    const CGPoint& a = polygon[index];
    const CGPoint& b = polygon[(index + 1) % polygon.size()];
    // One end counts and the other does not, so a corner level with the point is counted once: at
    // y = 2, an edge from 0 to 2 is passed over and one from 2 to 4 counts. Level edges match
    // neither test, which keeps the division below from dividing by zero.
    const bool upward = a.y <= point.y && b.y > point.y;
    const bool downward = a.y > point.y && b.y <= point.y;
    if (!upward && !downward) continue;
    // For an edge from (0, 0) to (4, 4) and the point (1, 2) this gives 2, which is to the right,
    // so the edge adds 1.
    const CGFloat crossingX = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
    if (crossingX > point.x) winding += upward ? 1 : -1;
  }
  return winding;
}

// How many entries of an element's points are in use; loops over points must stop there.
int pointCount(CGPathElementType type) {
  switch (type) {
    case CGPathElementType::moveToPoint:
    case CGPathElementType::addLineToPoint:
      return 1;
    case CGPathElementType::addQuadCurveToPoint:
      return 2;
    case CGPathElementType::addCurveToPoint:
      return 3;
    case CGPathElementType::closeSubpath:
      return 0;
  }
  return 0;
}

}  // namespace

CGPoint CGPath::currentPoint() const {
  if (elements_.empty()) return CGPointZero;
  const auto& last = elements_.back();
  // Closing returns the pen to the start of the subpath. The test must come first, as a close has
  // no points and the index below would be -1.
  if (last.type == CGPathElementType::closeSubpath) return subpathStart_;
  return last.points[static_cast<std::size_t>(pointCount(last.type) - 1)];
}

// Control points count too, so the box can be larger than the curve: a quadratic from (0, 0) to
// (10, 0) with control (5, 10) rises to 5, but its box is 10 high. An empty path gives CGRectNull.
CGRect CGPath::boundingBox() const {
  CGRect box = CGRectNull;
  for (const auto& element : elements_)
    for (int index = 0; index < pointCount(element.type); ++index) {
      const CGPoint& point = element.points[static_cast<std::size_t>(index)];
      box = CGRectUnion(box, {point, CGSizeZero});
    }
  return box;
}

bool CGPath::containsPoint(const CGPoint& point, bool evenOdd) const {
  int winding = 0;
  for (const auto& polygon : polygonsOf(elements_))
    if (polygon.size() > 2) winding += windingNumber(polygon, point);
  // The sum of +1 and -1 is odd exactly when the number of crossings is, so it serves both rules.
  // Inside two nested shapes drawn the same way it is 2: inside by winding, outside by even-odd.
  // Drawn opposite ways it is 0, a hole under both.
  return evenOdd ? winding % 2 != 0 : winding != 0;
}

void CGMutablePath::moveToPoint(const CGPoint& point) {
  elements_.push_back({CGPathElementType::moveToPoint, {point}});
  subpathStart_ = point;
}

// A path without a current point begins at the first point the caller passes, which for a curve is
// its first control point.
void CGMutablePath::startIfNeeded(const CGPoint& point) {
  if (!hasCurrentPoint()) moveToPoint(point);
}

void CGMutablePath::addLineToPoint(const CGPoint& point) {
  startIfNeeded(point);
  elements_.push_back({CGPathElementType::addLineToPoint, {point}});
}

void CGMutablePath::addQuadCurveToPoint(const CGPoint& control, const CGPoint& end) {
  startIfNeeded(control);
  elements_.push_back({CGPathElementType::addQuadCurveToPoint, {control, end}});
}

void CGMutablePath::addCurveToPoint(const CGPoint& control1, const CGPoint& control2, const CGPoint& end) {
  startIfNeeded(control1);
  elements_.push_back({CGPathElementType::addCurveToPoint, {control1, control2, end}});
}

void CGMutablePath::closeSubpath() {
  // A second close in a row adds nothing. The current point is checked before back(), which needs
  // a list that is not empty.
  if (!hasCurrentPoint() || elements_.back().type == CGPathElementType::closeSubpath) return;
  elements_.push_back({CGPathElementType::closeSubpath, {}});
}

void CGMutablePath::addRect(const CGRect& rect) {
  // Negative sizes are turned round first, so the corners come in the same order: origin (10, 10)
  // with size (-4, -6) starts at (6, 4). The close draws the fourth side.
  const CGRect r = CGRectStandardize(rect);
  moveToPoint({CGRectGetMinX(r), CGRectGetMinY(r)});
  addLineToPoint({CGRectGetMaxX(r), CGRectGetMinY(r)});
  addLineToPoint({CGRectGetMaxX(r), CGRectGetMaxY(r)});
  addLineToPoint({CGRectGetMinX(r), CGRectGetMaxY(r)});
  closeSubpath();
}

void CGMutablePath::addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight) {
  const CGRect r = CGRectStandardize(rect);
  // A corner takes at most half a side: 15 on a width of 20 becomes 10, and the straight part
  // between the corners shrinks to nothing.
  const CGFloat rx = std::clamp(cornerWidth, CGFloat{0}, r.size.width / 2);
  const CGFloat ry = std::clamp(cornerHeight, CGFloat{0}, r.size.height / 2);
  // Written as a negated test so that a NaN corner also falls back to the plain rectangle.
  if (!(rx > 0) || !(ry > 0)) return addRect(r);
  const CGFloat minX = CGRectGetMinX(r), maxX = CGRectGetMaxX(r), minY = CGRectGetMinY(r), maxY = CGRectGetMaxY(r);
  const CGFloat kx = rx * quarterCircleKappa, ky = ry * quarterCircleKappa;
  moveToPoint({minX + rx, minY});
  addLineToPoint({maxX - rx, minY});
  addCurveToPoint({maxX - rx + kx, minY}, {maxX, minY + ry - ky}, {maxX, minY + ry});
  addLineToPoint({maxX, maxY - ry});
  addCurveToPoint({maxX, maxY - ry + ky}, {maxX - rx + kx, maxY}, {maxX - rx, maxY});
  addLineToPoint({minX + rx, maxY});
  addCurveToPoint({minX + rx - kx, maxY}, {minX, maxY - ry + ky}, {minX, maxY - ry});
  addLineToPoint({minX, minY + ry});
  addCurveToPoint({minX, minY + ry - ky}, {minX + rx - kx, minY}, {minX + rx, minY});
  closeSubpath();
}

void CGMutablePath::addEllipseInRect(const CGRect& rect) {
  const CGRect r = CGRectStandardize(rect);
  const CGFloat rx = r.size.width / 2, ry = r.size.height / 2;
  const CGFloat cx = CGRectGetMidX(r), cy = CGRectGetMidY(r);
  const CGFloat kx = rx * quarterCircleKappa, ky = ry * quarterCircleKappa;
  // Starts at the middle of the maximum-x side and goes by way of maximum y, one cubic for each
  // quarter. A 20 by 10 rectangle has radii 10 and 5, and control distances of about 5.52 and
  // 2.76.
  moveToPoint({cx + rx, cy});
  addCurveToPoint({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
  addCurveToPoint({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
  addCurveToPoint({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
  addCurveToPoint({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
  closeSubpath();
}

void CGMutablePath::addArc(const CGPoint& center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                           bool clockwise) {
  constexpr CGFloat fullTurn = 2 * std::numbers::pi;
  if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
  CGFloat sweep = endAngle - startAngle;
  // Brings the sweep round to the direction asked for. From 0 to -90 degrees counter-clockwise
  // becomes 270; from 0 to 90 clockwise becomes -270.
  if (!clockwise && sweep < 0) sweep = std::fmod(sweep, fullTurn) + fullTurn;
  if (clockwise && sweep > 0) sweep = std::fmod(sweep, fullTurn) - fullTurn;
  // Angles far apart can differ by more than a double holds: that is a whole turn too.
  if (!std::isfinite(sweep)) sweep = clockwise ? -fullTurn : fullTurn;
  sweep = std::clamp(sweep, -fullTurn, fullTurn);
  auto at = [&](CGFloat angle) {
    return CGPoint{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
  };
  const CGPoint start = at(startAngle);
  // An arc added to a path already begun is joined to it by a straight line.
  if (hasCurrentPoint())
    addLineToPoint(start);
  else
    moveToPoint(start);
  // Each cubic covers a quarter turn at most, so 100 degrees takes two of 50. The small
  // subtraction keeps rounding from adding a piece to an exact quarter, and the minimum of one
  // covers a sweep of 0.
  const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  const CGFloat step = sweep / segments;
  // For a quarter turn with radius 1 this equals quarterCircleKappa. A clockwise step is negative
  // and so is k, which turns the control points the other way.
  const CGFloat k = 4.0 / 3.0 * std::tan(step / 4) * radius;
  for (int segment = 0; segment < segments; ++segment) {
    const CGFloat a0 = startAngle + step * segment, a1 = a0 + step;
    const CGPoint p0 = at(a0), p3 = at(a1);
    // The controls lie on the tangents, ahead of p0 and behind p3, so neighbouring pieces join
    // smoothly.
    addCurveToPoint({p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)},
                    {p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)}, p3);
  }
}

// The first point starts a new subpath even when the path already has one; an empty list changes
// nothing.
void CGMutablePath::addLines(const std::vector<CGPoint>& points) {
  for (std::size_t index = 0; index < points.size(); ++index)
    index == 0 ? moveToPoint(points[index]) : addLineToPoint(points[index]);
}

void CGMutablePath::addPath(const CGPath& path, const CGAffineTransform& transform) {
  for (auto element : path.elements()) {
    for (int index = 0; index < pointCount(element.type); ++index) {
      auto& point = element.points[static_cast<std::size_t>(index)];
      point = CGPointApplyAffineTransform(point, transform);
    }
    // Records the start after the transform, so that a later close returns to the right place.
    if (element.type == CGPathElementType::moveToPoint) subpathStart_ = element.points[0];
    elements_.push_back(element);
  }
}

void CGMutablePath::applyTransform(const CGAffineTransform& transform) {
  // Built in a separate path, so addPath does not read the list it is adding to.
  CGMutablePath transformed;
  transformed.addPath(*this, transform);
  *this = transformed;
}

CGMutablePath CGPathCreateWithRect(const CGRect& rect) {
  CGMutablePath path;
  path.addRect(rect);
  return path;
}

CGMutablePath CGPathCreateWithRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight) {
  CGMutablePath path;
  path.addRoundedRect(rect, cornerWidth, cornerHeight);
  return path;
}

CGMutablePath CGPathCreateWithEllipseInRect(const CGRect& rect) {
  CGMutablePath path;
  path.addEllipseInRect(rect);
  return path;
}

}  // namespace platform
