/*
 * Checks how fonts are found and what they report about themselves. System fonts are chosen by
 * weight, while named fonts are looked up in the current FontCatalog. A ScopedFontCatalog replaces
 * that catalog until its scope ends, which makes the lookups independent of the machine. The last
 * test uses the machine's own catalog and is skipped when that is empty.
 */
#include "platform/appkit/NSFont.h"

#include <gtest/gtest.h>

#include "platform/appkit/FontCatalog.h"

namespace platform {
namespace {

TEST(NSFont, TheSystemFontComesInEveryWeight) {
  struct Case {
    NSFontWeight asked;
    const char* name;
    NSFontWeight weight;
  };
  // The last two rows ask for weights that have no name: 0.1 settles on Regular and 2.0 is held at
  // Black. The font reports the weight it settled on, not the one asked for.
  const Case cases[] = {
      {NSFontWeightUltraLight, ".AppleSystemUIFontUltraLight", NSFontWeightUltraLight},
      {NSFontWeightThin, ".AppleSystemUIFontThin", NSFontWeightThin},
      {NSFontWeightLight, ".AppleSystemUIFontLight", NSFontWeightLight},
      {NSFontWeightRegular, ".AppleSystemUIFont", NSFontWeightRegular},
      {NSFontWeightMedium, ".AppleSystemUIFontMedium", NSFontWeightMedium},
      {NSFontWeightSemibold, ".AppleSystemUIFontDemi", NSFontWeightSemibold},
      {NSFontWeightBold, ".AppleSystemUIFontBold", NSFontWeightBold},
      {NSFontWeightHeavy, ".AppleSystemUIFontHeavy", NSFontWeightHeavy},
      {NSFontWeightBlack, ".AppleSystemUIFontBlack", NSFontWeightBlack},
      {0.1, ".AppleSystemUIFont", NSFontWeightRegular},
      {2.0, ".AppleSystemUIFontBlack", NSFontWeightBlack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto font = NSFont::systemFontOfSize(15, c.asked);
    EXPECT_EQ(font->fontName(), c.name);
    // The family is the same for each weight; only the font name tells them apart.
    EXPECT_EQ(font->familyName(), ".AppleSystemUIFont");
    EXPECT_EQ(font->weight(), c.weight);
    EXPECT_EQ(font->pointSize(), 15);
  }
  // A size of zero or less means the default size, so -3 gives 13 points.
  EXPECT_EQ(NSFont::systemFontOfSize(0)->pointSize(), NSFont::systemFontSize());
  EXPECT_EQ(NSFont::systemFontOfSize(-3)->description(), "\".AppleSystemUIFont 13.00 pt.\"");
}

TEST(NSFont, NamedFontsComeFromTheCatalog) {
  // The columns are PostScript name, family, style and file.
  ScopedFontCatalog catalog({{"PingFangSC-Semibold", "PingFang SC", "Semibold", "/fonts/PingFang.ttc"},
                             {"Helvetica", "Helvetica", "Regular", "/fonts/Helvetica.ttc"}});
  auto semibold = NSFont::fontWithName("PingFangSC-Semibold", 14);
  ASSERT_TRUE(semibold);
  EXPECT_EQ(semibold->familyName(), "PingFang SC");
  EXPECT_EQ(semibold->weight(), NSFontWeightSemibold);
  EXPECT_EQ(semibold->file(), "/fonts/PingFang.ttc");
  EXPECT_EQ(semibold->pointSize(), 14);

  // Family and style joined by a space also find the face. Size 0 here means the user font size,
  // where systemFontOfSize uses the system one.
  auto byFullName = NSFont::fontWithName("PingFang SC Semibold", 0);
  ASSERT_TRUE(byFullName);
  EXPECT_EQ(byFullName->fontName(), "PingFangSC-Semibold");
  EXPECT_EQ(byFullName->pointSize(), NSFont::userFontSize());

  // Names must match exactly, including case, and another weight of the same family is not offered
  // in place of an unlisted one.
  EXPECT_FALSE(NSFont::fontWithName("PingFangSC-Regular", 14));
  EXPECT_FALSE(NSFont::fontWithName("pingfangsc-semibold", 14));
  EXPECT_TRUE(semibold->isEqual(*NSFont::fontWithName("PingFangSC-Semibold", 14)));
  EXPECT_FALSE(semibold->isEqual(*NSFont::fontWithName("PingFangSC-Semibold", 15)));
}

TEST(NSFont, ScopedCatalogsNestAndEndWithTheirScope) {
  ScopedFontCatalog outer({{"Outer-Regular", "Outer", "Regular", ""}});
  {
    // The inner catalog replaces the outer one instead of adding to it, so an empty list hides the
    // outer face.
    ScopedFontCatalog inner({});
    EXPECT_FALSE(NSFont::fontWithName("Outer-Regular", 12));
  }
  EXPECT_TRUE(NSFont::fontWithName("Outer-Regular", 12));
}

TEST(NSFont, TheMachinesCatalogIsWhatFontconfigLists) {
  const FontCatalog& machine = FontCatalog::current();
  // The skip also guards the front() call below, which is undefined on an empty list.
  if (machine.faces().empty()) GTEST_SKIP() << "fontconfig lists no fonts on this machine";
  for (const auto& face : machine.faces()) EXPECT_FALSE(face.postScriptName.empty());
  const FontFace& first = machine.faces().front();
  auto font = NSFont::fontWithName(first.postScriptName, 11);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->familyName(), first.familyName);
  EXPECT_FALSE(font->file().empty());
}

}  // namespace
}  // namespace platform
