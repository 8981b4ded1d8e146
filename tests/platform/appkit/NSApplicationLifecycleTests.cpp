/*
 * Follows an application from launch to termination and checks who is told what, in which order.
 * The delegate and the observers of the default notification centre write into one shared journal,
 * so their entries show the order between them. The exit handler given to the application writes
 * the status there too instead of ending the process. The tests then compare the whole journal,
 * which also catches a message sent twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSApplicationDelegate.h"

namespace platform {
namespace {

// Writes down what the application tells it and what the default centre posts, in order.
class Journal {
 public:
  std::vector<std::string> entries;
  std::vector<int> exits;
  // The object of the latest notification, kept to check that the application names itself as the
  // sender.
  Value lastObject;
};

// Writes into a journal it does not own, so it must not be called after the fixture that holds the
// journal is gone.
class RecordingDelegate : public NSApplicationDelegate {
 public:
  RecordingDelegate(Journal& journal, bool secure) : journal_(journal), secure_(secure) {}
  void applicationDidFinishLaunching(const Notification& notification) override {
    journal_.entries.push_back("delegate " + notification.name);
  }
  void applicationWillTerminate(const Notification& notification) override {
    journal_.entries.push_back("delegate " + notification.name);
  }
  // The answer given at construction is what the application later reports as
  // secureRestorableStateEnabled().
  bool applicationSupportsSecureRestorableState(NSApplication&) override {
    journal_.entries.push_back("delegate asked about restorable state");
    return secure_;
  }

 private:
  Journal& journal_;
  bool secure_;
};

class ApplicationLifecycle : public ::testing::Test {
 protected:
  ApplicationLifecycle() {
    // The empty value as object means notifications from any sender. One callback serves both
    // names and tells them apart by n.name.
    for (const char* name : {NSApplicationDidFinishLaunchingNotification, NSApplicationWillTerminateNotification})
      observers_.push_back(NotificationCenter::defaultCenter().addObserver(name, Value(), [this](const Notification& n) {
        journal.entries.push_back("posted " + n.name);
        journal.lastObject = n.object;
      }));
  }
  ~ApplicationLifecycle() override {
    // The default centre outlives the fixture, and the callbacks hold its address. One left behind
    // would write into a destroyed journal when a later test launches an application.
    for (const auto& observer : observers_) NotificationCenter::defaultCenter().removeObserver(*observer);
  }

  // Declared before the application, whose exit handler writes into it, so it is built first and
  // destroyed last.
  Journal journal;
  // With this handler terminate() returns to the test, which can go on to check the journal.
  std::shared_ptr<NSApplication> application =
      std::make_shared<NSApplication>([this](int status) { journal.exits.push_back(status); });

 private:
  std::vector<std::shared_ptr<Object>> observers_;
};

TEST_F(ApplicationLifecycle, LaunchAndTerminationTellTheDelegateThenTheObserversOnce) {
  auto delegate = std::make_shared<RecordingDelegate>(journal, true);
  application->setDelegate(delegate);

  application->finishLaunching();
  // Launching finishes once: the second call adds no entry and does not ask the delegate again.
  application->finishLaunching();
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"delegate asked about restorable state",
                                                       "delegate NSApplicationDidFinishLaunchingNotification",
                                                       "posted NSApplicationDidFinishLaunchingNotification"}));
  EXPECT_EQ(journal.lastObject.object(), application);
  EXPECT_TRUE(application->secureRestorableStateEnabled());
  EXPECT_TRUE(journal.exits.empty());

  journal.entries.clear();
  application->terminate(nullptr);
  // A second request to terminate is ignored, whoever sends it: one notification, one exit with
  // status 0.
  application->terminate(application);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"delegate NSApplicationWillTerminateNotification",
                                                       "posted NSApplicationWillTerminateNotification"}));
  EXPECT_EQ(journal.exits, std::vector<int>{0});
}

TEST_F(ApplicationLifecycle, TheDelegateIsHeldWeaklyAndEveryAnswerIsOptional) {
  // The base class can be used as it is, which shows that a delegate need not override anything.
  auto silent = std::make_shared<NSApplicationDelegate>();
  application->setDelegate(silent);
  EXPECT_EQ(application->delegate(), silent);
  silent.reset();
  EXPECT_EQ(application->delegate(), nullptr);

  // The temporary is the only owner, so the delegate is gone at the end of this statement. Launch
  // and termination then run as if none had been set: the observers are told, nobody is asked
  // about restorable state, and it stays off.
  application->setDelegate(std::make_shared<NSApplicationDelegate>());  // nobody keeps it
  application->finishLaunching();
  application->terminate(nullptr);
  EXPECT_FALSE(application->secureRestorableStateEnabled());
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"posted NSApplicationDidFinishLaunchingNotification",
                                                       "posted NSApplicationWillTerminateNotification"}));
  EXPECT_EQ(journal.exits, std::vector<int>{0});
}

}  // namespace
}  // namespace platform
