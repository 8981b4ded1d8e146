// defaults: the simulated Mac's "defaults", as far as reading one value goes, from the preference
// files under the root (QV_PLATFORM_ROOT):
//
//   defaults read -g KEY         a key of the user's global domain
//   defaults read DOMAIN KEY     a key of DOMAIN ("NSGlobalDomain" and "-globalDomain": the global one)
//
// A number, text or Boolean (1 or 0) is printed on a line of its own, a real number in its shortest
// exact form; a missing domain or key is reported on standard error with status 1. Other kinds of
// value are not shown (status 1), and any other command line is a usage error (status 64).

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace {

using platform::Value;

constexpr int missingStatus = 1;
constexpr int usageStatus = 64;

std::optional<std::string> printed(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Boolean:
      return value.boolValue() ? "1" : "0";
    case Value::Kind::Integer:
      return std::to_string(*value.integer());
    case Value::Kind::Unsigned:
      return std::to_string(*value.unsignedInteger());
    case Value::Kind::Real: {
      char buffer[64];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.doubleValue()).ptr;
      return std::string(buffer, end);
    }
    case Value::Kind::String:
      return *value.string();
    default:
      return std::nullopt;
  }
}

bool isGlobal(const std::string& domain) {
  return domain == "-g" || domain == "-globalDomain" || domain == platform::UserDefaults::globalDomainName;
}

int read(const std::string& domainArgument, const std::string& key) {
  const std::string domain = isGlobal(domainArgument) ? platform::UserDefaults::globalDomainName : domainArgument;
  const std::string shownDomain = isGlobal(domainArgument) ? "kCFPreferencesAnyApplication" : domain;
  const auto contents = platform::UserDefaults(domain).persistentDomain(domain);
  const Value* found = contents && contents->contains(key) ? &contents->at(key) : nullptr;
  if (!found) {
    std::cerr << "\nThe domain/default pair of (" << shownDomain << ", " << key << ") does not exist\n";
    return missingStatus;
  }
  const auto text = printed(*found);
  if (!text) {
    std::cerr << "defaults: the value of " << key << " cannot be shown here\n";
    return missingStatus;
  }
  std::cout << *text << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() != 3 || arguments[0] != "read") {
    std::cerr << "usage: defaults read -g KEY | defaults read DOMAIN KEY\n";
    return usageStatus;
  }
  return read(arguments[1], arguments[2]);
}
