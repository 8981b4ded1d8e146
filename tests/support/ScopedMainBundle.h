#pragma once
// A test's main bundle: an ".app" written under the test's root from an Info dictionary (or any
// bundle given), installed as Bundle::main() for the scope; the previous one comes back after.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "tests/support/TemporaryRoot.h"

namespace testsupport {

class ScopedMainBundle {
 public:
  // Writes Contents/Info.plist (and Contents/MacOS/<CFBundleExecutable> when named) at `macPath`.
  explicit ScopedMainBundle(const TemporaryRoot& root, const platform::Value::Dict& info = {},
                            std::string macPath = "/Applications/Test.app");
  explicit ScopedMainBundle(std::shared_ptr<const platform::Bundle> bundle);
  ~ScopedMainBundle();
  ScopedMainBundle(const ScopedMainBundle&) = delete;
  ScopedMainBundle& operator=(const ScopedMainBundle&) = delete;

  const platform::Bundle& bundle() const { return *bundle_; }
  // Writes a file below Contents/Resources, e.g. "de.lproj/InfoPlist.strings".
  void writeResource(std::string_view relativePath, std::string_view contents) const;

 private:
  const TemporaryRoot* root_ = nullptr;
  std::shared_ptr<const platform::Bundle> bundle_;
  std::shared_ptr<const platform::Bundle> previous_;
};

}  // namespace testsupport
