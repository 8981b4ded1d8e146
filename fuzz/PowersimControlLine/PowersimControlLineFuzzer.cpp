// One line of powersim's control socket.

#include <cstdint>
#include <string>

#include "tools/powersim/ControlLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  powersim::ControlLine::parse(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
