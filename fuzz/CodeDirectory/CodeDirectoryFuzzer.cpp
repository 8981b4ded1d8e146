// The signed document of a code signature: the code directory.

#include <cstdint>

#include "platform/security/CodeDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::CodeDirectory::parse(platform::Bytes(data, data + size));
  return 0;
}
