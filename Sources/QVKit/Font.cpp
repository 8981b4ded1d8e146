/*
 * Turns a size into a font through two helpers: one asks for the system font at a weight, the
 * other looks up a face by name and falls back to the first. The overloads with the tag argument
 * take the second way.
 */
#include "Sources/QVKit/Font.h"

#include <string>

namespace QVKit {
namespace {

using platform::NSFont;

FontRef systemFont(CGFloat size, platform::NSFontWeight weight) { return NSFont::systemFontOfSize(size, weight); }

FontRef pingFangOrSystem(const std::string& name, CGFloat size, platform::NSFontWeight fallbackWeight) {
  // An empty reference means the face was not found; the caller then gets the system font at the
  // same size.
  if (FontRef font = NSFont::fontWithName(name, size)) return font;
  return systemFont(size, fallbackWeight);
}

}  // namespace

FontRef UltraLightFont(CGFloat size) { return systemFont(size, platform::NSFontWeightUltraLight); }
FontRef ThinFont(CGFloat size) { return systemFont(size, platform::NSFontWeightThin); }
FontRef LightFont(CGFloat size) { return systemFont(size, platform::NSFontWeightLight); }
FontRef Font(CGFloat size) { return NSFont::systemFontOfSize(size); }
FontRef MediumFont(CGFloat size) { return systemFont(size, platform::NSFontWeightMedium); }
FontRef SemiboldFont(CGFloat size) { return systemFont(size, platform::NSFontWeightSemibold); }
FontRef BoldFont(CGFloat size) { return systemFont(size, platform::NSFontWeightBold); }
FontRef HeavyFont(CGFloat size) { return systemFont(size, platform::NSFontWeightHeavy); }
FontRef BlackFont(CGFloat size) { return systemFont(size, platform::NSFontWeightBlack); }

// The tagged form is spelled with a small "l", unlike UltraLightFont above, so the two are
// separate names and not overloads.
FontRef UltralightFont(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Ultralight", size, platform::NSFontWeightUltraLight);
}
FontRef ThinFont(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Thin", size, platform::NSFontWeightThin);
}
FontRef LightFont(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Light", size, platform::NSFontWeightLight);
}
FontRef Font(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Regular", size, platform::NSFontWeightRegular);
}
FontRef MediumFont(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Medium", size, platform::NSFontWeightMedium);
}
// PingFang SC has no bold face, Semibold being its heaviest. The fallback is semibold to match,
// and so lighter than the system font of BoldFont(size).
FontRef BoldFont(PingFangLabel, CGFloat size) {
  return pingFangOrSystem("PingFangSC-Semibold", size, platform::NSFontWeightSemibold);
}

}  // namespace QVKit
