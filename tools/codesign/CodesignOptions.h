#pragma once
// The command line of the codesign tool:
//   codesign -s KEY.pem -c CHAIN.pem -i IDENTIFIER PATH   sign
//   codesign -d [-v...] [--verbose[=N]] PATH              display (-dv, -dvv, --verbose=4 ...)

#include <optional>
#include <string>
#include <vector>

namespace codesign {

struct CodesignOptions {
  enum class Action { Sign, Display };

  Action action = Action::Display;
  std::string key;
  std::string chain;
  std::string identifier;
  int verbosity = 0;
  std::string path;

  // None for a command line that is neither of the two forms.
  static std::optional<CodesignOptions> parse(const std::vector<std::string>& arguments);
};

}  // namespace codesign
