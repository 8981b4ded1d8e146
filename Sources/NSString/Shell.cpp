#include "Sources/NSString/Shell.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/Process.h"

namespace NSString {

namespace {

// $0 is the text; (Z+n+) splits it into words as the shell would, a line break counting as a
// blank (plain (z) makes it a ";" word), (Q) takes one level of quoting off, and print -r writes
// each word raw on a line of its own.
constexpr const char* splitCommand = "print -rl -- ${(Q)${(Z+n+)0}}";

bool isValidUTF8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string shellFilePath(const std::string& text) {
  if (text.empty()) return "''";
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::vector<std::string> parseFilePaths(const std::string& text) {
  platform::Process zsh("/bin/zsh", {"-f", "-c", splitCommand, text});
  if (!zsh.run()) {
    platform::PrintLine("parseFilePaths error: " + zsh.launchError());
    return {};
  }
  if (zsh.terminationReason() != platform::Process::TerminationReason::Exit || zsh.terminationStatus() != 0) return {};
  const std::string& output = zsh.standardOutput();
  if (!isValidUTF8(output)) return {};
  std::vector<std::string> paths;
  std::size_t start = 0;
  while (start <= output.size()) {
    auto end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (end > start) paths.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

}  // namespace NSString
