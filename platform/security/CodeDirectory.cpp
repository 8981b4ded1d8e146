/*
 * Converts the signed document to and from an XML property list. Both directions use the same
 * isValid test on identifier and digest, and parse also requires the fixed version and hash type.
 * A failed check gives no result at all, never a partly filled directory.
 */
#include "platform/security/CodeDirectory.h"

#include <openssl/sha.h>

#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

// Counted in bytes: 128 UTF-8 characters of two bytes each make 256 and are refused.
constexpr std::size_t maxIdentifierLength = 255;
constexpr const char* hashType = "sha256";

bool isValid(const CodeDirectory& directory) {
  return CodeDirectory::isValidIdentifier(directory.identifier) && directory.digest.size() == SHA256_DIGEST_LENGTH;
}

}  // namespace

bool CodeDirectory::isValidIdentifier(std::string_view identifier) {
  if (identifier.empty() || identifier.size() > maxIdentifierLength) return false;
  // Bytes above 0x7f are UTF-8, which the property list checks; what is shown as "Identifier=..."
  // must stay on its line.
  for (unsigned char character : identifier) {
    // The loop variable is unsigned because a signed char would make UTF-8 bytes negative, and
    // this test would refuse them.
    if (character < 0x20 || character == 0x7f) return false;
  }
  return true;
}

std::optional<Bytes> CodeDirectory::serialize() const {
  if (!isValid(*this)) return std::nullopt;
  Value::Dict document{{"Version", version}, {"Identifier", identifier}, {"HashType", hashType}, {"Digest", digest}};
  return PropertyList::serialize(Value(std::move(document)), PropertyList::Format::XML);
}

std::optional<CodeDirectory> CodeDirectory::parse(const Bytes& document) {
  auto value = PropertyList::parse(document);
  const Value::Dict* entries = value ? value->dict() : nullptr;
  // With four entries in all and four different names required below, an unknown entry cannot go
  // unnoticed.
  if (!entries || entries->size() != 4) return std::nullopt;
  const Value* versionEntry = value->find("Version");
  const Value* identifierEntry = value->find("Identifier");
  const Value* hashTypeEntry = value->find("HashType");
  const Value* digestEntry = value->find("Digest");
  if (!versionEntry || versionEntry->integer() != version) return std::nullopt;
  if (!hashTypeEntry || !hashTypeEntry->string() || *hashTypeEntry->string() != hashType) return std::nullopt;
  if (!identifierEntry || !identifierEntry->string() || !digestEntry || !digestEntry->data()) return std::nullopt;
  CodeDirectory directory{*identifierEntry->string(), *digestEntry->data()};
  if (!isValid(directory)) return std::nullopt;
  return directory;
}

}  // namespace platform
