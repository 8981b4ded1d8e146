#pragma once
// CGContext: a drawing destination that records every operation it is given, in
// order, with the state it was drawn in resolved into plain values, so that tests
// can read what was drawn. A bitmap context (CGBitmapContext.h) also renders each
// operation at once into its pixels through cairo; a recording alone draws nothing
// until it is replayed into one.
//
// Coordinates are Core Graphics': a bitmap context's origin is its bottom-left
// corner and y grows upwards, one unit per pixel until the transform says otherwise.

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/coregraphics/CGAffineTransform.h"
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/CGGradient.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/coregraphics/TextLayout.h"

namespace platform {

enum class CGLineCap { butt, round, square };
enum class CGLineJoin { miter, round, bevel };
enum class CGPathDrawingMode { fill, eoFill, stroke, fillStroke, eoFillStroke };
enum class CGInterpolationQuality { defaultQuality, none, low, medium, high };

// In Core Graphics' order and numbering.
enum class CGBlendMode {
  normal, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn, softLight, hardLight,
  difference, exclusion, hue, saturation, color, luminosity,
  clear, copy, sourceIn, sourceOut, sourceAtop, destinationOver, destinationIn, destinationOut,
  destinationAtop, XOR, plusDarker, plusLighter,
};

// The graphics state that drawing operations read.
struct CGGState {
  CGAffineTransform ctm = CGAffineTransformIdentity;
  CGColor fillColor = CGColorBlack;
  CGColor strokeColor = CGColorBlack;
  CGFloat lineWidth = 1;
  CGLineCap lineCap = CGLineCap::butt;
  CGLineJoin lineJoin = CGLineJoin::miter;
  CGFloat miterLimit = 10;
  CGFloat lineDashPhase = 0;
  std::vector<CGFloat> lineDashLengths;  // empty: solid
  CGFloat alpha = 1;
  bool shouldAntialias = true;
  CGBlendMode blendMode = CGBlendMode::normal;
  CGInterpolationQuality interpolationQuality = CGInterpolationQuality::defaultQuality;
  // In device space; CGRectNull: nothing clipped (the whole context).
  CGRect clipBoundingBox = CGRectNull;
};

// The recorded operations. A path or rectangle is kept in user space together with the
// transform it was drawn under; colours and line settings are the state's at the time.
namespace cgop {
struct SaveGState {};
struct RestoreGState {};
struct SetCTM { CGAffineTransform ctm; };  // the whole new transform
struct ClipToPath { CGPath path; bool evenOdd; };
struct SetFillColor { CGColor color; };
struct SetStrokeColor { CGColor color; };
struct SetLineWidth { CGFloat width; };
struct SetLineCap { CGLineCap cap; };
struct SetLineJoin { CGLineJoin join; };
struct SetMiterLimit { CGFloat limit; };
struct SetLineDash { CGFloat phase; std::vector<CGFloat> lengths; };
struct SetAlpha { CGFloat alpha; };
struct SetShouldAntialias { bool antialias; };
struct SetBlendMode { CGBlendMode mode; };
struct SetInterpolationQuality { CGInterpolationQuality quality; };
struct DrawPath { CGPath path; CGPathDrawingMode mode; };
struct ClearRect { CGRect rect; };
struct DrawLinearGradient { CGGradient gradient; CGPoint start; CGPoint end; unsigned options; };
struct DrawRadialGradient {
  CGGradient gradient; CGPoint startCenter; CGFloat startRadius; CGPoint endCenter; CGFloat endRadius; unsigned options;
};
// `sourceRect` in the image's pixels, y from the top. With `upright` the image's top row
// is drawn at the visual top of `rect` whatever the transform's direction; without it at
// the rectangle's maximum y, as Core Graphics does.
struct DrawImage { CGRect rect; CGImageRef image; CGRect sourceRect; bool upright; };
// The first line at the visual top of `rect`, glyphs upright whatever the transform's
// direction (as text drawn by AppKit in flipped and unflipped views alike).
struct DrawText { std::string text; CGTextStyle style; CGColor color; CGRect rect; CGTextOptions options; };
struct BeginTransparencyLayer {};
struct EndTransparencyLayer {};
}  // namespace cgop

using CGContextOperation =
    std::variant<cgop::SaveGState, cgop::RestoreGState, cgop::SetCTM, cgop::ClipToPath, cgop::SetFillColor,
                 cgop::SetStrokeColor, cgop::SetLineWidth, cgop::SetLineCap, cgop::SetLineJoin, cgop::SetMiterLimit,
                 cgop::SetLineDash, cgop::SetAlpha, cgop::SetShouldAntialias, cgop::SetBlendMode,
                 cgop::SetInterpolationQuality, cgop::DrawPath, cgop::ClearRect, cgop::DrawLinearGradient,
                 cgop::DrawRadialGradient, cgop::DrawImage, cgop::DrawText, cgop::BeginTransparencyLayer,
                 cgop::EndTransparencyLayer>;

class CGContext {
 public:
  using Ref = std::shared_ptr<CGContext>;

