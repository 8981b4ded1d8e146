/*
 * Draws a layer tree into a CGContext and works out the outlines, contents rectangles and
 * transforms this needs. render moves into a sublayer's space and passes on to renderInOwnSpace,
 * which paints background and contents, then the layer's own drawing, the delegate's and the
 * sublayers through render again, and the border last. renderImage starts a root straight in
 * renderInOwnSpace, so the root's position and translation have no effect. Saved and restored
 * graphics states must stay paired, or a clip or transform leaks into what is drawn next.
 */
#include "platform/quartzcore/CALayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/coregraphics/CGBitmapContext.h"

namespace platform {
namespace {

// Control-point distance of a cubic along a quarter circle of radius 1.
constexpr CGFloat circularKappa = 0.5522847498307936;
// A continuous corner starts this many radii from the corner and bends more gently,
// meeting the edges without a jump in curvature; its control points sit at this
// fraction of that length from the corner, which keeps the curve's middle where a
// circular corner's middle is.
constexpr CGFloat continuousExtent = 1.528;
// The curve's middle lies (1 + 3 * 0.178) / 8 of the extent from each edge: 0.19175 * 1.528 is
// about 0.293 radii, as for a circle, where it is 1 - cos 45°.
constexpr CGFloat continuousControl = 0.178;

struct Corner {
  CGPoint corner;    // the rectangle's corner
  CGPoint alongIn;   // unit vector along the edge arriving at it, pointing away from the corner
  CGPoint alongOut;  // unit vector along the edge leaving it
  bool rounded;
};

// Rounds one corner: from the point on the arriving edge to the point on the leaving edge.
void addCorner(CGMutablePath& path, const Corner& corner, CGFloat radius, bool continuous, bool first) {
  auto at = [&](CGPoint along, CGFloat distance) {
    return CGPoint{corner.corner.x + along.x * distance, corner.corner.y + along.y * distance};
  };
  const CGFloat extent = corner.rounded ? radius : 0;
  // An unrounded corner has extent 0, so this is the corner point itself.
  const CGPoint start = at(corner.alongIn, extent);
  // After the first corner, this line is the straight edge from the previous corner's end.
  first ? path.moveToPoint(start) : path.addLineToPoint(start);
  if (!corner.rounded || !(radius > 0)) return;
  // Distances run from the corner, hence 1 - kappa: a circular radius of 10 puts the control
  // points about 4.48 away.
  const CGFloat control = continuous ? extent * continuousControl : extent * (1 - circularKappa);
  path.addCurveToPoint(at(corner.alongIn, control), at(corner.alongOut, control), at(corner.alongOut, extent));
}

}  // namespace

CGPath CALayerRenderer::shapePath(const CALayer& layer) {
  const CGRect r = CGRectStandardize(layer.bounds());
  const unsigned mask = layer.maskedCorners();
  const bool continuous = layer.cornerCurve() == kCACornerCurveContinuous;
  const CGFloat limit = std::min(r.size.width, r.size.height) / 2;
  CGFloat radius = std::clamp(layer.cornerRadius(), CGFloat{0}, limit);
  // A NaN radius passes through the clamp and is turned into square corners here.
  if (!std::isfinite(radius) || mask == 0) radius = 0;
  if (!(radius > 0)) return CGPathCreateWithRect(r);
  // From here on the radius is the length used along the edge, so it is capped again: in 100 by
  // 40, a radius of 16 gives 24.4, cut to 20. Two corners on one edge then never overlap.
  if (continuous) radius = std::min(radius * continuousExtent, limit);
  const CGFloat minX = CGRectGetMinX(r), maxX = CGRectGetMaxX(r), minY = CGRectGetMinY(r), maxY = CGRectGetMaxY(r);
  // Counter-clockwise in y-up space, each corner entered along one edge and left along the next.
  const Corner corners[] = {
      {{maxX, minY}, {-1, 0}, {0, 1}, (mask & kCALayerMaxXMinYCorner) != 0},
      {{maxX, maxY}, {0, -1}, {-1, 0}, (mask & kCALayerMaxXMaxYCorner) != 0},
      {{minX, maxY}, {1, 0}, {0, -1}, (mask & kCALayerMinXMaxYCorner) != 0},
      {{minX, minY}, {0, 1}, {1, 0}, (mask & kCALayerMinXMinYCorner) != 0},
  };
  CGMutablePath path;
  bool first = true;
  for (const auto& corner : corners) {
    addCorner(path, corner, radius, continuous, first);
    first = false;
  }
  // Draws the last edge, from the fourth corner back to the first.
  path.closeSubpath();
  return path;
}

CGRect CALayerRenderer::contentsRect(const CALayer& layer) {
  const CGRect bounds = CGRectStandardize(layer.bounds());
  const auto& image = layer.contents();
  const std::string& gravity = layer.contentsGravity();
  if (!image || gravity == kCAGravityResize) return bounds;
  // A scale of zero or less counts as 1, which also avoids dividing by zero.
  const CGFloat scale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
  CGSize size{image->width() / scale, image->height() / scale};
  if (gravity == kCAGravityResizeAspect || gravity == kCAGravityResizeAspectFill) {
    const CGFloat fitX = bounds.size.width / size.width, fitY = bounds.size.height / size.height;
    // A 100 by 50 image in 50 by 50 bounds has fits 0.5 and 1: aspect gives 50 by 25, aspect fill
    // 100 by 50, reaching past the bounds.
    const CGFloat factor = gravity == kCAGravityResizeAspect ? std::min(fitX, fitY) : std::max(fitX, fitY);
    size = {size.width * factor, size.height * factor};
  }
  const bool left = gravity == kCAGravityLeft || gravity == kCAGravityTopLeft || gravity == kCAGravityBottomLeft;
  const bool right = gravity == kCAGravityRight || gravity == kCAGravityTopRight || gravity == kCAGravityBottomRight;
  const bool top = gravity == kCAGravityTop || gravity == kCAGravityTopLeft || gravity == kCAGravityTopRight;
  const bool bottom = gravity == kCAGravityBottom || gravity == kCAGravityBottomLeft || gravity == kCAGravityBottomRight;
  // A gravity that names no side is centred, which covers both aspect gravities and any unknown
  // string.
  const CGFloat x = left    ? bounds.origin.x
                    : right ? CGRectGetMaxX(bounds) - size.width
                            : CGRectGetMidX(bounds) - size.width / 2;
  // Top is the visual top: the maximum y, or the minimum in flipped geometry.
  const bool atMaxY = layer.isGeometryFlipped() ? bottom : top;
  const bool atMinY = layer.isGeometryFlipped() ? top : bottom;
  const CGFloat y = atMinY   ? bounds.origin.y
                    : atMaxY ? CGRectGetMaxY(bounds) - size.height
                             : CGRectGetMidY(bounds) - size.height / 2;
  return {{x, y}, size};
}

CGAffineTransform CALayerRenderer::transformFromSuperlayer(const CALayer& layer) {
  CGRect frame = layer.frame();
  frame.origin.x += layer.presentationTranslationX();  // the layer as its animations present it
  const CGRect bounds = layer.bounds();
  if (!layer.isGeometryFlipped())
    return CGAffineTransformMakeTranslation(frame.origin.x - bounds.origin.x, frame.origin.y - bounds.origin.y);
  // Flips y about the bounds: with frame y 100, bounds y 0 and height 50, a layer y of 0 lands at
  // 150 and 50 lands at 100.
  return {1, 0, 0, -1, frame.origin.x - bounds.origin.x, frame.origin.y + bounds.origin.y + bounds.size.height};
}

void CALayerRenderer::enterLayer(const CALayer& layer, CGContext& context) {
  context.concatCTM(transformFromSuperlayer(layer));
}

void CALayerRenderer::beginOpacity(const CALayer& layer, CGContext& context) {
  if (layer.opacity() >= 1) return;
  // Set before the transparency layer begins, so the alpha applies once to the finished group and
  // overlapping sublayers don't show through each other.
  context.setAlpha(std::clamp<CGFloat>(layer.opacity(), 0, 1));
  context.beginTransparencyLayer();
}

void CALayerRenderer::endOpacity(const CALayer& layer, CGContext& context) {
  // The opacity must not change after beginOpacity, for instance in a delegate's drawing, or begin
  // and end no longer pair up.
  if (layer.opacity() < 1) context.endTransparencyLayer();
}

void CALayerRenderer::drawBackground(const CALayer& layer, CGContext& context) {
  const CGPath shape = shapePath(layer);
  if (layer.backgroundColor()) {
    context.setFillColor(*layer.backgroundColor());
    context.fillPath(shape);
  }
  if (const auto& image = layer.contents()) {
    context.saveGState();
    // The background is rounded by its own shape, but an image is cut only when the layer masks.
    if (layer.masksToBounds()) context.clipToPath(shape);
    context.drawImage(contentsRect(layer), image, CGRectMake(0, 0, image->width(), image->height()), true);
    context.restoreGState();
  }
}

void CALayerRenderer::clipToShape(const CALayer& layer, CGContext& context) { context.clipToPath(shapePath(layer)); }

void CALayerRenderer::drawBorder(const CALayer& layer, CGContext& context) {
  const CGFloat width = layer.borderWidth();
  if (!(width > 0) || !layer.borderColor()) return;
  // The border lies inside the bounds: the shape less the shape inset by the width.
  auto inner = CALayer::layer();
  // A throwaway layer lets shapePath make the inner outline by the same rules as the outer one.
  inner->setBounds(CGRectInset(CGRectStandardize(layer.bounds()), width, width));
  // Less the width, so both arcs share a centre: radius 12 with width 3 gives 9 inside.
  inner->setCornerRadius(std::max<CGFloat>(0, layer.cornerRadius() - width));
  inner->setMaskedCorners(layer.maskedCorners());
  inner->setCornerCurve(layer.cornerCurve());
  CGMutablePath ring(shapePath(layer));
  // A border wider than half the bounds leaves a null inner rectangle; the whole shape is then
  // filled.
  if (!CGRectIsNull(inner->bounds())) ring.addPath(shapePath(*inner));
  context.setFillColor(*layer.borderColor());
  context.fillPath(ring, true);
}

void CALayerRenderer::renderInOwnSpace(const CALayer& layer, CGContext& context) {
  if (layer.isHidden()) return;
  context.saveGState();
  beginOpacity(layer, context);
  drawBackground(layer, context);
  // A second saved state confines the masking clip to content and sublayers, so the border is
  // drawn without it.
  context.saveGState();
  if (layer.masksToBounds()) clipToShape(layer, context);
  layer.drawInContext(context);
  if (auto* delegate = layer.delegate()) delegate->drawLayerInContext(layer, context);
  // In array order, so later sublayers cover earlier ones.
  for (const auto& sublayer : layer.sublayers()) render(*sublayer, context);
  context.restoreGState();
  drawBorder(layer, context);
  endOpacity(layer, context);
  context.restoreGState();
}

void CALayerRenderer::render(const CALayer& layer, CGContext& context) {
  // Checked here too, so a hidden layer costs no state save or transform.
  if (layer.isHidden()) return;
  context.saveGState();
  enterLayer(layer, context);
  renderInOwnSpace(layer, context);
  context.restoreGState();
}

CGImageRef CALayerRenderer::renderImage(const CALayer& layer, CGFloat scale) {
  const CGRect bounds = CGRectStandardize(layer.bounds());
  const double width = std::ceil(bounds.size.width * scale), height = std::ceil(bounds.size.height * scale);
  // Written as a negation so that NaN is refused too, and tested before the casts, as converting
  // an out-of-range double to int is undefined.
  if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) return nullptr;
  auto bitmap = CGBitmapContext::create(static_cast<int>(width), static_cast<int>(height));
  if (!bitmap) return nullptr;
  // Scaled first, so the shifts below are in points, not pixels.
  bitmap->scaleCTM(scale, scale);
  if (layer.isGeometryFlipped()) {
    // The bitmap's y grows upwards, so a flipped root is turned over here: its smallest y goes to
    // the top edge.
    bitmap->concatCTM({1, 0, 0, -1, -bounds.origin.x, bounds.origin.y + bounds.size.height});
  } else {
    bitmap->translateCTM(-bounds.origin.x, -bounds.origin.y);
  }
  renderInOwnSpace(layer, *bitmap);
  return CGBitmapContext::imageByConsuming(std::move(bitmap));
}

}  // namespace platform
