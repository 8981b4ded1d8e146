// The shortcut value: texts on a layout, masking, the Carbon word, equality, archive and JSON forms.

#include <gtest/gtest.h>

#include <filesystem>

#include "Sources/QVShortcutView/QVShortcut.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/PropertyListFile.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryRoot.h"

namespace QVShortcutView {
namespace {

using platform::Value;
// Spelled out here because this fixture does not derive from ShortcutFixture. As bits they combine
// by OR: option | command is 0x180000.
constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000,
                        function = 0x800000, capsLock = 0x10000;

class QVShortcutTest : public ::testing::Test {
 protected:
  // Writes the chosen input source into the keyboard preferences under the temporary root. The
  // file stays until the next call, so a test that depends on key texts sets its layout first.
  void useLayout(const char* inputSourceID) {
    testsupport::writePropertyList(root_, platform::UserDefaults::pathOfDomain("com.apple.HIToolbox"),
                                   Value::Dict{{"AppleCurrentKeyboardLayoutInputSourceID", inputSourceID}});
  }
  testsupport::TemporaryRoot root_;
};

TEST_F(QVShortcutTest, KeyTextsOnEachLayout) {
  struct Case {
    std::uint16_t keyCode;
    const char* layout;  // none: US by default; "" no layout data at all
    const char* display;
    const char* keyEquivalent;
  };
  // Letters show the layout's capital on display and its small letter as key equivalent. Key code
  // 6 is Z on a US layout but Y on the German one. Codes without a text, such as 90 and the
  // modifier key 58, give empty strings. Without layout data code 40 has no text, while 49 is
  // still Space because named keys do not come from the layout.
  const Case cases[] = {
      {49, nullptr, "Space", "Space"},   {36, nullptr, "\u21A9\uFE0E", "\u21A9\uFE0E"},
      {65, nullptr, ".", "."},           {96, nullptr, "F5", "F5"},
      {116, nullptr, "PageUp", "PageUp"}, {40, nullptr, "K", "k"},
      {6, "com.apple.keylayout.German", "Y", "y"}, {41, "com.apple.keylayout.German", "\u00D6", "\u00F6"},
      {90, nullptr, "", ""},             {58, nullptr, "", ""},
      {40, "", "", ""},                  {49, "", "Space", "Space"},
  };
  // An existing but empty directory, so the search for layout data finds nothing there.
  const std::string emptyXkb = root_.host("/xkb-empty");
  std::filesystem::create_directories(emptyXkb);
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so the redirected data root does not leak into the next
    // case.
    std::optional<testsupport::ScopedEnvironmentVariable> noLayoutData;
    if (c.layout && !*c.layout) noLayoutData.emplace("XKB_CONFIG_ROOT", emptyXkb);
    else if (c.layout) useLayout(c.layout);
    else useLayout("com.apple.keylayout.US");
    QVShortcut shortcut(c.keyCode, 0);
    EXPECT_EQ(shortcut.keyCodeString(), c.display) << c.keyCode << " " << (c.layout ? c.layout : "US");
    EXPECT_EQ(shortcut.keyCodeStringForKeyEquivalent(), c.keyEquivalent) << c.keyCode;
  }
}

TEST_F(QVShortcutTest, FlagsAreMaskedByTheConstructorsOnly) {
  // The constructor keeps option | command (0x180000) and drops Caps Lock, 0x200000 and 0x1, so an
  // event with stray bits equals a shortcut built by hand.
  platform::NSEvent event{platform::NSEventType::KeyDown, option | command | capsLock | 0x200000 | 0x1, 40, "k"};
  QVShortcut fromEvent(event);
  EXPECT_TRUE(fromEvent.isEqual(QVShortcut(40, option | command)));
  EXPECT_EQ(fromEvent.modifierFlags(), option | command);

  QVShortcut f5(96, function);
  EXPECT_EQ(f5.modifierFlags(), function);
  // The setter stores the word as given: 0x80000 | 0x10000 stays 0x90000. copy() goes through
  // masking again and yields 0x80000, so a copy can differ from its source.
  fromEvent.setModifierFlags(option | capsLock);
  EXPECT_EQ(fromEvent.modifierFlags(), option | capsLock);
  EXPECT_EQ(fromEvent.copy()->modifierFlags(), option);
}

TEST_F(QVShortcutTest, SymbolsAndCarbonFlags) {
  struct Case {
    std::uint64_t flags;
    const char* symbols;
    std::uint32_t carbon;
  };
  // Symbols come in the fixed order control, option, shift, command, whatever the order of the
  // flags. The Carbon word is a sum of bits: option 0x800 + command 0x100 = 0x900, control 0x1000
  // + shift 0x200 = 0x1200, all four 0x1B00. The function flag adds neither a symbol nor a bit.
  const Case cases[] = {
      {0, "", 0},
      {function, "", 0},
      {option | command, "\u2325\u2318", 0x900},
      {shift | control, "\u2303\u21E7", 0x1200},
      {control | option | shift | command | function, "\u2303\u2325\u21E7\u2318", 0x1B00},
  };
  for (const auto& c : cases) {
    QVShortcut shortcut(96, c.flags);
    EXPECT_EQ(shortcut.modifierFlagsString(), c.symbols) << c.flags;
    EXPECT_EQ(shortcut.carbonFlags(), c.carbon) << c.flags;
    EXPECT_EQ(shortcut.carbonKeyCode(), 96u);
  }
}

// Another class under the same base, to check that isEqual tests the type before it compares
// fields.
struct Unrelated : platform::Object {};

TEST_F(QVShortcutTest, EqualityAndHash) {
  QVShortcut a(40, option), b(40, option), c(40, option | shift), d(41, option);
  EXPECT_TRUE(a.isEqual(b));
  // Equal shortcuts must hash equally. The hashes of unequal ones are not compared, since
  // collisions are allowed.
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.isEqual(c));
  EXPECT_FALSE(a.isEqual(d));
  EXPECT_FALSE(a.isEqual(Unrelated{}));
}

