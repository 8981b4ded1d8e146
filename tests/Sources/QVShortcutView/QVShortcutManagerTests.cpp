// Registration with the hot-key service, presses dispatched on the main queue, the pause list.

#include <gtest/gtest.h>

#include <limits>

#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

using platform::HotKeyService::registrations;

// A test registers through manager_, then either presses by key code and modifiers, as a user
// would, or sends a raw event with a chosen signature and id. Actions are queued rather than run
// by the press, so counts are read after dispatch_.runUntilIdle().
class QVShortcutManagerTest : public ShortcutFixture {
 protected:
  // A press of the combination as the system's hot-key service sees it.
  static bool press(const QVShortcut& shortcut) {
    // The service matches on the Carbon code and flag word, not on the shortcut's own modifier
    // flags. The result tells whether a registration took the press; after an unregistration it is
    // false.
    return platform::HotKeyService::press(shortcut.carbonKeyCode(), shortcut.carbonFlags());
  }
  // Goes round the service's matching of keys, so a test can deliver an identifier that no
  // registration would produce. The status returned is that of the dispatcher target.
  static platform::OSStatus sendHotKeyEvent(platform::OSType signature, std::uint32_t id) {
    platform::Event event(platform::kEventClassKeyboard, platform::kEventHotKeyPressed);
    const platform::EventHotKeyID hotKeyID{signature, id};
    platform::SetEventParameter(&event, platform::kEventParamDirectObject, platform::typeEventHotKeyID,
                                sizeof hotKeyID, &hotKeyID);
    return platform::SendEventToEventTarget(&event, platform::GetEventDispatcherTarget());
  }
  // Searches the manager's table by value, so a freshly built shortcut finds the entry; 0 means
  // that there is none.
  std::uint32_t idOf(const QVShortcut& wanted) const {
    for (const auto& [registered, hotKey] : manager_->hotKeys())
      if (registered->isEqual(wanted)) return hotKey->carbonID();
    return 0;
  }

  QVShortcutManager::Ref manager_ = QVShortcutManager::make();
};

TEST_F(QVShortcutManagerTest, APressRunsTheActionLaterOnTheMainQueue) {
  int runs = 0;
  auto optionCommandK = shortcut(keyK, option | command);
  ASSERT_TRUE(manager_->register_(optionCommandK, counting(runs)));
  ASSERT_EQ(registrations().size(), 1u);
  EXPECT_EQ(registrations()[0].keyCode, keyK);
  EXPECT_EQ(registrations()[0].modifiers, platform::optionKey | platform::cmdKey);
  EXPECT_EQ(registrations()[0].hotKeyID.signature, platform::HFSTypeCode("QVHK"));

  EXPECT_TRUE(press(*optionCommandK));
  EXPECT_EQ(runs, 0);  // never inside the handler
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);
  // A new object with the same key and flags is found, so the lookup goes by value and not by
  // pointer.
  EXPECT_TRUE(manager_->isRegisterd(*shortcut(keyK, option | command)));
}

TEST_F(QVShortcutManagerTest, ARefusedRegistrationUsesUpItsId) {
  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, command), counting(runs)));
  const std::uint32_t first = idOf(QVShortcut(keyK, command));
  {
    // The refusal ends with this block, so the second attempt for the same shortcut can succeed.
    platform::HotKeyService::ScopedRefusal refusal;
    EXPECT_FALSE(manager_->register_(shortcut(keyQ, command), counting(runs)));
  }
  EXPECT_FALSE(manager_->isRegisterd(QVShortcut(keyQ, command)));
  ASSERT_TRUE(manager_->register_(shortcut(keyQ, command), counting(runs)));
  // The refused attempt consumed first + 1 although nothing was registered, so the retry gets
  // first + 2. Ids are not handed back after a failure.
  EXPECT_EQ(idOf(QVShortcut(keyQ, command)), first + 2);
}

TEST_F(QVShortcutManagerTest, AfterTheLastIdRegistrationFails) {
  // Leaves exactly one id: the next registration gets 4294967295, the largest 32-bit value, and
  // the counter must not wrap round to ids already in use.
  QVHotKey::setLastIDForTesting(std::numeric_limits<std::uint32_t>::max() - 1);
  int runs = 0;
  EXPECT_TRUE(manager_->register_(shortcut(keyK, command), counting(runs)));
  EXPECT_EQ(idOf(QVShortcut(keyK, command)), std::numeric_limits<std::uint32_t>::max());
  EXPECT_FALSE(manager_->register_(shortcut(keyQ, command), counting(runs)));
  // Even replacing an existing entry needs a new id, so this fails as well. The single
  // registration counted below is the first one for K, which the failed replacement leaves in
  // place.
  EXPECT_FALSE(manager_->register_(shortcut(keyK, command), counting(runs)));
  EXPECT_EQ(registrations().size(), 1u);
  // The counter is static and outlives this test. The checks above use EXPECT, which does not
  // return on failure, so this reset is still reached and later tests can get ids.
  QVHotKey::setLastIDForTesting(1000);  // the ids of the other tests of this program
}

TEST_F(QVShortcutManagerTest, RegisteringAgainReplacesTheEntry) {
  int older = 0, newer = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, command), counting(older)));
  ASSERT_TRUE(manager_->register_(shortcut(keyK, command), counting(newer)));
  EXPECT_EQ(manager_->hotKeys().size(), 1u);
  EXPECT_EQ(registrations().size(), 1u);  // the older system registration is gone
  press(QVShortcut(keyK, command));
  dispatch_.runUntilIdle();
  EXPECT_EQ(older, 0);
  EXPECT_EQ(newer, 1);
}

