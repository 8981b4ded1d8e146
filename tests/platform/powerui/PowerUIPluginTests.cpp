// The PowerUI plug-in as the helper meets it: loaded from the root, its class found through the
// object runtime, its state kept between calls and clients, and every selector open to a test.

#include <gtest/gtest.h>

#include <thread>

#include "platform/objc/DynamicLoader.h"
#include "platform/objc/NSError.h"
#include "platform/objc/Runtime.h"
#include "tests/support/PowerUIPlugin.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

using powerui::SelectorBehaviour;
using powerui::SmartChargeCall;
using powerui::SmartChargeState;

using Alloc = id (*)(Class, SEL);
using Init = id (*)(id, SEL, const std::string&);
using Selector = std::uintptr_t (*)(id, SEL, NSErrorRef*);

// The two results of a selector call: the returned word, which carries flags as 0 or 1 and limits
// as numbers, and the error written through the out parameter.
struct Answer {
  std::uintptr_t word = 0;
  NSErrorRef error;
};

class PowerUIPluginTest : public ::testing::Test {
 protected:
  // Loading comes first because the class can be found by name only once the plug-in is in; a
  // failed assertion here also keeps the test body from running.
  void SetUp() override { ASSERT_NE(platform::dlopen(testsupport::powerUIFrameworkPath, RTLD_NOW), nullptr); }

  static Class clientClass() { return NSClassFromString(powerui::smartChargeClientClass); }

  // Makes a client in the two Objective-C steps, alloc on the class and then init on the new
  // object. Null means that a method is missing, that alloc gave nothing or that init itself
  // returned null.
  static id makeClient(const std::string& name) {
    Class cls = clientClass();
    Method alloc = class_getClassMethod(cls, NSSelectorFromString("alloc"));
    Method init = class_getInstanceMethod(cls, NSSelectorFromString("initWithClientName:"));
    if (!alloc || !init) return nullptr;
    id object = reinterpret_cast<Alloc>(method_getImplementation(alloc))(cls, NSSelectorFromString("alloc"));
    if (!object) return nullptr;
    return reinterpret_cast<Init>(method_getImplementation(init))(object, NSSelectorFromString("initWithClientName:"), name);
  }

  // An empty result means that the client has no such method, which keeps it apart from a method
  // that answers 0.
  static std::optional<Answer> send(id client, const std::string& selector) {
    Method method = class_getInstanceMethod(object_getClass(client), NSSelectorFromString(selector));
    if (!method) return std::nullopt;
    Answer answer;
    answer.word = reinterpret_cast<Selector>(method_getImplementation(method))(client, NSSelectorFromString(selector),
                                                                               &answer.error);
    return answer;
  }

  // For calls that are expected to succeed: a missing method or an error fails the test but does
  // not end it, and a missing method then reads as 0.
  static std::uintptr_t word(id client, const std::string& selector) {
    auto answer = send(client, selector);
    EXPECT_TRUE(answer && !answer->error) << selector;
    return answer ? answer->word : 0;
  }

  powerui::Control& control() { return powerUI_.control(); }

  // The root is declared first because the plug-in's setup is built from it, and members are
  // destroyed in reverse order.
  testsupport::TemporaryRoot root_;
  testsupport::ScopedPowerUI powerUI_{root_};
};

TEST(PowerUIPluginAbsentTest, NothingToLoadWithoutTheFramework) {
  // This test does without the fixture, so the root is left as created, with no plug-in put into
  // it.
  testsupport::TemporaryRoot root;
  EXPECT_EQ(platform::dlopen(testsupport::powerUIFrameworkPath, RTLD_NOW), nullptr);
}

TEST_F(PowerUIPluginTest, MakesNamedClients) {
  id client = makeClient("MyChargeController");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(object_getClass(client), clientClass());
  // The alloc call is recorded with an empty name because the client's name arrives only with
  // init.
  EXPECT_EQ(control().calls(), (std::vector<SmartChargeCall>{{"alloc", ""}, {"initWithClientName:", "MyChargeController"}}));
}

