/*
 * Paints windows and view trees into a bitmap context by walking them recursively, parents before
 * children. A window goes down as background, bar, root view tree, title and buttons, then its
 * child windows; drawView does the same for a view, its layer and its subviews. All of them share
 * one context, so each step must undo the transform, clip and transparency layer it set. During
 * static initialization the window renderer is also registered for screen images.
 */
#include "platform/appkit/Snapshot.h"

#include <cmath>

#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/WindowServerWindows.h"
#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/quartzcore/CALayerRenderer.h"

namespace platform {

namespace {

// Screen images show this process's windows as Snapshot draws them.
[[maybe_unused]] const bool windowsDrawnForScreenImages =
    (setOwnWindowRenderer([](const NSWindow& window) { return Snapshot::image(window); }), true);

constexpr CGFloat standardButtonDiameter = 12;

// A size of 100 x 50 at scale 2 gives 200 x 100 pixels, while callers go on drawing in points. The
// result can be null, which both image functions test before drawing.
std::shared_ptr<CGBitmapContext> canvas(CGSize size, CGFloat scale) {
  auto context = CGBitmapContext::covering(size.width * scale, size.height * scale);
  if (context) context->scaleCTM(scale, scale);
  return context;
}

// The view's draw takes its target and colours from the current graphics context and appearance,
// so both scopes must last until it returns. The cast is needed because snapshots take const views
// while draw is not const.
void drawOwnContent(const NSView& view, const CGContextRef& context) {
  ScopedGraphicsContext current(NSGraphicsContext::graphicsContextWithCGContext(context, view.isFlipped()));
  ScopedDrawingAppearance appearance(view.effectiveAppearance());
  const_cast<NSView&>(view).draw(view.bounds());
}

void drawTitleBar(const NSWindow& window, CGContext& context) {
  CGRect frame = window.frame();
  bool dark = window.effectiveAppearance().isDark();
  bool hasBar = (window.styleMask() & NSWindowStyleMaskTitled) &&
                !(window.styleMask() & NSWindowStyleMaskFullSizeContentView) && !window.titlebarAppearsTransparent();
  if (!hasBar) return;
  CGRect bar = CGRectMake(0, frame.size.height - NSWindowTitleBarHeight, frame.size.width, NSWindowTitleBarHeight);
  context.setFillColor(dark ? CGColorCreateGenericGray(0.22, 1) : CGColorCreateGenericGray(0.92, 1));
  context.fillRect(bar);
}

// Over the content: a transparent title bar still shows its title above what fills the window.
void drawTitle(const NSWindow& window, CGContext& context) {
  if (!(window.styleMask() & NSWindowStyleMaskTitled)) return;
  if (window.titleVisibility() == NSWindowTitleVisibility::Hidden || window.title().empty()) return;
  CGRect frame = window.frame();
  bool dark = window.effectiveAppearance().isDark();
  CGRect bar = CGRectMake(0, frame.size.height - NSWindowTitleBarHeight, frame.size.width, NSWindowTitleBarHeight);
  CGTextStyle style;
  style.weight = 0.23;  // semibold, as title bars show it
  CGSize text = TextLayout::size(window.title(), style, 0, false);
  // Centres the text's height in the bar: with a bar 28 high and text 16 high, (28 + 16) / 2 - 16
  // puts the text 6 above the bar's bottom and leaves 6 over it.
  CGRect place = CGRectMake(0, bar.origin.y + (bar.size.height + text.height) / 2 - text.height, frame.size.width, text.height);
  CGTextOptions options;
  options.alignment = CGTextAlignment::center;
  context.drawText(window.title(), style, dark ? CGColorWhite : CGColorBlack, place, options);
}

void drawStandardButtons(const NSWindow& window, CGContext& context) {
  // A window that is not key shows its buttons without colour, as the platform does (a window that
  // never becomes key, such as a toast, keeps them so).
  const CGColor inactive = CGColorCreateSRGB(0.5, 0.5, 0.5, 0.35);
  const bool key = window.isKeyWindow();
  const CGColor colors[] = {key ? CGColorCreateSRGB(1, 0.37, 0.34, 1) : inactive,
                            key ? CGColorCreateSRGB(1, 0.74, 0.18, 1) : inactive,
                            key ? CGColorCreateSRGB(0.16, 0.78, 0.25, 1) : inactive};
  // Same order as the colours above, since one index reads both arrays.
  const NSWindowButton buttons[] = {NSWindowButton::Close, NSWindowButton::Miniaturize, NSWindowButton::Zoom};
  for (int index = 0; index < 3; ++index) {
    auto button = window.standardWindowButton(buttons[index]);
    if (!button || button->isHidden()) continue;
    CGRect frame = button->frame();
    context.setFillColor(colors[index]);
    // The circle keeps its diameter whatever the button's size: a frame 20 wide at x 10 has its
    // middle at 20, so the circle starts at 14.
    context.fillEllipseInRect(CGRectMake(CGRectGetMidX(frame) - standardButtonDiameter / 2,
                                         CGRectGetMidY(frame) - standardButtonDiameter / 2, standardButtonDiameter,
                                         standardButtonDiameter));
  }
}

// The offset is the window's place relative to the window being imaged, whose own offset is zero.
void drawWindow(const NSWindow& window, const CGContextRef& context, CGPoint offset) {
  // A hidden child window is left out together with its own children, but a window without a
  // parent is drawn even when it isn't visible, so one never shown can still be imaged.
  if (!window.isVisible() && window.parentWindow()) return;
  context->saveGState();
  context->translateCTM(offset.x, offset.y);
  bool group = window.alphaValue() < 1;
  if (group) {
    context->setAlpha(window.alphaValue());
    context->beginTransparencyLayer();
  }
  {
    // This appearance covers only the background and the bar; each view sets its own in
    // drawOwnContent.
    ScopedDrawingAppearance appearance(window.effectiveAppearance());
    context->setFillColor(window.backgroundColor()->cgColor());
    context->fillRect(CGRectMake(0, 0, window.frame().size.width, window.frame().size.height));
    drawTitleBar(window, *context);
  }
  Snapshot::drawView(*window.rootView(), context, false);
  drawTitle(window, *context);
  drawStandardButtons(window, *context);
  if (group) context->endTransparencyLayer();
  context->restoreGState();
  // The children come after the group and the saved state have ended, so the parent's alpha
  // doesn't fade them and their offsets count from the imaged window. With windows at x 100, 150
  // and 170, each the child of the one before, the offsets are 0, 50 and 70.
  for (const auto& child : window.childWindows())
    drawWindow(*child, context,
               {offset.x + child->frame().origin.x - window.frame().origin.x,
                offset.y + child->frame().origin.y - window.frame().origin.y});
}

}  // namespace

void Snapshot::drawView(const NSView& view, const CGContextRef& context, bool superviewIsFlipped) {
  if (view.isHidden()) return;
  CGRect frame = view.frame();
  CGRect bounds = view.bounds();
  context->saveGState();
  context->translateCTM(frame.origin.x, frame.origin.y);
  // Mirrors only where the direction changes between superview and view; a flipped view in a
  // flipped one already has its y axis running down. For a flipped view 40 high at y 10 in an
  // unflipped superview, its y 0 lands at 50 and its y 40 at 10.
  if (view.isFlipped() != superviewIsFlipped) {
    context->translateCTM(0, frame.size.height);
    context->scaleCTM(1, -1);
  }
  // Puts the bounds' origin at the frame's corner, which is what makes scrolled content move.
  context->translateCTM(-bounds.origin.x, -bounds.origin.y);
  bool group = view.alphaValue() < 1;
  if (group) {
    context->setAlpha(view.alphaValue());
    context->beginTransparencyLayer();
  }
  auto layer = view.wantsLayer() ? view.layer() : nullptr;
  if (layer) {
    // Writes to the view's layer even though the view is const. It has to precede the layer's
    // drawing, so that background, clip and border fit the current bounds.
    layer->setBounds(bounds);
    CALayerRenderer::beginOpacity(*layer, *context);
    CALayerRenderer::drawBackground(*layer, *context);
  }
  // A second saved state holds just the clip, which applies to the view's drawing, sublayers and
  // subviews.
  context->saveGState();
  if (layer && (layer->masksToBounds() || view.clipsToBounds()))
    CALayerRenderer::clipToShape(*layer, *context);
  else if (view.clipsToBounds())
    context->clipToRect(bounds);
  drawOwnContent(view, context);
  if (layer)
    for (const auto& sublayer : layer->sublayers()) CALayerRenderer::render(*sublayer, *context);
  for (const auto& subview : view.subviews()) drawView(*subview, context, view.isFlipped());
  // Lifts the clip before the border is drawn, so the border isn't cut by it.
  context->restoreGState();
  if (layer) {
    CALayerRenderer::drawBorder(*layer, *context);
    CALayerRenderer::endOpacity(*layer, *context);
  }
  if (group) context->endTransparencyLayer();
  context->restoreGState();
}

CGImageRef Snapshot::image(const NSView& view, CGFloat scale) {
  auto context = canvas(view.frame().size, scale);
  if (!context) return nullptr;
  // Cancels the frame origin that drawView adds, so a view at (30, 20) starts at the image's
  // corner. The superview counts as unflipped, as the bitmap's own space is.
  context->translateCTM(-view.frame().origin.x, -view.frame().origin.y);
  drawView(view, context, false);
  return context->makeImage();
}

CGImageRef Snapshot::image(const NSWindow& window, CGFloat scale) {
  auto context = canvas(window.frame().size, scale);
  if (!context) return nullptr;
  drawWindow(window, context, {0, 0});
  return context->makeImage();
}

bool Snapshot::writePNG(const NSView& view, const std::string& hostPath, CGFloat scale) {
  auto picture = image(view, scale);
  return picture && picture->writePNG(hostPath);
}

bool Snapshot::writePNG(const NSWindow& window, const std::string& hostPath, CGFloat scale) {
  auto picture = image(window, scale);
  return picture && picture->writePNG(hostPath);
}

}  // namespace platform
