// The module finds its bundle once per program, so it is found here, before any test, in a root
// that stays on disk until the program ends. Each test then brings a root of its own holding the
// same stand-in at the same place (ShortcutFixture), where the bundle found here reads its files.

#include <gtest/gtest.h>

#include <memory>

#include "Sources/QVShortcutView/ModuleTexts.h"
#include "tests/Sources/QVShortcutView/ShortcutFixture.h"

namespace QVShortcutView::testing {
namespace {

class ShortcutBundleMac : public ::testing::Environment {
 public:
  void SetUp() override {
    root_ = std::make_unique<testsupport::TemporaryRoot>();
    ASSERT_TRUE(testsupport::writeShortcutStandInBundle(
        root_->hostPath() + shortcutsAppPath + "/Contents/Resources", stringsFile()));
    testsupport::ScopedMainBundle bundle(*root_, {}, shortcutsAppPath);
    localized("Kind tips");
  }
  void TearDown() override { root_.reset(); }

 private:
  std::unique_ptr<testsupport::TemporaryRoot> root_;
};

[[maybe_unused]] auto* const shortcutBundleMac = ::testing::AddGlobalTestEnvironment(new ShortcutBundleMac);

}  // namespace
}  // namespace QVShortcutView::testing
