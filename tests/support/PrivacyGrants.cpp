/*
 * Reads the privacy facts, changes the single entry under service and then client, and writes the
 * whole list back, so the grants of other services and programs survive.
 */
#include "tests/support/PrivacyGrants.h"

#include <gtest/gtest.h>

#include "platform/foundation/PrivacyFacts.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/PropertyListFile.h"

namespace testsupport {

void setPrivacyGrant(const TemporaryRoot& root, const std::string& service, bool granted) {
  const std::string client = platform::privacyClientName();
  ASSERT_FALSE(client.empty()) << "this program has no privacy client name";
  auto facts = platform::PropertyList::readFile(root.host(platform::privacyFactsPath))
                   .value_or(platform::Value(platform::Value::Dict{}));
  // A file whose top level is not a dictionary is treated like a missing one.
  if (!facts.dict()) facts = platform::Value::Dict{};
  auto& clients = (*facts.dict())[service];
  if (!clients.dict()) clients = platform::Value::Dict{};
  (*clients.dict())[client] = granted;
  writePropertyList(root, platform::privacyFactsPath, facts);
}

}  // namespace testsupport
