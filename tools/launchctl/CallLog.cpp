/*
 * Turns a call's arguments into one line of shell-like text and appends it to the log file under
 * the mapped root. Quoting works byte by byte, so the line end added last is the only newline in
 * the text.
 */
#include "tools/launchctl/CallLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/foundation/Root.h"

namespace launchctl {

namespace {

// Takes an unsigned char because std::isalnum is undefined for negative values, which a plain char
// may hold.
bool isPlain(unsigned char character) {
  return std::isalnum(character) ||
         std::string_view("._/:=@%+-").find(static_cast<char>(character)) != std::string_view::npos;
}

// For example, it's becomes 'it'\''s': the quote is closed, an escaped quote added, and the
// quoting reopened.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) { return isPlain(c); }))
    return argument;
  std::string text = "'";
  for (unsigned char character : argument) {
    if (character == '\'') {
      text += "'\\''";
    } else if (character == '\n') {
      text += "\\n";
    } else if (character == '\t') {
      text += "\\t";
    } else if (character < 0x20 || character == 0x7f) {
      // Room for the backslash, the x, two hex digits and the terminating NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", character);
      text += escaped;
    } else {
      text += static_cast<char>(character);
    }
  }
  return text + "'";
}

}  // namespace

std::string CallLog::line(const std::vector<std::string>& arguments) {
  std::string text = "launchctl";
  for (const auto& argument : arguments) text += " " + quoted(argument);
  return text + "\n";
}

bool CallLog::append(const std::vector<std::string>& arguments) {
  const std::string hostPath = platform::Root::map(path);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), error);
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string text = line(arguments);
  // A short write counts as failure and is not continued, since a second write could land after
  // another process's line.
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

}  // namespace launchctl
