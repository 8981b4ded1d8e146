// Keyboard layouts: the current layout from the HIToolbox preferences, and key translation on XKB.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/carbon/TextInputSources.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

// Checks which keyboard layout the simulated Mac reports and what text its keys give. useLayout()
// writes the user's choice to the preferences, and translated() follows the path of a real caller:
// copy the current source, take its layout data, translate one key. The source is copied anew for
// each translation, so a test can switch layouts as it goes.
class TextInputSourcesTest : public ::testing::Test {
 protected:
  void useLayout(const std::string& inputSourceID) {
    testsupport::writePropertyList(root_, UserDefaults::pathOfDomain("com.apple.HIToolbox"),
                                   Value::Dict{{"AppleCurrentKeyboardLayoutInputSourceID", inputSourceID}});
  }

  // The text of a key, as the translation gives it without dead keys.
  static std::u16string translated(std::uint16_t keyCode, std::uint32_t modifierState = 0) {
    auto source = TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
    const auto* layout = TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData);
    if (!layout) return u"<no layout>";
    std::uint32_t deadKeyState = 0;
    // The 8 passed below is this buffer's capacity in UTF-16 units; length receives how many were
    // written.
    UniChar buffer[8];
    UniCharCount length = 0;
    if (UCKeyTranslate(layout, keyCode, kUCKeyActionDisplay, modifierState, LMGetKbdType(),
                       kUCKeyTranslateNoDeadKeysMask, &deadKeyState, 8, &length, buffer) != 0)
      return u"<error>";
    return std::u16string(buffer, length);
  }

  testsupport::TemporaryRoot root_;
};

TEST_F(TextInputSourcesTest, TranslatesKeysOfTheCurrentLayout) {
  struct Case {
    const char* layout;  // none: no preferences file
    std::uint16_t keyCode;
    std::uint32_t modifierState;
    std::u16string text;
  };
  // Key codes name positions, not letters: key 6 is z on the US layout and y on the German one,
  // where z sits on key 16. Caps lock and Shift both turn k into K.
  const Case cases[] = {
      {nullptr, 40, 0, u"k"},
      {nullptr, 40, kUCShiftKeyState, u"K"},
      {nullptr, 40, kUCAlphaLockState, u"K"},
      {nullptr, 6, 0, u"z"},
      {nullptr, 50, 0, u"`"},
      {"com.apple.keylayout.German", 6, 0, u"y"},
      {"com.apple.keylayout.German", 16, 0, u"z"},
      {"com.apple.keylayout.German", 41, 0, u"\u00F6"},
      // The dead acute accent of the German layout gives its spacing form.
      {"com.apple.keylayout.German", 24, 0, u"\u00B4"},
      {"com.apple.keylayout.French", 12, 0, u"a"},
      // Russian letters are not ASCII: US answers instead.
      {"com.apple.keylayout.Russian", 40, 0, u"k"},
      // An unknown layout is US too.
      {"com.example.keylayout.Nothing", 6, 0, u"z"},
      // Modifier keys and function keys have no text.
      {nullptr, 58, 0, u""},
      {nullptr, 90, 0, u""},
      {nullptr, 36, 0, u"\r"},
  };
  for (const auto& c : cases) {
    // The cases share one root, so a case without a layout must delete the file an earlier case
    // left. Removing a file that is not there is no error.
    if (c.layout) useLayout(c.layout);
    else std::filesystem::remove(root_.host(UserDefaults::pathOfDomain("com.apple.HIToolbox")));
    EXPECT_EQ(translated(c.keyCode, c.modifierState), c.text) << (c.layout ? c.layout : "none") << " " << c.keyCode;
  }
}

TEST_F(TextInputSourcesTest, NamesTheSourceAndCompilesEachLayoutOnce) {
  useLayout("com.apple.keylayout.German");
  auto first = TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
  auto second = TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
  EXPECT_EQ(first->inputSourceID, "com.apple.keylayout.German");
  // Compares addresses, not contents: two separately copied sources share one compiled layout.
  EXPECT_EQ(TISGetInputSourceProperty(first, kTISPropertyUnicodeKeyLayoutData),
            TISGetInputSourceProperty(second, kTISPropertyUnicodeKeyLayoutData));
  // The fallback shows in the source's name as well, not just in the text of its keys.
  useLayout("com.apple.keylayout.Russian");
  EXPECT_EQ(TISCopyCurrentASCIICapableKeyboardLayoutInputSource()->inputSourceID, "com.apple.keylayout.US");
}

TEST_F(TextInputSourcesTest, AnEmptyXkbDataFolderMeansNoLayoutData) {
  const std::string empty = root_.host("/xkb-empty");
  std::filesystem::create_directories(empty);
  // Points XKB at a folder without layouts for the rest of this test.
  testsupport::ScopedEnvironmentVariable configRoot("XKB_CONFIG_ROOT", empty);
  auto source = TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
  // The source itself still exists; only its layout data is null, which callers have to check.
  ASSERT_TRUE(source);
  EXPECT_EQ(TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData), nullptr);
  std::uint32_t deadKeyState = 0;
  UniCharCount length = 0;
  UniChar buffer[4];
  // Passing that null on gives an error status instead of a translation.
  EXPECT_EQ(UCKeyTranslate(nullptr, 40, kUCKeyActionDisplay, 0, LMGetKbdType(), 1, &deadKeyState, 4, &length, buffer),
            paramErr);
}

TEST_F(TextInputSourcesTest, DeadKeysWaitWithoutTheNoDeadKeysOption) {
  useLayout("com.apple.keylayout.German");
  auto source = TISCopyCurrentASCIICapableKeyboardLayoutInputSource();
  const auto* layout = TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData);
  ASSERT_TRUE(layout);
  std::uint32_t deadKeyState = 0;
  // Starts at 9 so that the 0 checked below must have been written by the call.
  UniCharCount length = 9;
  UniChar buffer[4];
  // With no options set, the dead acute key yields no text yet. It succeeds with length 0 and
  // keeps the accent in deadKeyState for the next key.
  EXPECT_EQ(UCKeyTranslate(layout, 24, kUCKeyActionDown, 0, 0, 0, &deadKeyState, 4, &length, buffer), 0);
  EXPECT_EQ(length, 0u);
  EXPECT_NE(deadKeyState, 0u);
  // The next key does produce text, but the stated capacity is 0, so the call reports a buffer
  // that is too small.
  EXPECT_EQ(UCKeyTranslate(layout, 40, kUCKeyActionDown, 0, 0, 0, &deadKeyState, 0, &length, buffer),
            kUCOutputBufferTooSmall);
}

}  // namespace
}  // namespace platform
