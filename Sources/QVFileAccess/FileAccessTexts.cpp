#include "Sources/QVFileAccess/FileAccessTexts.h"

#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ModuleBundle.h"
#include "platform/foundation/ObjectFormat.h"

namespace QVFileAccess {
namespace {

// Marks this module's code for the bundle lookup.
class BundleFinder {
 public:
  static void marker() {}
};

std::optional<std::string> textIn(const platform::Value::Dict& dictionary, const std::string& key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || !found->second.string()) return std::nullopt;
  return *found->second.string();
}

std::string computeAppName() {
  auto main = platform::Bundle::main();
  if (!main) return "";
  const platform::Value::Dict localizedInfo = main->localizedInfoDictionary();
  for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
    if (auto name = textIn(localizedInfo, key)) return *name;
    if (auto name = textIn(main->infoDictionary(), key)) return *name;
  }
  return "";
}

}  // namespace

std::string localized(const std::string& key) {
  const auto& bundle = platform::ModuleBundle::requireOnce<&BundleFinder::marker>("QVFileAccess");
  return platform::ModuleBundle::localizedString(bundle, key);
}

std::string localizedWithAppName(const std::string& key) {
  return platform::fillingObjectPlaceholders(localized(key), {appName()});
}

const std::string& appName() {
  static const std::string name = computeAppName();
  return name;
}

}  // namespace QVFileAccess
