/*
 * Keeps the process's power assertions in one table behind one mutex and drives the attached
 * host's inflow switch from them. Creating, releasing and listing each first sweep the table
 * against the host attached at that moment, then do their own work. The switch is recomputed from
 * the whole list after a change to it, so the list must be updated before the host is settled.
 * Injected fault codes live in the same table and are answered before the sweep.
 */
#include "platform/iokit/IOPMAssertion.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/iokit/PowerSourceHost.h"

namespace platform {

namespace {

struct Assertion {
  IOPMAssertionID id;
  std::string type;
  std::string name;
  IOPMAssertionLevel level;
  bool onMachine;  // made while a machine was attached: it ends with that attachment
  // Weak, so holding an assertion does not keep the host alive.
  std::weak_ptr<PowerSourceHost> host;
};

struct AssertionTable {
  std::mutex mutex;
  std::vector<Assertion> held;
  // The ID handed out last; starting at the null ID makes the first real one 1.
  IOPMAssertionID lastID = kIOPMNullAssertionID;
  IOReturn createFault = kIOReturnSuccess;
  IOReturn releaseFault = kIOReturnSuccess;
};

// Allocated on first use and never deleted, so calls made while statics are being destroyed still
// find a valid table.
AssertionTable& table() {
  static AssertionTable* const shared = new AssertionTable;
  return *shared;
}

bool disablesInflow(const Assertion& assertion) {
  return assertion.type == kIOPMAssertionTypeDisableInflow && assertion.level == kIOPMAssertionLevelOn;
}

// An expired host locks to null and so does not match a live one.
bool isHost(const Assertion& assertion, const std::shared_ptr<PowerSourceHost>& host) {
  return assertion.onMachine && assertion.host.lock() == host;
}

// The host takes power again once none of the held assertions keeps its inflow off.
void settleInflow(const AssertionTable& assertions, const std::shared_ptr<PowerSourceHost>& host) {
  if (!host) return;
  // Computed from all held assertions instead of being toggled: with two at level on, releasing
  // one leaves the inflow off. This runs under the table's mutex, so the host must not call back
  // into the assertion functions from here.
  host->setInflowDisabled(std::any_of(assertions.held.begin(), assertions.held.end(), [&](const Assertion& assertion) {
    return disablesInflow(assertion) && isHost(assertion, host);
  }));
}

// Assertions made against a machine that is gone or no longer attached have ended with it.
void dropDetached(AssertionTable& assertions, const std::shared_ptr<PowerSourceHost>& attached) {
  // Collected first and settled after the erase, because settleInflow walks the same list, which
  // is in an intermediate state while erase_if runs.
  std::vector<std::shared_ptr<PowerSourceHost>> detached;
  std::erase_if(assertions.held, [&](const Assertion& assertion) {
    if (!assertion.onMachine) return false;
    auto host = assertion.host.lock();
    if (host == attached) return false;
    // A host that still exists but is not the attached one has its inflow worked out again, since
    // the assertion holding it off is about to go.
    if (host && disablesInflow(assertion)) detached.push_back(std::move(host));
    return true;
  });
  for (const auto& host : detached) settleInflow(assertions, host);
}

IOPMAssertionID nextID(AssertionTable& assertions) {
  // The counter wraps from 4294967295 to 0; the loop steps over that null ID and yields 1.
  do {
    ++assertions.lastID;
  } while (assertions.lastID == kIOPMNullAssertionID);
  return assertions.lastID;
}

}  // namespace

IOReturn IOPMAssertionCreateWithName(std::string_view type, IOPMAssertionLevel level, std::string_view name,
                                     IOPMAssertionID* assertionID) {
  if (type.empty() || !assertionID || (level != kIOPMAssertionLevelOff && level != kIOPMAssertionLevelOn)) {
    return kIOReturnBadArgument;
  }
  auto& assertions = table();
  std::lock_guard lock(assertions.mutex);
  // Comes after the argument check, so bad arguments still answer kIOReturnBadArgument under a
  // fault, and before anything changes in the table or on a host.
  if (assertions.createFault != kIOReturnSuccess) return assertions.createFault;
  auto host = attachedPowerSourceHost();
  dropDetached(assertions, host);
  Assertion assertion{kIOPMNullAssertionID, std::string(type), std::string(name), level, host != nullptr, host};
  // Refused before an ID is drawn. The same type at level off does not disable inflow and is
  // accepted without a host.
  if (disablesInflow(assertion) && !host) return kIOReturnUnsupported;
  assertion.id = nextID(assertions);
  assertions.held.push_back(assertion);
  // Has to follow the push_back, since the new assertion counts only once it is in the list.
  if (disablesInflow(assertion)) settleInflow(assertions, host);
  *assertionID = assertion.id;
  return kIOReturnSuccess;
}

IOReturn IOPMAssertionRelease(IOPMAssertionID assertionID) {
  auto& assertions = table();
  std::lock_guard lock(assertions.mutex);
  if (assertions.releaseFault != kIOReturnSuccess) return assertions.releaseFault;
  dropDetached(assertions, attachedPowerSourceHost());
  auto found = std::find_if(assertions.held.begin(), assertions.held.end(),
                            [&](const Assertion& assertion) { return assertion.id == assertionID; });
  if (found == assertions.held.end()) return kIOReturnNotFound;
  // Copied because the erase invalidates `found`, while the type, level and host are needed
  // afterwards.
  Assertion released = *found;
  assertions.held.erase(found);
  if (disablesInflow(released)) settleInflow(assertions, released.host.lock());
  return kIOReturnSuccess;
}

Value::Dict IOPMCopyAssertionsByProcess() {
  auto& assertions = table();
  std::lock_guard lock(assertions.mutex);
  dropDetached(assertions, attachedPowerSourceHost());
  // With nothing held the result is an empty dictionary, not a process ID with an empty array.
  if (assertions.held.empty()) return {};
  Value::Array held;
  for (const auto& assertion : assertions.held) {
    held.emplace_back(Value::Dict{
        {kIOPMAssertionTypeKey, Value(assertion.type)},
        {kIOPMAssertionNameKey, Value(assertion.name)},
        {kIOPMAssertionLevelKey, Value(assertion.level)},
        {kIOPMAssertionIDKey, Value(assertion.id)},
    });
  }
  return Value::Dict{{std::to_string(getpid()), Value(std::move(held))}};
}

// Saves the codes in force so that the destructor can put them back. Nested scopes must end in
// reverse order, or an outer scope's codes would be restored too early.
ScopedPowerAssertionFaults::ScopedPowerAssertionFaults(IOReturn create, IOReturn release) {
  auto& assertions = table();
  std::lock_guard lock(assertions.mutex);
  previousCreate_ = std::exchange(assertions.createFault, create);
  previousRelease_ = std::exchange(assertions.releaseFault, release);
}

ScopedPowerAssertionFaults::~ScopedPowerAssertionFaults() {
  auto& assertions = table();
  std::lock_guard lock(assertions.mutex);
  assertions.createFault = previousCreate_;
  assertions.releaseFault = previousRelease_;
}

}  // namespace platform
