#pragma once
// The system's "open" tool, which opens a file or folder with its application and reports
// through its exit status and message whether that worked. The simulated Mac's own
// "/usr/bin/open" when its root holds one (a test's); otherwise xdg-open from PATH, which takes a
// path the same way and fails the same way (a missing file: a message and a non-zero status).

#include <string>

namespace platform::OpenTool {

// A program path for Process (Process.h); "xdg-open" itself, which then fails to start, when
// PATH holds none.
std::string executablePath();

// The simulated Mac's root holds its own "/usr/bin/open", which takes the Mac's options ("-n");
// xdg-open does not.
bool isTheMacsOwn();

// A macOS path as the tool takes it: the Mac's own tool lives under the root and takes it as it is;
// xdg-open is the host's and takes the host path under the root.
std::string operandFor(const std::string& macPath);

}  // namespace platform::OpenTool
