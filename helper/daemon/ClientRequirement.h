#pragma once
// Who may talk to the helper: a process whose running executable satisfies the code requirement
// under "SMAuthorizedClients" of the helper's Info.plist. It admits XPC connections, and through
// them the main application's distributed notifications (AdmittedClients.h), so that no other
// local process can steer the root helper. Anything that cannot be checked (no requirement, a process gone, no signature)
// is a refusal.

#include <memory>
#include <optional>
#include <string>

#include "platform/security/AuditToken.h"
#include "platform/security/SecCode.h"

namespace helper {

class ClientRequirement {
 public:
  // The requirement of the main bundle's Info.plist, parsed once.
  static const ClientRequirement& shared();
  // None: nobody is admitted.
  explicit ClientRequirement(std::optional<std::string> text);

  // The first text of "SMAuthorizedClients" in the main bundle's Info.plist.
  static std::optional<std::string> authorizedClientText();

  bool admits(const std::shared_ptr<const platform::AuditToken>& peer) const;

 private:
  platform::SecRequirementRef requirement_;
};

}  // namespace helper
