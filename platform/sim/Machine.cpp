/*
 * Ties the battery, the temperature and the SMC key table together under one mutex. Key bytes and
 * the adapter state become the charger's inputs, the battery model turns elapsed time into
 * segments, the thermal model follows those segments, and the results are written back into the
 * key table. A change from outside first catches up with the clock, then alters the state, then
 * refreshes the derived keys. The private helpers take no lock themselves: their callers hold the
 * mutex, which is not recursive.
 */
#include "platform/sim/Machine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/sim/SMCEncoding.h"

namespace platform::sim {

namespace {

// The output buffer may be larger than a record, but the input must be exactly one, as it is
// copied whole into a KeyRecord.
bool wellFormedCall(std::uint32_t selector, std::size_t inputSize, std::size_t outputCapacity) {
  return selector == AppleSMC::HandleEventSelector && inputSize == sizeof(AppleSMC::KeyRecord) &&
         outputCapacity >= sizeof(AppleSMC::KeyRecord);
}

SMCJournalEntry journalEntry(SMCJournalEntry::Event event, io_connect_t connection, IOReturn returned) {
  SMCJournalEntry entry;
  entry.event = event;
  entry.connection = connection;
  entry.returned = returned;
  return entry;
}

// CHNC reads 0 while the charger charges.
constexpr std::uint8_t chargingFlag = 0;
constexpr std::uint8_t notChargingFlag = 1;

}  // namespace

// Members are initialized in the order the class declares them, so clock_ must stay ahead of
// lastTick_, which reads it. A null clock falls back to the shared one.
Machine::Machine(MachineOptions options, std::shared_ptr<Clock> clock)
    : profile_(options.profile),
      clock_(clock ? std::move(clock) : Clock::shared()),
      lastTick_(clock_->now()),
      battery_(options.level, options.rates),
      thermal_(options.temperature),
      keys_(keysOf(options.profile)),
      adapter_(options.adapter) {
  refreshDerivedKeys();
}

void Machine::tick() {
  std::lock_guard lock(mutex_);
  catchUp();
}

// The inputs are read once for the whole span, which is right only because every change to them
// catches up first. If the clock has not moved forward, lastTick_ stays and no time is counted
// twice.
void Machine::catchUp() {
  TimePoint now = clock_->now();
  if (now > lastTick_) {
    for (const auto& segment : battery_.advance(secondsFromDuration(now - lastTick_), chargerInputs())) {
      thermal_.advance(segment);
    }
    lastTick_ = now;
  }
  refreshDerivedKeys();
}

// A key the profile lacks counts as not set, so chargerInputs can ask for the keys of all
// profiles.
bool Machine::keySet(std::string_view name) const { return keys_.firstByte(name).value_or(0) != 0; }

// Without "BCLM" the cap is 100, which is no cap. The band needs a set "bfF0" and a present
// "bfD0"; its limits are taken from the first byte alone, so the starting bytes 100, 0, 0, 0 give
// an upper limit of 100.
ChargerInputs Machine::chargerInputs() const {
  ChargerInputs inputs;
  inputs.powerIn = adapter_ && !inflowDisabled_;
  inputs.inhibited = keySet("CH0B") || keySet("CH0C") || keySet("CHTE");
  inputs.cap = keys_.firstByte("BCLM").value_or(100);
  auto upper = keys_.firstByte("bfD0");
  if (keySet("bfF0") && upper) inputs.band = ChargeBand{double(*upper), double(keys_.firstByte("bfE0").value_or(0))};
  return inputs;
}

void Machine::refreshDerivedKeys() {
  bool charging = battery_.mode(chargerInputs()) == BatteryMode::charging;
  // Rounded to the nearest whole percent: a level of 79.5 is stored as 80 in two bytes.
  keys_.set("BRSC", unsignedBytes(static_cast<std::uint64_t>(std::lround(battery_.level())), 2));
  keys_.set("CHNC", std::vector<std::uint8_t>{charging ? chargingFlag : notChargingFlag});
  keys_.set("TB0T", sp78Bytes(thermal_.temperature()));
  keys_.set("#KEY", unsignedBytes(keys_.count(), 4));
}

double Machine::level() {
  std::lock_guard lock(mutex_);
  catchUp();
  return battery_.level();
}

void Machine::setLevel(double percent) {
  std::lock_guard lock(mutex_);
  // The time passed so far belongs to the old level; without this, the next catch-up would apply
  // it to the new one.
  catchUp();
  battery_.setLevel(percent);
  refreshDerivedKeys();
}

bool Machine::adapterConnected() {
  std::lock_guard lock(mutex_);
  return adapter_;
}

void Machine::setAdapterConnected(bool connected) {
  std::lock_guard lock(mutex_);
  catchUp();
  adapter_ = connected;
  refreshDerivedKeys();
}

bool Machine::inflowDisabled() {
  std::lock_guard lock(mutex_);
  return inflowDisabled_;
}

void Machine::setInflowDisabled(bool disabled) {
  // Closes the span under the old power state, so an hour on the adapter is not later counted as
  // an hour of discharge.
  std::lock_guard lock(mutex_);
  catchUp();
  inflowDisabled_ = disabled;
  refreshDerivedKeys();
}

bool Machine::powerFlowsIn() {
  std::lock_guard lock(mutex_);
  return adapter_ && !inflowDisabled_;
}

bool Machine::isCharging() {
  std::lock_guard lock(mutex_);
  catchUp();
  return battery_.mode(chargerInputs()) == BatteryMode::charging;
}

double Machine::temperature() {
  std::lock_guard lock(mutex_);
  catchUp();
  return thermal_.temperature();
}

bool Machine::pinTemperature(std::optional<double> celsius) {
  std::lock_guard lock(mutex_);
  catchUp();
  bool pinned = thermal_.pin(celsius);
  refreshDerivedKeys();
  return pinned;
}

std::optional<SMCKey> Machine::key(std::string_view name) {
  std::lock_guard lock(mutex_);
  catchUp();
  const auto* found = keys_.find(name);
  if (found == nullptr) return std::nullopt;
  return *found;
}

std::vector<SMCKey> Machine::keys() {
  std::lock_guard lock(mutex_);
  catchUp();
  return keys_.all();
}

bool Machine::addKey(SMCKey key) {
  std::lock_guard lock(mutex_);
  catchUp();
  bool added = keys_.add(std::move(key));
  refreshDerivedKeys();
  return added;
}

bool Machine::removeKey(std::string_view name) {
  std::lock_guard lock(mutex_);
  catchUp();
  bool removed = keys_.remove(name);
  refreshDerivedKeys();
  return removed;
}

bool Machine::setKeyBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  catchUp();
  bool set = keys_.set(name, bytes);
  // Bytes given for a derived key such as "BRSC" are overwritten here; the level itself is changed
  // through setLevel.
  refreshDerivedKeys();
  return set;
}

