#include "platform/appkit/EventMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const NSEvent keyDown{NSEventType::KeyDown, NSEventModifierFlagCommand, 12, "q"};
const NSEvent mouseDown{NSEventType::LeftMouseDown, 0, 0, ""};

TEST(EventMonitorTest, GlobalMonitorsSeeTheirMaskOnly) {
  std::vector<NSEventType> seen;
  auto token = EventMonitor::addGlobalMonitorForEvents(NSEventMaskFromType(NSEventType::KeyDown),
                                                       [&](const NSEvent& e) { seen.push_back(e.type); });
  ASSERT_TRUE(token);
  EventMonitor::dispatchGlobal(keyDown);
  EventMonitor::dispatchGlobal(mouseDown);
  EventMonitor::removeMonitor(token);
  // After the removal this second key press must not be recorded, so one entry is expected, not
  // two.
  EventMonitor::dispatchGlobal(keyDown);
  EXPECT_EQ(seen, std::vector<NSEventType>{NSEventType::KeyDown});
}

TEST(EventMonitorTest, LocalMonitorsPassOnWhatTheyReturnAndCanSwallow) {
  auto rewrite = EventMonitor::addLocalMonitorForEvents(NSEventMaskAny, [](const NSEvent& e) {
    NSEvent changed = e;
    changed.characters = "w";
    return std::optional<NSEvent>(changed);
  });
  std::optional<NSEvent> reachedSecond;
  // Local monitors run in the order they were added, each receiving what the one before returned,
  // so this one sees "w" instead of "q". Its empty result ends the event.
  auto swallow = EventMonitor::addLocalMonitorForEvents(NSEventMaskAny, [&](const NSEvent& e) {
    reachedSecond = e;
    return std::optional<NSEvent>();
  });
  EXPECT_FALSE(EventMonitor::dispatchLocal(keyDown));
  ASSERT_TRUE(reachedSecond);
  EXPECT_EQ(reachedSecond->characters, "w");
  EventMonitor::removeMonitor(swallow);
  auto passed = EventMonitor::dispatchLocal(keyDown);
  ASSERT_TRUE(passed);
  EXPECT_EQ(passed->characters, "w");
  EventMonitor::removeMonitor(rewrite);
}

// A monitor removed by one that ran before it in the same dispatch hears nothing more: its owner
// may be gone with it.
TEST(EventMonitorTest, AMonitorRemovedDuringADispatchIsNotCalledInIt) {
  std::shared_ptr<Object> later;
  std::vector<std::string> heard;
  auto globalFirst = EventMonitor::addGlobalMonitorForEvents(NSEventMaskAny, [&](const NSEvent&) {
    heard.push_back("global first");
    EventMonitor::removeMonitor(later);
  });
  auto localFirst = EventMonitor::addLocalMonitorForEvents(NSEventMaskAny, [&](const NSEvent& e) {
    heard.push_back("local first");
    EventMonitor::removeMonitor(later);
    return std::optional<NSEvent>(e);
  });
  for (bool global : {true, false}) {
    heard.clear();
    later = global ? EventMonitor::addGlobalMonitorForEvents(NSEventMaskAny, [&](const NSEvent&) { heard.push_back("later"); })
                   : EventMonitor::addLocalMonitorForEvents(NSEventMaskAny, [&](const NSEvent& e) {
                       heard.push_back("later");
                       return std::optional<NSEvent>(e);
                     });
    global ? EventMonitor::dispatchGlobal(keyDown) : void(EventMonitor::dispatchLocal(keyDown));
    EXPECT_EQ(heard, std::vector<std::string>{global ? "global first" : "local first"});
  }
  EventMonitor::removeMonitor(globalFirst);
  EventMonitor::removeMonitor(localFirst);
}

TEST(EventMonitorTest, ARefusedInstallGivesNoToken) {
  EventMonitor::setRefusesInstalls(true);
  auto token = EventMonitor::addGlobalMonitorForEvents(NSEventMaskAny, [](const NSEvent&) {});
  // The refusal is a shared switch, turned back off before any check so that it cannot affect
  // other tests.
  EventMonitor::setRefusesInstalls(false);
  EXPECT_FALSE(token);
  EXPECT_EQ(EventMonitor::monitorCount(), 0u);
}

}  // namespace
}  // namespace platform
