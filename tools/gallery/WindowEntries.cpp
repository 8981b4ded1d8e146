// A window that shows only its content, over a checkerboard that shows through it.
#include "Sources/NSWindow/WindowHelpers.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSStringDrawing.h"
#include "platform/quartzcore/CALayer.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

class Checkerboard : public platform::NSView {
 public:
  using NSView::NSView;
  void draw(platform::CGRect) override {
    constexpr platform::CGFloat square = 16;
    // Squares are drawn while their origin lies inside the bounds, so a partial one still covers
    // the edge: a width of 360 takes 23 columns, the last from 352 to 368. The dirty rectangle is
    // ignored and the whole view is painted.
    for (int row = 0; row * square < bounds().size.height; ++row)
      for (int column = 0; column * square < bounds().size.width; ++column) {
        // An even sum of row and column gives the light grey, an odd one the darker, so neighbours
        // in both directions differ.
        platform::NSColor::colorWithWhite((row + column) % 2 ? 0.55 : 0.85, 1)->setFill();
        platform::NSRectFill(platform::CGRectMake(column * square, row * square, square, square));
      }
  }
};

class Caption : public platform::NSView {
 public:
  using NSView::NSView;
  void draw(platform::CGRect) override {
    platform::CGTextOptions centred;
    centred.alignment = platform::CGTextAlignment::center;
    // In the card of height 100 the text box runs from y 58 to 78, in the upper half.
    platform::drawText("Only the content shows", platform::CGRectMake(0, bounds().size.height / 2 + 8, bounds().size.width, 20),
                       *platform::NSFont::systemFontOfSize(14), *platform::NSColor::whiteColor(), centred);
  }
};

// Puts the given window over a checkerboard window and returns the latter, which has the former as
// its child.
Subject overCheckerboard(const platform::NSWindow::Ref& window) {
  auto desk = platform::NSWindow::make(platform::CGRectMake(100, 100, 360, 240), platform::NSWindowStyleMaskBorderless);
  desk->setContentView(std::make_shared<Checkerboard>());
  desk->orderFront(nullptr);
  auto card = std::make_shared<Caption>(platform::CGRectMake(20, 20, 240, 100));
  // The view has to be layer-backed before its layer is used on the next lines.
  card->setWantsLayer(true);
  // The alpha of 0.85 lets the squares show faintly through the card as well as around it.
  card->layer()->setBackgroundColor(platform::CGColorCreateSRGB(0.1, 0.45, 0.9, 0.85));
  card->layer()->setCornerRadius(14);
  // The title is set for every style, so that a title bar, where there is one, has text to show.
  window->setTitle("Title");
  window->contentView()->addSubview(card);
  desk->addChildWindow(window, platform::NSWindowAbove);
  return desk;
}

// Lies 40 points inside the checkerboard window's frame on all four sides, so squares surround it.
constexpr platform::CGRect contentRect = platform::CGRectMake(140, 140, 280, 160);

Subject clearWindowOverCheckerboard(platform::NSWindowStyleMask style) {
  return overCheckerboard(NSWindow::clearBackground(contentRect, style));
}

Registration clearBackgroundEntry({
    "clear-background-window",
    "clearBackground(contentRect:styleMask:) over a checkerboard: no title bar, buttons or background, only the "
    "rounded content card.",
    {
        {"titled-full-size-content",
         [] {
           return clearWindowOverCheckerboard(platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
                                              platform::NSWindowStyleMaskMiniaturizable |
                                              platform::NSWindowStyleMaskFullSizeContentView);
         }},
        {"borderless", [] { return clearWindowOverCheckerboard(platform::NSWindowStyleMaskBorderless); }},
        {"for-comparison-plain-titled-window",
         [] {
           auto style = platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskClosable |
                        platform::NSWindowStyleMaskMiniaturizable;
           // Here contentRect is the outer frame: converting it first takes the title bar out of
           // the content height, so the plain window also covers 280 by 160.
           return overCheckerboard(platform::NSWindow::make(
               platform::NSWindow::contentRectForFrameRect(contentRect, style), style));
         }},
    },
});

}  // namespace

}  // namespace gallery
