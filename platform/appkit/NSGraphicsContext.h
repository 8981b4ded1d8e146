#pragma once
// NSGraphicsContext: AppKit's drawing destination over a CGContext, and the current
// one that NSColor's set, NSBezierPath, NSGradient, NSImage's drawing and NSRectFill
// draw into. Without a current context those draw nothing. Each thread has its own
// current context (an image may be drawn on a background queue).

#include <memory>

#include "platform/coregraphics/CGContext.h"

namespace platform {

class NSBitmapImageRep;

// AppKit's numbering.
enum class NSCompositingOperation {
  Clear = 0, Copy = 1, SourceOver = 2, SourceIn = 3, SourceOut = 4, SourceAtop = 5, DestinationOver = 6,
  DestinationIn = 7, DestinationOut = 8, DestinationAtop = 9, XOR = 10, PlusDarker = 11, PlusLighter = 13,
  Multiply = 14, Screen = 15, Overlay = 16, Darken = 17, Lighten = 18, ColorDodge = 19, ColorBurn = 20,
  SoftLight = 21, HardLight = 22, Difference = 23, Exclusion = 24, Hue = 25, Saturation = 26, Color = 27,
  Luminosity = 28,
};
CGBlendMode blendModeOf(NSCompositingOperation operation);

enum class NSImageInterpolation { Default = 0, None = 1, Low = 2, Medium = 4, High = 3 };

class NSGraphicsContext {
 public:
  using Ref = std::shared_ptr<NSGraphicsContext>;

  // `flipped`: the drawing code expects y to grow downwards (a flipped view's); the
  // context's transform is the caller's to set accordingly.
  static Ref graphicsContextWithCGContext(CGContextRef context, bool flipped);
  // Draws into the representation's pixels, one unit per point of its size.
  static Ref graphicsContextWithBitmapImageRep(const std::shared_ptr<NSBitmapImageRep>& rep);

  // None when nothing is being drawn.
  static Ref currentContext();
  static void setCurrentContext(Ref context);
  // Saves the current context and its graphics state; restoring makes it current again
  // and puts its state back. An unmatched restore is ignored.
  static void saveGraphicsState();
  static void restoreGraphicsState();

  CGContext& cgContext() const { return *context_; }
  const CGContextRef& cgContextRef() const { return context_; }
  bool isFlipped() const { return flipped_; }

  NSCompositingOperation compositingOperation() const { return compositingOperation_; }
  void setCompositingOperation(NSCompositingOperation operation);
  bool shouldAntialias() const { return context_->gstate().shouldAntialias; }
  void setShouldAntialias(bool antialias) { context_->setShouldAntialias(antialias); }
  NSImageInterpolation imageInterpolation() const { return imageInterpolation_; }
  void setImageInterpolation(NSImageInterpolation interpolation);
  void flushGraphics() {}

  NSGraphicsContext(CGContextRef context, bool flipped) : context_(std::move(context)), flipped_(flipped) {}

 private:
  CGContextRef context_;
  bool flipped_;
  NSCompositingOperation compositingOperation_ = NSCompositingOperation::SourceOver;
  NSImageInterpolation imageInterpolation_ = NSImageInterpolation::Default;
};

// Makes `context` current for the scope and puts the previous one back.
class ScopedGraphicsContext {
 public:
  explicit ScopedGraphicsContext(NSGraphicsContext::Ref context);
  ~ScopedGraphicsContext();
  ScopedGraphicsContext(const ScopedGraphicsContext&) = delete;
  ScopedGraphicsContext& operator=(const ScopedGraphicsContext&) = delete;

 private:
  NSGraphicsContext::Ref previous_;
};

// Fill the rectangle with the current fill colour (NSColor's set or setFill),
// in the source-over operation or the given one.
void NSRectFill(const CGRect& rect);
void NSRectFillUsingOperation(const CGRect& rect, NSCompositingOperation operation);
// A one-point frame inside the rectangle, in the current fill colour.
void NSFrameRect(const CGRect& rect);
void NSFrameRectWithWidth(const CGRect& rect, CGFloat width);

}  // namespace platform
