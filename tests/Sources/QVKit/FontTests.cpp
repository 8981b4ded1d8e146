/*
 * Checks which face each font function returns, both for the system font and for PingFang. One
 * table pairs each PingFang function with the face it asks for and the system face it falls back
 * to. Two tests run that table against a replaced font catalog, one without PingFang and one with
 * it, so both outcomes are covered whatever fonts the host has.
 */
#include "Sources/QVKit/Font.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/FontCatalog.h"

namespace {

using platform::NSFont;
using QVKit::FontRef;
using QVKit::pingFang;

// The function is stored as a callable so that one loop can make the font at a size of its own
// choosing.
struct PingFangCase {
  std::function<FontRef(platform::CGFloat)> make;
  std::string faceName;      // asked for by name
  std::string fallbackName;  // the system font's face in the fallback weight
};

// Lambdas wrap the calls because names such as Font and ThinFont are overloaded, and a bare name
// would not say which one is meant.
const std::vector<PingFangCase>& pingFangCases() {
  static const std::vector<PingFangCase> cases = {
      {[](platform::CGFloat size) { return QVKit::UltralightFont(pingFang, size); }, "PingFangSC-Ultralight",
       ".AppleSystemUIFontUltraLight"},
      {[](platform::CGFloat size) { return QVKit::ThinFont(pingFang, size); }, "PingFangSC-Thin",
       ".AppleSystemUIFontThin"},
      {[](platform::CGFloat size) { return QVKit::LightFont(pingFang, size); }, "PingFangSC-Light",
       ".AppleSystemUIFontLight"},
      {[](platform::CGFloat size) { return QVKit::Font(pingFang, size); }, "PingFangSC-Regular", ".AppleSystemUIFont"},
      {[](platform::CGFloat size) { return QVKit::MediumFont(pingFang, size); }, "PingFangSC-Medium",
       ".AppleSystemUIFontMedium"},
      // Semibold, not bold, both as the face and as the fallback.
      {[](platform::CGFloat size) { return QVKit::BoldFont(pingFang, size); }, "PingFangSC-Semibold",
       ".AppleSystemUIFontDemi"},
  };
  return cases;
}

// The style ends up in both the face name and the style field: "Thin" gives "PingFangSC-Thin". The
// family is the same for each face.
platform::FontFace pingFangFace(const std::string& style) {
  return {"PingFangSC-" + style, "PingFang SC", style, "/fonts/PingFang.ttc"};
}

TEST(Font, TheSystemFontInEachWeight) {
  // Semibold has the face name ending in Demi, which keeps it apart from Bold.
  const std::pair<FontRef, const char*> cases[] = {
      {QVKit::UltraLightFont(12), ".AppleSystemUIFontUltraLight"}, {QVKit::ThinFont(12), ".AppleSystemUIFontThin"},
      {QVKit::LightFont(12), ".AppleSystemUIFontLight"},           {QVKit::Font(12), ".AppleSystemUIFont"},
      {QVKit::MediumFont(12), ".AppleSystemUIFontMedium"},         {QVKit::SemiboldFont(12), ".AppleSystemUIFontDemi"},
      {QVKit::BoldFont(12), ".AppleSystemUIFontBold"},             {QVKit::HeavyFont(12), ".AppleSystemUIFontHeavy"},
      {QVKit::BlackFont(12), ".AppleSystemUIFontBlack"},
  };
  for (const auto& [font, name] : cases) {
    EXPECT_EQ(font->fontName(), name);
    EXPECT_EQ(font->pointSize(), 12);
  }
}

TEST(Font, WithoutPingFangEachFallsBackToTheSystemFontOfItsWeight) {
  // The catalog is not empty, so the fallback comes from PingFang being absent and not from having
  // no fonts. It must stay alive while the fonts are made.
  platform::ScopedFontCatalog noPingFang({{"Helvetica", "Helvetica", "Regular", "/fonts/Helvetica.ttc"}});
  for (const PingFangCase& c : pingFangCases()) {
    SCOPED_TRACE(c.faceName);
    const FontRef font = c.make(15);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), c.fallbackName);
    EXPECT_EQ(font->pointSize(), 15);
  }
  EXPECT_TRUE(QVKit::Font(pingFang, 15)->isEqual(*NSFont::systemFontOfSize(15))) << "the plain system font";
}

TEST(Font, WithPingFangEachIsItsNamedFace) {
  std::vector<platform::FontFace> faces;
  // Bold is in the catalog too, although no case expects it. BoldFont therefore has to pick
  // Semibold even when a bold face is on offer.
  for (const char* style : {"Ultralight", "Thin", "Light", "Regular", "Medium", "Semibold", "Bold"})
    faces.push_back(pingFangFace(style));
  platform::ScopedFontCatalog withPingFang(faces);
  for (const PingFangCase& c : pingFangCases()) {
    SCOPED_TRACE(c.faceName);
    const FontRef font = c.make(15);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), c.faceName);
    EXPECT_EQ(font->familyName(), "PingFang SC");
    EXPECT_EQ(font->pointSize(), 15);
  }
}

}  // namespace
