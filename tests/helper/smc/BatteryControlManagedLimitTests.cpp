// The system's managed charge limit: the range and quick checks, switching the limit on, the
// up-to-date check, the preference writes and the Darwin notification that follows them.

#include "platform/corefoundation/CFNotificationCenter.h"
#include "platform/corefoundation/CFPreferences.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/helper/smc/BatteryControlTesting.h"

namespace helper::testing {
namespace {

using platform::Value;
using platform::powerui::SelectorBehaviour;
using platform::powerui::SmartChargeState;
using Strings = std::vector<std::string>;

// Runs applyPreferencesChargeLimit against a preferences file under the fixture's temporary root
// and the simulated PowerUI plug-in. A test seeds the file with storePreferences, applies a limit,
// then compares the returned bool with the traces left behind: log lines, plug-in selectors, the
// stored dictionary and the notifications collected in posted. The process's own view of the
// preferences can differ from the file, and two of the tests depend on that gap. Because posted
// and the log accumulate, a test that loops over cases has to clear them or expect them to stay
// empty.
class ManagedLimitTest : public BatteryControlTest {
 protected:
  ManagedLimitTest() {
    // Neither a name nor an object is given, so every Darwin notification lands in posted and an
    // empty list means that nothing at all was sent. The base fixture is built first, so its
    // loopback transport is already in place here.
    platform::CFNotificationCenter::darwinNotifyCenter().addObserver(
        this, [this](platform::CFNotificationCenter&, const void*, const platform::CFNotification& n) {
          posted.push_back(n.name);
        },
        std::nullopt, std::nullopt, platform::CFNotificationSuspensionBehavior::DeliverImmediately);
  }
  // The callback captures this, so it has to be removed before posted is destroyed; a destructor's
  // body runs before the members go.
  ~ManagedLimitTest() override { platform::CFNotificationCenter::darwinNotifyCenter().removeEveryObserver(this); }

  static std::string preferencesFile() {
    return platform::Root::map(platform::UserDefaults::pathOfDomain(BatteryControl::smartChargingDomain));
  }
  // What the system's service left in the preferences before the helper looks.
  void storePreferences(const Value::Dict& values) {
    root_.writeFile(platform::UserDefaults::pathOfDomain(BatteryControl::smartChargingDomain), "");
    ASSERT_TRUE(platform::PropertyList::writeFile(preferencesFile(), Value(values), platform::PropertyList::Format::Binary));
  }
  // Gives nullopt both for a file that can't be read and for one whose root isn't a dictionary.
  static std::optional<Value::Dict> storedPreferences() {
    auto stored = platform::PropertyList::readFile(preferencesFile());
    if (!stored || !stored->dict()) return std::nullopt;
    return *stored->dict();
  }
  // The four keys that a successful apply leaves behind. Tests compare whole dictionaries, so a
  // leftover state key fails them just as a missing key does.
  static Value::Dict limitPreferences(std::int64_t limit) {
    return {{"mclLimitValue", Value(limit)}, {"MCLFeatureState", Value(1)}, {"isEngaged", Value(1)},
            {"isManuallyChargeLimited", Value(1)}};
  }

