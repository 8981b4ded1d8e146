#pragma once
// The code-signing services the system calls to check who is on the other end: a running guest
// for a pinned process, a requirement made from text, and the validity check of the one against
// the other. Results are OSStatus codes (OSStatus.h); anything that cannot be checked is a failure.

#include <memory>
#include <string>
#include <string_view>

#include "platform/security/AuditToken.h"
#include "platform/security/OSStatus.h"
#include "platform/security/SecRequirement.h"

namespace platform {

// A running process and the file it executes, taken when the guest is made.
class SecCode {
 public:
  SecCode(std::shared_ptr<const AuditToken> token, AuditToken::Executable executable);

  const AuditToken& auditToken() const { return *token_; }
  const std::string& executablePath() const { return executable_.path; }
  int executableFile() const { return executable_.file.get(); }

 private:
  std::shared_ptr<const AuditToken> token_;
  AuditToken::Executable executable_;
};

using SecCodeRef = std::shared_ptr<const SecCode>;
using SecRequirementRef = std::shared_ptr<const SecRequirement>;

// Which guest to find: the process an audit token pins.
struct SecGuestAttributes {
  std::shared_ptr<const AuditToken> audit;
};

// errSecCSReqInvalid when the text does not parse (SecRequirement.h has the language).
OSStatus SecRequirementCreateWithString(std::string_view text, SecRequirementRef& requirement);

// errSecParam without a token; errSecCSNoSuchCode when the process has gone or no longer runs the
// file at its path.
OSStatus SecCodeCopyGuestWithAttributes(const SecGuestAttributes& attributes, SecCodeRef& guest);

// Valid: the process still runs the program it ran when its token was pinned, with no foreign
// code and nobody tracing it (AuditToken::runsPinnedProgram); the signature beside its executable is sound; the bytes it
// actually executes (read through the guest's open file, never through the path) are the signed
// ones; the chain leads to an installed trust anchor; and `requirement`, when there is one, holds.
OSStatus SecCodeCheckValidity(const SecCodeRef& code, const SecRequirementRef& requirement);

}  // namespace platform
