// Validity, conflicts with menus and the system's shortcuts, and the option-key rule per system.

#include <gtest/gtest.h>

#include "platform/appkit/NSApplication.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"
#include "tests/support/PropertyListFile.h"

namespace QVShortcutView::testing {
namespace {

using platform::NSMenu;
using platform::NSMenuItem;

class ShortcutChecksTest : public ShortcutFixture {
 protected:
  // The mask is set explicitly, so a test can pair a key equivalent with other modifiers than the
  // default command.
  static NSMenuItem::Ref item(const char* keyEquivalent, std::uint64_t mask = command) {
    auto entry = std::make_shared<NSMenuItem>("Item", keyEquivalent);
    entry->setKeyEquivalentModifierMask(mask);
    return entry;
  }
  // The items arrive by value and are moved into the menu, which then keeps them alive. A test has
  // to hold on to the menu alone.
  static NSMenu::Ref menuWith(std::vector<NSMenuItem::Ref> items) {
    auto menu = std::make_shared<NSMenu>();
    for (auto& entry : items) menu->addItem(std::move(entry));
    return menu;
  }
  static NSMenuItem::Ref submenuItem(NSMenu::Ref submenu) {
    auto entry = std::make_shared<NSMenuItem>("Sub");
    entry->setSubmenu(std::move(submenu));
    return entry;
  }

