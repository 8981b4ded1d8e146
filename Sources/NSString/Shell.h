#pragma once
// Shell helpers on texts: quoting a path for a POSIX shell, and splitting a shell-quoted text back into
// the paths it names.

#include <string>
#include <vector>

namespace NSString {

// The text in single quotes, each "'" written as "'\''"; "''" for the empty text.
std::string shellFilePath(const std::string& text);
// The words of `text` by zsh's quoting rules, one level of quoting removed, nothing expanded or run.
// zsh starts without any start-up file (-f), and the text is only ever an argument, never part of
// the command line. Empty when zsh cannot start ("parseFilePaths error: " and the reason on standard
// output) or fails.
std::vector<std::string> parseFilePaths(const std::string& text);

}  // namespace NSString
