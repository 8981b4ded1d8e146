/*
 * Keeps each thread's current drawing destination and a stack of saved ones, and carries AppKit's
 * drawing settings over to the underlying CGContext. The static save and restore have to be paired
 * on one thread, since both the current context and the stack are thread-local.
 * ScopedGraphicsContext swaps the current context without touching that stack or any graphics
 * state. The rectangle functions draw straight into the current context.
 */
#include "platform/appkit/NSGraphicsContext.h"

#include <vector>

#include "platform/appkit/NSBitmapImageRep.h"

namespace platform {
namespace {

// The drawing destinations of this thread: the current one and those saved under it.
thread_local NSGraphicsContext::Ref current;
// Entries may be null: a save without a current context still pushes one, which keeps each restore
// matched to its own save.
thread_local std::vector<NSGraphicsContext::Ref> saved;

}  // namespace

// Each named operation returns from the switch, so the last line serves only values outside the
// enumeration, such as 12, which the numbering skips. Those draw as source-over.
CGBlendMode blendModeOf(NSCompositingOperation operation) {
  switch (operation) {
    case NSCompositingOperation::Clear: return CGBlendMode::clear;
    case NSCompositingOperation::Copy: return CGBlendMode::copy;
    case NSCompositingOperation::SourceOver: return CGBlendMode::normal;
    case NSCompositingOperation::SourceIn: return CGBlendMode::sourceIn;
    case NSCompositingOperation::SourceOut: return CGBlendMode::sourceOut;
    case NSCompositingOperation::SourceAtop: return CGBlendMode::sourceAtop;
    case NSCompositingOperation::DestinationOver: return CGBlendMode::destinationOver;
    case NSCompositingOperation::DestinationIn: return CGBlendMode::destinationIn;
    case NSCompositingOperation::DestinationOut: return CGBlendMode::destinationOut;
    case NSCompositingOperation::DestinationAtop: return CGBlendMode::destinationAtop;
    case NSCompositingOperation::XOR: return CGBlendMode::XOR;
    case NSCompositingOperation::PlusDarker: return CGBlendMode::plusDarker;
    case NSCompositingOperation::PlusLighter: return CGBlendMode::plusLighter;
    case NSCompositingOperation::Multiply: return CGBlendMode::multiply;
    case NSCompositingOperation::Screen: return CGBlendMode::screen;
    case NSCompositingOperation::Overlay: return CGBlendMode::overlay;
    case NSCompositingOperation::Darken: return CGBlendMode::darken;
    case NSCompositingOperation::Lighten: return CGBlendMode::lighten;
    case NSCompositingOperation::ColorDodge: return CGBlendMode::colorDodge;
    case NSCompositingOperation::ColorBurn: return CGBlendMode::colorBurn;
    case NSCompositingOperation::SoftLight: return CGBlendMode::softLight;
    case NSCompositingOperation::HardLight: return CGBlendMode::hardLight;
    case NSCompositingOperation::Difference: return CGBlendMode::difference;
    case NSCompositingOperation::Exclusion: return CGBlendMode::exclusion;
    case NSCompositingOperation::Hue: return CGBlendMode::hue;
    case NSCompositingOperation::Saturation: return CGBlendMode::saturation;
    case NSCompositingOperation::Color: return CGBlendMode::color;
    case NSCompositingOperation::Luminosity: return CGBlendMode::luminosity;
  }
  return CGBlendMode::normal;
}

NSGraphicsContext::Ref NSGraphicsContext::graphicsContextWithCGContext(CGContextRef context, bool flipped) {
  if (!context) return nullptr;
  return std::make_shared<NSGraphicsContext>(std::move(context), flipped);
}

NSGraphicsContext::Ref NSGraphicsContext::graphicsContextWithBitmapImageRep(const std::shared_ptr<NSBitmapImageRep>& rep) {
  if (!rep) return nullptr;
  const auto& bitmap = rep->bitmapContext();
  if (!bitmap) return nullptr;
  // Each context starts at the representation's own scale, whatever an earlier one left.
  bitmap->concatCTM(CGAffineTransformInvert(bitmap->getCTM()));
  // The transform is the identity at this point, so the scale alone maps points to pixels: 200
  // pixels across a size of 100 points gives 2. Without a positive size the context stays at one
  // unit per pixel.
  const CGSize size = rep->size();
  if (size.width > 0 && size.height > 0) bitmap->scaleCTM(rep->pixelsWide() / size.width, rep->pixelsHigh() / size.height);
  return graphicsContextWithCGContext(bitmap, false);
}

NSGraphicsContext::Ref NSGraphicsContext::currentContext() { return current; }

void NSGraphicsContext::setCurrentContext(Ref context) { current = std::move(context); }

// The context stays current after the save, until the caller sets another one.
void NSGraphicsContext::saveGraphicsState() {
  if (current) current->cgContext().saveGState();
  saved.push_back(current);
}

void NSGraphicsContext::restoreGraphicsState() {
  if (saved.empty()) return;
  // The saved context becomes current first, because the state to restore belongs to it and not to
  // the context that was current when the call came.
  current = std::move(saved.back());
  saved.pop_back();
  if (current) current->cgContext().restoreGState();
}

void NSGraphicsContext::setCompositingOperation(NSCompositingOperation operation) {
  compositingOperation_ = operation;
  context_->setBlendMode(blendModeOf(operation));
}

void NSGraphicsContext::setImageInterpolation(NSImageInterpolation interpolation) {
  imageInterpolation_ = interpolation;
  // Mapped by name, since the numbers do not follow the quality: High is 3 and Medium is 4.
  switch (interpolation) {
    case NSImageInterpolation::None: return context_->setInterpolationQuality(CGInterpolationQuality::none);
    case NSImageInterpolation::Low: return context_->setInterpolationQuality(CGInterpolationQuality::low);
    case NSImageInterpolation::Medium: return context_->setInterpolationQuality(CGInterpolationQuality::medium);
    case NSImageInterpolation::High: return context_->setInterpolationQuality(CGInterpolationQuality::high);
    case NSImageInterpolation::Default: return context_->setInterpolationQuality(CGInterpolationQuality::defaultQuality);
  }
}

// The previous context is copied before the body replaces it. Scopes have to nest and end on the
// thread they began on, because the destructor puts its copy back whatever is current by then.
ScopedGraphicsContext::ScopedGraphicsContext(NSGraphicsContext::Ref context) : previous_(current) {
  current = std::move(context);
}

ScopedGraphicsContext::~ScopedGraphicsContext() { current = std::move(previous_); }

// Uses source-over even when the current context has another compositing operation set.
void NSRectFill(const CGRect& rect) { NSRectFillUsingOperation(rect, NSCompositingOperation::SourceOver); }

void NSRectFillUsingOperation(const CGRect& rect, NSCompositingOperation operation) {
  if (!current) return;
  CGContext& context = current->cgContext();
  // The blend mode changes inside a saved state, so the fill leaves the context's own operation as
  // it was.
  context.saveGState();
  context.setBlendMode(blendModeOf(operation));
  context.fillRect(rect);
  context.restoreGState();
}

void NSFrameRect(const CGRect& rect) { NSFrameRectWithWidth(rect, 1); }

void NSFrameRectWithWidth(const CGRect& rect, CGFloat width) {
  if (!current) return;
  const CGRect outer = CGRectStandardize(rect);
  CGMutablePath frame;
  frame.addRect(outer);
  // The inner rectangle is the hole in the frame: a 10 by 10 rectangle with width 1 leaves an 8 by
  // 8 hole. With width 6 the inset has no room and gives the null rectangle, so the whole outer
  // rectangle is filled.
  const CGRect inner = CGRectInset(outer, width, width);
  if (!CGRectIsNull(inner)) frame.addRect(inner);
  current->cgContext().fillPath(frame, true);
}

}  // namespace platform
