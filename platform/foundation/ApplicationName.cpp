/*
 * Picks the name by walking two keys in order and asking two dictionaries of the main bundle for
 * each.
 */
#include "platform/foundation/ApplicationName.h"

#include "platform/foundation/Bundle.h"

namespace platform {
namespace {

const std::string* textIn(const Value::Dict& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  return found == dictionary.end() ? nullptr : found->second.string();
}

}  // namespace

std::string mainBundleApplicationName() {
  auto main = Bundle::main();
  const Value::Dict localized = main->localizedInfoDictionary();
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    // An empty text also counts as found and ends the search here.
    if (auto* name = textIn(localized, key)) return *name;
    if (auto* name = textIn(main->infoDictionary(), key)) return *name;
  }
  return "";
}

}  // namespace platform
