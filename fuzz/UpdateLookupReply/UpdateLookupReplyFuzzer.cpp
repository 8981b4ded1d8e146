// The store's lookup reply comes from a server: any bytes must read as one of the reply's kinds,
// and a store version of any text must order against the running one without fault.
#include <cstddef>
#include <cstdint>

#include "Sources/QVUpdateManager/StoreLookupReply.h"
#include "platform/foundation/NumericSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = QVUpdateManager::readStoreLookupReply(platform::Bytes(data, data + size));
  if (reply.kind == QVUpdateManager::StoreLookupReply::Kind::release)
    platform::compareNumerically(reply.version, "1.2.9");
  return 0;
}
