#pragma once
// The simulated Mac's current time zone for a test's scope (TimeZone::setDefault); the system
// time zone comes back after.

#include <string>

namespace testsupport {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& identifier);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
};

}  // namespace testsupport
