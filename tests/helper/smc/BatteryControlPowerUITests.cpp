// The PowerUI calls of the battery control: how a call is described, how its answer is decoded, and
// what happens when the framework, a selector or the call itself fails.

#include "tests/helper/smc/BatteryControlTesting.h"
#include "tests/support/ScopedLogSwitches.h"

namespace helper::testing {
namespace {

using platform::powerui::SelectorBehaviour;
using Strings = std::vector<std::string>;

// Checks BatteryControl::call<T>, which sends a selector to the PowerUI client, decodes the
// machine word that comes back as T and logs the outcome, giving nullopt on failure. Tests first
// set how the plug-in behaves for a selector, then compare the result, the log line and the calls
// the plug-in recorded. The client is created lazily and kept per control, and a failure to create
// it is remembered too, so tests about creation build a fresh BatteryControl instead of using the
// fixture's. The last test stands outside the fixture because the fixture installs the plug-in
// before any control exists.
SelectorBehaviour answering(std::uintptr_t word) { return {SelectorBehaviour::Kind::answer, "", word}; }

TEST_F(BatteryControlTest, ACallIsDescribedWithItsArgumentsWhichTheFrameworkNeverSees) {
  // The arguments are passed as b, a but logged as a, b: the description lists them sorted by key.
  auto enabled = control_->call<bool>("isMCLCurrentlyEnabled:", {{"b", platform::Value(2)}, {"a", platform::Value(1)}});
  EXPECT_EQ(enabled, false);
  EXPECT_EQ(linesWithFunctions(),
            Strings{"PowerUI isMCLCurrentlyEnabled:, 参数: [a: 1, b: 2], 返回值: false @ call(_:arguments:_:)"});
  for (const auto& call : powerUI_.control().calls()) EXPECT_EQ(call.argument, "") << call.selector;

  log_.clear();
  control_->call<bool>("enableMCL:", {{"on", platform::Value(true)}, {"name", platform::Value("x y")}});
  EXPECT_EQ(lines(), Strings{"PowerUI enableMCL:, 参数: [name: x y, on: true], 返回值: true"});
}

TEST_F(BatteryControlTest, AnswersAreDecodedBySelector) {
  struct Case {
    const char* selector;
    std::uintptr_t word;
    std::optional<bool> boolean;
    std::optional<std::int64_t> integer;
  };
  // In hexadecimal, 257 is 0x101: compared as a whole it isn't 1, but its lowest byte is. 256 is
  // 0x100, with a lowest byte of 0. 336 is 0x150, whose lowest byte 0x50 is 80. 255 stays 255, so
  // that byte is read as unsigned.
  const std::vector<Case> cases{
      {"isMCLCurrentlyEnabled:", 1, true, std::nullopt},
      {"isMCLCurrentlyEnabled:", 257, false, std::nullopt},  // the whole word must be 1
      {"disableSmartCharging:", 257, true, std::nullopt},    // a one-byte Boolean
      {"disableSmartCharging:", 256, false, std::nullopt},
      {"enableMCL:", 0, false, std::nullopt},
      {"getMCLLimitWithError:", 336, std::nullopt, 80},  // the lowest eight bits
      {"getMCLLimitWithError:", 255, std::nullopt, 255},
  };
  for (const auto& testCase : cases) {
    powerUI_.control().setBehaviour(testCase.selector, answering(testCase.word));
    log_.clear();
    // Tests whether a Boolean is expected, not its value, so rows expecting false come this way
    // too. Each row sets exactly one of boolean and integer.
    if (testCase.boolean) {
      EXPECT_EQ(control_->call<bool>(testCase.selector), testCase.boolean) << testCase.selector << " " << testCase.word;
      EXPECT_EQ(lines(), Strings{std::string("PowerUI ") + testCase.selector + ", 参数: [], 返回值: " +
                                 (*testCase.boolean ? "true" : "false")});
    } else {
      EXPECT_EQ(control_->call<std::int64_t>(testCase.selector), testCase.integer) << testCase.word;
      EXPECT_EQ(lines(), Strings{std::string("PowerUI ") + testCase.selector + ", 参数: [], 返回值: " +
                                 std::to_string(*testCase.integer)});
    }
  }
}

TEST_F(BatteryControlTest, AnErrorOrAMissingSelectorGivesNone) {
  powerUI_.control().setBehaviour("enableMCL:", {SelectorBehaviour::Kind::error, "not entitled", 0});
  powerUI_.control().setBehaviour("getMCLLimitWithError:", {SelectorBehaviour::Kind::missing, "", 0});
  EXPECT_EQ(control_->call<bool>("enableMCL:"), std::nullopt);
  EXPECT_EQ(control_->call<std::int64_t>("getMCLLimitWithError:"), std::nullopt);
  // An empty selector is handled like a missing one, and its log line simply has nothing where the
  // name goes.
  EXPECT_EQ(control_->call<bool>(""), std::nullopt);
  EXPECT_EQ(lines(), (Strings{"❌ PowerUI enableMCL:, 参数: [], 失败：not entitled",
                              "❌ PowerUI getMCLLimitWithError:, 参数: [] 接口不可用", "❌ PowerUI , 参数: [] 接口不可用"}));
}

TEST_F(BatteryControlTest, AClientThatCannotBeMadeIsNeverAskedForAgain) {
  for (const char* failing : {"alloc", "initWithClientName:"}) {
    // The fixture's own control already got its client when attach opened the SMC, so only a new
    // control goes through creation again.
    BatteryControl fresh(*smc_);
    powerUI_.control().setBehaviour(failing, {SelectorBehaviour::Kind::error, "no", 0});
    EXPECT_EQ(fresh.call<bool>("disableSmartCharging:"), std::nullopt) << failing;
    // Puts the default behaviour back, so the second nullopt can only come from the remembered
    // failure.
    powerUI_.control().setBehaviour(failing, {});
    EXPECT_EQ(fresh.call<bool>("disableSmartCharging:"), std::nullopt) << failing;
    EXPECT_EQ(fresh.smartChargeClient(), nullptr);
  }
  auto selectors = pluginSelectors();
  EXPECT_EQ(std::count(selectors.begin(), selectors.end(), "disableSmartCharging:"), 0);
}

TEST_F(BatteryControlTest, OneClientServesEveryCall) {
  BatteryControl fresh(*smc_);
  fresh.call<bool>("disableSmartCharging:");
  fresh.call<bool>("enableMCL:");
  EXPECT_NE(fresh.smartChargeClient(), nullptr);
  EXPECT_EQ(pluginSelectors(), (Strings{"alloc", "initWithClientName:", "disableSmartCharging:", "enableMCL:"}));
  // Index 1 is initWithClientName:, the second call in the list above.
  EXPECT_EQ(powerUI_.control().calls()[1].argument, "MyChargeController");
}

TEST(BatteryControlWithoutPowerUITest, EveryCallReportsTheInterfaceUnavailable) {
  // The temporary root starts without the plug-in, so the control's first call finds no framework.
  testsupport::TemporaryRoot root;
  platform::ScopedManualDispatch dispatch;
  platform::ScopedLogCapture log;
  SMC smc;
  {
    testsupport::ScopedLogSwitches logging;
    BatteryControl control(smc);
    EXPECT_EQ(control.call<bool>("disableSmartCharging:"), std::nullopt);
    testsupport::ScopedPowerUI installedLater(root);
    EXPECT_EQ(control.call<bool>("disableSmartCharging:"), std::nullopt) << "the framework is not looked for again";
    // Without an answer to isMCLCurrentlyEnabled: the limit counts as not enabled, so enableMCL:
    // is tried as well. Its failure ends the attempt, which accounts for the last three log lines.
    EXPECT_FALSE(control.applyPreferencesChargeLimit(80));
    EXPECT_TRUE(installedLater.control().calls().empty());
  }
  EXPECT_EQ(log.messages(), (Strings{"❌ PowerUI disableSmartCharging:, 参数: [] 接口不可用",
                                     "❌ PowerUI disableSmartCharging:, 参数: [] 接口不可用",
                                     "❌ PowerUI isMCLCurrentlyEnabled:, 参数: [] 接口不可用",
                                     "❌ PowerUI enableMCL:, 参数: [] 接口不可用", "❌ 启动 MCL控制 失败"}));
}

}  // namespace
}  // namespace helper::testing
