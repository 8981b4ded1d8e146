#pragma once
// One simulated Mac for the whole program (the module's bundle is found once per process): a main
// application whose resources hold the stand-in "QVCategoryKit_QVHud.bundle". Each test gets a
// UI driver (fresh application, manual clock), the default HUD configuration, and a measurer that
// answers sizes from a table, so that layouts follow the numbers of the tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Sources/QVHud/QVHud.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace QVHud {

class HudMac : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static std::unique_ptr<testsupport::TemporaryRoot> root;
  static std::unique_ptr<testsupport::ScopedMainBundle> mainBundle;
};

// The size of a text is what the table says (less the text field's 4 points of width), else the
// deterministic measurer's.
class TableMeasurer : public platform::TextMeasurer {
 public:
  std::map<std::string, platform::CGSize> sizes;
  platform::CGSize boundingSize(const std::string& text, const platform::NSFont& font, platform::CGSize constraint,
                                unsigned options) const override;
};

class HudTest : public ::testing::Test {
 protected:
  HudTest();
  ~HudTest() override;

  // A titled, visible, key window.
  platform::NSWindow::Ref makeWindow(platform::CGRect frame = platform::CGRectMake(100, 100, 400, 300));
  // Label sizes as the label reports them.
  void measure(const std::string& text, platform::CGSize labelSize);

  platform::UIDriver driver;
  std::shared_ptr<TableMeasurer> table = std::make_shared<TableMeasurer>();
  platform::ScopedTextMeasurer measurer{table};
};

}  // namespace QVHud
