#include "Sources/QVKit/Opening.h"

#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/Utf8.h"
#include "platform/appkit/ApplicationLauncher.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/OpenTool.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"

namespace QVKit {
namespace {

std::string asOperand(const std::string& path) { return path.starts_with('-') ? "./" + path : path; }

}  // namespace

bool OpenUrl(const std::string& url) {
  QVLog(__QVLogStyle::Default, QV_LOG_SITE, "Open url: " + url);
  auto formed = platform::URL::fromString(url);
  // `formed` is tested first, so text that forms no URL never reaches the workspace.
  return formed && platform::NSWorkspace::shared().openURL(*formed);
}

bool OpenUrl(const platform::URL& url) {
  QVLog(__QVLogStyle::Default, QV_LOG_SITE, "Open url: " + url.path());
  return platform::NSWorkspace::shared().openURL(url);
}

bool OpenFilePath(const std::string& path) {
  platform::Process open(platform::OpenTool::executablePath(), {asOperand(platform::OpenTool::operandFor(path))},
                         platform::Process::OutputPipes::Shared);
  if (!open.run()) {
    QVLog(__QVLogStyle::failure, QV_LOG_SITE, "OpenFilePath: " + path + " run error: " + open.launchError());
    return false;
  }
  if (open.terminationReason() == platform::Process::TerminationReason::Exit && open.terminationStatus() == 0)
    return true;
  // The tool's message as it wrote it, untrimmed.
  const std::string& output = open.standardOutput();
  QVLog(__QVLogStyle::failure, QV_LOG_SITE,
        "OpenFilePath: " + path + " error: " + (isValidUtf8(output) ? output : std::string("Unknown")));
  return false;
}

void RestartApp() {
  // The launch has to come first, since terminate normally ends the process and a line after it
  // would not run.
  platform::ApplicationLauncher::openNewInstance(platform::Bundle::main()->bundlePath());
  if (auto application = platform::NSApp()) application->terminate(nullptr);
}

}  // namespace QVKit