  // A context that only records. `size` is what it stands for (for the clip box).
  static Ref recording(CGSize size = CGSizeZero);
  virtual ~CGContext() = default;

  const std::vector<CGContextOperation>& operations() const { return operations_; }
  // Drops the recording (not the state): for long-lived bitmap contexts.
  void clearOperations() { operations_.clear(); }
  // Gives every operation of `operations` to this context, in order.
  void replay(const std::vector<CGContextOperation>& operations);

  const CGGState& gstate() const { return state_; }
  void saveGState();
  // An unmatched restore is ignored.
  void restoreGState();

  CGAffineTransform getCTM() const { return state_.ctm; }
  void translateCTM(CGFloat tx, CGFloat ty);
  void scaleCTM(CGFloat sx, CGFloat sy);
  void rotateCTM(CGFloat angle);
  void concatCTM(const CGAffineTransform& transform);

  void clipToRect(const CGRect& rect);
  void clipToPath(const CGPath& path, bool evenOdd = false);
  // The clip's bounds in user space; the whole context when nothing is clipped.
  CGRect getClipBoundingBox() const;

  void setFillColor(const CGColor& color);
  void setStrokeColor(const CGColor& color);
  void setLineWidth(CGFloat width);
  void setLineCap(CGLineCap cap);
  void setLineJoin(CGLineJoin join);
  void setMiterLimit(CGFloat limit);
  void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
  void setAlpha(CGFloat alpha);
  void setShouldAntialias(bool antialias);
  void setBlendMode(CGBlendMode mode);
  void setInterpolationQuality(CGInterpolationQuality quality);

  void drawPath(const CGPath& path, CGPathDrawingMode mode);
  void fillPath(const CGPath& path, bool evenOdd = false);
  void strokePath(const CGPath& path);
  void fillRect(const CGRect& rect);
  void strokeRect(const CGRect& rect);
  void fillEllipseInRect(const CGRect& rect);
  void strokeEllipseInRect(const CGRect& rect);
  void strokeLineSegment(const CGPoint& from, const CGPoint& to);
  // Makes the rectangle clear, whatever the blend mode.
  void clearRect(const CGRect& rect);

  void drawLinearGradient(const CGGradient& gradient, const CGPoint& start, const CGPoint& end, unsigned options);
  void drawRadialGradient(const CGGradient& gradient, const CGPoint& startCenter, CGFloat startRadius,
                          const CGPoint& endCenter, CGFloat endRadius, unsigned options);

  // The whole image into `rect`, Core Graphics' way (see cgop::DrawImage).
  void drawImage(const CGRect& rect, const CGImageRef& image);
  void drawImage(const CGRect& rect, const CGImageRef& image, const CGRect& sourceRect, bool upright);
  void drawText(const std::string& text, const CGTextStyle& style, const CGColor& color, const CGRect& rect,
                const CGTextOptions& options = {});

  // Drawing up to the end is composited as one group, with the alpha and blend mode
  // of the moment of beginning.
  void beginTransparencyLayer();
  void endTransparencyLayer();

 protected:
  explicit CGContext(CGSize size) : size_(size) {}
  // A bitmap context renders here; a recording does nothing.
  virtual void render(const CGContextOperation&) {}

 private:
  struct SavedState {
    CGGState state;
    bool transparencyLayer;
  };
  void perform(CGContextOperation operation);
  void track(const CGContextOperation& operation);
  // Whether a restore (or the end of a transparency layer) has its save to go back to.
  bool canRestore(bool transparencyLayer) const;

  CGSize size_;
  std::vector<CGContextOperation> operations_;
  CGGState state_;
  std::vector<SavedState> savedStates_;
};

using CGContextRef = CGContext::Ref;

}  // namespace platform