TEST_F(QVShortcutTest, ArchiveRoundTripAndRejects) {
  QVShortcut original(40, option | command);
  auto decoded = QVShortcut::unarchived(QVShortcut::archivedData(original));
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->isEqual(original));

  // Builds an archive under the shortcut's own class name with arbitrary fields, which allows
  // values that a QVShortcut could not hold.
  auto archive = [](Value::Dict fields) {
    return QVShortcut::unarchived(
        platform::KeyedArchiver::archivedNumberObject(QVShortcut::archiveClassName, std::move(fields)));
  };
  EXPECT_FALSE(archive({{"keyCode", -1}, {"modifierFlags", 0}}));
  // 70000 is above 65535, the largest 16-bit key code. It is rejected instead of being cut to
  // 4464, which would be a different key.
  EXPECT_FALSE(archive({{"keyCode", 70000}, {"modifierFlags", 0}}));
  EXPECT_FALSE(archive({{"keyCode", 40}, {"modifierFlags", -5}}));
  auto capsOnly = archive({{"keyCode", 40}, {"modifierFlags", capsLock}});
  ASSERT_TRUE(capsOnly);
  // Decoding does not mask: Caps Lock survives here, while the constructors and fromJson drop it.
  EXPECT_EQ(capsOnly->modifierFlags(), capsLock);
  auto missing = archive({});
  ASSERT_TRUE(missing);
  // An absent field decodes as 0 and is not an error, so an empty archive gives the shortcut for
  // key code 0.
  EXPECT_EQ(missing->keyCode(), 0u);
  // Secure decoding takes this class only.
  EXPECT_FALSE(QVShortcut::unarchived(
      platform::KeyedArchiver::archivedNumberObject("Other.Thing", {{"keyCode", 40}, {"modifierFlags", 0}})));
}

TEST_F(QVShortcutTest, JsonRoundTripAndRejects) {
  // The JSON carries the key's text, so the "K" expected below depends on the layout.
  useLayout("com.apple.keylayout.US");
  const auto json = QVShortcut(40, option | command).toJson();
  EXPECT_EQ(json, (Value::Dict{{"keyCode", 40u},
                               {"modifierFlags", option | command},
                               {"keyCodeString", "K"},
                               {"modifierFlagsString", "\u2325\u2318"}}));
  auto back = QVShortcut::fromJson(json);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(QVShortcut(40, option | command)));

  struct Case {
    Value keyCode;
    Value flags;
    bool accepted;
  };
  // A number must be whole and in range: 40.0 passes, while 1.5, -1 and 70000 do not. Booleans and
  // strings are refused even where they could be converted. The last row stands for a missing key
  // code, which is refused here, unlike in the archive.
  const Case cases[] = {
      {40, option, true},     {40.0, Value(static_cast<double>(option)), true},
      {-1, option, false},    {70000, option, false},
      {1.5, option, false},   {true, option, false},
      {"40", option, false},  {40, -1, false},
      {40, 0.5, false},       {40, "1", false},
      {Value(), option, false},
  };
  for (const auto& c : cases) {
    Value::Dict entry{{"modifierFlags", c.flags}};
    // A null code leaves the key out of the dictionary altogether, so that row tests absence and
    // not a stored null.
    if (!c.keyCode.isNull()) entry["keyCode"] = c.keyCode;
    EXPECT_EQ(QVShortcut::fromJson(entry) != nullptr, c.accepted) << c.keyCode.description() << " " << c.flags.description();
  }
  EXPECT_FALSE(QVShortcut::fromJson(std::nullopt));
  // fromJson masks: 0x90000 comes back as 0x80000.
  EXPECT_EQ(QVShortcut::fromJson(Value::Dict{{"keyCode", 40}, {"modifierFlags", option | capsLock}})->modifierFlags(),
            option);
}

}  // namespace
}  // namespace QVShortcutView
