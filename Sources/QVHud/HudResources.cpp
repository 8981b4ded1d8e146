/*
 * Picks the status images and builds the spinner's colour filter, both from the resolved style, so
 * an automatic style may be passed in.
 */
#include "Sources/QVHud/HudResources.h"


#include "platform/appkit/NSColorSpace.h"
#include "platform/foundation/ModuleBundle.h"

namespace QVHud {

namespace {

// A named array can be a template argument, which a string literal cannot.
constexpr char moduleName[] = "QVHud";

const platform::Bundle& moduleBundle() {
  return platform::ModuleBundle::ofModule<moduleName>();
}

}  // namespace

void setStatusImage(platform::NSImageView& imageView, QVHudStyle style) {
  const char* mark = nullptr;
  if (imageView.tag() == successImageTag)
    mark = "success";
  else if (imageView.tag() == errorImageTag)
    mark = "error";
  else
    return;
  std::string shade = resolvedStyle(style) == QVHudStyle::dark ? "_white@2x.png" : "_black@2x.png";
  imageView.setImage(platform::moduleImage(moduleBundle(), mark + shade));
}

platform::CIFilter::Ref spinnerTintFilter(QVHudStyle style) {
  auto plain = resolvedStyle(style) == QVHudStyle::light ? platform::NSColor::blackColor() : platform::NSColor::whiteColor();
  // AppKit's component getters need an RGB colour, while plain black and white are greyscale.
  auto colour = plain->colorUsingColorSpace(platform::NSColorSpace::deviceRGBColorSpace());
  if (!colour) colour = plain;
  auto filter = platform::CIFilter::filterWithName("CIColorClamp");
  if (!filter) return nullptr;
  filter->setDefaults();
  double red = colour->redComponent(), green = colour->greenComponent(), blue = colour->blueComponent();
  // Equal lower and upper bounds force each colour channel to one value: for white, a red of 0.3
  // is clamped between 1 and 1. Opacity keeps its range of 0 to 1.
  filter->setValue({red, green, blue, 0}, "inputMinComponents");
  filter->setValue({red, green, blue, 1}, "inputMaxComponents");
  return filter;
}

}  // namespace QVHud
