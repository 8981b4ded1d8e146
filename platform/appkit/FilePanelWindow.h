#pragma once
// How a file panel looks, for snapshots and the gallery (the panel itself is answered by the
// scripted user and never draws): a titled window with the panel's message, the folder it starts
// in and that folder's items (those its delegate disables dimmed, hidden ones left out unless it
// shows them), its accessory view (an open panel's only when disclosed), laid out by its
// constraints across the width,
// and the Cancel and prompt buttons. The items are read from the simulated root when it is made.

#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSWindow.h"

namespace platform {

class FilePanelWindow {
 public:
  static NSWindow::Ref make(NSSavePanel& panel);
};

}  // namespace platform
