#pragma once
// Running a program, or a shell line, to its end and handing back what it printed.

#include <optional>
#include <string>
#include <vector>

namespace QVKit {

// Runs the executable with the arguments and waits until it has exited and both of its output
// streams have ended. On exit status 0: its trimmed standard output, or its trimmed standard
// error when the output is empty (possibly the empty text). None when it could not start or
// ended otherwise. `logEnable` only decides whether the outcome is logged.
std::optional<std::string> ExecuteCustomCMD(const std::string& executable, const std::vector<std::string>& argus,
                                            bool logEnable = true);

// Runs "/bin/bash" "-c" `command`, then `argus` ($0, $1, ... of the line), as ExecuteCustomCMD.
// The command line is shell code: never build it from outside values (names, paths, user
// input). Pass those through `argus` and refer to them as "$1", "$2"... in the line.
std::optional<std::string> ExecuteCMD(const std::string& command,
                                      const std::optional<std::vector<std::string>>& argus = std::nullopt,
                                      bool logEnable = true);

}  // namespace QVKit
