#include "platform/foundation/ApplicationName.h"

#include "platform/foundation/Bundle.h"

namespace platform {

std::string mainBundleDisplayName() {
  auto main = Bundle::main();
  if (!main) return "";
  const Value::Dict localized = main->localizedInfoDictionary();
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    for (const Value::Dict* dictionary : {&localized, &main->infoDictionary()}) {
      auto found = dictionary->find(key);
      if (found != dictionary->end() && found->second.string()) return *found->second.string();
    }
  }
  return "";
}

}  // namespace platform
