/*
 * Checks how event monitors are kept in a list attached to an object and removed through it. The
 * tests compare that list with the platform's process-wide monitor count, and dispatch a key press
 * to see which monitors run.
 */
#include "Sources/NSObject/EventMonitors.h"

#include <gtest/gtest.h>

#include "platform/appkit/EventMonitor.h"

namespace NSObject {
namespace {

const platform::NSEvent keyDown{platform::NSEventType::KeyDown, 0, 1, "a"};

class EventMonitorsTest : public ::testing::Test {
 protected:
  // Monitors are counted for the whole process, so any left installed would disturb the counts of
  // later tests.
  ~EventMonitorsTest() override { removeAllMonitors(*self); }
  std::shared_ptr<platform::Object> self = std::make_shared<platform::Object>();
};

TEST_F(EventMonitorsTest, NothingToAddAttachesNothing) {
  addMonitor(*self, nullptr);
  addMonitors(*self, {});
  removeAllMonitors(*self);
  // The list does not exist at all until something is added. After a removal, by contrast, it
  // exists and is empty.
  EXPECT_FALSE(monitorList(*self));
}

TEST_F(EventMonitorsTest, EventMonitorKeepsGlobalThenLocalAndOnlyTheLocalOneSwallows) {
  int calls = 0;
  addEventMonitor(*self, platform::NSEventMaskAny, [&](const platform::NSEvent&) {
    ++calls;
    // An empty result swallows the event, but only in local dispatch. The handler serves both
    // monitors, hence two calls.
    return std::optional<platform::NSEvent>();
  });
  auto tokens = monitorList(*self);
  ASSERT_TRUE(tokens);
  ASSERT_EQ(tokens->size(), 2u);
  platform::EventMonitor::dispatchGlobal(keyDown);
  EXPECT_FALSE(platform::EventMonitor::dispatchLocal(keyDown));
  EXPECT_EQ(calls, 2);

  removeAllMonitors(*self);
  EXPECT_EQ(monitorList(*self)->size(), 0u);
  EXPECT_EQ(platform::EventMonitor::monitorCount(), 0u);
}

TEST_F(EventMonitorsTest, RemovingATokenAddedTwiceDropsBothEntries) {
  auto token = addGlobalEventMonitor(*self, platform::NSEventMaskAny, [](const platform::NSEvent&) {});
  // The list now holds the same token twice, and the local monitor makes three entries. Removing
  // the token drops both of its entries and leaves one monitor installed.
  addMonitor(*self, token);
  auto other = addLocalEventMonitor(*self, platform::NSEventMaskAny, [](const platform::NSEvent& e) { return std::optional(e); });
  ASSERT_EQ(monitorList(*self)->size(), 3u);
  removeMonitor(*self, token);
  EXPECT_EQ(monitorList(*self), std::vector<MonitorToken>{other});
  EXPECT_EQ(platform::EventMonitor::monitorCount(), 1u);
}

TEST_F(EventMonitorsTest, ARefusedMonitorKeepsNothing) {
  platform::EventMonitor::setRefusesInstalls(true);
  auto token = addGlobalEventMonitor(*self, platform::NSEventMaskAny, [](const platform::NSEvent&) {});
  // The refusal is a process-wide switch, so it is reset before anything is checked.
  platform::EventMonitor::setRefusesInstalls(false);
  EXPECT_FALSE(token);
  EXPECT_FALSE(monitorList(*self));
}

}  // namespace
}  // namespace NSObject
