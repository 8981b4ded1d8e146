/*
 * Checks who answers an action sent through the application, with and without an explicit target.
 * Test classes for view, window and delegate have actions registered on them, and each action
 * notes its taker in one shared list. The test builds a nested view tree with a focused view at
 * the bottom, then sends selectors that are answered at different levels and compares both the
 * return value and the list.
 */
#include <gtest/gtest.h>

#include "platform/appkit/NSApplicationDelegate.h"
#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;
using platform::NSSelectorFromString;

// Each responder class answers the action and records who took it.
std::vector<std::string> takers;

using platform::NSView;
using platform::NSWindow;

struct AnsweringView : NSView {
  using NSView::NSView;
  QV_ACTION_CLASS(AnsweringView, NSView)
};

struct AnsweringWindow : NSWindow {
  using NSWindow::NSWindow;
  QV_ACTION_CLASS(AnsweringWindow, NSWindow)
};

// Being neither a view nor a window, the delegate writes out its action table by hand: one static
// table for the class, which the test fills through classActions() and an instance reports through
// actionClass().
struct AnsweringDelegate : platform::Object, platform::ActionTarget, platform::NSApplicationDelegate {
  static platform::ActionClass& classActions() {
    static platform::ActionClass actions("AnsweringDelegate");
    return actions;
  }
  const platform::ActionClass& actionClass() const override { return classActions(); }
};

void answer(platform::ActionClass& cls, const char* name, const std::string& who) {
  // The name is captured by copy because the action stays registered after this call returns.
  cls.addAction(NSSelectorFromString(name), [who](platform::Object&, const platform::ObjectRef&) { takers.push_back(who); });
}

TEST(SendAction, WithoutATargetTheFirstResponderChainThenWindowApplicationAndDelegateAnswer) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::makeWindow<AnsweringWindow>(CGRectMake(0, 0, 200, 200),
                                                                platform::NSWindowStyleMaskTitled);
  auto outer = std::make_shared<AnsweringView>(CGRectMake(0, 0, 100, 100));
  // A plain view with no test action sits between the focused view and the answering one, so the
  // search has to climb past two views before "superview" can answer.
  auto inner = std::make_shared<platform::NSView>(CGRectMake(0, 0, 10, 10));
  window->contentView()->addSubview(outer);
  outer->addSubview(inner);
  struct Focusable : platform::NSView {
    bool acceptsFirstResponder() const override { return true; }
  };
  auto focused = std::make_shared<Focusable>();
  inner->addSubview(focused);
  window->makeKeyAndOrderFront(nullptr);
  window->makeFirstResponder(focused);
  auto delegate = std::make_shared<AnsweringDelegate>();
  driver.application().setDelegate(delegate);

  // Two selectors are registered at two levels each, so the cases show which level wins: the
  // superview before the window, and the application before the delegate.
  answer(AnsweringView::classActions(), "chainSuperview:", "superview");
  answer(AnsweringWindow::classActions(), "chainSuperview:", "window");
  answer(AnsweringWindow::classActions(), "chainWindow:", "window");
  answer(platform::NSApplication::classActions(), "chainApplication:", "application");
  answer(AnsweringDelegate::classActions(), "chainApplication:", "delegate");
  answer(AnsweringDelegate::classActions(), "chainDelegate:", "delegate");
  struct Case {
    const char* action;
    platform::ObjectRef target;
    bool taken;
    std::string taker;
  };
  // The last two cases name a target. The delegate then takes chainApplication: although the
  // application would come first in the chain, and chainDelegate: sent to a view that lacks it
  // fails without falling back to the delegate.
  const Case cases[] = {
      {"chainSuperview:", nullptr, true, "superview"},
      {"chainWindow:", nullptr, true, "window"},
      {"chainApplication:", nullptr, true, "application"},
      {"chainDelegate:", nullptr, true, "delegate"},
      {"chainNobody:", nullptr, false, ""},
      {"chainApplication:", delegate, true, "delegate"},
      {"chainDelegate:", outer, false, ""},
  };
  for (const auto& c : cases) {
    // The list is shared by every action, so a taker left from the previous case would spoil the
    // comparison.
    takers.clear();
    EXPECT_EQ(driver.application().sendAction(NSSelectorFromString(c.action), c.target, focused), c.taken) << c.action;
    EXPECT_EQ(takers, c.taken ? std::vector<std::string>{c.taker} : std::vector<std::string>{}) << c.action;
  }
}

}  // namespace
