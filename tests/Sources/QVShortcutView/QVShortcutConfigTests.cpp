// The recorders' configuration: default titles from the module's texts, the icon colour per style.

#include <gtest/gtest.h>

#include "Sources/QVShortcutView/QVShortcutConfig.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

class QVShortcutConfigTest : public ShortcutFixture {};

TEST_F(QVShortcutConfigTest, DefaultsAndTheManagersSharedOne) {
  QVShortcutConfig config;
  EXPECT_EQ(config.style, QVShortcutStyle::automatic);
  EXPECT_FALSE(config.titleFont);
  EXPECT_EQ(config.titleForEmpty, "Set shortcut keys");
  EXPECT_EQ(config.titleForEmptyAndEditing, "Enter shortcut keys");
  auto manager = QVShortcutManager::make();
  // Two calls must return the same object; a fresh config for each call would lose the style
  // written through the first one below.
  EXPECT_EQ(manager->config(), manager->config());
  manager->config()->style = QVShortcutStyle::dark;
  EXPECT_EQ(manager->config()->style, QVShortcutStyle::dark);
}

TEST_F(QVShortcutConfigTest, IconColourByStyleAndAppearance) {
  const platform::NSAppearance light(platform::NSAppearanceNameAqua), dark(platform::NSAppearanceNameDarkAqua),
      vibrantDark(platform::NSAppearanceNameVibrantDark);
  // An explicit style wins over the appearance: light keeps dark icons on a dark appearance, and
  // dark keeps white icons on a light one. Only automatic looks at the appearance, and it counts
  // the vibrant dark one as dark too.
  EXPECT_FALSE(usesWhiteIcons(QVShortcutStyle::light, dark));
  EXPECT_TRUE(usesWhiteIcons(QVShortcutStyle::dark, light));
  EXPECT_FALSE(usesWhiteIcons(QVShortcutStyle::automatic, light));
  EXPECT_TRUE(usesWhiteIcons(QVShortcutStyle::automatic, dark));
  EXPECT_TRUE(usesWhiteIcons(QVShortcutStyle::automatic, vibrantDark));
  // Pins the enumerator's number, so inserting or reordering styles before dark fails here.
  EXPECT_EQ(static_cast<int>(QVShortcutStyle::dark), 2);
}

}  // namespace
}  // namespace QVShortcutView::testing
