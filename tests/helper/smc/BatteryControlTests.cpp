// The battery control's actions, as the SMC sees them (the journal's writes) and as the log tells them.

#include <thread>

#include "platform/iokit/IOPMAssertion.h"
#include "platform/iokit/IOPowerSources.h"
#include "platform/sim/SMCFault.h"
#include "tests/helper/smc/BatteryControlTesting.h"

namespace helper::testing {
namespace {

using platform::sim::SMCFault;
using platform::sim::SMCOperation;
using Strings = std::vector<std::string>;

// Adds 1 for each journal entry that is an open. The count starts from the last time the journal
// was cleared, which attach() does as its last step.
std::size_t opens(const platform::sim::Machine& machine) {
  std::size_t count = 0;
  for (const auto& entry : machine.journal()) count += entry.event == platform::sim::SMCJournalEntry::Event::open;
  return count;
}

// Counts the entries of the first process in the map. An empty map means that nothing is held, and
// must be caught before begin() is dereferenced.
std::size_t heldAssertions() {
  auto held = platform::IOPMCopyAssertionsByProcess();
  return held.empty() ? 0 : held.begin()->second.array()->size();
}

// ---- opening and restoring ----

TEST_F(BatteryControlTest, OpensOnceAndSwitchesSmartChargingOffOncePerOpening) {
  attach(MachineProfile::both);
  EXPECT_TRUE(control_->isOpen());
  EXPECT_TRUE(control_->openSMC());
  // attach() has opened the SMC and then cleared the journal, so a count of 0 means that the
  // second openSMC made no further open.
  EXPECT_EQ(opens(*machine_), 0u) << "already open: nothing is called";
  EXPECT_TRUE(pluginSelectors().empty());

  // A second control on the same SMC keeps its own open state, so its first openSMC does open and
  // its second adds nothing. It also builds its own PowerUI client, hence "alloc" and
  // "initWithClientName:" in the list.
  BatteryControl fresh(*smc_);
  EXPECT_TRUE(fresh.openSMC());
  EXPECT_TRUE(fresh.openSMC());
  EXPECT_EQ(opens(*machine_), 1u);
  EXPECT_EQ(pluginSelectors(), (Strings{"alloc", "initWithClientName:", "disableSmartCharging:"}));
  EXPECT_FALSE(powerUI_.control().state().smartChargingEnabled);
  fresh.closeSMC();
}

TEST_F(BatteryControlTest, AFailedOpenAsksPowerUIAgainOnEveryAttempt) {
  BatteryControl fresh(*smc_);
  machine_->failOpen(platform::kIOReturnNotPrivileged);
  EXPECT_FALSE(fresh.openSMC());
  EXPECT_FALSE(fresh.openSMC());
  EXPECT_FALSE(fresh.isOpen());
  // Two failed attempts give two disable requests but one client: the request does not depend on a
  // successful open, and the client made at the first attempt is kept for the second.
  EXPECT_EQ(pluginSelectors(),
            (Strings{"alloc", "initWithClientName:", "disableSmartCharging:", "disableSmartCharging:"}));
  // Setting the result to success ends the failure, and the same control can then open.
  machine_->failOpen(platform::kIOReturnSuccess);
  EXPECT_TRUE(fresh.openSMC());
  fresh.closeSMC();
}

TEST_F(BatteryControlTest, RestoringPutsEveryChargeInhibitBackAndLetsTheAssertionGo) {
  struct Case {
    MachineProfile profile;
    Strings writes;
  };
  // The order of the writes is part of the check. The limit keys bfF0, bfD0 and bfE0 are missing
  // from these lists because a restore does not touch them.
  const std::vector<Case> cases{
      {MachineProfile::older, {"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}},
      {MachineProfile::newer, {"CHTE 0,0,0,0"}},
      {MachineProfile::both, {"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}},
  };
  for (const auto& testCase : cases) {
    attach(testCase.profile);
    // Stops charging and takes the assertion, so that the restore has both to undo. The journal is
    // cleared afterwards to leave the restore's own writes.
    control_->disableCharging(80);
    control_->discharging(true, 80);
    ASSERT_TRUE(machine_->inflowDisabled());
    machine_->clearJournal();
    control_->closeSMC();
    EXPECT_EQ(writes(), testCase.writes) << nameOf(testCase.profile);
    EXPECT_FALSE(control_->isOpen());
    EXPECT_EQ(control_->inflowAssertionID(), std::nullopt);
    EXPECT_FALSE(machine_->inflowDisabled());
    // The close must come last, after the restoring writes, which need the connection.
    EXPECT_EQ(machine_->journal().back().event, platform::sim::SMCJournalEntry::Event::close);
    // bfD0 is checked where the profile has it. It still holds the 80 from disableCharging, lowest
    // byte first.
    if (testCase.profile != MachineProfile::older) {
      EXPECT_EQ(machine_->key("bfD0")->bytes, (std::vector<std::uint8_t>{80, 0, 0, 0})) << "the limits stay";
    }
  }
}

TEST_F(BatteryControlTest, ARestoreCountsOnlyOnceEveryKeyTookAndIsTriedAgainUntilThen) {
  attach(MachineProfile::older);
  // Sets CH0B to 2, the value that must still be there after each failed restore below.
  control_->disableCharging(80);
  // An SMC that answers nothing at all comes first, while the key list is still to be read: a list
  // it cannot give is no sign that the keys are missing.
  for (const auto& fault : {SMCFault::failingCall(std::nullopt, std::nullopt, platform::kIOReturnNotResponding),
                            SMCFault::answering("CH0B", SMCOperation::write, 0x84),
                            SMCFault::failingCall("CH0B", SMCOperation::write, platform::kIOReturnNotResponding)}) {
    // One fault at a time: no call answered, the write of CH0B refused by the SMC, and that same
    // write failing as a call. After each, closeSMC returns false and the control stays open, so a
    // caller can try again.
    machine_->injectFault(fault);
    EXPECT_FALSE(control_->closeSMC());
    EXPECT_TRUE(control_->isOpen()) << "still to be restored";
    EXPECT_EQ(machine_->key("CH0B")->bytes, std::vector<std::uint8_t>{2});
    machine_->clearFaults();
  }
  // With the faults gone the same call completes. Another close then has nothing to do and still
  // returns true.
  EXPECT_TRUE(control_->closeSMC());
  EXPECT_FALSE(control_->isOpen());
  EXPECT_EQ(machine_->key("CH0B")->bytes, std::vector<std::uint8_t>{0});
  EXPECT_TRUE(control_->closeSMC()) << "nothing left to restore";
}

TEST_F(BatteryControlTest, RestoringDoesNothingUnlessTheControlOpened) {
  BatteryControl fresh(*smc_);
  // The assertion does not need an open SMC, so a control that never opened can hold one.
  fresh.dischargingIntel(true);
  ASSERT_TRUE(fresh.inflowAssertionID());
  machine_->clearJournal();
  fresh.closeSMC();
  EXPECT_TRUE(machine_->journal().empty());
  EXPECT_TRUE(fresh.inflowAssertionID()) << "not released either";
  EXPECT_TRUE(machine_->inflowDisabled());
  // Released by hand, because closeSMC above left it held.
  fresh.dischargingIntel(false);
}

// ---- charging and stopping ----

TEST_F(BatteryControlTest, ChargingWritesAllowInOrderOnEveryProfile) {
  struct Case {
    MachineProfile profile;
    Strings writes;
  };
  // Charging lets the battery fill and sets the limit. The limit takes four writes: bfF0 goes to
  // 0, bfD0 gets the level, bfE0 gets one less, and bfF0 goes to 2. For 80 that is 80 and 79. A
  // profile gets the writes for the keys listed in its row, in this order.
  const std::vector<Case> cases{
      {MachineProfile::older, {"BCLM 100", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}},
      {MachineProfile::newer, {"bfF0 0", "bfD0 80,0,0,0", "bfE0 79,0,0,0", "bfF0 2", "CHTE 0,0,0,0"}},
      {MachineProfile::both,
       {"BCLM 100", "bfF0 0", "bfD0 80,0,0,0", "bfE0 79,0,0,0", "bfF0 2", "CH0B 0", "CH0C 0", "CHTE 0,0,0,0"}},
  };
  for (const auto& testCase : cases) {
    attach(testCase.profile);
    EXPECT_TRUE(control_->charging(80));
    // charging() leaves a request running on a worker thread. Waiting for it keeps the next
    // attach() from replacing the control while the request still uses it.
    awaitDetachedRequest(1);
    EXPECT_EQ(writes(), testCase.writes) << nameOf(testCase.profile);
    EXPECT_EQ(lines().front(), "charging -> to level: 80");
  }
}

TEST_F(BatteryControlTest, ChargingStopsDischargingAndAsksPowerUIWithoutWaiting) {
  // Gives charging() an assertion to release, which is checked below.
  control_->dischargingIntel(true);
  log_.clear();
  // Holding the lock proves that charging() does not wait for PowerUI: if it took the lock on this
  // thread, the call would not return. It also fixes the order of the log, since the PowerUI line
  // cannot come before the lock is released.
  std::unique_lock held(control_->powerUILock());  // the detached request waits for the lock
  EXPECT_TRUE(control_->charging(90));
  EXPECT_EQ(control_->inflowAssertionID(), std::nullopt);
  // Must come before the wait, which takes the same lock.
  held.unlock();
  awaitDetachedRequest(1);
  EXPECT_EQ(linesWithFunctions(), (Strings{"charging -> to level: 90 @ charging(to:)",
                                           "🚩 discharging -> enable: false, to level: 0 @ discharging(enable:to:)",
                                           "🚩 Intel 放电功能 关闭 @ dischargingIntel(enable:)",
                                           "🚩 set27Limit -> level: 90 @ set27Limit(level:)",
                                           "✅ macOS 27 版本 通过 SMC 控制电池 充电上限 90，成功 @ set27Limit(level:)",
                                           "PowerUI disableSmartCharging:, 参数: [], 返回值: true @ call(_:arguments:_:)"}));
}

TEST_F(BatteryControlTest, DisablingChargingWritesStopInOrderOnEveryProfile) {
  struct Case {
    MachineProfile profile;
    Strings writes;
  };
  // The opposite of the charging table: BCLM 15 instead of 100, CH0B and CH0C 2 instead of 0, and
  // CHTE starting with 1 instead of 0. The limit keys are still set by the same four steps, so 60
  // gives 60 and 59.
  const std::vector<Case> cases{
      {MachineProfile::older, {"BCLM 15", "CH0B 2", "CH0C 2", "CHTE 1,0,0,0"}},
      {MachineProfile::newer, {"bfF0 0", "bfD0 60,0,0,0", "bfE0 59,0,0,0", "bfF0 2", "CHTE 1,0,0,0"}},
      {MachineProfile::both,
       {"BCLM 15", "bfF0 0", "bfD0 60,0,0,0", "bfE0 59,0,0,0", "bfF0 2", "CH0B 2", "CH0C 2", "CHTE 1,0,0,0"}},
  };
  for (const auto& testCase : cases) {
    attach(testCase.profile);
    EXPECT_TRUE(control_->disableCharging(60));
    EXPECT_EQ(writes(), testCase.writes) << nameOf(testCase.profile);
    EXPECT_EQ(lines().front(), "🚩 disableCharging -> to level: 60");
  }
}

// BCLM is written first and CHTE last. A refused BCLM does not stop the later writes, and the call
// returns true. A refused CHTE makes it return false, although the earlier writes went through.
TEST_F(BatteryControlTest, OnlyTheLastWriteDecidesTheResult) {
  machine_->injectFault(SMCFault::answering("BCLM", SMCOperation::write, 0x85));
  EXPECT_TRUE(control_->disableCharging(80));
  // Removes the BCLM fault so that the second half tests CHTE alone.
  machine_->clearFaults();
  machine_->injectFault(SMCFault::answering("CHTE", SMCOperation::write, 0x85));
  EXPECT_FALSE(control_->disableCharging(80));
  EXPECT_EQ(writes().back(), "CHTE 1,0,0,0");
}

// ---- the charge-limit keys ----

TEST_F(BatteryControlTest, TheLimitKeysAreWrittenOnlyWhereTheSystemAndMachineHaveThem) {
  struct Case {
    const char* version;
    MachineProfile profile;
    bool writes;
  };
  // Both conditions are tested apart: 13.6 is too old although the machine has the keys, and at
  // 15.2 the system is new enough but the machine lacks them. On 27.0 the limit is tried even
  // without the keys.
  const std::vector<Case> cases{
      {"13.6", MachineProfile::newer, false},  {"14.0", MachineProfile::newer, true},
      {"15.2", MachineProfile::older, false},  {"26.1", MachineProfile::both, true},
      {"27.0", MachineProfile::older, true},  // tried, and the fallback takes over
  };
  for (const auto& testCase : cases) {
    // Set before attach(), so that the new control is made and opened under this version.
    useSystemVersion(testCase.version);
    attach(testCase.profile);
    control_->set27Limit(70);
    // The log tells whether the limit was tried. The journal cannot tell in the 27.0 row, where
    // the machine has none of the limit keys.
    bool logged = !lines().empty();
    EXPECT_EQ(logged, testCase.writes) << testCase.version << " " << nameOf(testCase.profile);
    if (testCase.writes && testCase.profile != MachineProfile::older) {
      EXPECT_EQ(writes(), (Strings{"bfF0 0", "bfD0 70,0,0,0", "bfE0 69,0,0,0", "bfF0 2"}));
    }
    if (!testCase.writes) {
      EXPECT_TRUE(writes().empty());
    }
  }
}

TEST_F(BatteryControlTest, TheLimitIsHeldToTenToAHundred) {
  struct Case {
    std::int64_t level;
    std::uint8_t written;
  };
  // Levels outside 10 to 100 are moved to the nearer end: 5 and -3 become 10, and 250 becomes 100.
  // The second key follows the adjusted level, so -3 writes 10 and 9.
  for (const auto& [level, written] : std::vector<Case>{{5, 10}, {-3, 10}, {10, 10}, {100, 100}, {250, 100}}) {
    attach(MachineProfile::newer);
    // Starts from 50, which none of the rows writes. If the key already held the wanted limit,
    // three of the four writes would be skipped.
    ASSERT_TRUE(machine_->setKeyBytes("bfD0", std::vector<std::uint8_t>{50, 0, 0, 0}));
    control_->set27Limit(level);
    std::string limit = std::to_string(written);
    EXPECT_EQ(writes(), (Strings{"bfF0 0", "bfD0 " + limit + ",0,0,0", "bfE0 " + std::to_string(written - 1) + ",0,0,0",
                                 "bfF0 2"}))
        << level;
    // The log shows the level as it was asked for, before it is moved into range.
    EXPECT_EQ(lines().front(), "🚩 set27Limit -> level: " + std::to_string(level));
  }
}

TEST_F(BatteryControlTest, TheSameLimitOnlySwitchesTheControlOn) {
  // Stores the limit that the next line asks for, so the one write left is bfF0 2, which switches
  // the control on.
  ASSERT_TRUE(machine_->setKeyBytes("bfD0", std::vector<std::uint8_t>{80, 0, 0, 0}));
  control_->set27Limit(80);
  EXPECT_EQ(writes(), Strings{"bfF0 2"});
  // The odd number is the stored key as logged: the bytes 80,0,0,0 read with the highest byte
  // first are 0x50000000, or 1342177280.
  EXPECT_EQ(lines(), (Strings{"🚩 set27Limit -> level: 80",
                              "⚠️ macOS 27 版本 通过 SMC 控制电池 充电上限 1342177280.0 -> 80, 2次值相同，直接返回"}));
}

TEST_F(BatteryControlTest, AFailedLimitWriteFallsBackToTheManagedLimit) {
  // Fails the first of the four writes. The rest are not sent, and the managed limit in PowerUI
  // takes over with the same level of 75.
  machine_->injectFault(SMCFault::answering("bfF0", SMCOperation::write, 0x85));
  control_->set27Limit(75);
  EXPECT_EQ(writes(), Strings{"bfF0 0"}) << "nothing after the failed write";
  auto written = lines();
  // Guards the indexes below. The lines between the third and the last are left open.
  ASSERT_GE(written.size(), 3u);
  EXPECT_EQ(written[1], "❌ macOS 27 版本 通过 SMC 控制电池 充电上限 75，失败");
  EXPECT_EQ(written[2], "macOS 27 开始采用系统控制方案");
  EXPECT_EQ(written.back(), "✅ applyPreferencesChargeLimit 目标值 75 设置成功！");
  EXPECT_TRUE(powerUI_.control().state().managedLimitEnabled);
}

// ---- discharging ----

TEST_F(BatteryControlTest, DischargingTakesTheAssertionOnceAndReleasesIt) {
  // Without a level the log says 0. The second call finds the assertion held and takes no other,
  // so the count stays at 1.
  control_->discharging(true, std::nullopt);
  control_->discharging(true, 70);
  EXPECT_EQ(heldAssertions(), 1u);
  EXPECT_TRUE(control_->inflowAssertionID());
  EXPECT_TRUE(machine_->inflowDisabled());
  EXPECT_FALSE(machine_->isCharging()) << "the battery runs down with the adapter connected";
  control_->discharging(false, 70);
  // A second release with nothing held must do no harm. All four calls are logged, including the
  // two that change nothing.
  control_->discharging(false, 70);
  EXPECT_EQ(heldAssertions(), 0u);
  EXPECT_FALSE(machine_->inflowDisabled());
  EXPECT_EQ(lines(), (Strings{"🚩 discharging -> enable: true, to level: 0", "🚩 Intel 放电功能 开启",
                              "🚩 discharging -> enable: true, to level: 70", "🚩 Intel 放电功能 开启",
                              "🚩 discharging -> enable: false, to level: 70", "🚩 Intel 放电功能 关闭",
                              "🚩 discharging -> enable: false, to level: 70", "🚩 Intel 放电功能 关闭"}));
}

TEST_F(BatteryControlTest, AFailedCreationOrReleaseLeavesTheStateAsItWas) {
  {
    // The first argument is the result of creating an assertion, the second that of releasing one.
    // Each fault lasts until the end of its block.
    platform::ScopedPowerAssertionFaults faults(platform::kIOReturnNoMemory, platform::kIOReturnSuccess);
    control_->dischargingIntel(true);
    EXPECT_EQ(control_->inflowAssertionID(), std::nullopt);
  }
  control_->dischargingIntel(true);
  auto held = control_->inflowAssertionID();
  ASSERT_TRUE(held);
  {
    // The ID must survive a failed release, because it is the only handle on the assertion.
    // Forgetting it would leave the assertion held with no way to let it go.
    platform::ScopedPowerAssertionFaults faults(platform::kIOReturnSuccess, platform::kIOReturnNotPrivileged);
    control_->dischargingIntel(false);
    EXPECT_EQ(control_->inflowAssertionID(), held);
  }
  control_->dischargingIntel(false);
  EXPECT_EQ(control_->inflowAssertionID(), std::nullopt);
  // These lines are written whether or not the call succeeds, so the failed attempts appear like
  // the others.
  EXPECT_EQ(lines(), (Strings{"🚩 Intel 放电功能 开启", "🚩 Intel 放电功能 开启", "🚩 Intel 放电功能 关闭",
                              "🚩 Intel 放电功能 关闭"}));
}

TEST_F(BatteryControlTest, PassesRacingToDischargeHoldOneAssertionBetweenThem) {
  std::vector<std::thread> passes;
  // If looking for a held assertion and creating one were not a single step, two threads could
  // both find none and create two. The control has room for one ID, so a single release could not
  // bring the count back to 0.
  for (int pass = 0; pass < 4; ++pass) passes.emplace_back([this] { control_->dischargingIntel(true); });
  for (auto& pass : passes) pass.join();
  EXPECT_EQ(heldAssertions(), 1u);
  control_->dischargingIntel(false);
  EXPECT_EQ(heldAssertions(), 0u);
}

// ---- readings ----

TEST_F(BatteryControlTest, LevelAndChargingComeFromThePowerSources) {
  // The simulated level may have a fraction, while the reading is a whole number: 63.4 gives 63.
  attach(MachineProfile::both, 63.4);
  EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), (BatteryLevelAndCharging{63, true}));
  control_->dischargingIntel(true);
  EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), (BatteryLevelAndCharging{63, false}));
  control_->dischargingIntel(false);

  // Takes the machine's own power source and removes two readings from it. The source is still
  // there, so its defaults of 100 and not charging apply, and the SMC is not asked. The SMC would
  // have given 63.
  auto description = *platform::machinePowerSourceDescription();
  description.erase(platform::kIOPSCurrentCapacityKey);
  description.erase(platform::kIOPSIsChargingKey);
  platform::ScopedPowerSources withoutReadings(platform::Value::Array{platform::Value(description)});
  EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), (BatteryLevelAndCharging{100, false}));
  EXPECT_EQ(lines(), (Strings{"🚩 Intel 放电功能 开启", "🚩 Intel 放电功能 关闭"})) << "no fallback line";
}

