/*
 * Drives a notification centre that keeps one handler per name and target on top of the
 * process-wide distributed centre. A loopback transport carries the posts, and delivered handlers
 * wait on the main queue until dispatch.runUntilIdle() runs them, so tests post, drain, then look.
 * A request with a reply callback listens under a second name, the request's name plus
 * replySuffix. As the distributed centre is shared, registrations are counted against the number
 * found before the test.
 */
#include "Sources/QVCFNotificationManager/QVCFNotificationCenter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/corefoundation/LoopbackNotificationTransport.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/PropertyList.h"

namespace QVCFNotificationManager {
namespace {

using platform::Value;

class QVCFNotificationCenterTest : public ::testing::Test {
 protected:
  // The three vectors grow together, so one index describes one delivery in all of them. The
  // handler holds `this` and must not run after the fixture is gone.
  ReceiveHandler record(std::string label) {
    return [this, label](const UserInfo& userInfo, const Sender& sender) {
      seen.push_back(label);
      infos.push_back(userInfo);
      senders.push_back(sender);
    };
  }
  std::size_t systemRegistrations() const { return platform::CFNotificationCenter::distributedCenter().observerCount(); }
  // Puts a notification on the channel with a foreign sender, user 501 and process 777. Without
  // bytes it carries no user info.
  void fromAnotherProcess(const std::string& name, const platform::Bytes& userInfo = {}) {
    loopback->inject(platform::NotificationChannel::Distributed, name, userInfo, platform::SenderIdentity{501, 777});
  }

  std::shared_ptr<platform::LoopbackNotificationTransport> loopback =
      std::make_shared<platform::LoopbackNotificationTransport>();
  // Declaration order counts: the transport is in place before anything registers, and members are
  // destroyed in reverse, so `center` removes its registrations while the transport is still
  // there.
  platform::ScopedNotificationTransport transport{loopback};
  platform::ScopedManualDispatch dispatch;
  // Must stay above `center`, so that the baseline is taken before the centre under test exists.
  std::size_t systemBefore = systemRegistrations();
  QVCFNotificationCenter center{false};
  Target first = std::make_shared<platform::Object>();
  Target second = std::make_shared<platform::Object>();
  std::vector<std::string> seen;
  std::vector<UserInfo> infos;
  std::vector<Sender> senders;
};

TEST_F(QVCFNotificationCenterTest, OneSystemRegistrationPerNameAndOneRegistrationPerTarget) {
  center.addObserver(first, "N", record("first-old"));
  // The same target and name again: this replaces "first-old" and adds no delivery. Two targets on
  // one name still need only one system registration.
  center.addObserver(first, "N", record("first"));
  center.addObserver(second, "N", record("second"));
  EXPECT_EQ(center.registrationCount("N"), 2u);
  EXPECT_EQ(systemRegistrations(), systemBefore + 1);

  fromAnotherProcess("N");
  EXPECT_TRUE(seen.empty()) << "handlers run on the main queue";
  dispatch.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(senders[0], (platform::SenderIdentity{501, 777}));
}

TEST_F(QVCFNotificationCenterTest, AHandlerReplacesASelector) {
  int selectorRuns = 0;
  center.addObserver(first, "N", Selector([&](platform::Object&, const UserInfo&) { ++selectorRuns; }));
  // Selectors and handlers share the one place per target and name, so whichever is added last is
  // the one that runs.
  center.addObserver(first, "N", record("handler"));
  center.postCFNotification("N", std::nullopt);
  dispatch.runUntilIdle();
  EXPECT_EQ(selectorRuns, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"handler"});
  EXPECT_EQ(senders[0], (platform::SenderIdentity{getuid(), getpid()}));
}

TEST_F(QVCFNotificationCenterTest, UserInfoArrivesUnlessSandboxedOrNotADictionary) {
  center.addObserver(first, "N", record("plain"));
  center.postCFNotification("N", Value::Dict{{"temperature", Value(30)}});
  // This centre only posts. `center` receives the notification because both work through the same
  // distributed centre.
  QVCFNotificationCenter sandboxed{true};
  sandboxed.postCFNotification("N", Value::Dict{{"temperature", Value(30)}});
  // A valid property list whose top value is an array: the notification still arrives, only its
  // user info is dropped.
  fromAnotherProcess("N", *platform::PropertyList::serialize(Value(Value::Array{Value(1)}), platform::PropertyList::Format::Binary));
  dispatch.runUntilIdle();
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0], (Value::Dict{{"temperature", Value(30)}}));
  EXPECT_FALSE(infos[1]) << "a sandboxed poster sends no user info";
  EXPECT_FALSE(infos[2]);
}

TEST_F(QVCFNotificationCenterTest, RemovalTable) {
  center.addObserver(first, "A", record("A1"));
  center.addObserver(first, "B", record("B1"));
  center.addObserver(second, "B", record("B2"));
  auto stranger = std::make_shared<platform::Object>();
  // Removing an unknown target, or a known one under a name it never used, changes nothing.
  center.removeObserver(*stranger);
  center.removeObserver(*first, std::string("never added"));
  EXPECT_EQ(center.observedNames(), (std::vector<std::string>{"A", "B"}));

  // Without a name the target is removed from every name. A had no other observer and disappears,
  // while B stays for `second`.
  center.removeObserver(*first);
  EXPECT_EQ(center.observedNames(), std::vector<std::string>{"B"});
  EXPECT_EQ(systemRegistrations(), systemBefore + 1) << "A lost its system registration, B kept it";
  fromAnotherProcess("A");
  fromAnotherProcess("B");
  dispatch.runUntilIdle();
  EXPECT_EQ(seen, std::vector<std::string>{"B2"});

  center.removeAllObservers();
  EXPECT_TRUE(center.observedNames().empty());
  EXPECT_EQ(systemRegistrations(), systemBefore);
}

