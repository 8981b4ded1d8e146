/*
 * Parses a request line, picks a handler by its command and turns the handler's JSON into the
 * answer line. The handlers check their fields before they act on the machine or the bus, and
 * report errors as a JSON object rather than by throwing. State and set both advance the machine
 * first, and set ends by answering with the new state.
 */
#include "tools/powersim/ControlRequests.h"

#include <cstdio>

#include "platform/sim/SMCFault.h"
#include "tools/powersim/ControlLine.h"

namespace powersim {

using nlohmann::json;

namespace {

json failure(const std::string& reason) { return json{{"error", reason}}; }

std::string hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (auto byte : bytes) {
    char pair[3];
    std::snprintf(pair, sizeof(pair), "%02x", byte);
    text += pair;
  }
  return text;
}

// The pointer leads into the object itself, so it is valid only while the request lives. A JSON
// null is found like any other value; only an absent key gives a null pointer.
const json* member(const json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::string ControlRequests::answer(const std::string& line) {
  json request = ControlLine::parse(line);
  if (request.is_discarded() || !request.is_object()) return failure("not a JSON object").dump();
  return handle(request).dump();
}

json ControlRequests::handle(const json& request) {
  const json* command = member(request, "cmd");
  if (!command || !command->is_string()) return failure("no cmd");
  const auto& name = command->get_ref<const std::string&>();
  if (name == "state") return state();
  if (name == "set") return set(request);
  if (name == "event") return event(request);
  if (name == "fault") return fault(request);
  return failure("unknown cmd " + name);
}

json ControlRequests::state() {
  // Brings the machine up to date before it is read.
  machine_.tick();
  // Starts as an object, and the assertions below as an array, so that empty ones are written as
  // {} and [] instead of null.
  json keys = json::object();
  for (const auto& key : machine_.keys()) keys[key.name] = hex(key.bytes);
  json assertions = json::array();
  for (const auto& [id, connection] : assertions_.held()) assertions.push_back({{"id", id}, {"type", "DisableInflow"}});
  auto led = machine_.key("ACLC");
  // The first byte of the key's value, or null when the key is absent or empty.
  return json{
      {"level", machine_.level()},
      {"charging", machine_.isCharging()},
      {"adapter", machine_.adapterConnected()},
      {"inflow", machine_.powerFlowsIn()},
      {"temperature", machine_.temperature()},
      {"led", led && !led->bytes.empty() ? json(led->bytes.front()) : json(nullptr)},
      {"keys", keys},
      {"assertions", assertions},
  };
}

json ControlRequests::set(const json& request) {
  // Everything is checked before anything changes.
  const json* level = member(request, "level");
  const json* adapter = member(request, "adapter");
  const json* temperature = member(request, "temperature");
  if (level && (!level->is_number() || level->get<double>() < 0 || level->get<double>() > 100)) {
    return failure("level is a number from 0 to 100");
  }
  if (adapter && !adapter->is_boolean()) return failure("adapter is true or false");
  if (temperature && !temperature->is_null() && !temperature->is_number()) {
    return failure("temperature is a number or null");
  }
  // Refuses a misspelt field, which would otherwise be ignored while the rest took effect.
  for (const auto& [key, value] : request.items()) {
    if (key != "cmd" && key != "level" && key != "adapter" && key != "temperature") return failure("unknown field " + key);
  }
  machine_.tick();
  if (temperature) {
    // Stays empty for a JSON null, which differs from leaving the field out: then the temperature
    // is not touched at all.
    std::optional<double> pinned;
    if (!temperature->is_null()) pinned = temperature->get<double>();
    // This setter can still refuse its value, so it runs before the others: on failure, level and
    // adapter keep their settings.
    if (!machine_.pinTemperature(pinned)) return failure("temperature is not finite");
  }
  if (level) machine_.setLevel(level->get<double>());
  if (adapter) machine_.setAdapterConnected(adapter->get<bool>());
  return state();
}

json ControlRequests::event(const json& request) {
  const json* name = member(request, "name");
  if (!name || !name->is_string()) return failure("event needs a name");
  if (!bus_) return failure("no bus");
  std::string error;
  if (!bus_->emit(name->get<std::string>(), error)) return failure(error);
  return json{{"ok", true}};
}

json ControlRequests::fault(const json& request) {
  using platform::sim::SMCFault;
  const json* clear = member(request, "clear");
  // A request with this field is handled here alone, and its other fields are not looked at. False
  // is an error, not a request to do nothing.
  if (clear) {
    if (!clear->is_boolean() || !clear->get<bool>()) return failure("clear is true");
    machine_.clearFaults();
    return json{{"ok", true}};
  }
  const json* key = member(request, "key");
  const json* operation = member(request, "op");
  const json* result = member(request, "result");
  if (key && (!key->is_string() || key->get_ref<const std::string&>().size() != 4)) {
    return failure("key is four characters");
  }
  std::optional<platform::sim::SMCOperation> smcOperation;
  // A name that is not text leaves the optional empty, so it fails in the same way as an unknown
  // one.
  if (operation) {
    if (operation->is_string()) smcOperation = platform::sim::smcOperationNamed(operation->get<std::string>());
    if (!smcOperation) return failure("op is info, read, write or index");
  }
  // The range is checked on the wide integer, because the narrowing to one byte below would turn
  // 300 into 44. A fraction such as 132.0 is refused too.
  if (!result || !result->is_number_integer() || result->get<std::int64_t>() < 1 || result->get<std::int64_t>() > 255) {
    return failure("result is a number from 1 to 255");
  }
  std::optional<std::string> smcKey;
  if (key) smcKey = key->get<std::string>();
  // Key and operation may both be left out; they are then passed on as empty optionals.
  machine_.injectFault(SMCFault::answering(smcKey, smcOperation, static_cast<std::uint8_t>(result->get<std::int64_t>())));
  return json{{"ok", true}};
}

}  // namespace powersim
