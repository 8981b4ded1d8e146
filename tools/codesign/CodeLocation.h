#pragma once
// Which file a codesign PATH means. PATH is a path of the simulated Mac (mapped under its root;
// a relative one is taken from the working folder). A bundle folder means its main executable.

#include <optional>
#include <string>

namespace codesign {

struct CodeLocation {
  std::string macPath;
  std::string hostPath;

  // None when there is no such file, or a bundle names no executable that exists.
  static std::optional<CodeLocation> resolve(const std::string& path);
};

}  // namespace codesign
