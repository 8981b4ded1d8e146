/*
 * Checks the label that scrolls its text while the mouse is over it, mostly by moving a simulated
 * mouse and clock and reading the animations on the text's layer. A hover starts a loop: a pass to
 * the left, a pause, a pass back and another pause. Leaving the label ends the loop, unless
 * scrolling has been turned off meanwhile. The fixture sets the text's width by hand, so the
 * durations do not depend on a font. The tests after it cover measuring, truncation, colour and
 * clicks.
 */
#include "Sources/QVScrollLabel/QVScrollLabel.h"

#include <gtest/gtest.h>

#include "platform/appkit/UIDriver.h"
#include "tests/support/GeometryPrinting.h"

namespace {

using platform::CGRectMake;
using platform::durationFromSeconds;
using QVScrollLabel::QVScrollLabel;
using Keys = std::vector<std::string>;

class QVScrollLabelTest : public ::testing::Test {
 protected:
  // A label `viewWidth` wide showing a text `textWidth` wide, in a window, laid out.
  void show(double textWidth, double viewWidth = 200) {
    label = QVScrollLabel::make(CGRectMake(50, 20, viewWidth, 30));
    window->contentView()->addSubview(label);
    window->orderFront(nullptr);
    label->setStringValue("scrolling text");
    // Must follow setStringValue, which measures the text and stores its own size here, and come
    // before layout, which works from it.
    label->textSize = {textWidth, 16};
    label->layout();
  }
  Keys keys() const { return label->layer()->sublayers().front()->animationKeys(); }
  platform::CALayer& text() const { return *label->layer()->sublayers().front(); }
  void enter() { driver.moveMouse(*label); }
  // This point lies outside the label, whose frame starts at 50, 20.
  void leave() { driver.moveMouse(platform::CGPoint{5, 5}); }
  // Takes a time since the start of the test, not a step: at(3.5) after at(2.7) advances by 0.8 s.
  // Times must therefore rise within a test.
  void at(double seconds) { driver.advance(durationFromSeconds(seconds) - (driver.clock().now() - start)); }

