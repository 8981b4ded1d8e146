/*
 * Checks that the view starts at tag 0, accepts a negative tag and finds itself by it through
 * viewWithTag.
 */
#include "Sources/QVFlipView/QVFlipView.h"

#include <gtest/gtest.h>

namespace {

TEST(QVFlipView, TheTagStartsAtZeroAndKeepsWhatWasSetAndTheViewIsFlipped) {
  auto view = std::make_shared<QVFlipView::QVFlipView>(platform::CGRectMake(0, 0, 10, 10));
  EXPECT_EQ(view->tag(), 0);
  EXPECT_TRUE(view->isFlipped());
  view->setTag(-7);
  EXPECT_EQ(view->tag(), -7);
  EXPECT_EQ(view->viewWithTag(-7), view);
}

}  // namespace
