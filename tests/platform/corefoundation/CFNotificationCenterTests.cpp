/*
 * Posts through the distributed and Darwin centres over a loopback transport inside this process
 * and checks what observers receive. The fixture registers itself as the observer and collects
 * notifications in one vector. Delivery is finished when postNotification() or inject() returns,
 * so those tests check at once without waiting. inject() plays a foreign sender with chosen bytes
 * and identity. The last test uses DistributedNotificationCenter instead, which delivers only once
 * the main queue is run.
 */
#include "platform/corefoundation/CFNotificationCenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PropertyList.h"

namespace platform {
namespace {

class CFNotificationCenterTest : public ::testing::Test {
 protected:
  // The centres outlive each test and the callbacks capture this, so every registration must go
  // before the members do. The body runs while the transport is still installed.
  ~CFNotificationCenterTest() override {
    CFNotificationCenter::distributedCenter().removeEveryObserver(this);
    CFNotificationCenter::darwinNotifyCenter().removeEveryObserver(this);
  }

  // Each call adds one more registration under the same observer, so a single post can be received
  // several times. Without a name it matches every name.
  void observe(CFNotificationCenter& center, std::optional<std::string> name, std::optional<std::string> object = {}) {
    center.addObserver(
        this, [this](CFNotificationCenter&, const void*, const CFNotification& n) { received.push_back(n); },
        std::move(name), std::move(object), CFNotificationSuspensionBehavior::DeliverImmediately);
  }

  std::shared_ptr<LoopbackNotificationTransport> loopback = std::make_shared<LoopbackNotificationTransport>();
  // Needs loopback, so it must stay declared after it.
  ScopedNotificationTransport installed{loopback};
  std::vector<CFNotification> received;
};

TEST_F(CFNotificationCenterTest, DeliversNameUserInfoAndThePostersIdentity) {
  observe(CFNotificationCenter::distributedCenter(), "A");
  CFNotificationCenter::distributedCenter().postNotification("A", std::nullopt, Value::Dict{{"k", Value(1)}},
                                                             kCFNotificationDeliverImmediately);
  // Empty bytes stand for no user info and arrive as null. The invented uid and pid show that the
  // identity is the transport's, not always that of this process.
  loopback->inject(NotificationChannel::Distributed, "A", {}, SenderIdentity{501, 4242});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].userInfo, Value(Value::Dict{{"k", Value(1)}}));
  EXPECT_EQ(received[0].sender, (SenderIdentity{getuid(), getpid()}));
  EXPECT_TRUE(received[1].userInfo.isNull());
  EXPECT_EQ(received[1].sender, (SenderIdentity{501, 4242}));
}

TEST_F(CFNotificationCenterTest, EachPostCarriesItsOwnUserInfo) {
  auto& center = CFNotificationCenter::distributedCenter();
  observe(center, "A");
  // Neighbours repeat, change, vanish and come back, so anything carried over from the previous
  // post would show. 32 is followed by 32.0 and true by 1, pairs that a loose comparison could
  // take for the same value.
  const std::vector<std::optional<Value::Dict>> posted{
      Value::Dict{{"t", Value(31)}}, Value::Dict{{"t", Value(31)}}, Value::Dict{{"t", Value(32)}},
      std::nullopt,                  Value::Dict{{"t", Value(32)}}, Value::Dict{{"t", Value(32.0)}},
      Value::Dict{{"t", Value(true)}}, Value::Dict{{"t", Value(1)}},
  };
  for (const auto& userInfo : posted) center.postNotification("A", std::nullopt, userInfo, 0);
  ASSERT_EQ(received.size(), posted.size());
  for (std::size_t index = 0; index < posted.size(); ++index) {
    // Equal numbers of another kind are other values on the wire: the kind must arrive too.
    EXPECT_TRUE(identical(received[index].userInfo, posted[index] ? Value(*posted[index]) : Value())) << index;
  }
}

