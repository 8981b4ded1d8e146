#pragma once
// NSWorkspace, the shared workspace: file-type icons, opening URLs, and finding, launching and
// opening applications (those of ApplicationRegistry.h).

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSImage.h"
#include "platform/appkit/NSRunningApplication.h"
#include "platform/appkit/NSWorkspaceOpenConfiguration.h"
#include "platform/foundation/URL.h"

namespace platform {

class NSWorkspace {
 public:
  static NSWorkspace& shared();

  // A workspace that gives xdg-open `handOverGrace` to report before counting the URL as handed
  // over (tests; the shared one waits about two seconds).
  explicit NSWorkspace(std::chrono::milliseconds handOverGrace);

  // A new 32 x 32 icon for a file type given as a type identifier, a filename
  // extension or an HFS type text ("'fldr'"); a type the system does not know
  // gets the generic document icon (public.data).
  NSImage::Ref iconForFileType(const std::string& fileType) const;

  // Hands the URL to the application registered for its scheme, through xdg-open (XdgOpen.h).
  // False, silently, when there is no xdg-open or no handler, or xdg-open fails.
  bool openURL(const URL& url) const;

  // The bundles with that identifier, in the registry's order (empty for an empty identifier);
  // the preferred one is the first.
  std::vector<URL> URLsForApplicationsWithBundleIdentifier(const std::string& bundleIdentifier) const;
  std::optional<URL> URLForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const;
  // NSRunningApplication's.
  std::vector<NSRunningApplication::Ref> runningApplications() const;

  // Launches the application of that name (its ".app" folder's name, with or without the
  // extension, or a bundle's path), unless it runs already. False when there is none or it
  // cannot start.
  bool launchApplication(const std::string& appName) const;
  // The same for the preferred bundle with the identifier; a running one is launched again only
  // with NSWorkspaceLaunchNewInstance.
  bool launchAppWithBundleIdentifier(const std::string& bundleIdentifier, NSWorkspaceLaunchOptions options) const;

  // The running application, or why none could be opened.
  using OpenApplicationCompletion =
      std::function<void(NSRunningApplication::Ref application, std::optional<std::string> error)>;
  // Opens the application bundle at the file URL: the one already running from it, unless the
  // configuration asks for a new instance, else a new process with the configuration's
  // arguments. Returns at once; the completion runs later on a queue of the workspace's.
  void openApplicationAtURL(const URL& applicationURL, const NSWorkspaceOpenConfiguration& configuration,
                            OpenApplicationCompletion completion) const;

  // Tests: while it lives, the three calls above only record what was asked and answer as told:
  // a launch succeeds or not, and an open reports an application (with process identifier 0) or
  // the error "refused by the test".
  class LaunchRecorder {
   public:
    enum class Kind { openApplication, launchApplication, launchAppWithBundleIdentifier };
    struct Request {
      Kind kind;
      std::string target;  // the bundle's path, the name or the identifier
      NSWorkspaceOpenConfiguration configuration;  // of openApplication
      NSWorkspaceLaunchOptions options = 0;        // of launchAppWithBundleIdentifier
      bool operator==(const Request&) const = default;
    };

    explicit LaunchRecorder(bool succeeds = true);
    ~LaunchRecorder();
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    std::vector<Request> requests() const;
  };

  // Tests: while it lives, openURL only records each URL and answers `result`.
  class Recorder {
   public:
    explicit Recorder(bool result = true);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<URL> openedURLs() const;
    // What activateFileViewerSelectingURLs was asked to reveal, one list per call.
    std::vector<std::vector<URL>> revealedURLs() const;
  };

  // Shows the files in the file viewer, selected. Here: each distinct folder holding one of the
  // file URLs (a macOS path, under the root) opens through xdg-open; other URLs are passed over.
  void activateFileViewerSelectingURLs(const std::vector<URL>& fileURLs) const;

 private:
  NSWorkspace() = default;

  std::chrono::milliseconds handOverGrace_ = std::chrono::seconds(2);
};

}  // namespace platform
