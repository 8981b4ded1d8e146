#pragma once
// Stand-ins for programs that the code under test finds on PATH (xdg-open): shell scripts of the
// test's own, placed in a folder that the test puts on PATH.

#include <string>
#include <vector>

namespace testsupport {

// Writes an executable "#!/bin/sh" script with `shellBody` at the host path `path`, creating its
// folder. PATH may hold nothing else, so a body names other programs by absolute path.
void writeFakeCommand(const std::string& path, const std::string& shellBody);

// The body of an xdg-open that appends each argument it gets, one per line, to `recordPath`, talks
// on both output streams as the real one does, and ends with `exitStatus` (the real one's 4: no
// handler for the scheme).
std::string recordingXdgOpen(const std::string& recordPath, int exitStatus = 0);

// The lines of a text file; none when it is missing.
std::vector<std::string> readLines(const std::string& path);

}  // namespace testsupport
