#include "platform/foundation/PrivacyFacts.h"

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
  return granted && granted->boolean().value_or(false);
}

}  // namespace platform