TEST_F(CFNotificationCenterTest, MatchesByNameAndObjectFilter) {
  auto& center = CFNotificationCenter::distributedCenter();
  observe(center, std::nullopt);              // every name
  observe(center, "B");                       // one name
  observe(center, "B", std::string("only"));  // an object filter: nothing from the transport matches it
  // B reaches the nameless registration and the one for "B", hence twice; C reaches only the
  // nameless one. That makes three in all.
  center.postNotification("B", std::string("only"), std::nullopt, 0);
  center.postNotification("C", std::nullopt, std::nullopt, 0);
  std::vector<std::string> names;
  for (const auto& n : received) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "B", "C"}));
}

TEST_F(CFNotificationCenterTest, RemovesByNameOrEverything) {
  auto& center = CFNotificationCenter::distributedCenter();
  observe(center, "A");
  observe(center, "B");
  // Only the registration for "A" goes; the same observer keeps "B".
  center.removeObserver(this, std::string("A"), std::nullopt);
  center.postNotification("A", std::nullopt, std::nullopt, 0);
  center.postNotification("B", std::nullopt, std::nullopt, 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].name, "B");
  center.removeEveryObserver(this);
  center.postNotification("B", std::nullopt, std::nullopt, 0);
  // The count stays at the one received before the removal.
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(CFNotificationCenterTest, UserInfoArrivesAsDecodedOrNone) {
  observe(CFNotificationCenter::distributedCenter(), "A");
  auto array = PropertyList::serialize(Value(Value::Array{Value("x")}), PropertyList::Format::Binary);
  ASSERT_TRUE(array);
  // A property list that is no dictionary is still handed on as it was decoded.
  loopback->inject(NotificationChannel::Distributed, "A", *array, SenderIdentity{1, 2});
  // Bytes that cannot be decoded do not stop the notification: it arrives, with null user info.
  loopback->inject(NotificationChannel::Distributed, "A", Bytes{'j', 'u', 'n', 'k'}, SenderIdentity{1, 2});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].userInfo, Value(Value::Array{Value("x")}));
  EXPECT_TRUE(received[1].userInfo.isNull());
}

TEST_F(CFNotificationCenterTest, DarwinCentreCarriesOnlyTheName) {
  observe(CFNotificationCenter::darwinNotifyCenter(), "com.example.changed");
  observe(CFNotificationCenter::distributedCenter(), "com.example.changed");
  CFNotificationCenter::darwinNotifyCenter().postNotification("com.example.changed", std::nullopt,
                                                              Value::Dict{{"k", Value(1)}}, 0);
  // Both centres are observed under the same name but only one notification arrives, so the
  // channels are separate. The dictionary given to the post is dropped.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0].userInfo.isNull());
}

TEST_F(CFNotificationCenterTest, DistributedNotificationCenterDeliversOnTheMainQueue) {
  // Holds back the main queue until runUntilIdle(), which lets the test see the moment before
  // delivery.
  ScopedManualDispatch dispatch;
  struct Observer : Object {
    std::vector<Notification> seen;
  };
  auto observer = std::make_shared<Observer>();
  auto& center = DistributedNotificationCenter::defaultCenter();
  // The cast holds because the centre passes back the object registered here, which is an
  // Observer.
  center.addObserver(
      *observer, [](Object& o, const Notification& n) { static_cast<Observer&>(o).seen.push_back(n); },
      std::string("D"));
  center.post("D", Value("text object"), Value::Dict{{"k", Value("v")}});
  EXPECT_TRUE(observer->seen.empty());
  dispatch.runUntilIdle();
  ASSERT_EQ(observer->seen.size(), 1u);
  // The posted object does not come through: observers see null in its place, while the user info
  // arrives whole.
  EXPECT_TRUE(observer->seen[0].object.isNull());
  EXPECT_EQ(observer->seen[0].userInfo, (Value::Dict{{"k", Value("v")}}));
  // The default centre outlives the test, so the observer is taken out by hand.
  center.removeObserver(*observer);
}

}  // namespace
}  // namespace platform
