/*
 * Sets the default zone after reporting an unknown name; the destructor clears the default, so an
 * inner scope also ends an outer one's zone.
 */
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include "platform/foundation/TimeZone.h"

namespace testsupport {

ScopedTimeZone::ScopedTimeZone(const std::string& identifier) {
  auto zone = platform::TimeZone::named(identifier);
  if (!zone) ADD_FAILURE() << "unknown time zone " << identifier;
  platform::TimeZone::setDefault(zone);
}

ScopedTimeZone::~ScopedTimeZone() { platform::TimeZone::setDefault(std::nullopt); }

}  // namespace testsupport
