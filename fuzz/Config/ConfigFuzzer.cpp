// The settings file as the helper reads it: a property list, then the settings built from its
// dictionary.

#include <cstdint>

#include "helper/settings/Config.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::PropertyList::parse(platform::Bytes(data, data + size));
  if (value && value->dict()) helper::Config config(*value->dict());
  return 0;
}