TEST_F(PowerUIPluginTest, SelectorsWorkOnOneStateForEveryClient) {
  id first = makeClient("first");
  EXPECT_EQ(word(first, "isMCLCurrentlyEnabled:"), 0u);
  EXPECT_EQ(word(first, "getMCLLimitWithError:"), 100u);
  EXPECT_EQ(word(first, "disableSmartCharging:"), 1u);
  EXPECT_EQ(word(first, "enableMCL:"), 1u);
  // The state is changed behind the first client's back, so the second one reads 80 only if it is
  // held outside the clients.
  control().setState({false, true, 80});
  id second = makeClient("second");
  EXPECT_EQ(word(second, "isMCLCurrentlyEnabled:"), 1u);
  EXPECT_EQ(word(second, "getMCLLimitWithError:"), 80u);
  EXPECT_EQ(control().state(), (SmartChargeState{false, true, 80}));
}

TEST_F(PowerUIPluginTest, StateChangesStayForLaterCalls) {
  id client = makeClient("client");
  word(client, "disableSmartCharging:");
  word(client, "enableMCL:");
  // Disabling smart charging gives the first false and enabling MCL the true; the limit keeps its
  // initial 100.
  EXPECT_EQ(control().state(), (SmartChargeState{false, true, 100}));
  EXPECT_EQ(word(client, "isMCLCurrentlyEnabled:"), 1u);
}

TEST_F(PowerUIPluginTest, SelectorsCanErrAnswerOddlyOrGoMissing) {
  id client = makeClient("client");
  control().setBehaviour("enableMCL:", {SelectorBehaviour::Kind::error, "not entitled", 0});
  // The number 336 must arrive whole, neither clamped to 100 nor narrowed to a byte, which would
  // leave 80.
  control().setBehaviour("getMCLLimitWithError:", {SelectorBehaviour::Kind::answer, "", 336});
  control().setBehaviour("disableSmartCharging:", {SelectorBehaviour::Kind::missing, "", 0});

  // Called through send, since word would count the expected error as a failure.
  auto failed = send(client, "enableMCL:");
  ASSERT_TRUE(failed && failed->error);
  EXPECT_EQ(failed->error->localizedDescription(), "not entitled");
  EXPECT_EQ(failed->error->domain(), powerui::errorDomain);
  EXPECT_EQ(failed->word, 0u);
  EXPECT_EQ(word(client, "getMCLLimitWithError:"), 336u);
  EXPECT_FALSE(send(client, "disableSmartCharging:"));
  EXPECT_FALSE(send(client, "noSuchSelector:"));
  EXPECT_EQ(control().state(), SmartChargeState{}) << "odd answers change nothing";

  // A default behaviour puts the selector back to normal.
  control().setBehaviour("disableSmartCharging:", {});
  EXPECT_EQ(word(client, "disableSmartCharging:"), 1u) << "a selector comes back";
}

TEST_F(PowerUIPluginTest, MakingAClientCanFail) {
  control().setBehaviour("alloc", {SelectorBehaviour::Kind::missing, "", 0});
  EXPECT_EQ(makeClient("client"), nullptr);
  // With alloc restored, the second failure can come only from init, which returns null on an
  // error.
  control().setBehaviour("alloc", {});
  control().setBehaviour("initWithClientName:", {SelectorBehaviour::Kind::error, "no", 0});
  EXPECT_EQ(makeClient("client"), nullptr);
}

TEST_F(PowerUIPluginTest, CallsCanBeAwaitedFromAnotherThread) {
  id client = makeClient("client");
  std::thread caller([&] { word(client, "disableSmartCharging:"); });
  // The other thread may make its call before this wait begins, so calls already recorded have to
  // count as well.
  EXPECT_TRUE(control().waitForCalls("disableSmartCharging:", 1, std::chrono::seconds(10)));
  caller.join();
  // Just one call was made, so waiting for a second with no time allowed returns false at once.
  EXPECT_FALSE(control().waitForCalls("disableSmartCharging:", 2, std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace platform
