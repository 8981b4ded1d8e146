/*
 * Builds shell scripts that act as commands, and reads back the lines they record.
 */
#include "tests/support/FakeCommand.h"

#include <filesystem>
#include <fstream>

namespace testsupport {

void writeFakeCommand(const std::string& path, const std::string& shellBody) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  {
    // The inner scope closes the script before anyone runs it; Linux refuses to execute a file
    // open for writing.
    std::ofstream script(path, std::ios::trunc);
    script << "#!/bin/sh\n" << shellBody << "\n";
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

std::string recordingXdgOpen(const std::string& recordPath, int exitStatus) {
  // Quoting "$@" keeps an argument with spaces on one line. The record path stands in single
  // quotes, so it must not contain one.
  return "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '" + recordPath + "'; done\n" +
         "echo 'xdg-open: opening'\n" + "echo 'xdg-open: no method available' >&2\n" +
         "exit " + std::to_string(exitStatus);
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace testsupport