TEST_F(QVCFNotificationCenterTest, AnEmptyNameRegistersNothing) {
  center.addObserver(first, "", record("never"));
  EXPECT_TRUE(center.observedNames().empty());
  EXPECT_EQ(systemRegistrations(), systemBefore);
}

TEST_F(QVCFNotificationCenterTest, RepliesReachTheLatestCallbackEveryTime) {
  // Answers with an "echo" only when the request carried user info, which makes the two replies
  // below distinguishable.
  center.addObserver(second, "Req", ResponseHandler([](const UserInfo& userInfo, const Reply& reply, const Sender&) {
                       reply(userInfo ? UserInfo(Value::Dict{{"echo", Value(true)}}) : std::nullopt);
                     }));
  center.postCFNotification("Req", Value::Dict{{"q", Value(1)}}, first, record("old"));
  // Replaces "old" before the queue has run, so the replies to both requests reach "latest", the
  // first with the echo and the second without user info.
  center.postCFNotification("Req", std::nullopt, first, record("latest"));
  dispatch.runUntilIdle();
  // A third reply with no request behind it still arrives: the callback stays registered after it
  // has been used.
  fromAnotherProcess(std::string("Req") + replySuffix);
  dispatch.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"latest", "latest", "latest"}));
  EXPECT_EQ(infos[0], (Value::Dict{{"echo", Value(true)}}));
  EXPECT_FALSE(infos[1]) << "a reply without user info is posted without it";
}

TEST_F(QVCFNotificationCenterTest, AReplyArrivingWhileTheRequestIsPostedIsNotLost) {
  // Another process that answers at once, before the post has returned.
  int anchor = 0;
  // The address of `anchor` identifies this observer. It answers inside the post itself, so the
  // reply is caught only if the callback is registered before the request goes out.
  platform::CFNotificationCenter::distributedCenter().addObserver(
      &anchor,
      [this](platform::CFNotificationCenter&, const void*, const platform::CFNotification&) {
        fromAnotherProcess(std::string("Fast") + replySuffix);
      },
      std::string("Fast"), std::nullopt, platform::CFNotificationSuspensionBehavior::DeliverImmediately);
  center.postCFNotification("Fast", std::nullopt, first, record("reply"));
  // Takes the observer away while `anchor` still exists, so no later post can call it.
  platform::CFNotificationCenter::distributedCenter().removeEveryObserver(&anchor);
  dispatch.runUntilIdle();
  EXPECT_EQ(seen, std::vector<std::string>{"reply"});
}

TEST_F(QVCFNotificationCenterTest, TearingDownTheCentreRemovesItsSystemRegistrations) {
  {
    QVCFNotificationCenter shortLived{false};
    shortLived.addObserver(first, "T", record("gone"));
    EXPECT_EQ(systemRegistrations(), systemBefore + 1);
  }
  // Leaving the block destroys the centre, and its registration goes with it; a later "T" finds
  // nobody.
  EXPECT_EQ(systemRegistrations(), systemBefore);
  fromAnotherProcess("T");
  dispatch.runUntilIdle();
  EXPECT_TRUE(seen.empty());
}

// Four threads, each with its own target, share the names S0 to S2. The first observer of a name
// and its last removal therefore keep meeting across threads, where registry and system
// registration could drift apart. Odd threads also deliver notifications meanwhile.
TEST_F(QVCFNotificationCenterTest, UseFromSeveralThreadsKeepsTheRegistryWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      auto target = std::make_shared<platform::Object>();
      for (int i = 0; i < 200; ++i) {
        center.addObserver(target, "S" + std::to_string(i % 3), [](const UserInfo&, const Sender&) {});
        if (t % 2) fromAnotherProcess("S" + std::to_string(i % 3));
        center.removeObserver(*target, "S" + std::to_string(i % 3));
      }
    });
  }
  // The queue is drained only after all threads have ended, so no handler is added behind the
  // final check.
  for (auto& thread : threads) thread.join();
  dispatch.runUntilIdle();
  EXPECT_TRUE(center.observedNames().empty());
  EXPECT_EQ(systemRegistrations(), systemBefore);
}

}  // namespace
}  // namespace QVCFNotificationManager

namespace QVCFNotificationManager {
namespace {

TEST(QVCFNotificationCenterSandboxTest, TheEnvironmentVariableMakesItSandboxedWhateverItsValue) {
  setenv(sandboxVariable, "", 1);
  // The variable is looked up when the centre is made, and its presence decides, not its text. The
  // answer is kept: isSandbox() is asked after the variable is gone.
  QVCFNotificationCenter inSandbox;
  unsetenv(sandboxVariable);
  QVCFNotificationCenter outside;
  EXPECT_TRUE(inSandbox.isSandbox());
  EXPECT_FALSE(outside.isSandbox());
}

}  // namespace
}  // namespace QVCFNotificationManager
