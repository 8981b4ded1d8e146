/*
 * Checks the helpers that add, post and remove notifications on behalf of an object, on the
 * default, workspace and distributed centres. Handlers are kept per centre and name, while each
 * addition registers the object with the centre once more. Tests post through the helpers and
 * compare what was delivered. The default and workspace centres deliver during the post, but
 * distributed notifications wait for the main queue.
 */
#include "Sources/NSObject/Notifications.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"

namespace NSObject {
namespace {

class NotificationsTest : public ::testing::Test {
 protected:
  // The centres are shared by the process and the recorded handlers capture the fixture, so all
  // three are cleared before the fixture goes.
  ~NotificationsTest() override {
    removeAllNotifications(*self);
    removeAllWorkspaceNotifications(*self);
    removeAllDistributedNotifications(*self);
  }

  // Records the label and the name, such as "first:W", so a test sees both which handler ran and
  // for what.
  NotificationHandler record(std::string label) {
    return [this, label](const platform::Notification& n) { seen.push_back(label + ":" + n.name); };
  }

  std::shared_ptr<platform::Object> self = std::make_shared<platform::Object>();
  std::vector<std::string> seen;
};

TEST_F(NotificationsTest, PostsNameTheReceiverAsDefaultObjectOnlyOnTheDefaultCentre) {
  std::vector<platform::Notification> delivered;
  auto keep = [&](const platform::Notification& n) { delivered.push_back(n); };
  addNotification(*self, "P", platform::Value(), keep);
  addWorkspaceNotification(*self, "P", platform::Value(), keep);
  // The null object is replaced by the receiver on the default centre. The workspace post below
  // leaves it null, as the last check shows.
  postNotification(*self, "P", platform::Value(), platform::Value::Dict{{"k", platform::Value(1)}});
  postWorkspaceNotification(*self, "P");
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].object.object(), self);
  EXPECT_EQ(delivered[0].userInfo, (platform::Value::Dict{{"k", platform::Value(1)}}));
  EXPECT_TRUE(delivered[1].object.isNull());
}

TEST_F(NotificationsTest, ANameAddedTwiceRunsItsLatestHandlerTwice) {
  addWorkspaceNotification(*self, "W", platform::Value(), record("first"));
  addWorkspaceNotification(*self, "W", platform::Value(), record("second"));
  postWorkspaceNotification(*self, "W");
  // Two additions make two registrations, but the second handler replaces the first under the name
  // "W". One post therefore runs "second" twice.
  EXPECT_EQ(seen, (std::vector<std::string>{"second:W", "second:W"}));

  seen.clear();
  // A single removal by name takes both registrations, as the count of 0 confirms.
  removeWorkspaceNotification(*self, "W");
  postWorkspaceNotification(*self, "W");
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(platform::NotificationCenter::workspaceCenter().registrationCount(*self), 0u);
}

TEST_F(NotificationsTest, CentresKeepSeparateHandlersAndRemoveAllTakesForeignRegistrationsToo) {
  addNotification(*self, "N", platform::Value(), record("default"));
  addWorkspaceNotification(*self, "N", platform::Value(), record("workspace"));
  // Registered with the centre directly, so the helpers hold no handler for it.
  platform::NotificationCenter::workspaceCenter().addObserver(
      *self, [this](platform::Object&, const platform::Notification& n) { seen.push_back("foreign:" + n.name); },
      std::string("F"));
  // Removes "N" from the default centre only; the workspace handler of the same name must survive.
  removeNotification(*self, "N");
  postNotification(*self, "N");
  postWorkspaceNotification(*self, "N");
  postWorkspaceNotification(*self, "F");
  EXPECT_EQ(seen, (std::vector<std::string>{"workspace:N", "foreign:F"}));

  seen.clear();
  // Takes every registration of the object on this centre, including the one the helpers did not
  // make.
  removeAllWorkspaceNotifications(*self);
  postWorkspaceNotification(*self, "N");
  postWorkspaceNotification(*self, "F");
  EXPECT_TRUE(seen.empty());
}

TEST_F(NotificationsTest, DistributedNotificationsArriveOnTheMainQueueWithoutObject) {
  platform::ScopedNotificationTransport transport(std::make_shared<platform::LoopbackNotificationTransport>());
  // Holds the main queue until runUntilIdle, so that the list is certain to be empty right after
  // the post.
  platform::ScopedManualDispatch dispatch;
  std::vector<platform::Notification> delivered;
  addDistributedNotification(*self, "D", std::nullopt, [&](const platform::Notification& n) { delivered.push_back(n); });
  postDistributedNotification(*self, "D", std::string("sender"), platform::Value::Dict{{"k", platform::Value("v")}});
  EXPECT_TRUE(delivered.empty());
  dispatch.runUntilIdle();
  ASSERT_EQ(delivered.size(), 1u);
  // The sender given as a string does not come through as the object, but the user info does.
  EXPECT_TRUE(delivered[0].object.isNull());
  EXPECT_EQ(delivered[0].userInfo, (platform::Value::Dict{{"k", platform::Value("v")}}));
}

TEST_F(NotificationsTest, RemovingFromAnObjectThatNeverAddedChangesNothing) {
  auto other = std::make_shared<platform::Object>();
  removeNotification(*other, "X");
  removeAllWorkspaceNotifications(*other);
  removeAllDistributedNotifications(*other);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().registrationCount(*other), 0u);
  // The removals on the other object must leave this one able to add and receive as usual.
  addNotification(*self, "X", platform::Value(), record("kept"));
  postNotification(*self, "X");
  EXPECT_EQ(seen, std::vector<std::string>{"kept:X"});
}

}  // namespace
}  // namespace NSObject
