#include "tests/Sources/QVHud/HudFixture.h"

#include <unistd.h>

#include "tests/support/HudStandInBundle.h"

namespace QVHud {

std::unique_ptr<testsupport::TemporaryRoot> HudMac::root;
std::unique_ptr<testsupport::ScopedMainBundle> HudMac::mainBundle;

void HudMac::SetUp() {
  root = std::make_unique<testsupport::TemporaryRoot>();
  root->addUser("tester", getuid());
  mainBundle = std::make_unique<testsupport::ScopedMainBundle>(
      *root, platform::Value::Dict{{"CFBundleIdentifier", "com.Tolvane.Voltmere"}}, "/Applications/Voltmere.app");
  ASSERT_TRUE(testsupport::writeHudStandInBundle(root->host(mainBundle->bundle().resourcePath())));
}

void HudMac::TearDown() {
  // The bundle was built on the root, so it goes first.
  mainBundle.reset();
  root.reset();
}

// GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] auto* const hudMac = ::testing::AddGlobalTestEnvironment(new HudMac);

platform::CGSize TableMeasurer::boundingSize(const std::string& text, const platform::NSFont& font,
                                             platform::CGSize constraint, unsigned options) const {
  auto found = sizes.find(text);
  if (found != sizes.end()) return found->second;
  return platform::DeterministicTextMeasurer().boundingSize(text, font, constraint, options);
}

// The configuration outlives a test, so it is reset before and after.
HudTest::HudTest() { QVHud::config() = QVHudConfig{}; }

HudTest::~HudTest() { QVHud::config() = QVHudConfig{}; }

platform::NSWindow::Ref HudTest::makeWindow(platform::CGRect frame) {
  auto window = platform::NSWindow::make(frame, platform::NSWindowStyleMaskTitled | platform::NSWindowStyleMaskFullSizeContentView);
  window->makeKeyAndOrderFront(nullptr);
  return window;
}

void HudTest::measure(const std::string& text, platform::CGSize labelSize) {
  // A label 104 wide is stored as 100.
  table->sizes[text] = {labelSize.width - 4, labelSize.height};
}

}  // namespace QVHud