  Strings posted;
};

TEST_F(ManagedLimitTest, LimitsOutsideOneToAHundredTouchNothing) {
  for (std::int64_t limit : {0, 101, -5}) {
    EXPECT_FALSE(control_->applyPreferencesChargeLimit(limit)) << limit;
  }
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(pluginSelectors().empty());
  EXPECT_EQ(storedPreferences(), std::nullopt);
}

TEST_F(ManagedLimitTest, TheSameStoredLimitIsTakenAtItsWord) {
  // Stored as the floating-point 80.0, which still counts as equal to the integer 80. The quick
  // check then returns true before PowerUI is asked.
  storePreferences({{"mclLimitValue", Value(80.0)}});
  EXPECT_TRUE(control_->applyPreferencesChargeLimit(80));
  EXPECT_EQ(linesWithFunctions(),
            Strings{"⚠️ 更改系统充电上限 两次值相同 -> 80 @ applyPreferencesChargeLimit(_:)"});
  EXPECT_TRUE(pluginSelectors().empty());
  EXPECT_TRUE(posted.empty());
}

TEST_F(ManagedLimitTest, SwitchesTheLimitOnWritesItAndTellsTheSystem) {
  storePreferences({{"mclLimitValue", Value(60)}, {"checkpoint", Value(3)}, {"other", Value("kept")}});
  EXPECT_TRUE(control_->applyPreferencesChargeLimit(75));
  // No alloc or initWithClientName: here: the client was made when attach opened the SMC, and
  // forget() then cleared the call log.
  EXPECT_EQ(pluginSelectors(), (Strings{"isMCLCurrentlyEnabled:", "enableMCL:", "getMCLLimitWithError:"}));
  // checkpoint is expected to be gone, while the unrelated key "other" survives the write.
  auto expected = limitPreferences(75);
  expected["other"] = Value("kept");
  EXPECT_EQ(storedPreferences(), expected);
  EXPECT_EQ(posted, Strings{"com.apple.smartcharging.defaultschanged"});
  EXPECT_EQ(lines().back(), "✅ applyPreferencesChargeLimit 目标值 75 设置成功！");
  EXPECT_TRUE(powerUI_.control().state().managedLimitEnabled);
}

// The helper last read an older limit; the system's service has since written `now`.
TEST_F(ManagedLimitTest, AnUpToDateLimitIsLeftAloneUnlessAStateKeyIsStored) {
  powerUI_.control().setState({false, true, 75});
  // The empty string stands for no state key. Each of the other three has to force the full write
  // even though the limit already matches.
  for (const char* stateKey : {"", "checkpoint", "currentState", "MCLTempDisabledUntilDate"}) {
    storePreferences({{"mclLimitValue", Value(60)}});
    // Makes 60 the value this process last read. The 75 written straight to the file below then
    // goes unnoticed by the quick check, which would otherwise return before PowerUI is asked.
    ASSERT_TRUE(platform::CFPreferencesSynchronize(BatteryControl::smartChargingDomain,
                                                   platform::kCFPreferencesCurrentUser, platform::kCFPreferencesAnyHost));
    auto now = limitPreferences(75);
    if (*stateKey) now[stateKey] = Value(1);
    storePreferences(now);
    log_.clear();
    posted.clear();
    powerUI_.control().setState({false, true, 75});

    EXPECT_TRUE(control_->applyPreferencesChargeLimit(75)) << stateKey;
    EXPECT_EQ(storedPreferences(), limitPreferences(75)) << stateKey;
    if (!*stateKey) {
      EXPECT_EQ(lines(), (Strings{"PowerUI isMCLCurrentlyEnabled:, 参数: [], 返回值: true",
                                  "PowerUI getMCLLimitWithError:, 参数: [], 返回值: 75"}));
      EXPECT_TRUE(posted.empty());
    } else {
      EXPECT_EQ(lines().back(), "✅ applyPreferencesChargeLimit 目标值 75 设置成功！") << stateKey;
      EXPECT_EQ(posted, Strings{"com.apple.smartcharging.defaultschanged"}) << stateKey;
    }
  }
}

TEST_F(ManagedLimitTest, FailuresAlongTheWay) {
  struct Case {
    const char* what;
    // 0 fails the first synchronise and 1 lets that one pass but fails the last; 5 is more than
    // enough, so only the refused enableMCL: can fail that case.
    unsigned synchronisations;  // that succeed
    SelectorBehaviour enable;
    Strings lines;
  };
  const SelectorBehaviour refused{SelectorBehaviour::Kind::error, "refused", 0};
  const std::vector<Case> cases{
      {"the first synchronise", 0, {}, {}},
      {"switching the limit on", 5, refused,
       {"PowerUI isMCLCurrentlyEnabled:, 参数: [], 返回值: false", "❌ PowerUI enableMCL:, 参数: [], 失败：refused",
        "❌ 启动 MCL控制 失败"}},
      {"the last synchronise", 1, {},
       {"PowerUI isMCLCurrentlyEnabled:, 参数: [], 返回值: false", "PowerUI enableMCL:, 参数: [], 返回值: true",
        "PowerUI getMCLLimitWithError:, 参数: [], 返回值: 100", "❌ CFPreferencesSynchronize 失败"}},
  };
  // The case order matters. The last case leaves a pending 85 in the process, and a later case
  // whose synchronise succeeds would flush it to the file and upset the checks after the loop.
  for (const auto& testCase : cases) {
    attach(MachineProfile::both);
    powerUI_.control().setBehaviour("enableMCL:", testCase.enable);
    platform::ScopedPreferencesSynchronizeFault fault(testCase.synchronisations);
    EXPECT_FALSE(control_->applyPreferencesChargeLimit(85)) << testCase.what;
    EXPECT_EQ(lines(), testCase.lines) << testCase.what;
    EXPECT_TRUE(posted.empty()) << testCase.what;
  }
  EXPECT_EQ(platform::CFPreferencesCopyValue("mclLimitValue", BatteryControl::smartChargingDomain,
                                             platform::kCFPreferencesCurrentUser, platform::kCFPreferencesAnyHost),
            Value(85))
      << "left pending after the failed synchronise";
  EXPECT_EQ(storedPreferences(), std::nullopt);
}

}  // namespace
}  // namespace helper::testing
