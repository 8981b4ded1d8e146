// JSON text read into values.

#include <cstdint>
#include <string_view>

#include "platform/foundation/JSONReader.h"

// Passes the length because the input has no terminator; text that is not JSON is fine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::JSONReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
