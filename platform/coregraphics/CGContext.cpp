/*
 * Each drawing or state call is turned into an operation value and passed to perform, the one way
 * into the context. There the tracked state is updated, the virtual render gets the operation, and
 * the operation joins the recording. Replay feeds a stored list through the same steps, so a
 * replayed context tracks and records as if it had been called directly. Saves and transparency
 * layers share one stack, and whatever pops it must ask canRestore first, because track pops
 * without looking.
 */
#include "platform/coregraphics/CGContext.h"

#include <cmath>
#include <type_traits>

namespace platform {

// Plain new, because std::make_shared could not reach the protected constructor.
CGContext::Ref CGContext::recording(CGSize size) { return Ref(new CGContext(size)); }

// The state is updated before rendering, so render reads the values that include this operation.
// For EndTransparencyLayer that means the state from before the layer began, with the alpha and
// blend mode the group is composited with. The append comes last because it moves the operation
// away.
void CGContext::perform(CGContextOperation operation) {
  track(operation);
  render(operation);
  operations_.push_back(std::move(operation));
}

// Keeps the state that getters and later operations read.
void CGContext::track(const CGContextOperation& operation) {
  // The operation's type picks its branch at compile time. Types without a branch, such as
  // DrawPath and ClearRect, leave the state alone; a new operation that changes state needs a
  // branch here, or the getters and later operations would miss it.
  std::visit(
      [this](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        if constexpr (std::is_same_v<Op, cgop::SaveGState> || std::is_same_v<Op, cgop::BeginTransparencyLayer>) {
          savedStates_.push_back({state_, std::is_same_v<Op, cgop::BeginTransparencyLayer>});
          // Inside a layer drawing starts at full alpha and normal blending, since the group gets
          // the outer values as a whole. With an outer alpha of 0.5, keeping it inside as well
          // would leave an opaque shape at 0.25.
          if constexpr (std::is_same_v<Op, cgop::BeginTransparencyLayer>) {
            state_.alpha = 1;
            state_.blendMode = CGBlendMode::normal;
          }
        } else if constexpr (std::is_same_v<Op, cgop::RestoreGState> ||
                             std::is_same_v<Op, cgop::EndTransparencyLayer>) {
          // The whole state comes back, transform and clip included. back() on an empty stack is
          // undefined, so the matching save must exist by now.
          state_ = savedStates_.back().state;
          savedStates_.pop_back();
        } else if constexpr (std::is_same_v<Op, cgop::SetCTM>) {
          state_.ctm = op.ctm;
        } else if constexpr (std::is_same_v<Op, cgop::ClipToPath>) {
          // The box is stored in device space, so later transform changes do not move it. Under a
          // scale of 2, a clip to (10, 10, 20, 20) is kept as (20, 20, 40, 40). It bounds the
          // path, so for a curved or rotated one it is larger than the real clip.
          CGRect box = CGRectApplyAffineTransform(op.path.boundingBox(), state_.ctm);
          state_.clipBoundingBox = CGRectIsNull(state_.clipBoundingBox) ? box : CGRectIntersection(state_.clipBoundingBox, box);
          // A null box stands for no clip at all, so clips that do not meet must not leave one.
          // Clipping to (0, 0, 10, 10) and then to (20, 0, 10, 10) gives a zero rectangle, not the
          // whole context.
          if (CGRectIsNull(state_.clipBoundingBox)) state_.clipBoundingBox = CGRectZero;
        } else if constexpr (std::is_same_v<Op, cgop::SetFillColor>) {
          state_.fillColor = op.color;
        } else if constexpr (std::is_same_v<Op, cgop::SetStrokeColor>) {
          state_.strokeColor = op.color;
        } else if constexpr (std::is_same_v<Op, cgop::SetLineWidth>) {
          state_.lineWidth = op.width;
        } else if constexpr (std::is_same_v<Op, cgop::SetLineCap>) {
          state_.lineCap = op.cap;
        } else if constexpr (std::is_same_v<Op, cgop::SetLineJoin>) {
          state_.lineJoin = op.join;
        } else if constexpr (std::is_same_v<Op, cgop::SetMiterLimit>) {
          state_.miterLimit = op.limit;
        } else if constexpr (std::is_same_v<Op, cgop::SetLineDash>) {
          state_.lineDashPhase = op.phase;
          state_.lineDashLengths = op.lengths;
        } else if constexpr (std::is_same_v<Op, cgop::SetAlpha>) {
          state_.alpha = op.alpha;
        } else if constexpr (std::is_same_v<Op, cgop::SetShouldAntialias>) {
          state_.shouldAntialias = op.antialias;
        } else if constexpr (std::is_same_v<Op, cgop::SetBlendMode>) {
          state_.blendMode = op.mode;
        } else if constexpr (std::is_same_v<Op, cgop::SetInterpolationQuality>) {
          state_.interpolationQuality = op.quality;
        }
      },
      operation);
}

// Only the innermost entry counts, and its kind must match. After a save and then a layer, a
// restore is refused until the layer has ended.
bool CGContext::canRestore(bool transparencyLayer) const {
  return !savedStates_.empty() && savedStates_.back().transparencyLayer == transparencyLayer;
}

// Unmatched restores and layer ends are skipped, as when clearOperations dropped the save before
// them. SetCTM holds a whole transform, so it replaces this context's own: a target scaled by 2
// loses that scale at the recording's first transform change. The list must not be this context's
// own operations(), which grows during the loop.
void CGContext::replay(const std::vector<CGContextOperation>& operations) {
  for (const auto& operation : operations) {
    if (std::holds_alternative<cgop::RestoreGState>(operation) && !canRestore(false)) continue;
    if (std::holds_alternative<cgop::EndTransparencyLayer>(operation) && !canRestore(true)) continue;
    perform(operation);
  }
}

void CGContext::saveGState() { perform(cgop::SaveGState{}); }

void CGContext::restoreGState() {
  if (canRestore(false)) perform(cgop::RestoreGState{});
}

// The new step applies in current user space, ahead of the existing transform: after scaleCTM(2,
// 2), translateCTM(10, 0) moves the origin by 20 device units.
void CGContext::translateCTM(CGFloat tx, CGFloat ty) { perform(cgop::SetCTM{CGAffineTransformTranslate(state_.ctm, tx, ty)}); }
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) { perform(cgop::SetCTM{CGAffineTransformScale(state_.ctm, sx, sy)}); }
void CGContext::rotateCTM(CGFloat angle) { perform(cgop::SetCTM{CGAffineTransformRotate(state_.ctm, angle)}); }
void CGContext::concatCTM(const CGAffineTransform& transform) {
  // The order matters: points go through the new transform first and then the current one.
  // Swapped, the new transform would act in device space.
  perform(cgop::SetCTM{CGAffineTransformConcat(transform, state_.ctm)});
}

