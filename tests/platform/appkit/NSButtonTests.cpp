/*
 * Clicks buttons through the driver and watches their state and what their target hears. A click
 * changes the state first, where the type calls for it, and then sends the action to the receiver.
 * The handlers are registered with the receiver's class and hold locals of the test by reference,
 * so the tests use a selector name each. The last test measures the sizes that the factory
 * functions give.
 */
#include "platform/appkit/NSButton.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;
using platform::NSButtonType;

struct Receiver : platform::NSResponder {
  QV_ACTION_CLASS(Receiver, platform::NSResponder)
};

TEST(NSButton, AClickTogglesTheStateOfToggleTypesOnlyThenSendsTheAction) {
  struct Case {
    NSButtonType type;
    platform::NSControlStateValue afterOneClick;
  };
  // Starting from off, the first three types keep the change a click makes, while the two
  // momentary ones are off again when the action arrives.
  const Case cases[] = {
      {NSButtonType::Toggle, platform::NSControlStateValueOn},
      {NSButtonType::PushOnPushOff, platform::NSControlStateValueOn},
      {NSButtonType::Switch, platform::NSControlStateValueOn},
      {NSButtonType::MomentaryPushIn, platform::NSControlStateValueOff},
      {NSButtonType::MomentaryChange, platform::NSControlStateValueOff},
  };
  auto selector = platform::NSSelectorFromString("buttonTestClicked:");
  std::vector<platform::NSControlStateValue> seen;
  Receiver::classActions().addAction(selector, [&](platform::Object&, const platform::ObjectRef& sender) {
    // The state is read while the action is being delivered, so the value seen shows that the
    // toggle comes before the message.
    seen.push_back(std::static_pointer_cast<platform::NSButton>(sender)->state());
  });
  for (const auto& c : cases) {
    // Each type gets a driver, window and button of its own, so no state carries over from the
    // case before.
    platform::UIDriver driver;
    auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
    auto receiver = std::make_shared<Receiver>();
    auto button = platform::NSButton::buttonWithTitle("Go", receiver, selector);
    button->setButtonType(c.type);
    window->contentView()->addSubview(button);
    window->orderFront(nullptr);
    seen.clear();
    driver.click(*button);
    EXPECT_EQ(seen, std::vector<platform::NSControlStateValue>{c.afterOneClick}) << static_cast<int>(c.type);
    // Disabled after one good click, the button must leave the count at 1.
    button->setEnabled(false);
    driver.click(*button);
    EXPECT_EQ(seen.size(), 1u) << "a disabled button sends nothing";
  }
}

TEST(NSButton, APressReleasedOutsideSendsNothing) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
  auto selector = platform::NSSelectorFromString("buttonTestOutside:");
  int sent = 0;
  Receiver::classActions().addAction(selector, [&](platform::Object&, const platform::ObjectRef&) { ++sent; });
  auto receiver = std::make_shared<Receiver>();
  auto button = platform::NSButton::buttonWithTitle("Go", receiver, selector);
  window->contentView()->addSubview(button);
  window->orderFront(nullptr);
  // The highlight follows the pointer during the press: on while it is over the button, off once
  // it is dragged away.
  driver.press(driver.screenPoint(*button));
  EXPECT_TRUE(button->isHighlighted());
  // The title has two characters, so the button is 2 * 7.8 + 28 = 43.6 wide and 21 high at the
  // window's corner; (150, 80) is well outside it.
  driver.drag({150, 80});
  EXPECT_FALSE(button->isHighlighted());
  driver.release({150, 80});
  EXPECT_EQ(sent, 0);
}

TEST(NSButton, FactoriesSizeToTheirContent) {
  // The deterministic measurer: 13-point system text is 7.8 points per character, 15.6 high.
  auto push = platform::NSButton::buttonWithTitle("Four", nullptr, nullptr);
  // Four characters give 31.2, and 28 of room around the title makes 59.2.
  EXPECT_EQ(push->frame().size, (platform::CGSize{4 * 7.8 + 28, 21}));
  auto image = platform::NSButton::buttonWithImage(std::make_shared<platform::NSImage>(platform::CGSize{16, 16}), nullptr, nullptr);
  image->setBordered(false);
  // Fitted again because the border has gone; with no title the size is then just the image's.
  image->sizeToFit();
  EXPECT_EQ(image->frame().size, (platform::CGSize{16, 16}));
  EXPECT_EQ(platform::NSButton::checkboxWithTitle("", nullptr, nullptr)->buttonType(), NSButtonType::Switch);
}

}  // namespace
