#pragma once
// SHA-256 digests of bytes and of whole files.

#include <optional>

#include "platform/foundation/Value.h"

namespace platform {

Bytes sha256(const Bytes& bytes);
// The digest of everything an open file holds, read from its start whatever its offset; none on a
// read error.
std::optional<Bytes> sha256OfFile(int fd);

}  // namespace platform
