#pragma once
// NSOpenSavePanelDelegate: what a file panel asks its delegate. Every member is optional.

#include "platform/foundation/URL.h"

namespace platform {

class NSSavePanel;

class NSOpenSavePanelDelegate {
 public:
  virtual ~NSOpenSavePanelDelegate() = default;
  // "panel:shouldEnableURL:", asked for each item the user would choose: a disabled item shows
  // greyed out and cannot be chosen.
  virtual bool shouldEnable(NSSavePanel& /*sender*/, const URL& /*url*/) { return true; }
};

}  // namespace platform
