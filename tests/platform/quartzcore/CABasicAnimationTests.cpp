/*
 * Runs animations on a layer against a manually advanced dispatch clock, so positions and end
 * reports can be checked at exact times without waiting. Each test adds animations made by slide,
 * moves the clock with advanceAndRun, and then reads the layer's presentation value, its animation
 * keys and the flags the shared Listener collected. A flag of true stands for an animation that
 * ran to its end, false for one that was removed or replaced.
 */
#include "platform/quartzcore/CABasicAnimation.h"

#include <gtest/gtest.h>

#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/quartzcore/CALayer.h"

namespace {

using platform::durationFromSeconds;

struct Listener : platform::CAAnimationDelegate {
  void animationDidStop(platform::CABasicAnimation&, bool finished) override { stops.push_back(finished); }
  std::vector<bool> stops;
};

class CABasicAnimationTest : public ::testing::Test {
 protected:
  // Only the end value is set, so the start is whatever the layer shows when the animation is
  // added. Every animation made here reports to the one listener, so stops mixes their reports in
  // order of arrival.
  platform::CABasicAnimation::Ref slide(double to, double seconds) {
    auto animation = platform::CABasicAnimation::animationWithKeyPath("transform.translation.x");
    animation->toValue = to;
    animation->duration = seconds;
    animation->delegate = listener;
    return animation;
  }
  // Declared first, so the manual dispatch is in place before the layer is made and is still there
  // when the layer is destroyed.
  platform::ScopedManualDispatch dispatch;
  platform::CALayer::Ref layer = platform::CALayer::layer();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(CABasicAnimationTest, ItMovesLinearlyAndReportsItsEndOnceOnTheMainQueue) {
  layer->addAnimation(slide(-100, 2), "a");
  dispatch.advanceAndRun(durationFromSeconds(0.5));
  // A quarter of the 2 seconds has passed: -100 * 0.5 / 2 = -25.
  EXPECT_DOUBLE_EQ(layer->presentationTranslationX(), -25);
  dispatch.advanceAndRun(durationFromSeconds(1.5));
  EXPECT_EQ(listener->stops, std::vector<bool>{true});
  EXPECT_TRUE(layer->animationKeys().empty()) << "removed on completion by default";
  EXPECT_EQ(layer->presentationTranslationX(), 0);
  // Nothing is left to remove by now, so this must not produce another report.
  layer->removeAllAnimations();
  dispatch.advanceAndRun(durationFromSeconds(1));
  EXPECT_EQ(listener->stops, std::vector<bool>{true}) << "never twice";
}

TEST_F(CABasicAnimationTest, AKeptAnimationFillsForwardsAndTheNextStartsFromThere) {
  auto first = slide(-100, 1);
  first->isRemovedOnCompletion = false;
  first->fillMode = platform::kCAFillModeForwards;
  layer->addAnimation(first, "a");
  dispatch.advanceAndRun(durationFromSeconds(2));
  EXPECT_EQ(layer->presentationTranslationX(), -100);
  layer->addAnimation(slide(0, 1), "b");
  dispatch.advanceAndRun(durationFromSeconds(0.5));
  // The second animation starts from the held -100, and halfway to 0 that is -50. Starting from
  // the layer's own value of 0 would give 0 here.
  EXPECT_DOUBLE_EQ(layer->presentationTranslationX(), -50);
}

TEST_F(CABasicAnimationTest, ARemovedOrReplacedAnimationStopsUnfinishedOnTheNextTurn) {
  layer->addAnimation(slide(10, 1), "a");
  layer->addAnimation(slide(20, 1), "a");
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"a"});
  EXPECT_TRUE(listener->stops.empty()) << "not at once";
  dispatch.runUntilIdle();
  EXPECT_EQ(listener->stops, std::vector<bool>{false});
  layer->removeAllAnimations();
  dispatch.advanceAndRun(durationFromSeconds(2));
  // The clock has passed the 1 second both animations would have taken, yet neither reports true.
  // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(listener->stops, (std::vector<bool>{false, false})) << "and no finish after that";
}

TEST_F(CABasicAnimationTest, AnAnimationAddedAgainRunsItsWholeDurationFromThen) {
  auto fade = slide(-100, 1);
  layer->addAnimation(fade, "a");
  dispatch.advanceAndRun(durationFromSeconds(0.5));
  layer->addAnimation(fade, "a");
  // The clock is now at 1.25. The first run would have ended at 1.0, while the second, begun at
  // 0.5, ends at 1.5, so the key must still be there.
  dispatch.advanceAndRun(durationFromSeconds(0.75));
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"a"}) << "the first run's end is not this run's";
  EXPECT_EQ(listener->stops, std::vector<bool>{false});
  dispatch.advanceAndRun(durationFromSeconds(0.25));
  EXPECT_TRUE(layer->animationKeys().empty());
  EXPECT_EQ(listener->stops, (std::vector<bool>{false, true}));
}

TEST_F(CABasicAnimationTest, TheDelegateIsHeldWeakly) {
  std::weak_ptr<Listener> weak = listener;
  layer->addAnimation(slide(10, 1), "a");
  listener.reset();
  // The animation is still on the layer, so a strong reference in its delegate field would keep
  // the listener alive here. The advance that follows ends the animation with no delegate left to
  // tell.
  EXPECT_TRUE(weak.expired());
  dispatch.advanceAndRun(durationFromSeconds(2));
}

}  // namespace
