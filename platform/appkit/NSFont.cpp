/*
 * Makes fonts from two sources: the system font, whose face name is put together here, and named
 * faces looked up in the font catalog. One weight table serves both, snapping a requested number
 * to a named weight for the first and turning a style name into a number for the second.
 */
#include "platform/appkit/NSFont.h"

#include <cmath>
#include <cstdio>

#include "platform/appkit/FontCatalog.h"

namespace platform {
namespace {

struct NamedWeight {
  NSFontWeight weight;
  const char* systemSuffix;  // of the system font's face name
  const char* styleName;     // of a catalog face
};

constexpr NamedWeight namedWeights[] = {
    {NSFontWeightUltraLight, "UltraLight", "Ultralight"}, {NSFontWeightThin, "Thin", "Thin"},
    {NSFontWeightLight, "Light", "Light"},                {NSFontWeightRegular, "", "Regular"},
    {NSFontWeightMedium, "Medium", "Medium"},             {NSFontWeightSemibold, "Demi", "Semibold"},
    {NSFontWeightBold, "Bold", "Bold"},                   {NSFontWeightHeavy, "Heavy", "Heavy"},
    {NSFontWeightBlack, "Black", "Black"},
};

const NamedWeight& nearestNamedWeight(NSFontWeight weight) {
  // Entry 3 is Regular and must stay at that index. The strict comparison lets it win a tie, and a
  // NaN weight ends here too, as it compares false with everything.
  const NamedWeight* nearest = &namedWeights[3];
  for (const auto& candidate : namedWeights)
    if (std::fabs(candidate.weight - weight) < std::fabs(nearest->weight - weight)) nearest = &candidate;
  return *nearest;
}

// The match is exact, so a style such as "Bold Italic" counts as Regular.
NSFontWeight weightOfStyle(const std::string& styleName) {
  for (const auto& candidate : namedWeights)
    if (styleName == candidate.styleName) return candidate.weight;
  return NSFontWeightRegular;
}

constexpr const char* systemFamily = ".AppleSystemUIFont";

}  // namespace

NSFont::NSFont(std::string fontName, std::string familyName, CGFloat pointSize, NSFontWeight weight, std::string file)
    : fontName_(std::move(fontName)), familyName_(std::move(familyName)), pointSize_(pointSize), weight_(weight),
      file_(std::move(file)) {}

NSFont::Ref NSFont::systemFontOfSize(CGFloat size) { return systemFontOfSize(size, NSFontWeightRegular); }

NSFont::Ref NSFont::systemFontOfSize(CGFloat size, NSFontWeight weight) {
  const NamedWeight& named = nearestNamedWeight(weight);
  // Semibold gives ".AppleSystemUIFontDemi", while Regular adds no suffix. The font stores the
  // snapped weight, not the one asked for, and a size of zero or less becomes the default.
  return std::make_shared<NSFont>(std::string(systemFamily) + named.systemSuffix, systemFamily,
                                  size > 0 ? size : systemFontSize(), named.weight, "");
}

NSFont::Ref NSFont::fontWithName(const std::string& name, CGFloat size) {
  auto face = FontCatalog::current().faceNamed(name);
  // An unknown name gives null rather than a substitute font, so callers must test the result.
  if (!face) return nullptr;
  return std::make_shared<NSFont>(face->postScriptName, face->familyName, size > 0 ? size : userFontSize(),
                                  weightOfStyle(face->styleName), face->file);
}

bool NSFont::isEqual(const Object& other) const {
  const auto* font = dynamic_cast<const NSFont*>(&other);
  // Weight needs no test of its own: for the system font it is already part of the face name.
  return font && font->fontName_ == fontName_ && font->pointSize_ == pointSize_;
}

std::string NSFont::description() const {
  char size[32];
  std::snprintf(size, sizeof size, "%.2f", pointSize_);
  return "\"" + fontName_ + " " + size + " pt.\"";
}

}  // namespace platform
