#pragma once
// NSWorkspace, the shared workspace: file-type icons and opening URLs.

#include <chrono>
#include <string>
#include <vector>

#include "platform/appkit/NSImage.h"
#include "platform/foundation/URL.h"

namespace platform {

class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();
  // The same workspace under its other name.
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

  // Tests: while it lives, openURL only records each URL and answers `result`.
  class Recorder {
   public:
    explicit Recorder(bool result = true);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<URL> openedURLs() const;
  };

 private:
  NSWorkspace() = default;

  std::chrono::milliseconds handOverGrace_ = std::chrono::seconds(2);
};

}  // namespace platform
