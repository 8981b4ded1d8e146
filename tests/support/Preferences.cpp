/*
 * Stores one value through UserDefaults and synchronizes right away, so a preference that cannot
 * be written fails the running test at this point, with its key named, rather than later as a
 * puzzling missing value.
 */
#include "tests/support/Preferences.h"

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"

namespace testsupport {

void setDefault(const std::string& key, platform::Value value) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.set(key, std::move(value));
  EXPECT_TRUE(defaults.synchronize()) << "cannot write the default " << key;
}

void setGlobalPreference(const std::string& key, platform::Value value) {
  platform::UserDefaults global(platform::UserDefaults::globalDomainName);
  global.set(key, std::move(value));
  EXPECT_TRUE(global.synchronize()) << "cannot write the global preference " << key;
}

}  // namespace testsupport
