/*
 * Answers questions about the running process and the operating system version it should report.
 * The version starts as text from a property list, or a default when that gives no non-empty
 * string, and is then split into numbers that the comparison and the display string both use.
 * Process name, identifier, environment and host name come straight from the C library on each
 * call, so nothing is cached here.
 */
#include "platform/foundation/ProcessInfo.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/foundation/Facts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

extern char** environ;

namespace platform {
namespace {

std::string productVersion() {
  auto plist = PropertyList::readFile(Root::map(Facts::SystemVersionPlist));
  const Value* version = plist ? plist->find("ProductVersion") : nullptr;
  if (version && version->string() && !version->string()->empty()) return *version->string();
  return Facts::DefaultProductVersion;
}

}  // namespace

ProcessInfo& ProcessInfo::processInfo() {
  // Allocated once and never deleted, so the reference stays valid even while other statics are
  // destroyed at exit.
  static ProcessInfo* shared = new ProcessInfo();
  return *shared;
}

OperatingSystemVersion ProcessInfo::parseVersion(const std::string& text) {
  OperatingSystemVersion version;
  int* parts[] = {&version.majorVersion, &version.minorVersion, &version.patchVersion};
  const char* cursor = text.data();
  const char* end = text.data() + text.size();
  for (int* part : parts) {
    // A failed parse leaves the part at 0 and ends the loop, so "26.x" gives {26, 0, 0}; a fourth
    // number is ignored.
    auto [next, error] = std::from_chars(cursor, end, *part);
    if (error != std::errc()) break;
    if (next == end || *next != '.') break;
    cursor = next + 1;
  }
  return version;
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion() const {
  auto version = parseVersion(productVersion());
  // Catches text that is present but has no usable major number, such as "beta" or "0.9".
  if (version.majorVersion <= 0) return parseVersion(Facts::DefaultProductVersion);
  return version;
}

bool ProcessInfo::isOperatingSystemAtLeastVersion(const OperatingSystemVersion& version) const {
  return operatingSystemVersion() >= version;
}

std::string ProcessInfo::operatingSystemVersionString() const {
  auto version = operatingSystemVersion();
  std::string text = "Version " + std::to_string(version.majorVersion) + "." +
                     std::to_string(version.minorVersion);
  if (version.patchVersion) text += "." + std::to_string(version.patchVersion);
  return text;
}

std::string ProcessInfo::processName() const { return program_invocation_short_name; }

pid_t ProcessInfo::processIdentifier() const { return getpid(); }

std::map<std::string, std::string> ProcessInfo::environment() const {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view line(*entry);
    auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Splits at the first '=', so "A=b=c" gives A the value "b=c"; emplace keeps the first of
    // duplicate names.
    variables.emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return variables;
}

std::string ProcessInfo::hostName() const {
  char name[256] = {};
  // The last byte is held back and stays zero, so the name is terminated even if it is cut.
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

}  // namespace platform
