#pragma once
// What "codesign -d" shows of a signature, in the platform's format, one "Key=value" line each:
//   Executable=  Identifier=  Format=  CodeDirectory v=...    (verbosity 1 and up, but Executable=)
//   Hash type=   CDHash=                                    (verbosity 3 and up)
//   Signature size=                                         (verbosity 1 and up)
//   Authority=   one per certificate, leaf first            (verbosity 2 and up)
//   TeamIdentifier=  the leaf's organizational unit, or "not set"

#include <string>

#include "platform/security/CodeSignature.h"
#include "platform/security/TrustAnchors.h"
#include "tools/codesign/CodeLocation.h"

namespace codesign {

std::string signatureReport(const CodeLocation& code, const platform::CodeSignature& signature,
                            const platform::TrustAnchors& anchors, int verbosity);

}  // namespace codesign
