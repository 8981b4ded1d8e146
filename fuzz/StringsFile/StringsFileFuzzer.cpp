// A bundle's .strings files belong to whoever installed the bundle; the root helper reads the
// InfoPlist.strings of every running application's bundle. Whatever the bytes: a dictionary of texts
// or nothing, without fault.

#include <cstddef>
#include <cstdint>

#include "platform/foundation/StringsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto texts = platform::StringsFile::parse(platform::Bytes(data, data + size));
  if (!texts) return 0;
  for (const auto& [key, value] : *texts) {
    if (!value.string()) __builtin_trap();
  }
  return 0;
}
