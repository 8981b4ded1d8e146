// The first hot-key id of a process is 1; the ids count on across managers.

#include <gtest/gtest.h>

#include "Sources/QVShortcutView/QVShortcutManager.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "tests/support/TemporaryRoot.h"

namespace QVShortcutView {
namespace {

TEST(FirstHotKeyIdTest, TheProcessStartsAtOne) {
  testsupport::TemporaryRoot root;
  platform::ScopedManualDispatch dispatch;
  auto first = QVShortcutManager::make();
  ASSERT_TRUE(first->register_(QVShortcut::make(40, 0x100000), [] {}));
  EXPECT_EQ(first->hotKeys().at(0).second->carbonID(), 1u);
  auto second = QVShortcutManager::make();
  ASSERT_TRUE(second->register_(QVShortcut::make(12, 0x100000), [] {}));
  EXPECT_EQ(second->hotKeys().at(0).second->carbonID(), 2u);
}

}  // namespace
}  // namespace QVShortcutView
