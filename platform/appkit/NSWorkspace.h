#pragma once
// NSWorkspace, the shared workspace; so far its file-type icons.

#include <string>

#include "platform/appkit/NSImage.h"

namespace platform {

class NSWorkspace {
 public:
  static NSWorkspace& sharedWorkspace();

  // A new 32 x 32 icon for a file type given as a type identifier, a filename
  // extension or an HFS type text ("'fldr'"); a type the system does not know
  // gets the generic document icon (public.data).
  NSImage::Ref iconForFileType(const std::string& fileType) const;

 private:
  NSWorkspace() = default;
};

}  // namespace platform
