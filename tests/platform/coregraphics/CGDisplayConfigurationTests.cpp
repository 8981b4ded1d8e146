/*
 * Exercises display reconfiguration callbacks: registration, delivery when a change is posted,
 * removal, and refusal of null. Both delivery tests register one function, recordCall, with
 * different Calls records, so the user info tells registrations apart. A posted change runs the
 * callbacks in registration order before the post returns, and each run adds a line of label,
 * display and flags to the test's log. Registrations outlive a test body, so those delivery tests
 * remove what they added before their locals go away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/coregraphics/CGDisplayConfiguration.h"

namespace platform {
namespace {

// What one registration's callback saw; the user info of every registration is its own record.
struct Calls {
  // First word of each log line, so an expectation shows which registration ran.
  std::string label;
  // Borrowed from the test and shared by its records, which makes the order between registrations
  // visible.
  std::vector<std::string>* log;
  bool removeItselfOnCall = false;
};

void recordCall(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags, void* userInfo) {
  auto* calls = static_cast<Calls*>(userInfo);
  calls->log->push_back(calls->label + " " + std::to_string(display) + " " + std::to_string(flags));
  // Removal needs the same function and user info pair that was registered; the function alone
  // would not tell the records apart.
  if (calls->removeItselfOnCall) CGDisplayRemoveReconfigurationCallback(&recordCall, userInfo);
}

TEST(CGDisplayReconfiguration, EveryRegistrationRunsOncePerCallUntilRemoved) {
  std::vector<std::string> log;
  Calls first{"first", &log}, second{"second", &log};
  ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(&recordCall, &first), kCGErrorSuccess);
  ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(&recordCall, &second), kCGErrorSuccess);
  ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(&recordCall, &first), kCGErrorSuccess);

  CGDisplayPostReconfiguration(7, kCGDisplayAddFlag);
  EXPECT_EQ(log, (std::vector<std::string>{"first 7 16", "second 7 16", "first 7 16"}));

  log.clear();
  // One removal drops both registrations of this pair: the next post logs nothing from "first",
  // though it was registered twice.
  EXPECT_EQ(CGDisplayRemoveReconfigurationCallback(&recordCall, &first), kCGErrorSuccess);
  CGDisplayPostMainDisplayReconfiguration();
  EXPECT_EQ(log, (std::vector<std::string>{"second 1 1", "second 1 4104"}))
      << "a whole reconfiguration is announced before and after the change";

  log.clear();
  EXPECT_EQ(CGDisplayRemoveReconfigurationCallback(&recordCall, &second), kCGErrorSuccess);
  CGDisplayPostReconfiguration(1, kCGDisplaySetModeFlag);
  EXPECT_TRUE(log.empty());
}

TEST(CGDisplayReconfiguration, ACallbackMayRemoveItselfWhileItRuns) {
  std::vector<std::string> log;
  Calls once{"once", &log, true}, staying{"staying", &log};
  // Registered ahead of "staying", so the list changes while a later callback still waits for its
  // turn.
  CGDisplayRegisterReconfigurationCallback(&recordCall, &once);
  CGDisplayRegisterReconfigurationCallback(&recordCall, &staying);
  CGDisplayPostReconfiguration(1, kCGDisplayMovedFlag);
  CGDisplayPostReconfiguration(1, kCGDisplayMovedFlag);
  EXPECT_EQ(log, (std::vector<std::string>{"once 1 2", "staying 1 2", "staying 1 2"}));
  // The record is a local, so leaving it registered would hand a dangling pointer to the next
  // post.
  CGDisplayRemoveReconfigurationCallback(&recordCall, &staying);
}

TEST(CGDisplayReconfiguration, ANullCallbackIsRefused) {
  EXPECT_EQ(CGDisplayRegisterReconfigurationCallback(nullptr, nullptr), kCGErrorIllegalArgument);
  EXPECT_EQ(CGDisplayRemoveReconfigurationCallback(nullptr, nullptr), kCGErrorIllegalArgument);
}

}  // namespace
}  // namespace platform
