/*
 * Works out the machine's display name by trying sources in order, from the computer name in the
 * preferences to the host's own names. An empty text counts as not set, so the next source gets
 * its turn.
 */
#include "platform/foundation/NSHost.h"

#include <unistd.h>

#include <fstream>

#include "platform/foundation/Facts.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

std::optional<std::string> nonEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> computerName() {
  auto preferences = PropertyList::readFile(Root::map(Facts::ComputerNamePreferences));
  // A null is passed down the chain, so a file lacking any level of System, System, ComputerName
  // ends in none.
  const Value* system = preferences ? preferences->find("System") : nullptr;
  const Value* inner = system ? system->find("System") : nullptr;
  const Value* name = inner ? inner->find("ComputerName") : nullptr;
  if (!name || !name->string()) return std::nullopt;
  return nonEmpty(*name->string());
}

// PRETTY_HOSTNAME of machine-info(5), its quotes taken off.
std::optional<std::string> prettyHostName() {
  std::ifstream file("/etc/machine-info");
  const std::string key = "PRETTY_HOSTNAME=";
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    // Quotes come off only as a matching pair; the size check keeps a value that is a single quote
    // character from being treated as both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return nonEmpty(value);
  }
  return std::nullopt;
}

std::optional<std::string> hostName() {
  char name[256] = {};
  // One byte is held back so that the zeroed buffer still ends in a terminator when the name fills
  // it.
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return nonEmpty(name);
}

}  // namespace

std::optional<std::string> NSHost::localizedName() const {
  if (auto name = computerName()) return name;
  // Under any other root the search ends here, so the Linux machine's own name does not show up as
  // the simulated Mac's.
  if (Root::path() != "/") return std::nullopt;
  if (auto pretty = prettyHostName()) return pretty;
  return hostName();
}

}  // namespace platform