TEST_F(QVShortcutManagerTest, APausedShortcutRunsNothingUntilContinued) {
  int runs = 0;
  auto commandK = shortcut(keyK, command);
  ASSERT_TRUE(manager_->register_(commandK, counting(runs)));
  manager_->pauseMonitor(shortcut(keyK, command));
  manager_->pauseMonitor(std::vector{shortcut(keyK, command), shortcut(keyQ, command)});
  // K was paused twice, once alone and once in the list, but equal shortcuts count once: K and Q
  // make 2, not 3.
  EXPECT_EQ(manager_->ignoreHotKeys().size(), 2u);
  press(*commandK);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 0);
  // Continuing goes by value too; this temporary is not the object that was paused. The press made
  // during the pause is lost, not delivered later, so runs ends at 1.
  manager_->continueMonitor(QVShortcut(keyK, command));
  press(*commandK);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);
  // Unregistering a shortcut that is only paused drops its pause entry.
  manager_->unregister(QVShortcut(keyQ, command));
  // K left the list when it was continued and Q when it was unregistered, though Q never had a
  // registration.
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
  manager_->pauseMonitor(commandK);
  manager_->continueMonitorAllShortcuts();
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
}

TEST_F(QVShortcutManagerTest, ForeignOrUnknownHotKeyEventsRunNothingYetAreHandled) {
  int runs = 0;
  ASSERT_TRUE(manager_->register_(shortcut(keyK, command), counting(runs)));
  const std::uint32_t id = idOf(QVShortcut(keyK, command));
  // Takes a valid id under another signature, so the signature has to be compared as well. The
  // next line does the reverse: the right signature with an id missing from the table.
  EXPECT_EQ(sendHotKeyEvent(platform::HFSTypeCode("ABCD"), id), platform::noErr);
  EXPECT_EQ(sendHotKeyEvent(platform::HFSTypeCode("QVHK"), id + 100), platform::noErr);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(sendHotKeyEvent(platform::HFSTypeCode("QVHK"), id), platform::noErr);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);

  // The handler itself, called without an event or without its manager.
  auto handlers = platform::HotKeyService::installedHandlers();
  ASSERT_FALSE(handlers.empty());
  const auto& handler = handlers.back();
  // The handler carries the manager as a raw pointer, which is why the manager has to remove its
  // handler before it goes away.
  EXPECT_EQ(handler.userData, manager_.get());
  platform::Event event(platform::kEventClassKeyboard, platform::kEventHotKeyPressed);
  EXPECT_EQ(handler.handler(nullptr, nullptr, handler.userData), platform::eventNotHandledErr);
  EXPECT_EQ(handler.handler(nullptr, &event, nullptr), platform::eventNotHandledErr);
  EXPECT_EQ(handler.handler(nullptr, &event, handler.userData), platform::noErr);  // no identifier: ignored
}

TEST_F(QVShortcutManagerTest, AnActionMayUnregisterItself) {
  int runs = 0;
  auto commandK = shortcut(keyK, command);
  ASSERT_TRUE(manager_->register_(commandK, [&] {
    ++runs;
    // Removes the entry whose action is running at this moment, so the queued call must not depend
    // on the table still holding it.
    manager_->unregister(*commandK);
  }));
  press(*commandK);
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(manager_->isRegisterd(*commandK));
  EXPECT_TRUE(registrations().empty());
  // With no registration left, the service finds nothing to match and reports the press as not
  // taken.
  EXPECT_FALSE(press(*commandK));
}

TEST_F(QVShortcutManagerTest, UnregisteringAllEndsEverySystemRegistration) {
  int runs = 0;
  manager_->register_(shortcut(keyK, command), counting(runs));
  manager_->register_(shortcut(keyQ, control), counting(runs));
  manager_->pauseMonitor(shortcut(keyQ, control));
  manager_->unregisterAllShortcuts();
  EXPECT_TRUE(registrations().empty());
  EXPECT_TRUE(manager_->ignoreHotKeys().empty());
  // Gives the teardown a live registration to end; without it the check after reset() would pass
  // trivially.
  manager_->register_(shortcut(keyK, command), counting(runs));
  manager_.reset();  // teardown: the handler goes, and with the table the registrations
  EXPECT_TRUE(registrations().empty());
  EXPECT_TRUE(platform::HotKeyService::installedHandlers().empty());
}

TEST_F(QVShortcutManagerTest, AFailedInstallationIsPrintedAndPressesReachNothing) {
  // Must be in force before make(), which is where the handler is installed and the message
  // printed. The fixture's own manager_ was made earlier and is not affected.
  platform::HotKeyService::ScopedInstallFailure failure;
  ::testing::internal::CaptureStdout();
  auto manager = QVShortcutManager::make();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "InstallEventHandler Error\n");
  EXPECT_EQ(manager->eventHandler(), nullptr);
  int runs = 0;
  // Registration does not depend on the handler, so it still succeeds. The fixture's manager_
  // keeps its handler, but its table does not hold this hot key, so the press below runs nothing.
  EXPECT_TRUE(manager->register_(shortcut(keyQ, control), counting(runs)));
  press(QVShortcut(keyQ, control));
  dispatch_.runUntilIdle();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace QVShortcutView::testing
