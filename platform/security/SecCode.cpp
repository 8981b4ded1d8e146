/*
 * Decides whether a running process is validly signed and meets a requirement. A guest keeps the
 * token together with the opened executable, and SecCodeCheckValidity checks both against the
 * signature file, returning the status of the first check that fails. The output references are
 * assigned only on success.
 */
#include "platform/security/SecCode.h"

#include "platform/security/CodeSignature.h"
#include "platform/security/TrustAnchors.h"

namespace platform {

SecCode::SecCode(std::shared_ptr<const AuditToken> token, AuditToken::Executable executable)
    : token_(std::move(token)), executable_(std::move(executable)) {}

OSStatus SecRequirementCreateWithString(std::string_view text, SecRequirementRef& requirement) {
  auto parsed = SecRequirement::parse(text);
  if (!parsed) return errSecCSReqInvalid;
  requirement = std::make_shared<const SecRequirement>(std::move(*parsed));
  return errSecSuccess;
}

OSStatus SecCodeCopyGuestWithAttributes(const SecGuestAttributes& attributes, SecCodeRef& guest) {
  if (!attributes.audit) return errSecParam;
  auto executable = attributes.audit->openExecutable();
  if (!executable) return errSecCSNoSuchCode;
  guest = std::make_shared<const SecCode>(attributes.audit, std::move(*executable));
  return errSecSuccess;
}

OSStatus SecCodeCheckValidity(const SecCodeRef& code, const SecRequirementRef& requirement) {
  if (!code) return errSecParam;
  if (!code->auditToken().runsPinnedProgram()) return errSecCSNoSuchCode;
  auto read = CodeSignature::readForExecutable(code->executablePath());
  if (auto* status = std::get_if<OSStatus>(&read)) return *status;
  const auto& signature = std::get<CodeSignature>(read);
  if (!signature.matchesExecutable(code->executableFile())) return errSecCSSignatureFailed;
  const auto anchors = TrustAnchors::load();
  if (!signature.isTrusted(anchors)) return errSecCSSignatureNotVerifiable;
  // The leading true is the trusted anchor, which the isTrusted check above has just established.
  SigningFacts facts{true, signature.codeDirectory().identifier, signature.leafOrganizationalUnits()};
  if (requirement && !requirement->isSatisfiedBy(facts)) return errSecCSReqFailed;
  // Asked a second time because the process may have changed programs during the checks, and the
  // result would then describe one that no longer runs.
  return code->auditToken().runsPinnedProgram() ? errSecSuccess : errSecCSNoSuchCode;
}

}  // namespace platform
