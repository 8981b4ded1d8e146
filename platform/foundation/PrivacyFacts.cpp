/*
 * Answers and records privacy decisions in a property list keyed by service and then by client.
 * Both paths first settle the process's name and give up when it is empty; the query then only
 * reads, while the listing reads the whole file, adds one entry and writes everything back.
 */
#include "platform/foundation/PrivacyFacts.h"

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {

std::string privacyClientName() {
  auto bundle = Bundle::main();
  if (auto identifier = bundle->bundleIdentifier(); identifier && !identifier->empty()) return *identifier;
  return bundle->executablePath().value_or("");
}

bool isPrivacyServiceGranted(const std::string& service) {
  const std::string client = privacyClientName();
  if (client.empty()) return false;
  auto facts = PropertyList::readFile(Root::map(privacyFactsPath));
  const Value* clients = facts ? facts->find(service) : nullptr;
  const Value* granted = clients ? clients->find(client) : nullptr;
  // A missing entry and one that is not a Boolean both count as not granted.
  return granted && granted->boolean().value_or(false);
}

}  // namespace platform

namespace platform {

bool listPrivacyClientAsAsking(const std::string& service) {
  const std::string client = privacyClientName();
  if (client.empty()) return false;
  const std::string path = Root::map(privacyFactsPath);
  Value facts = PropertyList::readFile(path).value_or(Value(Value::Dict{}));
  // A top level or service entry of another type is replaced by an empty dictionary, so the
  // insertions below have somewhere to go.
  if (!facts.dict()) facts = Value::Dict{};
  Value& clients = (*facts.dict())[service];
  if (!clients.dict()) clients = Value::Dict{};
  // Any existing entry counts, even false, so a decision already made is neither reset nor
  // rewritten.
  if (clients.dict()->contains(client)) return true;
  (*clients.dict())[client] = false;
  // Only into a privacy database folder that is there: never made on a machine without one.
  std::error_code error;
  if (!std::filesystem::is_directory(std::filesystem::path(path).parent_path(), error)) return false;
  return PropertyList::writeFile(path, facts, PropertyList::Format::XML);
}

}  // namespace platform
