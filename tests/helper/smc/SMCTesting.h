/*
 * Gives the SMC tests a fixture in which a real client talks to a simulated machine. Attaching a
 * machine makes it the one the platform calls reach, so the client's opens, closes and commands
 * land in its journal while its log lines are captured. Tests arrange keys or faults, call the
 * client, then compare key bytes, journal entries and messages. Attaching again swaps both machine
 * and client and clears the two records.
 */
#pragma once
// An SMC client against a private simulated machine, with the log captured.

#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "Sources/QVKit/QVLog.h"
#include "helper/smc/SMC.h"
#include "platform/dispatch/ScopedManualDispatch.h"
#include "platform/foundation/CapturingLogSink.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScopedAttachedMachine.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace helper::testing {

using platform::sim::MachineProfile;
using platform::sim::SMCJournalEntry;

class SMCTest : public ::testing::Test {
 protected:
  SMCTest() { attach(MachineProfile::older); }
  void SetUp() override { logging_.emplace(); }
  void TearDown() override { logging_.reset(); }

  // A fresh machine of the profile as the AppleSMC, and the client opened on it.
  void attach(MachineProfile profile) {
    // The old client closes its connection on destruction, so it goes while its machine is still
    // attached.
    smc_.reset();
    attached_.reset();
    platform::sim::MachineOptions options;
    options.profile = profile;
    machine_ = std::make_shared<platform::sim::Machine>(options);
    attached_ = std::make_unique<platform::sim::ScopedAttachedMachine>(machine_);
    smc_ = std::make_unique<SMC>();
    // With the profile none there is no service to open, so the client is left closed for the test
    // to try.
    if (profile != MachineProfile::none) {
      EXPECT_TRUE(smc_->open());
    }
    // Drops the entry left by opening, so tests count only their own calls.
    machine_->clearJournal();
    log_.clear();
  }

  // Replaces (or adds) a key of the machine.
  void putKey(const std::string& name, const std::string& type, std::vector<std::uint8_t> bytes,
              bool readOnly = false) {
    // Read before bytes is moved away in the next statement.
    auto size = static_cast<std::uint32_t>(bytes.size());
    ASSERT_TRUE(machine_->addKey({name, type, size, readOnly, std::move(bytes)}));
  }

  std::vector<std::uint8_t> bytesOf(const std::string& name) { return machine_->key(name).value().bytes; }

  std::vector<SMCJournalEntry> calls(std::uint8_t command) const {
    std::vector<SMCJournalEntry> found;
    for (const auto& entry : machine_->journal()) {
      // Opens and closes share the journal with commands, so the event is checked as well as the
      // number.
      if (entry.event == SMCJournalEntry::Event::call && entry.command == command) found.push_back(entry);
    }
    return found;
  }
  std::vector<SMCJournalEntry> writes() const { return calls(6); }

  std::vector<std::string> messages() const { return log_.messages(); }

  // Each zero brings its own leading comma, so the text follows a first element: "[2" + zeros(2) +
  // "]" is "[2, 0, 0]".
  static std::string zeros(std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) text += ", 0";
    return text;
  }

  testsupport::TemporaryRoot root_;
  platform::ScopedManualDispatch dispatch_;
  platform::ScopedLogCapture log_;
  // Members are destroyed in reverse order, so the client closes first, then the machine is
  // detached, then released. Keep these three in this order.
  std::shared_ptr<platform::sim::Machine> machine_;
  std::unique_ptr<platform::sim::ScopedAttachedMachine> attached_;
  std::unique_ptr<SMC> smc_;

 private:
  std::optional<testsupport::ScopedLogSwitches> logging_;
};

}  // namespace helper::testing
