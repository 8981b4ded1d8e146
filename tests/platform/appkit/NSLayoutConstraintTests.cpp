/*
 * Checks that constraints between view anchors are stored, resolved into frames, or declined.
 * Activating a constraint hands it to the common ancestor of its views, and resolve on that
 * container then computes the frames. Only views that have switched off autoresizing translation
 * are moved, and views without a common ancestor cannot be related.
 */
#include "platform/appkit/NSLayoutConstraint.h"

#include <gtest/gtest.h>

#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSTextField.h"
#include "tests/support/GeometryPrinting.h"

namespace platform {
namespace {

// A container with a button and a label beside it, laid out by constraints only.
struct Row {
  NSView::Ref container = std::make_shared<NSView>();
  NSButton::Ref button = NSButton::buttonWithTitle("Authorise", nullptr, nullptr);
  NSTextField::Ref label = NSTextField::wrappingLabelWithString("Two\nlines");

  Row() {
    container->addSubview(button);
    container->addSubview(label);
    // Resolving leaves a view's frame alone until this is switched off. The explicit Ref
    // conversions give the braced list a single element type.
    for (const NSView::Ref& view : {container, NSView::Ref(button), NSView::Ref(label)})
      view->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
};

TEST(NSLayoutConstraint, EqualitiesPlaceAndSizeTheViews) {
  Row row;
  // Sizes are read before resolving, since the expected frames are worked out from them.
  CGSize buttonSize = row.button->frame().size;
  CGSize labelSize = row.label->frame().size;
  auto height = row.container->heightAnchor().constraintEqualToConstant(labelSize.height + 30);
  NSLayoutConstraint::activate({
      height,
      row.button->leadingAnchor().constraintEqualTo(row.container->leadingAnchor(), 20),
      row.button->centerYAnchor().constraintEqualTo(row.container->centerYAnchor()),
      row.label->leadingAnchor().constraintEqualTo(row.button->trailingAnchor(), 10),
      row.label->centerYAnchor().constraintEqualTo(row.button->centerYAnchor()),
  });
  EXPECT_TRUE(height->isActive());
  EXPECT_EQ(NSLayoutConstraint::constraintsOf(*row.container).size(), 5u);  // the common ancestor keeps them
  // No constraint sets the width, so 400 is kept. The height of 0 is replaced by the constrained
  // one.
  row.container->setFrameSize({400, 0});
  NSLayoutConstraint::resolve(*row.container);

  CGFloat containerHeight = labelSize.height + 30;
  EXPECT_EQ(row.container->frame(), CGRectMake(0, 0, 400, containerHeight));
  EXPECT_EQ(row.button->frame(),
            CGRectMake(20, (containerHeight - buttonSize.height) / 2, buttonSize.width, buttonSize.height));
  // The container is 30 taller than the label, so centring leaves the label at y = 15.
  EXPECT_EQ(row.label->frame(), CGRectMake(20 + buttonSize.width + 10, (containerHeight - labelSize.height) / 2,
                                           labelSize.width, labelSize.height));
}

TEST(NSLayoutConstraint, ViewsThatKeepTheirAutoresizingMaskAreLeftAlone) {
  Row row;
  row.button->setTranslatesAutoresizingMaskIntoConstraints(true);
  CGRect buttonFrame = row.button->frame();
  // The button keeps its autoresizing mask, so its own constraint does not move it. It still
  // serves as a fixed reference: the label ends 5 to the left of the button's unchanged edge.
  NSLayoutConstraint::activate({row.button->leadingAnchor().constraintEqualTo(row.container->leadingAnchor(), 20),
                                row.label->trailingAnchor().constraintEqualTo(row.button->leadingAnchor(), -5)});
  NSLayoutConstraint::resolve(*row.container);
  EXPECT_EQ(row.button->frame(), buttonFrame);
  EXPECT_EQ(CGRectGetMaxX(row.label->frame()), CGRectGetMinX(buttonFrame) - 5);
}

TEST(NSLayoutConstraint, AViewWithoutASizeTakesItsIntrinsicSize) {
  auto container = std::make_shared<NSView>(CGRectMake(0, 0, 200, 50));
  // The button is made without a frame and only its x is constrained, so its size has to come from
  // its title.
  auto button = std::make_shared<NSButton>();
  button->setTitle("OK");
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  container->addSubview(button);
  NSLayoutConstraint::activate({button->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 8)});
  NSLayoutConstraint::resolve(*container);
  EXPECT_EQ(button->frame().size, button->intrinsicContentSize());
  EXPECT_EQ(button->frame().origin.x, 8);
}

TEST(NSLayoutConstraint, ViewsInDifferentTreesAreNotRelated) {
  auto first = std::make_shared<NSView>();
  auto second = std::make_shared<NSView>();
  auto constraint = first->leadingAnchor().constraintEqualTo(second->leadingAnchor());
  // Neither view contains the other and they share no ancestor to hold the constraint, so
  // activation leaves it inactive.
  NSLayoutConstraint::activate({constraint});
  EXPECT_FALSE(constraint->isActive());
}

}  // namespace
}  // namespace platform
