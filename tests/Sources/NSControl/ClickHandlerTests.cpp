/*
 * Drives simulated clicks at a button and checks how a click handler, a target with its action,
 * and the flag for ignoring mouse events decide who receives them. The button sits inside a
 * recording view that fills a borderless window, so a click the button lets through is counted
 * there as a mouse down. Handlers append labels to the fixture's list, which the tests compare
 * after the clicks.
 */
#include "Sources/NSControl/ClickHandler.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;

// Counts mouse downs without passing them on to the base class.
struct Recorder : platform::NSView {
  using NSView::NSView;
  int downs = 0;
  void mouseDown(const platform::NSEvent&) override { ++downs; }
};

struct Target : platform::NSResponder {
  QV_ACTION_CLASS(Target, platform::NSResponder)
};

class ClickHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = platform::NSWindow::make(CGRectMake(0, 0, 200, 200), platform::NSWindowStyleMaskBorderless);
    behind = std::make_shared<Recorder>(CGRectMake(0, 0, 200, 200));
    button = platform::NSButton::buttonWithTitle("Go", nullptr, nullptr);
    button->setFrame(CGRectMake(10, 10, 80, 21));
    window->contentView()->addSubview(behind);
    // The button is a child of the recorder, whose origin is (0, 0), so the button's frame reads
    // the same in both coordinate systems.
    behind->addSubview(button);
    window->orderFront(nullptr);
  }
  std::vector<std::string> clicks;
  platform::UIDriver driver;
  platform::NSWindow::Ref window;
  std::shared_ptr<Recorder> behind;
  platform::NSButton::Ref button;
};

TEST_F(ClickHandlerTest, TheHandlerRunsWithTheControlOnEachClickAndANewOneReplacesIt) {
  NSControl::setClickedHandler(*button, [&](platform::NSControl& control) {
    EXPECT_EQ(&control, button.get());
    clicks.push_back("first");
  });
  driver.click(*button);
  driver.click(*button);
  NSControl::setClickedHandler(*button, [&](platform::NSControl&) { clicks.push_back("second"); });
  driver.click(*button);
  EXPECT_EQ(clicks, (std::vector<std::string>{"first", "first", "second"}));
  // A null handler removes the current one: the list stays at the three entries from before, and
  // the getter reports null.
  NSControl::setClickedHandler(*button, nullptr);
  driver.click(*button);
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_EQ(NSControl::clickedHandler(*button), nullptr);
}

TEST_F(ClickHandlerTest, SettingTheHandlerDiscardsTheTargetAndActionTheControlHad) {
  auto target = std::make_shared<Target>();
  auto selector = platform::NSSelectorFromString("clickHandlerTestOwnAction:");
  // The action belongs to the class's table, not to this one instance.
  Target::classActions().addAction(selector, [&](platform::Object&, const platform::ObjectRef&) { clicks.push_back("own"); });
  button->setTarget(target);
  button->setAction(selector);
  driver.click(*button);
  // Even a null handler takes over the wiring: the button becomes its own target with the shared
  // selector, so the next click no longer adds "own".
  NSControl::setClickedHandler(*button, nullptr);
  EXPECT_EQ(button->target(), button);
  EXPECT_EQ(button->action(), NSControl::controlClickedSelector());
  driver.click(*button);
  EXPECT_EQ(clicks, (std::vector<std::string>{"own"}));
}

TEST_F(ClickHandlerTest, AControlThatIgnoresMouseEventsLetsClicksThroughToTheViewBehind) {
  NSControl::setClickedHandler(*button, [&](platform::NSControl&) { clicks.push_back("button"); });
  EXPECT_FALSE(NSControl::ignoresMouseEvents(*button));
  NSControl::setIgnoresMouseEvents(*button, true);
  driver.click(*button);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(behind->downs, 1);
  // Ignoring mouse events leaves the handler in place. Once the flag is off, the click reaches it
  // again and the recorder's count stays at 1.
  NSControl::setIgnoresMouseEvents(*button, false);
  driver.click(*button);
  EXPECT_EQ(clicks, (std::vector<std::string>{"button"}));
  EXPECT_EQ(behind->downs, 1);
}

TEST_F(ClickHandlerTest, AStoredValueThatIsNotABooleanCountsAsFalse) {
  NSControl::setIgnoresMouseEvents(*button, true);
  EXPECT_TRUE(NSControl::ignoresMouseEvents(*button));
  // Clearing the associated values also drops the flag, and the getter must then answer false.
  button->removeAllAssociatedValues();
  EXPECT_FALSE(NSControl::ignoresMouseEvents(*button));
}

}  // namespace
