/*
 * Turns small system files and sysconf figures into hardware facts. Reading cpuinfo is kept apart
 * from parsing it: the parsers take any text and share one line splitter, which calls back with
 * each name and value. A text fact or core count that cannot be found comes back as none, whereas
 * memory falls back to 0 and the processor counts to 1.
 */
#include "platform/darwin/LinuxHardware.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace platform::LinuxHardware {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return contents.str();
}

// Calls `field(name, value)` for every "name : value" line, with a blank line between
// processors reported as ("", "").
template <class Field>
void forEachField(std::string_view cpuinfo, Field field) {
  while (!cpuinfo.empty()) {
    const std::size_t end = std::min(cpuinfo.find('\n'), cpuinfo.size());
    const std::string_view line = cpuinfo.substr(0, end);
    // The min covers a last line without a newline: for "a:b", end is 3 and 3 characters are
    // removed, where 4 would run past the view.
    cpuinfo.remove_prefix(std::min(end + 1, cpuinfo.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (trimmed(line).empty()) field(std::string_view(), std::string_view());
      continue;
    }
    // Only the first colon splits the line, so a value may contain colons of its own.
    field(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
}

}  // namespace

std::optional<std::string> dmi(const std::string& field) {
  auto contents = readFile("/sys/class/dmi/id/" + field);
  if (!contents) return std::nullopt;
  std::string value(trimmed(*contents));
  if (value.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> cpuBrand(std::string_view cpuinfo) {
  std::optional<std::string> brand;
  forEachField(cpuinfo, [&](std::string_view name, std::string_view value) {
    if (!brand && name == "model name" && !value.empty()) brand = std::string(value);
  });
  return brand;
}

std::optional<int> physicalCores(std::string_view cpuinfo) {
  std::set<std::pair<std::string, std::string>> cores;
  std::optional<std::string> package, core;
  auto endProcessor = [&] {
    // A processor counts only if both ids were seen, and the set folds threads of one core
    // together: the pairs (0,0), (0,1), (0,0), (0,1) give 2 cores.
    if (package && core) cores.emplace(*package, *core);
    package.reset();
    core.reset();
  };
  forEachField(cpuinfo, [&](std::string_view name, std::string_view value) {
    if (name.empty()) endProcessor();
    if (name == "physical id") package = std::string(value);
    if (name == "core id") core = std::string(value);
  });
  // Closes the last processor when the text does not end in a blank line; after a blank line both
  // ids are unset and this adds nothing.
  endProcessor();
  if (cores.empty()) return std::nullopt;
  return static_cast<int>(cores.size());
}

std::string cpuinfo() { return readFile("/proc/cpuinfo").value_or(""); }

std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 on failure, which the unsigned casts below would turn into a huge number.
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The floor of 1 also covers sysconf's -1.
int configuredProcessors() { return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_CONF))); }

int onlineProcessors() { return static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN))); }

}  // namespace platform::LinuxHardware
