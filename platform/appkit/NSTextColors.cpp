#include "platform/appkit/NSTextColors.h"

namespace platform {

namespace {

// Black or white at the alpha of the appearance, as the system's text colours are.
NSColor::Ref greyText(const char* name, CGFloat lightAlpha, CGFloat darkAlpha) {
  return NSColor::colorWithName(name, [lightAlpha, darkAlpha](const NSAppearance& appearance) {
    return appearance.isDark() ? NSColor::colorWithWhite(1, darkAlpha) : NSColor::colorWithWhite(0, lightAlpha);
  });
}

}  // namespace

NSColor::Ref NSLabelColor() {
  static const NSColor::Ref color = greyText("labelColor", 0.85, 0.85);
  return color;
}

NSColor::Ref NSSecondaryLabelColor() {
  static const NSColor::Ref color = greyText("secondaryLabelColor", 0.5, 0.55);
  return color;
}

NSColor::Ref NSPlaceholderTextColor() {
  static const NSColor::Ref color = greyText("placeholderTextColor", 0.25, 0.25);
  return color;
}

}  // namespace platform