void CGContext::clipToRect(const CGRect& rect) { clipToPath(CGPathCreateWithRect(rect)); }
void CGContext::clipToPath(const CGPath& path, bool evenOdd) { perform(cgop::ClipToPath{path, evenOdd}); }

// The device box goes back through the inverse transform, so the answer depends on the transform
// at the time of asking. An unclipped 100 by 100 context under a scale of 2 reports 50 by 50.
CGRect CGContext::getClipBoundingBox() const {
  CGRect device = CGRectIsNull(state_.clipBoundingBox) ? CGRectMake(0, 0, size_.width, size_.height) : state_.clipBoundingBox;
  return CGRectApplyAffineTransform(device, CGAffineTransformInvert(state_.ctm));
}

void CGContext::setFillColor(const CGColor& color) { perform(cgop::SetFillColor{color}); }
void CGContext::setStrokeColor(const CGColor& color) { perform(cgop::SetStrokeColor{color}); }
void CGContext::setLineWidth(CGFloat width) { perform(cgop::SetLineWidth{width}); }
void CGContext::setLineCap(CGLineCap cap) { perform(cgop::SetLineCap{cap}); }
void CGContext::setLineJoin(CGLineJoin join) { perform(cgop::SetLineJoin{join}); }
void CGContext::setMiterLimit(CGFloat limit) { perform(cgop::SetMiterLimit{limit}); }
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
  perform(cgop::SetLineDash{phase, lengths});
}
void CGContext::setAlpha(CGFloat alpha) { perform(cgop::SetAlpha{alpha}); }
void CGContext::setShouldAntialias(bool antialias) { perform(cgop::SetShouldAntialias{antialias}); }
void CGContext::setBlendMode(CGBlendMode mode) { perform(cgop::SetBlendMode{mode}); }
void CGContext::setInterpolationQuality(CGInterpolationQuality quality) {
  perform(cgop::SetInterpolationQuality{quality});
}

