// Colours that follow the appearance.
#include "Sources/NSColor/Color.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/NSStringDrawing.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

namespace {

// A swatch of the colour, resolved for the view's appearance, with the colour's hex text on it.
class Swatch : public platform::NSView {
 public:
  // The appearance is set on the view itself, so a swatch keeps its look whatever it is placed in.
  Swatch(platform::NSColor::Ref color, platform::NSAppearance appearance)
      : NSView(platform::CGRectMake(0, 0, 160, 80)), color_(std::move(color)) {
    setAppearance(std::move(appearance));
  }
  void draw(platform::CGRect) override {
    color_->setFill();
    platform::NSRectFill(bounds());
    // The label colour follows the appearance too: black on the light swatch, white on the dark
    // one.
    auto label = NSColor::colorWithLight(platform::NSColor::blackColor(), platform::NSColor::whiteColor());
    platform::CGTextOptions centred;
    centred.alignment = platform::CGTextAlignment::center;
    // The text band is 20 high at y 30, which leaves 30 above and below it in the 80 of the view.
    platform::drawText(NSColor::hexString(*color_), platform::CGRectMake(0, 30, 160, 20),
                       *platform::NSFont::systemFontOfSize(13), *label, centred);
  }

 private:
  platform::NSColor::Ref color_;
};

// The first colour is for light, the second for dark.
platform::NSColor::Ref dynamicColor() { return NSColor::colorWithLight(NSColor::hex("#FF8800"), NSColor::hex("#3366FF")); }

// Both states use the same colour definition, and only the view's appearance differs, so a
// difference between the pictures comes from resolving the colour.
Registration dynamicColorEntry({"dynamic-color",
                                "A colour made with colorWithLight(#FF8800, dark: #3366FF), drawn in each appearance.",
                                {{"light", [] { return Subject(std::make_shared<Swatch>(dynamicColor(), platform::NSAppearance(platform::NSAppearanceNameAqua))); }},
                                 {"dark", [] { return Subject(std::make_shared<Swatch>(dynamicColor(), platform::NSAppearance(platform::NSAppearanceNameDarkAqua))); }}}});

}  // namespace

}  // namespace gallery
