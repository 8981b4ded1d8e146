#pragma once
// NSBezierPath: a path with its own line settings, filled, stroked or clipped to in
// the current NSGraphicsContext. Angles of arcs are in degrees, as AppKit takes them.

#include <memory>
#include <vector>

#include "platform/coregraphics/CGContext.h"
#include "platform/coregraphics/CGPath.h"

namespace platform {

enum class NSLineCapStyle { Butt = 0, Round = 1, Square = 2 };
enum class NSLineJoinStyle { Miter = 0, Round = 1, Bevel = 2 };
enum class NSWindingRule { NonZero = 0, EvenOdd = 1 };

class NSBezierPath {
 public:
  using Ref = std::shared_ptr<NSBezierPath>;

  static Ref bezierPath();
  static Ref bezierPathWithRect(const CGRect& rect);
  static Ref bezierPathWithOvalInRect(const CGRect& rect);
  static Ref bezierPathWithRoundedRect(const CGRect& rect, CGFloat xRadius, CGFloat yRadius);

  // Straight into the current context, in its fill and stroke colours.
  static void fillRect(const CGRect& rect);
  static void strokeRect(const CGRect& rect);
  static void strokeLineFromPoint(const CGPoint& from, const CGPoint& to);
  static void clipRect(const CGRect& rect);
  static CGFloat defaultLineWidth() { return 1; }

  void moveToPoint(const CGPoint& point);
  void lineToPoint(const CGPoint& point);
  void curveToPoint(const CGPoint& end, const CGPoint& controlPoint1, const CGPoint& controlPoint2);
  void closePath();
  void removeAllPoints();
  void appendBezierPath(const NSBezierPath& path);
  void appendBezierPathWithRect(const CGRect& rect);
  void appendBezierPathWithOvalInRect(const CGRect& rect);
  void appendBezierPathWithRoundedRect(const CGRect& rect, CGFloat xRadius, CGFloat yRadius);
  void appendBezierPathWithArcWithCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle,
                                         CGFloat endAngle, bool clockwise = false);
  void transformUsingAffineTransform(const CGAffineTransform& transform);

  CGFloat lineWidth() const { return lineWidth_; }
  void setLineWidth(CGFloat width) { lineWidth_ = width; }
  NSLineCapStyle lineCapStyle() const { return lineCapStyle_; }
  void setLineCapStyle(NSLineCapStyle style) { lineCapStyle_ = style; }
  NSLineJoinStyle lineJoinStyle() const { return lineJoinStyle_; }
  void setLineJoinStyle(NSLineJoinStyle style) { lineJoinStyle_ = style; }
  CGFloat miterLimit() const { return miterLimit_; }
  void setMiterLimit(CGFloat limit) { miterLimit_ = limit; }
  NSWindingRule windingRule() const { return windingRule_; }
  void setWindingRule(NSWindingRule rule) { windingRule_ = rule; }
  // An empty pattern draws solid lines.
  void setLineDash(const std::vector<CGFloat>& pattern, CGFloat phase);
  const std::vector<CGFloat>& lineDash() const { return dashPattern_; }
  CGFloat lineDashPhase() const { return dashPhase_; }

  bool isEmpty() const { return path_.isEmpty(); }
  // Around the points of the path (control points included); zero when empty.
  CGRect bounds() const;
  CGPoint currentPoint() const { return path_.currentPoint(); }
  std::size_t elementCount() const { return path_.elements().size(); }
  bool containsPoint(const CGPoint& point) const;
  const CGPath& cgPath() const { return path_; }

  void fill() const;
  void stroke() const;
  // Intersects the current context's clip with the path.
  void addClip() const;

 private:
  void applyLineSettings(CGContext& context) const;

  CGMutablePath path_;
  CGFloat lineWidth_ = 1;
  NSLineCapStyle lineCapStyle_ = NSLineCapStyle::Butt;
  NSLineJoinStyle lineJoinStyle_ = NSLineJoinStyle::Miter;
  CGFloat miterLimit_ = 10;
  NSWindingRule windingRule_ = NSWindingRule::NonZero;
  std::vector<CGFloat> dashPattern_;
  CGFloat dashPhase_ = 0;
};

}  // namespace platform
