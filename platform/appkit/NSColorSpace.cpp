/*
 * Hands out a fixed set of colour spaces, each built on the first call of its function. The
 * constructor is private and copying is deleted, so comparing addresses is enough to tell spaces
 * apart.
 */
#include "platform/appkit/NSColorSpace.h"

namespace platform {

// Each space is made once and kept for the life of the process.
const NSColorSpace& NSColorSpace::sRGBColorSpace() {
  // Never deleted, so the bare pointer that a colour keeps to its space stays valid until the
  // process ends.
  static const auto* space = new NSColorSpace("sRGB IEC61966-2.1 colorspace", Model::rgb);
  return *space;
}

const NSColorSpace& NSColorSpace::extendedSRGBColorSpace() {
  static const auto* space = new NSColorSpace("extended sRGB colorspace", Model::rgb);
  return *space;
}

const NSColorSpace& NSColorSpace::displayP3ColorSpace() {
  static const auto* space = new NSColorSpace("Display P3 colorspace", Model::rgb);
  return *space;
}

const NSColorSpace& NSColorSpace::genericRGBColorSpace() {
  static const auto* space = new NSColorSpace("Generic RGB colorspace", Model::rgb);
  return *space;
}

const NSColorSpace& NSColorSpace::deviceRGBColorSpace() {
  static const auto* space = new NSColorSpace("Device RGB colorspace", Model::rgb);
  return *space;
}

const NSColorSpace& NSColorSpace::genericGamma22GrayColorSpace() {
  // The grey model makes numberOfColorComponents 1, so colorWithColorSpace expects one white level
  // and an alpha here.
  static const auto* space = new NSColorSpace("Generic Gray Gamma 2.2 Profile colorspace", Model::gray);
  return *space;
}

const NSColorSpace& NSColorSpace::genericGrayColorSpace() {
  static const auto* space = new NSColorSpace("Generic Gray colorspace", Model::gray);
  return *space;
}

const NSColorSpace& NSColorSpace::deviceGrayColorSpace() {
  static const auto* space = new NSColorSpace("Device Gray colorspace", Model::gray);
  return *space;
}

}  // namespace platform
