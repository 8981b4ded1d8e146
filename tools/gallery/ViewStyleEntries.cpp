// Layer styling of plain views, a tinted template image and an aspect-filled image view.
#include "Sources/NSColor/Color.h"
#include "Sources/NSImage/ImageCopies.h"
#include "Sources/NSImageView/AspectFill.h"
#include "Sources/NSTextField/TextFieldSizing.h"
#include "Sources/NSView/ViewAppearance.h"
#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

using platform::CGRectMake;

// A 160 x 100 backdrop holding one styled 120 x 70 view.
platform::NSView::Ref framed(const platform::NSView::Ref& styled) {
  // The margins follow from the sizes: 20 + 120 + 20 = 160 across and 15 + 70 + 15 = 100 up.
  auto backdrop = std::make_shared<platform::NSView>(CGRectMake(0, 0, 160, 100));
  NSView::setBgColor(*backdrop, platform::NSColor::whiteColor());
  // This replaces whatever frame the view had, so callers can make theirs without one.
  styled->setFrame(CGRectMake(20, 15, 120, 70));
  backdrop->addSubview(styled);
  return backdrop;
}

// A white backdrop 10 points larger than the field all round.
Subject framedText(const std::shared_ptr<platform::NSTextField>& field) {
  // The backdrop is measured from the field's present frame, so the field must have its final size
  // by now. A field of 220 x 40 would get a backdrop of 240 x 60.
  platform::CGSize size = field->frame().size;
  auto backdrop = std::make_shared<platform::NSView>(CGRectMake(0, 0, size.width + 20, size.height + 20));
  NSView::setBgColor(*backdrop, platform::NSColor::whiteColor());
  field->setFrameOrigin({10, 10});
  backdrop->addSubview(field);
  return backdrop;
}

// The border call comes first and sets the radius without a mask; the second call repeats the
// radius of 24 and limits it to the masked corners. The other way round, the border call would
// have the last word on the corners.
Subject corners(unsigned mask) {
  auto view = std::make_shared<platform::NSView>();
  NSView::setBgColor(*view, NSColor::hex("#3D8BFD"));
  NSView::setBorder(*view, NSColor::hex("#0B3D91"), 3, 24, true);
  NSView::setCornerRadius(*view, 24, true, mask);
  return framed(view);
}

// The masks are bit sets on axes where y grows upwards: the two MaxY corners are the top, the two
// MinX corners the left, and MaxXMinY alone is the bottom right. A mask of 0 names no corner.
Registration cornerEntry({"view-corners",
                          "setBorder(color:width:cornerRadius:isSmoothCorner:) with radius 24, smooth, then "
                          "setCornerRadius(_:isSmoothCorner:mask:) for each set of masked corners.",
                          {{"all", [] { return corners(platform::kCALayerAllCorners); }},
                           {"top", [] { return corners(platform::kCALayerMinXMaxYCorner | platform::kCALayerMaxXMaxYCorner); }},
                           {"left", [] { return corners(platform::kCALayerMinXMinYCorner | platform::kCALayerMinXMaxYCorner); }},
                           {"one", [] { return corners(platform::kCALayerMaxXMinYCorner); }},
                           {"none", [] { return corners(0); }}}});

Subject dynamicBackground(const std::string& appearance) {
  auto view = std::make_shared<platform::NSView>();
  auto color = NSColor::colorWithLight(NSColor::hex("#FF8800"), NSColor::hex("#3366FF"));
  // A layer holds a fixed colour, so the light or dark value has to be picked when the background
  // is set. Setting it inside this call makes the named appearance the current one for that
  // choice; outside it, both states could come out alike.
  platform::NSAppearance(appearance).performAsCurrentDrawingAppearance([&] { NSView::setBgColor(*view, color); });
  NSView::setCornerRadius(*view, 8, false);
  return framed(view);
}

Registration backgroundEntry({"view-bg-color",
                              "bgColor set to colorWithLight(#FF8800, dark: #3366FF) under each appearance.",
                              {{"light", [] { return dynamicBackground(platform::NSAppearanceNameAqua); }},
                               {"dark", [] { return dynamicBackground(platform::NSAppearanceNameDarkAqua); }}}});