TEST_F(BatteryControlTest, WithoutPowerSourcesTheSMCIsAsked) {
  attach(MachineProfile::both, 42);
  // Three ways to have no usable source: no answer, an empty list, and an entry that is not a
  // dictionary. Each leads to the SMC and to one log line about it.
  const std::vector<std::optional<platform::Value::Array>> broken{
      std::nullopt, platform::Value::Array{}, platform::Value::Array{platform::Value("not a dictionary")}};
  for (const auto& sources : broken) {
    platform::ScopedPowerSources scoped(sources);
    log_.clear();
    EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), (BatteryLevelAndCharging{42, true}));
    EXPECT_EQ(lines(), Strings{"从系统获取电量 和 充电状态 失败，开始从SMC获取"});
  }
}

TEST_F(BatteryControlTest, TheSMCFallbackHasItsOwnDefaults) {
  platform::ScopedPowerSources none(std::nullopt);
  struct Case {
    const char* what;
    double level;
    bool adapter;
    BatteryLevelAndCharging expected;
  };
  // A level of 0 counts as no reading and becomes 80. The default therefore differs between the
  // two paths: 100 from a power source without a level, 80 from the SMC.
  const std::vector<Case> cases{
      {"charging", 55, true, {55, true}},
      {"not charging", 55, false, {55, false}},
      {"level 0", 0, false, {80, false}},
  };
  for (const auto& testCase : cases) {
    machine_->setLevel(testCase.level);
    machine_->setAdapterConnected(testCase.adapter);
    EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), testCase.expected) << testCase.what;
  }
  // With both keys gone the SMC can give neither level nor charging state, and the result is 80
  // and not charging.
  ASSERT_TRUE(machine_->removeKey("BRSC"));
  ASSERT_TRUE(machine_->removeKey("CHNC"));
  EXPECT_EQ(control_->getBatteryLevelAndIsCharging(), (BatteryLevelAndCharging{80, false})) << "no readings";
}