  platform::UIDriver driver;
  // Reads the driver's clock, so it must be declared after the driver.
  platform::TimePoint start = driver.clock().now();
  platform::NSWindow::Ref window =
      platform::NSWindow::make(CGRectMake(0, 0, 400, 100), platform::NSWindowStyleMaskBorderless);
  QVScrollLabel::Ref label;
};

TEST_F(QVScrollLabelTest, APassLastsTheOverflowOverTheSpeed) {
  struct Case {
    const char* what;
    double textWidth, viewWidth;
    unsigned speed;
    bool scrolls;
    double passSeconds;
    double toValue;
  };
  // The duration is the overflow divided by the speed: (300 - 200) / 40 gives 2.5 s and a shift of
  // -100, and (150 - 100) / 100 gives 0.5 s and -50. Without overflow there is no animation.
  const Case cases[] = {
      {"300 in 200 at 40", 300, 200, 40, true, 2.5, -100},
      {"as wide as the label", 200, 200, 40, false, 0, 0},
      {"speed 0 stores 40", 300, 200, 0, true, 2.5, -100},
      {"100 a second over 50", 150, 100, 100, true, 0.5, -50},
  };
  for (const auto& c : cases) {
    show(c.textWidth, c.viewWidth);
    label->setSpeed(c.speed);
    EXPECT_EQ(label->speed(), c.speed == 0 ? 40u : c.speed) << c.what;
    EXPECT_TRUE(label->needsLayout()) << c.what << ": a speed asks for layout";
    label->layout();
    enter();
    auto pass = text().animationForKey("scroll");
    EXPECT_EQ(pass != nullptr, c.scrolls) << c.what;
    if (pass) {
      EXPECT_DOUBLE_EQ(pass->duration, c.passSeconds) << c.what;
      EXPECT_EQ(pass->toValue, c.toValue) << c.what;
      // Together with the forwards fill mode this holds the text at its final shift after the
      // pass, so that it does not jump back during the pause.
      EXPECT_FALSE(pass->isRemovedOnCompletion);
      EXPECT_EQ(pass->fillMode, platform::kCAFillModeForwards);
      EXPECT_EQ(pass->timingFunction, platform::kCAMediaTimingFunctionLinear);
      EXPECT_EQ(pass->keyPath(), "transform.translation.x");
    }
    // The mouse has to go out, so that the next case's enter() comes from outside the label.
    leave();
    label->removeFromSuperview();
  }
}

TEST_F(QVScrollLabelTest, TheLoopPassesAndPausesInAsixSecondCycle) {
  show(300);
  enter();
  // The text is centred vertically: (30 - 16) / 2 = 7.
  EXPECT_EQ(text().frame(), CGRectMake(0, 7, 300, 16)) << "the full text width while scrolling";
  struct Step {
    double seconds;
    Keys keys;
    double shift;
  };
  // A pass of 2.5 s and a pause of 0.5 s make 3 s each way. At 3.0 the finished scroll is still on
  // the layer beside the new reverseScroll; at 5.5 both are gone and the shift is 0, and at 6.0
  // the cycle starts again.
  const Step steps[] = {
      {1.25, {"scroll"}, -50},
      {2.5, {"scroll"}, -100},
      {2.99, {"scroll"}, -100},
      {3.0, {"scroll", "reverseScroll"}, -100},
      {5.5, {}, 0},
      {5.99, {}, 0},
      {6.0, {"scroll"}, 0},
      {8.5, {"scroll"}, -100},
  };
  for (const auto& step : steps) {
    at(step.seconds);
    EXPECT_EQ(keys(), step.keys) << step.seconds << " s";
    EXPECT_NEAR(text().presentationTranslationX(), step.shift, 1e-6) << step.seconds << " s";
  }
}

TEST_F(QVScrollLabelTest, AnExitMidPassResets) {
  show(300);
  enter();
  at(1);
  leave();
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(text().frame(), CGRectMake(0, 7, 200, 16)) << "back to the label's width";
  // Well past a full cycle, so a step left pending would have shown itself by now.
  at(10);
  EXPECT_TRUE(keys().empty());
}

TEST_F(QVScrollLabelTest, AnExitDuringAPauseEndsTheLoopFreesTheLabelAndSparesTheNextHover) {
  show(300);
  enter();
  at(2.7);  // pausing at the end
  leave();
  // The step that was pending at the exit was due at 3.0.
  at(3.5);
  EXPECT_TRUE(keys().empty()) << "the pending step adds nothing";
  enter();
  at(3.6);  // the old generation's stop reports have come and gone
  EXPECT_EQ(keys(), Keys{"scroll"}) << "the next hover scrolls";
  // The new hover began at 3.5, and 0.1 s at 40 points a second is 4 points.
  EXPECT_NEAR(text().presentationTranslationX(), -4, 1e-6);
  // The second hover's pass ends here, 2.5 s after it began, and its next step is due at 6.5.
  at(6.0);
  leave();
  at(6.2);  // inside the pause again; release the label with its step pending
  std::weak_ptr<QVScrollLabel> weak = label;
  label->removeFromSuperview();
  label.reset();
  EXPECT_TRUE(weak.expired()) << "pending steps do not keep the label";
  // Runs past the time of the pending step, which must cope with the label being gone.
  at(20);
}

TEST_F(QVScrollLabelTest, TurningScrollingOffMidScrollLetsTheLoopGoOn) {
  show(300);
  enter();
  // With scrolling off, the exit below no longer resets the label, so the way back still begins at
  // 3.0.
  label->isScrollEnable = false;
  leave();
  at(3.0);
  EXPECT_EQ(keys(), (Keys{"scroll", "reverseScroll"}));
}

TEST_F(QVScrollLabelTest, NoTextStopsAtOnceAndReadsEmpty) {
  show(300);
  enter();
  at(1);
  label->setStringValue(std::nullopt);
  EXPECT_TRUE(keys().empty());
  // A label whose text was removed reads as empty, whereas one that was given no text or font
  // reads as nullopt.
  EXPECT_EQ(label->stringValue(), "");
  EXPECT_EQ(label->textSize, platform::CGSizeZero);
  at(10);
  EXPECT_TRUE(keys().empty());
}

TEST(QVScrollLabel, WithoutTextThereIsNoTrackingAreaAndAFontStoresTheEmptyText) {
  auto label = QVScrollLabel::make(CGRectMake(0, 0, 100, 20));
  label->layout();
  EXPECT_TRUE(label->trackingAreas().empty());
  EXPECT_EQ(label->stringValue(), std::nullopt);
  EXPECT_EQ(label->sizeToFit(), platform::CGSizeZero) << "nothing measured yet";
  // Setting the font turns the missing text into an empty one, and that is enough for the next
  // layout to add a tracking area.
  label->setFont(platform::NSFont::systemFontOfSize(20));
  EXPECT_EQ(label->stringValue(), "");
  EXPECT_EQ(label->font()->pointSize(), 20);
  label->layout();
  ASSERT_EQ(label->trackingAreas().size(), 1u);
  EXPECT_EQ(label->trackingAreas().front()->options(), 0x81u);
}

TEST(QVScrollLabel, MeasuringRoundsUpAndSizeToFitTakesTheSize) {
  auto label = QVScrollLabel::make(CGRectMake(5, 6, 100, 20));
  label->setStringValue("abc");  // 3 × 0.6 em of 13 points, 1.2 em high
  // 3 × 0.6 × 13 is 23.4 and 1.2 × 13 is 15.6, each rounded up to a whole point.
  EXPECT_EQ(label->textSize, (platform::CGSize{24, 16}));
  label->textSize = {40, 10};
  // Takes textSize as it stands, without measuring again, and keeps the origin.
  EXPECT_EQ(label->sizeToFit(), (platform::CGSize{40, 10}));
  EXPECT_EQ(label->frame(), CGRectMake(5, 6, 40, 10));
}

TEST(QVScrollLabel, LineBreakModesMapToTheLayersTruncation) {
  using Mode = platform::NSLineBreakMode;
  struct Case {
    Mode set;
    Mode read;
  };
  // The truncating modes read back as they were set. Word wrapping reads as tail and clipping as
  // middle, which is also what a new label has.
  const Case cases[] = {
      {Mode::ByTruncatingHead, Mode::ByTruncatingHead}, {Mode::ByTruncatingTail, Mode::ByTruncatingTail},
      {Mode::ByWordWrapping, Mode::ByTruncatingTail},   {Mode::ByTruncatingMiddle, Mode::ByTruncatingMiddle},
      {Mode::ByClipping, Mode::ByTruncatingMiddle},
  };
  auto label = QVScrollLabel::make(CGRectMake(0, 0, 100, 20));
  EXPECT_EQ(label->lineBreakMode(), Mode::ByTruncatingMiddle);
  for (const auto& c : cases) {
    label->setLineBreakMode(c.set);
    EXPECT_EQ(label->lineBreakMode(), c.read) << static_cast<int>(c.set);
  }
}

TEST(QVScrollLabel, TextColourIsTheLayersForegroundColour) {
  auto label = QVScrollLabel::make(CGRectMake(0, 0, 100, 20));
  EXPECT_EQ(label->textColor()->cgColor(), platform::CGColorWhite);
  label->setTextColor(platform::NSColor::redColor());
  EXPECT_EQ(label->textColor()->cgColor(), platform::NSColor::redColor()->cgColor());
  // Null is kept as null and does not bring back the white of a new label.
  label->setTextColor(nullptr);
  EXPECT_EQ(label->textColor(), nullptr);
}

// Stands as the label's parent. A mouse down that NSView does not handle travels up to the
// superview, so an entry here shows that the label passed the event on to the platform.
class Recorder : public platform::NSView {
 public:
  using NSView::NSView;
  void mouseDown(const platform::NSEvent&) override { calls->push_back("platform"); }
  // Must be set before the first click, since mouseDown uses it unchecked.
  std::vector<std::string>* calls = nullptr;
};

TEST(QVScrollLabel, AClickCallsTheHandlerAfterThePlatformsMouseDown) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 200, 100), platform::NSWindowStyleMaskBorderless);
  auto parent = std::make_shared<Recorder>(CGRectMake(0, 0, 200, 100));
  std::vector<std::string> calls;
  parent->calls = &calls;
  window->contentView()->addSubview(parent);
  window->orderFront(nullptr);
  auto label = QVScrollLabel::make(CGRectMake(10, 10, 100, 20));
  parent->addSubview(label);
  driver.click(*label);
  label->clickHandler = [&](QVScrollLabel& clicked) {
    EXPECT_EQ(&clicked, label.get());
    calls.push_back("handler");
  };
  driver.click(*label);
  EXPECT_EQ(calls, (std::vector<std::string>{"platform", "platform", "handler"}));

  // A one-shot handler: what it captured outlives its own removal.
  auto heard = std::make_shared<std::string>("once");
  label->clickHandler = [&calls, heard](QVScrollLabel& clicked) {
    clicked.clickHandler = nullptr;
    calls.push_back(*heard);
  };
  // The first of these clicks runs the handler, which removes itself; the second finds none and
  // adds only the platform's entry.
  driver.click(*label);
  driver.click(*label);
  EXPECT_EQ(calls, (std::vector<std::string>{"platform", "platform", "handler", "platform", "once", "platform"}));
}

}  // namespace
