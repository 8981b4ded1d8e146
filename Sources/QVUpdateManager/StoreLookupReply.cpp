/*
 * Sorts the store's reply into one of four kinds and copies out the version and notes when there
 * is a release. The checks run from the outside in: JSON, top-level object, count, results, then
 * the two texts. The helpers return pointers into the parsed reply, so they are valid only while
 * it lives.
 */
#include "Sources/QVUpdateManager/StoreLookupReply.h"

#include <cmath>
#include <string_view>

#include "platform/foundation/JSONReader.h"

namespace QVUpdateManager {
namespace {

bool hasResults(const platform::Value& reply) {
  const platform::Value* count = reply.find("resultCount");
  // A Boolean is ruled out first, so that true does not pass for a count of 1.
  if (!count || !count->isNumber() || count->boolean()) return false;
  if (count->unsignedInteger()) return true;  // too large for a signed integer, so at least 1
  // 1.0 and 2.0 pass; 0.0 and 1.5 do not.
  if (auto real = count->real()) return *real >= 1 && std::floor(*real) == *real;
  return count->longLongValue() >= 1;
}

// The first result of a reply that lists at least one, when every result is an
// object.
const platform::Value* firstResult(const platform::Value& reply) {
  const platform::Value* results = reply.find("results");
  if (!results || !results->array() || results->array()->empty()) return nullptr;
  // A single entry that is not an object rejects the whole list, even when the first one is
  // usable.
  for (const auto& result : *results->array())
    if (!result.dict()) return nullptr;
  return &results->array()->front();
}

const std::string* textAt(const platform::Value& object, const std::string& key) {
  const platform::Value* value = object.find(key);
  return value ? value->string() : nullptr;
}

}  // namespace

StoreLookupReply readStoreLookupReply(const platform::Bytes& data) {
  auto parsed = platform::JSONReader::readWithoutFragments(
      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (auto* failure = std::get_if<platform::JSONReader::Error>(&parsed))
    return {StoreLookupReply::Kind::notJSON, "", "", failure->message};
  const platform::Value& reply = std::get<platform::Value>(parsed);
  if (!reply.dict()) return {StoreLookupReply::Kind::notAnObject, "", "", ""};
  // The count is not compared with the length of the list: a count of 3 with one result is
  // accepted.
  const platform::Value* result = hasResults(reply) ? firstResult(reply) : nullptr;
  const std::string* version = result ? textAt(*result, "version") : nullptr;
  const std::string* releaseNotes = result ? textAt(*result, "releaseNotes") : nullptr;
  // Both texts must be present as strings, but either may be empty and still count as a release.
  if (!version || !releaseNotes) return {StoreLookupReply::Kind::noRelease, "", "", ""};
  return {StoreLookupReply::Kind::release, *version, *releaseNotes, ""};
}

}  // namespace QVUpdateManager
