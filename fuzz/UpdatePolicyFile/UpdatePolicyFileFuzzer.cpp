// The update-policy file comes from a server: any bytes must give a model or nothing, and the
// rules read of a model must order any texts without fault.
#include <cstddef>
#include <cstdint>

#include "Sources/QVUpdateManager/QVUpdateXMLModel.h"
#include "platform/foundation/NumericSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto model = QVUpdateManager::parseUpdateXML(platform::Bytes(data, data + size));
  if (!model) return 0;
  QVUpdateManager::bundleIdentifierMatches(*model, "com.Tolvane.Voltmere");
  for (const auto* version : {&model->MiniVersion, &model->ExpiredOSVersion})
    if (*version) platform::compareNumerically(**version, "1.2.9");
  return 0;
}
