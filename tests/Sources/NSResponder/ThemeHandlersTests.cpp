/*
 * Exercises the system and app theme handlers attached to a responder. A system handler is driven
 * by a posted distributed notification, an app handler by switching the theme through QVTheme, and
 * the tests check that the two routes stay apart. Handlers append the dark flag they receive to a
 * vector, so its contents show how many calls came and in what order. A system change travels over
 * the bus, so the fixture waits for its own sentinel observer before a test looks at the results.
 */
#include "Sources/NSResponder/ThemeHandlers.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "Sources/QVTheme/QVTheme.h"
#include "platform/appkit/UIDriver.h"
#include "platform/corefoundation/CFPreferences.h"
#include "platform/corefoundation/DistributedNotificationCenter.h"
#include "platform/foundation/KeyValueObserving.h"
#include "tests/support/Eventually.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using namespace platform;

constexpr const char* themeNotification = "AppleInterfaceThemeChangedNotification";

class ThemeHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.addUser("ann", getuid());
    sentinel = DistributedNotificationCenter::defaultCenter().addObserver(
        themeNotification, Value(), [this](const Notification&) { ++delivered; });
  }
  void TearDown() override { DistributedNotificationCenter::defaultCenter().removeObserver(*sentinel); }
  // The handler holds the vector by reference, so the vector must still exist whenever a theme
  // change can reach the handler.
  NSResponder::ThemeChangedHandler recording(std::vector<bool>& into) {
    return [&into](platform::NSResponder&, bool dark) { into.push_back(dark); };
  }
  // An empty optional stands for having no style set. The synchronize call comes after the set, so
  // the value is stored before a notification makes a handler look at it.
  void setGlobalStyle(std::optional<Value> style) {
    CFPreferencesSetValue("AppleInterfaceStyle", std::move(style), ".GlobalPreferences", kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    CFPreferencesSynchronize(".GlobalPreferences", kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
  }
  void postSystemChange() {
    // The post comes back over the bus; the sentinel observer says when it has arrived.
    std::size_t before = delivered;
    DistributedNotificationCenter::defaultCenter().postNotificationName(themeNotification, std::nullopt, std::nullopt,
                                                                        true);
    // Delivery needs the driver to run, so the condition itself pumps it on each try. Comparing
    // with the count taken before the post lets a test wait for several changes in turn.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
          driver.runUntilIdle();
          return delivered > before;
        },
        std::chrono::seconds(10)));
    // The sentinel was added first, in SetUp, so its count may rise before a test's handler has
    // run; draining once more lets the remaining work finish.
    driver.runUntilIdle();
  }

  testsupport::TemporaryRoot root;
  testsupport::PrivateBus bus;
  UIDriver driver;
  std::shared_ptr<platform::NSResponder> responder = std::make_shared<platform::NSResponder>();
  std::vector<bool> calls;
  std::shared_ptr<Object> sentinel;
  std::size_t delivered = 0;
};

TEST_F(ThemeHandlersTest, OneObserverPerKindEachOnItsOwnChannel) {
  std::vector<bool> first;
  NSResponder::setSystemThemeChangedHandler(*responder, recording(first));
  // The second handler replaces the first, so the vector named first stays empty after the change.
  NSResponder::setSystemThemeChangedHandler(*responder, recording(calls));
  EXPECT_EQ(KeyValueObserving::observationCount(driver.application(), "effectiveAppearance"), 0u);
  NSResponder::setAppThemeChangedHandler(*responder, recording(calls));
  NSResponder::setAppThemeChangedHandler(*responder, recording(calls));
  EXPECT_EQ(KeyValueObserving::observationCount(driver.application(), "effectiveAppearance"), 1u);
  EXPECT_TRUE(calls.empty());
  postSystemChange();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(calls, (std::vector<bool>{false}));
  NSResponder::setSystemThemeChangedHandler(*responder, nullptr);
  EXPECT_EQ(NSResponder::systemThemeChangedHandler(*responder), nullptr);
  postSystemChange();
  // With the system handler gone the second post adds nothing, so the new true comes from the app
  // handler alone, and once although it was set twice.
  QVTheme::set(QVTheme::ThemeType::dark);
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST_F(ThemeHandlersTest, TheGlobalStyleDecidesDarkForTheSystemHandler) {
  struct Case {
    std::optional<Value> style;
    bool dark;
  };
  NSResponder::setSystemThemeChangedHandler(*responder, recording(calls));
  std::vector<bool> expected;
  // Letter case is ignored, but the whole word and the type count: "dark" is dark, while "Darker"
  // and the number 1 are not.
  for (const Case& c : {Case{Value("Dark"), true}, Case{Value("dark"), true}, Case{std::nullopt, false},
                        Case{Value(1), false}, Case{Value("Darker"), false}}) {
    setGlobalStyle(c.style);
    postSystemChange();
    expected.push_back(c.dark);
  }
  EXPECT_EQ(calls, expected);
}

TEST_F(ThemeHandlersTest, SwitchingTheApplicationCallsEveryAppHandler) {
  auto other = std::make_shared<platform::NSResponder>();
  std::vector<bool> otherCalls;
  NSResponder::setAppThemeChangedHandler(*responder, recording(calls));
  NSResponder::setAppThemeChangedHandler(*other, recording(otherCalls));
  QVTheme::set(QVTheme::ThemeType::dark);
  QVTheme::set(QVTheme::ThemeType::automatic);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(otherCalls, calls);
}

TEST_F(ThemeHandlersTest, AReleasedResponderLeavesNoRegistrationAndHearsNothing) {
  NSResponder::setSystemThemeChangedHandler(*responder, recording(calls));
  NSResponder::setAppThemeChangedHandler(*responder, recording(calls));
  // This drops the test's owning reference; the recording closure holds only the vector, so it
  // does not keep the responder alive.
  responder.reset();
  EXPECT_EQ(KeyValueObserving::observationCount(driver.application(), "effectiveAppearance"), 0u);
  postSystemChange();
  QVTheme::set(QVTheme::ThemeType::dark);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
