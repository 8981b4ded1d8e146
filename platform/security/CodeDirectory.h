#pragma once
// The document a code signature signs: it binds the code's identifier to the SHA-256 of its
// executable's bytes. This is the one place that fixes the signature format.
//
// The signature of the file PATH is the file "PATH.sig" beside it: a DER-encoded CMS SignedData
// (RFC 5652) with one signer, the leaf certificate, carrying the leaf and its intermediates. Its
// encapsulated content (type id-data, not detached) is this document, an XML property-list
// dictionary with exactly these entries:
//   "Version"     integer 1
//   "Identifier"  text: the code's identifier, 1 to 255 printable characters, no white space
//                 other than the space, no control characters
//   "HashType"    "sha256"
//   "Digest"      data: the 32 bytes of the SHA-256 of the whole executable file
// The signer's certificate must carry the extended key usage codeSigning, and the chain must lead
// to one of the trust anchors (TrustAnchors.h) for the code to count as validly signed.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

struct CodeDirectory {
  static constexpr int version = 1;

  std::string identifier;
  Bytes digest;

  // None when the identifier is not valid or the digest is not 32 bytes.
  std::optional<Bytes> serialize() const;
  // None for anything but a document exactly as described above.
  static std::optional<CodeDirectory> parse(const Bytes& document);

  static bool isValidIdentifier(std::string_view identifier);
};

}  // namespace platform