// ---- the charge light ----

TEST_F(BatteryControlTest, SetsTheChargeLight) {
  const std::vector<std::pair<MagsafeLedCode, std::uint8_t>> codes{
      {MagsafeLedCode::code1, 1}, {MagsafeLedCode::code3, 3}, {MagsafeLedCode::code4, 4},
      {MagsafeLedCode::code6, 6}, {MagsafeLedCode::code7, 7}, {MagsafeLedCode::code25, 25}};
  for (const auto& [code, value] : codes) {
    // Clears the journal and the log each round, since the checks expect exactly one write and one
    // line.
    forget();
    control_->setLED(code);
    EXPECT_EQ(writes(), Strings{"ACLC " + std::to_string(value)});
    EXPECT_EQ(linesWithFunctions(), Strings{"✅ 设置 magesafe led 值 ：" + std::to_string(value) + " success @ setLED(_:)"});
  }
  // When the SMC refuses the write, setLED reports it in the log with the value it tried.
  machine_->injectFault(SMCFault::answering("ACLC", SMCOperation::write, 0x85));
  log_.clear();
  control_->setLED(MagsafeLedCode::code3);
  EXPECT_EQ(lines(), Strings{"❌ 设置 magesafe led 值 ：3 failure"});
}

}  // namespace
}  // namespace helper::testing
