#pragma once
// Colour spaces. The simulated Mac does no colour matching: converting a colour
// between two spaces of the same model keeps its component values; between grey
// and RGB it spreads or weighs them (NSColor.h).

#include <string>

namespace platform {

class NSColorSpace {
 public:
  enum class Model { gray, rgb };

  // The space of the RGB constructors (colorWithRed:green:blue:alpha:).
  static const NSColorSpace& sRGBColorSpace();
  static const NSColorSpace& extendedSRGBColorSpace();
  static const NSColorSpace& displayP3ColorSpace();
  static const NSColorSpace& genericRGBColorSpace();
  static const NSColorSpace& deviceRGBColorSpace();
  // The space of the white-level constructor (colorWithWhite:alpha:).
  static const NSColorSpace& genericGamma22GrayColorSpace();
  static const NSColorSpace& genericGrayColorSpace();
  static const NSColorSpace& deviceGrayColorSpace();

  // As the platform prints it: "sRGB IEC61966-2.1 colorspace".
  const std::string& localizedName() const { return name_; }
  Model colorSpaceModel() const { return model_; }
  int numberOfColorComponents() const { return model_ == Model::rgb ? 3 : 1; }

  // Spaces are shared objects: equal when they are the same one.
  bool operator==(const NSColorSpace& other) const { return this == &other; }

 private:
  NSColorSpace(std::string name, Model model) : name_(std::move(name)), model_(model) {}
  NSColorSpace(const NSColorSpace&) = delete;
  NSColorSpace& operator=(const NSColorSpace&) = delete;

  std::string name_;
  Model model_;
};

}  // namespace platform
