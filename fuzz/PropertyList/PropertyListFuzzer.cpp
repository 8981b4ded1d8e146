// Property lists, binary or XML, as the platform reads them from files and packets: parsed, and a
// value that parsed is written in both forms without a fault.

#include <cstdint>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace PropertyList = platform::PropertyList;
  auto value = PropertyList::parse(platform::Bytes(data, data + size));
  if (!value) return 0;
  PropertyList::serialize(*value, PropertyList::Format::Binary);
  PropertyList::serialize(*value, PropertyList::Format::XML);
  return 0;
}
