/*
 * Reads the arguments in one pass and judges them as a whole afterwards. The pass stores option
 * values, counts verbosity and collects paths, so options and path may come in any order. The
 * checks after the loop then choose between signing and display, and a command line that fits
 * neither gives no options at all.
 */
#include "tools/codesign/CodesignOptions.h"

#include <charconv>

namespace codesign {

namespace {

constexpr int maxVerbosity = 9;
constexpr std::string_view verboseOption = "--verbose";

// "-d", "-v", "-dvv" and the like; false for any other letter.
bool takeFlags(std::string_view flags, bool& display, int& verbosity) {
  for (char flag : flags) {
    if (flag == 'd') {
      display = true;
    } else if (flag == 'v') {
      ++verbosity;
    } else {
      return false;
    }
  }
  return true;
}

bool takeVerbose(std::string_view argument, int& verbosity) {
  if (argument == verboseOption) {
    ++verbosity;
    return true;
  }
  // The compared prefix is one character longer than the option, to take in the equals sign;
  // "--verbosely" fails here.
  if (argument.substr(0, verboseOption.size() + 1) != "--verbose=") return false;
  std::string_view level = argument.substr(verboseOption.size() + 1);
  int value = 0;
  auto [end, error] = std::from_chars(level.data(), level.data() + level.size(), value);
  // The number must fill the whole text: "4x" stops early, an empty level is an error, and 10 is
  // out of range.
  if (error != std::errc() || end != level.data() + level.size() || value < 0 || value > maxVerbosity) return false;
  // A level replaces the count so far, while later flags add to it: "-dvv --verbose=4 -v" goes 2,
  // 4, 5.
  verbosity = value;
  return true;
}

}  // namespace

std::optional<CodesignOptions> CodesignOptions::parse(const std::vector<std::string>& arguments) {
  CodesignOptions options;
  bool display = false;
  std::vector<std::string> paths;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    std::string* value = argument == "-s"   ? &options.key
                         : argument == "-c" ? &options.chain
                         : argument == "-i" ? &options.identifier
                                            : nullptr;
    if (value) {
      // The next argument is the value even if it starts with a dash; an option in last place has
      // none.
      if (++index == arguments.size()) return std::nullopt;
      *value = arguments[index];
    } else if (argument.rfind("--", 0) == 0) {
      if (!takeVerbose(argument, options.verbosity)) return std::nullopt;
    } else if (argument.size() > 1 && argument[0] == '-') {
      if (!takeFlags(std::string_view(argument).substr(1), display, options.verbosity)) return std::nullopt;
    } else {
      paths.push_back(argument);
    }
  }
  const bool signing = !options.key.empty() || !options.chain.empty() || !options.identifier.empty();
  // Equality means that both forms were asked for, or neither. An empty value counts as an option
  // not given.
  if (paths.size() != 1 || signing == display) return std::nullopt;
  if (signing && (options.key.empty() || options.chain.empty() || options.identifier.empty())) return std::nullopt;
  options.action = signing ? Action::Sign : Action::Display;
  options.path = paths.front();
  return options;
}

}  // namespace codesign
