/*
 * Runs a child program to its end and turns the result into one optional text. ExecuteCMD just
 * builds the arguments for bash and hands over to ExecuteCustomCMD, which starts the child, judges
 * its exit and logs. A caller gets none for a failed start as well as for a bad exit; the
 * difference shows only in the log.
 */
#include "Sources/QVKit/Process.h"

#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/Utf8.h"
#include "platform/foundation/Process.h"

namespace QVKit {
namespace {

// Used for log lines only: arguments are joined by spaces without quotes, so {"a b"} and {"a",
// "b"} look alike there. The child receives the list itself.
std::string commandText(const std::string& executable, const std::vector<std::string>& argus) {
  std::string text = executable;
  for (const auto& argument : argus) text += " " + argument;
  return text;
}

}  // namespace

std::optional<std::string> ExecuteCustomCMD(const std::string& executable, const std::vector<std::string>& argus,
                                            bool logEnable) {
  platform::Process child(executable, argus);
  if (!child.run()) {
    if (logEnable)
      QVLog(__QVLogStyle::failure, QV_LOG_SITE,
            "ExecuteCMD '" + commandText(executable, argus) + "' 发生错误: " + child.launchError());
    return std::nullopt;
  }
  const std::string output = trimmingWhitespaceAndNewlines(child.standardOutput());
  const std::string error = trimmingWhitespaceAndNewlines(child.standardError());
  const bool exitedCleanly =
      child.terminationReason() == platform::Process::TerminationReason::Exit && child.terminationStatus() == 0;
  if (!exitedCleanly) {
    if (logEnable)
      QVLog(__QVLogStyle::failure, QV_LOG_SITE, "ExecuteCMD '" + commandText(executable, argus) + "' 执行失败: " + error,
            "status: " + std::to_string(child.terminationStatus()),
            std::string("reason: ") + platform::description(child.terminationReason()));
    return std::nullopt;
  }
  const std::string result = output.empty() ? error : output;
  // Text on standard error turns the success into a warning in the log, even when standard output
  // is what gets returned.
  if (logEnable)
    QVLog(error.empty() ? __QVLogStyle::success : __QVLogStyle::warning, QV_LOG_SITE,
          "ExecuteCMD '" + commandText(executable, argus) + "' 执行成功:\n" + result);
  return result;
}

std::optional<std::string> ExecuteCMD(const std::string& command, const std::optional<std::vector<std::string>>& argus,
                                      bool logEnable) {
  std::vector<std::string> arguments{"-c", command};
  // The first extra argument becomes $0, not $1: with {"x", "y"}, the line `echo "$1"` prints y.
  if (argus) arguments.insert(arguments.end(), argus->begin(), argus->end());
  return ExecuteCustomCMD("/bin/bash", arguments, logEnable);
}

}  // namespace QVKit
