#pragma once
// Handing work to the system: opening a URL with the workspace, a file or folder with the
// system's open tool, and starting the application anew. Library services for applications;
// the helper daemon calls none of them.

#include <string>

#include "platform/foundation/URL.h"

namespace QVKit {

// Logs "Open url: " and the text; false when the text forms no URL, else the workspace's answer.
bool OpenUrl(const std::string& url);
// Logs "Open url: " and the URL's path only; the workspace's answer.
bool OpenUrl(const platform::URL& url);

// Opens the file or folder through the open tool (OpenTool.h) and waits for it, reading all it
// prints on its one output pipe first. True on exit status 0; otherwise false, with the tool's own
// message logged as it wrote it across both streams. A
// relative path that begins with "-" is passed as "./-..." so that it cannot read as an option.
bool OpenFilePath(const std::string& path);

// Starts a new instance of the main bundle beside this one ("/usr/bin/open -n" and the bundle
// path, ApplicationLauncher.h), not looking at whether
// that worked, then terminates the shared application. A process without one (a daemon, a
// tool) only starts the new instance and goes on running: ending it is its own decision.
void RestartApp();

}  // namespace QVKit