// The operation carries no colours or line settings; these come from the state set by earlier
// operations, so the order of the recording matters.
void CGContext::drawPath(const CGPath& path, CGPathDrawingMode mode) { perform(cgop::DrawPath{path, mode}); }
void CGContext::fillPath(const CGPath& path, bool evenOdd) {
  drawPath(path, evenOdd ? CGPathDrawingMode::eoFill : CGPathDrawingMode::fill);
}
void CGContext::strokePath(const CGPath& path) { drawPath(path, CGPathDrawingMode::stroke); }
void CGContext::fillRect(const CGRect& rect) { fillPath(CGPathCreateWithRect(rect)); }
void CGContext::strokeRect(const CGRect& rect) { strokePath(CGPathCreateWithRect(rect)); }
void CGContext::fillEllipseInRect(const CGRect& rect) { fillPath(CGPathCreateWithEllipseInRect(rect)); }
void CGContext::strokeEllipseInRect(const CGRect& rect) { strokePath(CGPathCreateWithEllipseInRect(rect)); }
void CGContext::strokeLineSegment(const CGPoint& from, const CGPoint& to) {
  CGMutablePath path;
  path.addLines({from, to});
  strokePath(path);
}
void CGContext::clearRect(const CGRect& rect) { perform(cgop::ClearRect{rect}); }

void CGContext::drawLinearGradient(const CGGradient& gradient, const CGPoint& start, const CGPoint& end,
                                   unsigned options) {
  perform(cgop::DrawLinearGradient{gradient, start, end, options});
}

void CGContext::drawRadialGradient(const CGGradient& gradient, const CGPoint& startCenter, CGFloat startRadius,
                                   const CGPoint& endCenter, CGFloat endRadius, unsigned options) {
  perform(cgop::DrawRadialGradient{gradient, startCenter, startRadius, endCenter, endRadius, options});
}

void CGContext::drawImage(const CGRect& rect, const CGImageRef& image) {
  // The image is tested here as well as in the overload, because its size is read first to make
  // the source rectangle.
  if (image) drawImage(rect, image, CGRectMake(0, 0, image->width(), image->height()), false);
}

void CGContext::drawImage(const CGRect& rect, const CGImageRef& image, const CGRect& sourceRect, bool upright) {
  if (image) perform(cgop::DrawImage{rect, image, sourceRect, upright});
}

void CGContext::drawText(const std::string& text, const CGTextStyle& style, const CGColor& color, const CGRect& rect,
                         const CGTextOptions& options) {
  // Empty text leaves no operation in the recording.
  if (!text.empty()) perform(cgop::DrawText{text, style, color, rect, options});
}

void CGContext::beginTransparencyLayer() { perform(cgop::BeginTransparencyLayer{}); }

// Ignored without an open layer, and also while a save made inside the layer is still open: that
// save has to be restored first.
void CGContext::endTransparencyLayer() {
  if (canRestore(true)) perform(cgop::EndTransparencyLayer{});
}

}  // namespace platform
