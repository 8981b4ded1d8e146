#pragma once
// NSFont: a face at a point size. Named fonts come from the font catalog
// (FontCatalog.h); the system font is the platform's own and always there, in
// every weight.

#include <memory>
#include <string>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

using NSFontWeight = CGFloat;
inline constexpr NSFontWeight NSFontWeightUltraLight = -0.8;
inline constexpr NSFontWeight NSFontWeightThin = -0.6;
inline constexpr NSFontWeight NSFontWeightLight = -0.4;
inline constexpr NSFontWeight NSFontWeightRegular = 0.0;
inline constexpr NSFontWeight NSFontWeightMedium = 0.23;
inline constexpr NSFontWeight NSFontWeightSemibold = 0.3;
inline constexpr NSFontWeight NSFontWeightBold = 0.4;
inline constexpr NSFontWeight NSFontWeightHeavy = 0.56;
inline constexpr NSFontWeight NSFontWeightBlack = 0.62;

class NSFont : public Object {
 public:
  using Ref = std::shared_ptr<NSFont>;

  // The size of the system font when a size of 0 or less is asked for.
  static CGFloat systemFontSize() { return 13; }
  // The size of a named font when a size of 0 or less is asked for.
  static CGFloat userFontSize() { return 12; }

  static Ref systemFontOfSize(CGFloat size);
  // The weight snaps to the nearest named weight.
  static Ref systemFontOfSize(CGFloat size, NSFontWeight weight);
  // None when the catalog has no such face.
  static Ref fontWithName(const std::string& name, CGFloat size);

  const std::string& fontName() const { return fontName_; }
  const std::string& familyName() const { return familyName_; }
  CGFloat pointSize() const { return pointSize_; }
  // For a named face, the weight its style name stands for.
  NSFontWeight weight() const { return weight_; }
  // The face's file for drawing; empty for the system font.
  const std::string& file() const { return file_; }

  // Same face at the same size.
  bool isEqual(const Object& other) const override;
  std::string className() const override { return "NSFont"; }
  // "\".AppleSystemUIFont 13.00 pt.\"", the start of the platform's description.
  std::string description() const override;

  // Use the factories above; public for std::make_shared.
  NSFont(std::string fontName, std::string familyName, CGFloat pointSize, NSFontWeight weight, std::string file);

 private:
  std::string fontName_;
  std::string familyName_;
  CGFloat pointSize_;
  NSFontWeight weight_;
  std::string file_;
};

}  // namespace platform