// A template glyph: a clear square holding a half-transparent ring and a solid dot.
platform::NSImage::Ref glyph() {
  // Drawing goes into the image only between lockFocus and unlockFocus, so both shapes are drawn
  // before the focus is released.
  auto image = std::make_shared<platform::NSImage>(platform::CGSize{60, 60});
  image->lockFocus();
  auto ring = platform::NSBezierPath::bezierPathWithOvalInRect(CGRectMake(6, 6, 48, 48));
  // A stroke lies half on each side of its path: the oval from 6 to 54 is painted from 3 to 57,
  // inside the 60 point image. The dot spans 22 to 38, leaving a clear gap between them.
  ring->setLineWidth(6);
  platform::NSColor::colorWithRed(0, 0, 0, 0.5)->setStroke();
  ring->stroke();
  platform::NSColor::blackColor()->setFill();
  platform::NSBezierPath::bezierPathWithOvalInRect(CGRectMake(22, 22, 16, 16))->fill();
  image->unlockFocus();
  // In a template image the alpha carries the shape and the black is only a carrier, which is why
  // the ring's half transparency matters.
  image->setTemplate(true);
  return image;
}

// No backdrop is added, so the clear parts of the glyph stay clear in the picture too. With
// scaling off, the 60 point glyph keeps its size in the 80 point view.
Subject tinted(const platform::NSColor::Ref& color) {
  auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 80, 80));
  view->setImageScaling(platform::NSImageScaling::None);
  view->setImage(NSImage::render(*glyph(), *color));
  return view;
}

Registration tintEntry({"image-render-color",
                        "render(color:) of a template glyph (half-transparent ring, solid dot); clear pixels stay clear.",
                        {{"red", [] { return tinted(platform::NSColor::colorWithRed(1, 0, 0, 1)); }},
                         {"green", [] { return tinted(NSColor::hex("#2E9D48")); }}}});

// Stripes across a 400 x 200 picture with a disc in the middle, so the crop shows.
platform::NSImage::Ref picture() {
  auto image = std::make_shared<platform::NSImage>(platform::CGSize{400, 200});
  image->lockFocus();
  // Eight stripes of 50 points cover the width of 400 exactly; even ones are green, odd ones
  // yellow.
  for (int stripe = 0; stripe < 8; ++stripe) {
    (stripe % 2 ? NSColor::hex("#F4B400") : NSColor::hex("#0F9D58"))->setFill();
    platform::NSRectFill(CGRectMake(stripe * 50, 0, 50, 200));
  }
  NSColor::hex("#DB4437")->setFill();
  // The disc spans 150 to 250 across and 50 to 150 up, so its centre is that of the picture, (200,
  // 100).
  platform::NSBezierPath::bezierPathWithOvalInRect(CGRectMake(150, 50, 100, 100))->fill();
  image->unlockFocus();
  return image;
}

Registration aspectEntry({"image-view-aspect-fill",
                          "setAspectFillImage of a 400 x 200 striped picture in image views of other ratios.",
                          {{"tall", [] {
                              // Filling takes the larger of the two ratios, here 150 / 200 = 0.75
                              // over 100 / 400 = 0.25. The picture becomes 300 x 150, and 200
                              // points of its width are cropped.
                              auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 100, 150));
                              NSImageView::setAspectFillImage(*view, picture());
                              return Subject(view);
                            }},
                           {"wide", [] {
                              // Here the width decides: 240 / 400 = 0.6 gives 240 x 120, so half
                              // the height is cropped. The disc shrinks to 60 points, the full
                              // height of the view.
                              auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 240, 60));
                              NSImageView::setAspectFillImage(*view, picture());
                              return Subject(view);
                            }}}});

constexpr const char* longText =
    "Battery charging is held at the limit you chose while the adapter is connected, and resumes when "
    "the charge falls below the lower bound of the band.";

Subject fittedLabel(bool truncated) {
  auto field = NSTextField::label(longText, true, nullptr, nullptr, platform::NSTextAlignment::Left,
                                  platform::NSLineBreakMode::ByWordWrapping);
  // The line limit is set before the field is sized, so that the fit is made with it in force;
  // framedText then takes the resulting frame as it is.
  if (truncated) NSTextField::enableMultilineTruncation(*field, 2);
  NSTextField::sizeWith(*field, 220);
  return framedText(field);
}

Registration labelEntry({"label-fitted",
                         "A wrapping label fitted with sizeWith(maxWidth: 220), in full and after "
                         "enableMultilineTruncation(maxNumberOfLines: 2).",
                         {{"full", [] { return fittedLabel(false); }}, {"two-lines", [] { return fittedLabel(true); }}}});

}  // namespace

}  // namespace gallery
