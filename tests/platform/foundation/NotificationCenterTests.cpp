/*
 * Registers observers that write "label:name" into a shared log, posts notifications, and compares
 * the whole log, so order, omissions and repeats are all checked at once. Observers match by name
 * and by sending object, and can be removed by either or through a block's token. The tests also
 * fix what the center does not keep alive: neither a watched sender nor an observer is held by its
 * registration.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Observer : Object {
  // Borrowed, not owned: the vector must outlive every delivery to this observer.
  std::vector<std::string>* log = nullptr;
  std::string label;
};

// The cast holds only for observers that really are Observer objects, so register this selector
// with no other type.
NotificationCenter::Selector logging() {
  return [](Object& observer, const Notification& n) {
    auto& self = static_cast<Observer&>(observer);
    self.log->push_back(self.label + ":" + n.name);
  };
}

std::shared_ptr<Observer> observer(std::vector<std::string>& log, std::string label) {
  auto made = std::make_shared<Observer>();
  made->log = &log;
  made->label = std::move(label);
  return made;
}

TEST(NotificationCenterTest, DeliversInRegistrationOrderByNameAndObject) {
  NotificationCenter center;
  std::vector<std::string> log;
  auto sender = std::make_shared<Object>();
  auto any = observer(log, "any");
  auto named = observer(log, "named");
  auto fromSender = observer(log, "fromSender");
  // No name matches every name, and a registration without an object matches every sender.
  center.addObserver(*any, logging(), std::nullopt);
  center.addObserver(*named, logging(), std::string("N"));
  center.addObserver(*fromSender, logging(), std::string("N"), Value(sender));

  // The first post has a foreign sender and reaches two observers, the second reaches all three,
  // and "M" reaches only the one without a name.
  center.post("N", Value(std::make_shared<Object>()));
  center.post("N", Value(sender));
  center.post("M");
  EXPECT_EQ(log, (std::vector<std::string>{"any:N", "named:N", "any:N", "named:N", "fromSender:N", "any:M"}));
}

TEST(NotificationCenterTest, AnObservedSenderIsNotKeptAndStillMatchesWhileItLives) {
  NotificationCenter center;
  std::vector<std::string> log;
  auto sender = std::make_shared<Object>();
  std::weak_ptr<Object> watched = sender;
  auto listener = observer(log, "listener");
  center.addObserver(*listener, logging(), std::string("N"), Value(sender));
  center.post("N", Value(sender));
  center.removeObserver(*listener, std::string("N"), Value(std::make_shared<Object>()));
  EXPECT_EQ(center.registrationCount(*listener), 1u) << "another object's removal leaves it";
  sender.reset();
  EXPECT_TRUE(watched.expired()) << "the registration kept its sender";
  // A new object may get the dead sender's address, yet the old registration must not match it.
  center.post("N", Value(std::make_shared<Object>()));
  EXPECT_EQ(log, (std::vector<std::string>{"listener:N"}));
}

TEST(NotificationCenterTest, DeadObserversAreSkippedAndRemovalTakesEffectAtOnce) {
  NotificationCenter center;
  std::vector<std::string> log;
  auto first = observer(log, "first");
  auto second = observer(log, "second");
  auto gone = observer(log, "gone");
  center.addObserver(*first, [&](Object& o, const Notification& n) {
    logging()(o, n);
    center.removeObserver(*second);  // during the delivery: second is not called any more
    center.addObserver(*first, logging(), std::string("N"));  // not part of this delivery's snapshot
  }, std::string("N"));
  center.addObserver(*second, logging(), std::string("N"));
  center.addObserver(*gone, logging(), std::string("N"));
  // Destroyed without being removed, so the center itself has to notice that this observer is
  // gone.
  gone.reset();

  center.post("N");
  EXPECT_EQ(log, (std::vector<std::string>{"first:N"}));
}

TEST(NotificationCenterTest, RemovesByNameAndBlockTokens) {
  NotificationCenter center;
  std::vector<std::string> log;
  auto one = observer(log, "one");
  center.addObserver(*one, logging(), std::string("A"));
  center.addObserver(*one, logging(), std::string("B"));
  auto token = center.addObserver(std::string("A"), Value(), [&](const Notification& n) { log.push_back("block:" + n.name); });
  center.removeObserver(*one, std::string("A"));
  // Only registrations of this observer count: "B" is left, and the block for "A" is not included.
  EXPECT_EQ(center.registrationCount(*one), 1u);

  center.post("A");
  center.post("B");
  center.removeObserver(*token);
  center.post("A");
  EXPECT_EQ(log, (std::vector<std::string>{"block:A", "one:B"}));
}

}  // namespace
}  // namespace platform
