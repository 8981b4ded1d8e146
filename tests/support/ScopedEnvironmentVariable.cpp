/*
 * Remembers whether the variable existed as well as its value, so the destructor can tell an empty
 * variable, which it sets again, from an absent one, which it removes.
 */
#include "tests/support/ScopedEnvironmentVariable.h"

#include <cstdlib>

namespace testsupport {

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* current = std::getenv(name_.c_str())) previous_ = current;
  set(name_, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { set(name_, previous_); }

void ScopedEnvironmentVariable::set(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace testsupport
