/*
 * Decides whether a peer may use the helper. The requirement text is read from the main bundle and
 * parsed once; each later check resolves the peer's audit token to its running code and tests that
 * against the parsed requirement.
 */
#include "helper/daemon/ClientRequirement.h"

#include "platform/foundation/Bundle.h"
#include "platform/security/CryptographyPages.h"
#include "platform/security/OSStatus.h"

namespace helper {

const ClientRequirement& ClientRequirement::shared() {
  // Deliberately never destroyed, so threads still running at process exit can go on using it.
  static const ClientRequirement* const requirement = new ClientRequirement(authorizedClientText());
  return *requirement;
}

ClientRequirement::ClientRequirement(std::optional<std::string> text) {
  if (!text) return;
  platform::SecRequirementRef parsed;
  // Text that does not parse leaves requirement_ empty, and admits() then refuses everyone.
  if (platform::SecRequirementCreateWithString(*text, parsed) == platform::errSecSuccess) requirement_ = parsed;
}

std::optional<std::string> ClientRequirement::authorizedClientText() {
  auto bundle = platform::Bundle::main();
  if (!bundle) return std::nullopt;
  auto clients = bundle->objectForInfoDictionaryKey("SMAuthorizedClients");
  if (!clients || !clients->array() || clients->array()->empty()) return std::nullopt;
  // Only the first entry counts; if it is not a string, later entries are not tried.
  const std::string* text = clients->array()->front().string();
  if (!text) return std::nullopt;
  return *text;
}

bool ClientRequirement::admits(const std::shared_ptr<const platform::AuditToken>& peer) const {
  if (!requirement_ || !peer) return false;
  platform::SecCodeRef guest;
  if (platform::SecCodeCopyGuestWithAttributes(platform::SecGuestAttributes{peer}, guest) != platform::errSecSuccess) {
    return false;
  }
  const bool valid = platform::SecCodeCheckValidity(guest, requirement_) == platform::errSecSuccess;
  // The check is the only use of the cryptography library: its code need not stay resident until
  // the next client comes.
  platform::releaseCryptographyCodePages();
  return valid;
}

}  // namespace helper