  QVShortcutManager::Ref manager_ = QVShortcutManager::make();
};

TEST_F(ShortcutChecksTest, ValidNeedsAnFKeyOrAStrongModifier) {
  struct Case {
    std::uint16_t keyCode;
    std::uint64_t flags;
    bool valid;
  };
  // The rows with key code 0 show which modifiers are strong enough for an ordinary key: control,
  // option or command each suffice, shift and function do not. F-keys pass with no flags or with
  // function alone. Shift does no harm beside a strong modifier, so shift-option-Space is valid
  // because of its option.
  const Case cases[] = {
      {90, 0, true},          {keyF5, function, true}, {0, shift, false},   {0, 0, false},
      {0, function, false},   {0, control, true},      {0, option, true},   {0, command, true},
      {keySpace, shift | option, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(manager_->valid(QVShortcut(c.keyCode, c.flags)), c.valid) << c.keyCode << " " << c.flags;
}

// A conflict needs both the key and the exact modifiers to agree. The case of a key equivalent
// counts as part of the modifiers: "q" with a command mask stands for command-Q, whereas "Q" with
// the same mask stands for command-shift-Q and leaves command-Q free.
TEST_F(ShortcutChecksTest, MenuConflictsAtAnyDepth) {
  const auto lowerQ = menuWith({item("q")});
  const auto upperQ = menuWith({item("Q")});
  // The K item sits two submenus down and behind an unrelated "a", so the search has to go on past
  // a mismatch and descend more than one level.
  const auto deep = menuWith({item("a"), submenuItem(menuWith({submenuItem(menuWith({item("k", option | command)}))}))});
  struct Case {
    // The cases only borrow their menus; the local variables above own them and must live until
    // the loop ends. A null menu is allowed and takes no shortcut.
    const NSMenu* menu;
    QVShortcut shortcut;
    bool taken;
  };
  const Case cases[] = {
      {lowerQ.get(), {keyQ, command}, true},
      {lowerQ.get(), {keyQ, command | shift}, false},
      {upperQ.get(), {keyQ, command | shift}, true},
      {upperQ.get(), {keyQ, command}, false},
      {deep.get(), {keyK, option | command}, true},
      {deep.get(), {keyK, command}, false},
      {nullptr, {keyQ, command}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(manager_->alreadyTaken(c.shortcut, c.menu), c.taken)
        << c.shortcut.keyCodeStringForKeyEquivalent() << " " << c.shortcut.modifierFlags();
}

TEST_F(ShortcutChecksTest, AKeyWithoutTextMatchesNoMenuItem) {
  // The option key has no text, and neither has an item without a key equivalent.
  const auto menu = menuWith({item("", option)});
  // Key and item both have an empty text here and the same option mask, so comparing texts and
  // modifiers alone would report a conflict. The empty text has to be ruled out first.
  EXPECT_FALSE(manager_->alreadyTaken(QVShortcut(58, option), menu.get()));
}

TEST_F(ShortcutChecksTest, TheSystemsShortcutsThenTheMainMenu) {
  // The new root holds no list of system shortcuts yet, so these answers come from what the
  // manager assumes without one: command-Space is taken, option-Space is free.
  EXPECT_TRUE(manager_->alreadyTakenBySystem(QVShortcut(keySpace, command)));
  EXPECT_TRUE(manager_->alreadyTakenBySystem(QVShortcut(20, shift | command)));
  EXPECT_FALSE(manager_->alreadyTakenBySystem(QVShortcut(keySpace, option)));

  // An entry has the nested form in which macOS stores a system shortcut: the key code is the
  // second parameter and the modifier flags are the third.
  auto entry = [](bool enabled, int keyCode, std::uint64_t flags) {
    return platform::Value(platform::Value::Dict{
        {"enabled", enabled},
        {"value", platform::Value::Dict{{"parameters", platform::Value::Array{65535, keyCode, flags}}}}});
  };
  // The list contradicts the earlier answers on purpose. Command-Space is present but disabled,
  // and option-K is enabled, so the checks below pass only if the stored list replaces the
  // assumptions.
  testsupport::writePropertyList(root_, platform::UserDefaults::pathOfDomain("com.apple.symbolichotkeys"),
                                 platform::Value::Dict{{"AppleSymbolicHotKeys",
                                                        platform::Value::Dict{{"64", entry(false, keySpace, command)},
                                                                              {"65", entry(true, keyK, option)}}}});
  EXPECT_FALSE(manager_->alreadyTakenBySystem(QVShortcut(keySpace, command)));  // switched off
  EXPECT_TRUE(manager_->alreadyTakenBySystem(QVShortcut(keyK, option)));

  auto application = std::make_shared<platform::NSApplication>();
  auto previous = platform::NSApplication::replaceSharedForTesting(application);
  // The "q" item lies in the second submenu, so the search must not end with the first one.
  // Command-Q is not in the written list, which leaves the menu as the reason it is taken.
  application->setMainMenu(menuWith({submenuItem(menuWith({item(" ", command)})), submenuItem(menuWith({item("q")}))}));
  EXPECT_TRUE(manager_->alreadyTakenBySystem(QVShortcut(keyQ, command)));
  // An unreadable list leaves the menu to decide.
  root_.writeFile(platform::UserDefaults::pathOfDomain("com.apple.symbolichotkeys"), "garbage");
  // Option-K was taken through the list alone, so it becomes free once the list cannot be read,
  // while command-Q stays taken through the menu.
  EXPECT_FALSE(manager_->alreadyTakenBySystem(QVShortcut(keyK, option)));
  EXPECT_TRUE(manager_->alreadyTakenBySystem(QVShortcut(keyQ, command)));
  // The checks above are EXPECTs, which carry on after a failure, so this restore is still
  // reached. An ASSERT between the replacement and this line could return early and leave the
  // test's application shared.
  platform::NSApplication::replaceSharedForTesting(previous);
}

TEST_F(ShortcutChecksTest, OptionShortcutsNeedTrustOnlyOnTheAffectedSystems) {
  const QVShortcut optionK(keyK, option), optionShiftK(keyK, option | shift), optionSpace(keySpace, option),
      optionCommandK(keyK, option | command), controlK(keyK, control);
  struct Case {
    const char* version;
    bool trusted;
    std::vector<bool> valid;  // ⌥K, ⌥⇧K, ⌥Space, ⌥⌘K, ⌃K
  };
  // The rows sit on both sides of the affected range: 14.6 and 15.3 are free of the rule, 15.0 and
  // 15.2 are not. On 15.2 the grant alone turns the two refused shortcuts into valid ones.
  const Case cases[] = {
      {"14.6", false, {true, true, true, true, true}},  {"15.0", false, {false, false, true, true, true}},
      {"15.2", false, {false, false, true, true, true}}, {"15.2", true, {true, true, true, true, true}},
      {"15.3", false, {true, true, true, true, true}},  {"26.1", false, {true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    // One manager serves all rows, so both the version and the grant must be read anew for each
    // question.
    useSystem(c.version);
    trust(c.trusted);
    // This answer depends on the version alone: it stays true in the trusted 15.2 row, where each
    // shortcut is nevertheless valid.
    EXPECT_EQ(manager_->optionModifierInvalidInCurrentSystem(),
              std::string(c.version) == "15.0" || std::string(c.version) == "15.2");
    const std::vector<bool> valid{manager_->validWithOptionModifier(optionK),
                                  manager_->validWithOptionModifier(optionShiftK),
                                  manager_->validWithOptionModifier(optionSpace),
                                  manager_->validWithOptionModifier(optionCommandK),
                                  manager_->validWithOptionModifier(controlK)};
    EXPECT_EQ(valid, c.valid) << c.version << (c.trusted ? " trusted" : "");
    // A list is valid only if each shortcut in it is. Control-K passes in every row, so the result
    // for the pair has to equal that of option-K, the first column.
    EXPECT_EQ(manager_->validWithOptionModifier(std::vector{shortcut(keyK, control), shortcut(keyK, option)}),
              c.valid[0]);
  }
  // An empty list contains nothing to refuse and is therefore valid.
  EXPECT_TRUE(manager_->validWithOptionModifier(std::vector<QVShortcut::Ref>{}));
}

}  // namespace
}  // namespace QVShortcutView::testing
