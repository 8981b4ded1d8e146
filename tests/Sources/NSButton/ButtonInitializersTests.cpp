/*
 * Checks the makeButton() forms by building a button with each, reading back its settings and
 * clicking it in a window. The buttons share one counting handler, so the total shows whether
 * every click arrived.
 */
#include "Sources/NSButton/ButtonInitializers.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;
using platform::NSCellImagePosition;

// A class of its own, so the dynamic cast below can tell that the template argument decides which
// class is really made.
struct OwnButton : platform::NSButton {
  QV_ACTION_CLASS(OwnButton, platform::NSButton)
};

TEST(ButtonInitializers, EachFormIsBorderlessOfTheClassAskedAndRunsItsHandler) {
  platform::UIDriver driver;
  auto image = std::make_shared<platform::NSImage>(platform::CGSize{16, 16});
  auto red = platform::NSColor::redColor();
  auto font = platform::NSFont::systemFontOfSize(20);
  int clicks = 0;
  auto count = [&](platform::NSControl&) { ++clicks; };
  std::vector<platform::NSButton::Ref> buttons = {
      NSButton::makeButton(image, count),
      NSButton::makeButton<OwnButton>(std::string("Title"), count),
      NSButton::makeButton(std::string("Title"), image, count),
      NSButton::makeButton(std::string("Title"), font, red, count),
      NSButton::makeButton(image, NSCellImagePosition::ImageAbove, std::nullopt, red, nullptr, count),
  };
  EXPECT_TRUE(std::dynamic_pointer_cast<OwnButton>(buttons[1]));
  EXPECT_EQ(buttons[0]->imagePosition(), NSCellImagePosition::ImageOnly);
  EXPECT_EQ(buttons[2]->imagePosition(), NSCellImagePosition::ImageLeading);
  EXPECT_EQ(buttons[3]->font(), font);
  EXPECT_EQ(buttons[3]->contentTintColor(), red);
  // The title was passed as none: the button has empty text, not a default one.
  EXPECT_EQ(buttons[4]->title(), "");
  EXPECT_EQ(buttons[4]->imageScaling(), platform::NSImageScaling::ProportionallyUpOrDown);
  EXPECT_EQ(buttons[4]->imagePosition(), NSCellImagePosition::ImageAbove);

  auto window = platform::NSWindow::make(CGRectMake(0, 0, 600, 100), platform::NSWindowStyleMaskBorderless);
  platform::CGFloat x = 0;
  for (const auto& button : buttons) {
    EXPECT_FALSE(button->isBordered());
    button->setFrame(CGRectMake(x, 0, 100, 30));  // the plain forms start without a size
    // The buttons are 100 wide, so they do not overlap and a click meets only its own; the fifth
    // ends at 540, inside the window's 600.
    x += 110;
    window->contentView()->addSubview(button);
  }
  window->orderFront(nullptr);
  for (const auto& button : buttons) driver.click(*button);
  EXPECT_EQ(clicks, 5);
}

TEST(ButtonInitializers, APlainButtonWithoutImageKeepsItsImageSettings) {
  // Without an image the ImageLeft asked for is not applied. The missing handler does not change
  // the action: the button still has the common click selector.
  auto button = NSButton::makeButton(nullptr, NSCellImagePosition::ImageLeft, std::string("Only text"), nullptr, nullptr, nullptr);
  EXPECT_EQ(button->image(), nullptr);
  EXPECT_EQ(button->imagePosition(), NSCellImagePosition::NoImage);
  EXPECT_EQ(button->title(), "Only text");
  EXPECT_EQ(button->action(), NSControl::controlClickedSelector());
}

}  // namespace
