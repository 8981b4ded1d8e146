#pragma once
// The project's PowerUI plug-in installed in a test's root as the system's private framework
// ("/System/Library/PrivateFrameworks/PowerUI.framework/PowerUI", a link to the built plug-in), with
// its switchboard reset at the start and the end of the scope. Test programs that use it depend on
// the PowerUI target.

#include <string>

#include "platform/powerui/PowerUIControl.h"
#include "tests/support/TemporaryRoot.h"

namespace testsupport {

inline constexpr const char* powerUIFrameworkPath = "/System/Library/PrivateFrameworks/PowerUI.framework/PowerUI";

class ScopedPowerUI {
 public:
  explicit ScopedPowerUI(const TemporaryRoot& root);
  ~ScopedPowerUI();
  ScopedPowerUI(const ScopedPowerUI&) = delete;
  ScopedPowerUI& operator=(const ScopedPowerUI&) = delete;

  platform::powerui::Control& control() const { return *control_; }

  // The plug-in in the build folder: QV_BUILD_DIR, or the folder above the test program that holds
  // CMakeCache.txt.
  static std::string builtPlugin();

 private:
  platform::powerui::Control* control_ = nullptr;
};

}  // namespace testsupport