std::vector<SMCJournalEntry> Machine::journal() const {
  std::lock_guard lock(mutex_);
  return {journal_.begin(), journal_.end()};
}

void Machine::clearJournal() {
  std::lock_guard lock(mutex_);
  journal_.clear();
}

// At capacity the oldest entry makes room, so the journal holds the latest 10000 events.
void Machine::record(SMCJournalEntry entry) {
  if (journal_.size() == journalCapacity) journal_.pop_front();
  journal_.push_back(std::move(entry));
}

void Machine::injectFault(SMCFault fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(std::move(fault));
}

void Machine::failOpen(IOReturn code) {
  std::lock_guard lock(mutex_);
  openFault_ = code;
}

void Machine::failClose(IOReturn code) {
  std::lock_guard lock(mutex_);
  closeFault_ = code;
}

void Machine::clearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
  openFault_ = kIOReturnSuccess;
  closeFault_ = kIOReturnSuccess;
}

bool Machine::isAvailable() const { return profile_ != MachineProfile::none; }

// An injected fault goes before the real checks, and a missing device before a wrong type. Refused
// opens are journaled too.
IOReturn Machine::open(io_connect_t connection, std::uint32_t type) {
  std::lock_guard lock(mutex_);
  IOReturn returned = openFault_;
  if (returned == kIOReturnSuccess && !isAvailable()) returned = kIOReturnNoDevice;
  if (returned == kIOReturnSuccess && type != AppleSMC::UserClientType) returned = kIOReturnBadArgument;
  record(journalEntry(SMCJournalEntry::Event::open, connection, returned));
  return returned;
}

IOReturn Machine::close(io_connect_t connection) {
  std::lock_guard lock(mutex_);
  record(journalEntry(SMCJournalEntry::Event::close, connection, closeFault_));
  return closeFault_;
}

// A fault with a failing callReturn fails the call itself, even if it also has a result; one with
// only a nonzero result lets the call succeed and puts that code in the reply. The first match in
// order of injection wins. The pointer leads into faults_, so it is good only while the mutex is
// held.
const SMCFault* Machine::faultFor(const AppleSMC::KeyRecord& request, bool callFault) const {
  auto key = keys_.keyOfCommand(request);
  auto operation = operationOfCommand(request.command);
  for (const auto& fault : faults_) {
    bool ofThatKind = callFault ? fault.callReturn != kIOReturnSuccess
                                : fault.callReturn == kIOReturnSuccess && fault.result != 0;
    if (ofThatKind && fault.matches(key, operation)) return &fault;
  }
  return nullptr;
}

std::uint8_t Machine::answer(const AppleSMC::KeyRecord& request, AppleSMC::KeyRecord& reply) {
  // Returning before execute leaves the key table untouched, so a write made to fail changes
  // nothing.
  if (const auto* fault = faultFor(request, false)) return fault->result;
  std::uint8_t result = keys_.execute(request, reply);
  // A write to a key such as "CH0B" can stop charging, and "CHNC" must show it by the next read.
  if (request.command == AppleSMC::WriteKeyCommand && result == AppleSMC::Success) refreshDerivedKeys();
  return result;
}

IOReturn Machine::call(io_connect_t connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                       std::span<std::uint8_t> output, std::size_t& outputSize) {
  std::lock_guard lock(mutex_);
  catchUp();
  outputSize = 0;
  AppleSMC::KeyRecord request{};
  // Input of another size leaves the request zeroed, so that the journal entry below can still be
  // filled before the call is refused.
  if (input.size() == sizeof(request)) std::memcpy(&request, input.data(), sizeof(request));

  SMCJournalEntry entry = journalEntry(SMCJournalEntry::Event::call, connection, kIOReturnSuccess);
  entry.selector = selector;
  entry.command = request.command;
  entry.key = keys_.keyOfCommand(request).value_or("");
  entry.dataSize = request.keyInfo.dataSize;
  entry.keyIndex = request.keyIndex;
  std::copy(std::begin(request.bytes), std::end(request.bytes), entry.bytes.begin());

  if (!wellFormedCall(selector, input.size(), output.size())) {
    entry.returned = kIOReturnBadArgument;
  } else if (const auto* fault = faultFor(request, true)) {
    entry.returned = fault->callReturn;
  } else {
    AppleSMC::KeyRecord reply{};
    reply.result = answer(request, reply);
    std::memcpy(output.data(), &reply, sizeof(reply));
    outputSize = sizeof(reply);
    entry.result = reply.result;
  }
  // Read before entry is moved into the journal.
  IOReturn returned = entry.returned;
  record(std::move(entry));
  return returned;
}

}  // namespace platform::sim
