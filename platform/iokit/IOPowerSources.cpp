/*
 * Builds power-source snapshots and reads them back. The sources come from the innermost test
 * override if there is one, else from the attached machine, else from the batteries in sysfs, and
 * are stored as an array inside a one-key dictionary. Listing that snapshot gives array indices as
 * handles, and a description is fetched by such an index. Both readers work on the snapshot passed
 * in alone, so a later change of machine, override or battery does not affect one already taken.
 */
#include "platform/iokit/IOPowerSources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Numeric.h"
#include "platform/foundation/Root.h"
#include "platform/iokit/PowerSourceHost.h"

namespace platform {

namespace {

// The snapshot is a dictionary with this one key; its handles are indices into the array.
constexpr const char* snapshotKey = "qv.platform.PowerSources";
constexpr const char* powerSupplyFolder = "/sys/class/power_supply";
constexpr std::int64_t fullCapacity = 100;

// The snapshots tests hand out, innermost scope last.
std::mutex overridesMutex;
// An element without a value means that no snapshot can be had; an element with an empty array
// means a snapshot without sources.
std::vector<std::optional<Value::Array>> overrides;

// Names count from 0 and source IDs from 1: index 0 gives "InternalBattery-0" with ID 1.
Value::Dict batteryDescription(std::int64_t capacity, bool charging, bool charged, bool onAC, bool present,
                               std::int64_t index) {
  return Value::Dict{
      {kIOPSCurrentCapacityKey, Value(capacity)},
      {kIOPSMaxCapacityKey, Value(fullCapacity)},
      {kIOPSIsChargingKey, Value(charging)},
      {kIOPSIsChargedKey, Value(charged)},
      {kIOPSIsPresentKey, Value(present)},
      {kIOPSNameKey, Value("InternalBattery-" + std::to_string(index))},
      {kIOPSTypeKey, Value(kIOPSInternalBatteryType)},
      {kIOPSTransportTypeKey, Value(kIOPSInternalType)},
      {kIOPSPowerSourceIDKey, Value(index + 1)},
      {kIOPSPowerSourceStateKey, Value(onAC ? kIOPSACPowerValue : kIOPSBatteryPowerValue)},
  };
}

// One line of a sysfs attribute, without its line end; empty when it cannot be read.
std::string attribute(const std::filesystem::path& supply, const char* name) {
  // A file that does not open leaves `line` empty, which callers treat as a missing attribute.
  std::ifstream file(supply / name);
  std::string line;
  std::getline(file, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// The whole text has to be a number: "87" is read, "87%" gives none because parsing stops at the
// percent sign.
std::optional<std::int64_t> integerAttribute(const std::filesystem::path& supply, const char* name) {
  std::string text = attribute(supply, name);
  if (text.empty()) return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good value.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

std::vector<std::filesystem::path> powerSupplies() {
  std::vector<std::filesystem::path> supplies;
  // With the error code a missing folder, as on a host without this part of sysfs, gives an empty
  // list instead of an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Root::map(powerSupplyFolder), error)) {
    supplies.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting keeps the battery indices, and with them names and
  // IDs, the same from one snapshot to the next while the supplies stay the same.
  std::sort(supplies.begin(), supplies.end());
  return supplies;
}

// The kernel's batteries; the Mac is on AC power when any mains or USB supply is online.
Value::Array hostDescriptions() {
  auto supplies = powerSupplies();
  // A supply whose "online" cannot be read counts as offline.
  bool onAC = std::any_of(supplies.begin(), supplies.end(), [](const auto& supply) {
    std::string type = attribute(supply, "type");
    return (type == "Mains" || type == "USB") && integerAttribute(supply, "online").value_or(0) == 1;
  });
  Value::Array descriptions;
  for (const auto& supply : supplies) {
    if (attribute(supply, "type") != "Battery") continue;
    auto capacity = integerAttribute(supply, "capacity");
    // Skipped before an index is taken, so the batteries that are listed stay numbered without
    // gaps.
    if (!capacity) continue;
    std::string status = attribute(supply, "status");
    // A battery without a readable "present" attribute counts as present.
    bool present = integerAttribute(supply, "present").value_or(1) != 0;
    auto index = static_cast<std::int64_t>(descriptions.size());
    // Keeps the percentage within 0 to 100: a reported 103 becomes 100.
    descriptions.emplace_back(batteryDescription(std::clamp<std::int64_t>(*capacity, 0, fullCapacity),
                                                 status == "Charging", status == "Full", onAC, present, index));
  }
  return descriptions;
}

// Null when the key is missing or does not hold an array; this is how the readers recognise a
// value that is no snapshot. The result points into `blob` and lives no longer than it.
const Value::Array* snapshotSources(const Value& blob) {
  const Value* sources = blob.find(snapshotKey);
  return sources ? sources->array() : nullptr;
}

}  // namespace

std::optional<Value::Dict> machinePowerSourceDescription() {
  auto host = attachedPowerSourceHost();
  if (!host) return std::nullopt;
  bool charging = host->isCharging();
  bool onAC = host->powerFlowsIn();
  // Rounded before the comparison below, so a level of 99.5 becomes 100 and counts as charged,
  // provided power flows in and the host is not charging.
  auto capacity = saturatingCast<std::int64_t>(std::round(host->level()));
  return batteryDescription(capacity, charging, onAC && !charging && capacity >= fullCapacity, onAC, true, 0);
}

std::optional<Value> IOPSCopyPowerSourcesInfo() {
  // The outer optional says whether an override is active, the inner one whether that override has
  // descriptions. It is copied so that the lock is already released when the host or sysfs is
  // read.
  std::optional<std::optional<Value::Array>> forced;
  {
    std::lock_guard lock(overridesMutex);
    if (!overrides.empty()) forced = overrides.back();
  }
  Value::Array descriptions;
  if (forced) {
    // The override asks for no snapshot, so neither the machine nor sysfs is consulted.
    if (!*forced) return std::nullopt;
    descriptions = std::move(**forced);
  } else if (auto machine = machinePowerSourceDescription()) {
    descriptions.emplace_back(std::move(*machine));
  } else {
    descriptions = hostDescriptions();
  }
  return Value(Value::Dict{{snapshotKey, Value(std::move(descriptions))}});
}

std::optional<Value> IOPSCopyPowerSourcesList(const Value& blob) {
  const auto* sources = snapshotSources(blob);
  if (!sources) return std::nullopt;
  Value::Array handles;
  // Three sources give the handles 0, 1 and 2. They carry nothing of the snapshot itself, so they
  // have to be used with the one they were made from.
  for (std::size_t index = 0; index < sources->size(); ++index) handles.emplace_back(static_cast<std::uint64_t>(index));
  return Value(std::move(handles));
}

std::optional<Value> IOPSGetPowerSourceDescription(const Value& blob, const Value& powerSource) {
  const auto* sources = snapshotSources(blob);
  auto index = powerSource.unsignedInteger();
  // A handle that is not an unsigned integer, or is at or past the number of sources, gives none.
  // The element found is returned unchecked, so an override's odd value reaches the caller as it
  // is.
  if (!sources || !index || *index >= sources->size()) return std::nullopt;
  return (*sources)[*index];
}

ScopedPowerSources::ScopedPowerSources(std::optional<Value::Array> descriptions) {
  std::lock_guard lock(overridesMutex);
  overrides.push_back(std::move(descriptions));
}

ScopedPowerSources::~ScopedPowerSources() {
  std::lock_guard lock(overridesMutex);
  // Removes the last override whichever scope is ending, so scopes that end out of order would
  // drop each other's descriptions.
  overrides.pop_back();
}

}  // namespace platform
