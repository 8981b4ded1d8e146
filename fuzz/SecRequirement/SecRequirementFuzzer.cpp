// Code requirement texts.

#include <cstdint>
#include <string_view>

#include "platform/security/SecRequirement.h"

// Accepted and rejected texts both pass; the view borrows the fuzzer's bytes without a copy.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::SecRequirement::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
