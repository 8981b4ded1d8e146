#pragma once
// What the one-call save and open panels share: the options every file panel has, applied to the
// save-panel base of either (texts left out keep the panel's own), and showing the panel as a
// sheet on the window or free-standing without one.

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSWindow.h"

namespace NSSavePanel {

struct PanelOptions {
  std::optional<std::string> title;
  std::optional<std::string> message;
  std::optional<std::string> prompt;
  std::optional<platform::URL> directoryURL;
  platform::NSView::Ref accessoryView;
  std::optional<std::string> identifier;
};

void applyPanelOptions(platform::NSSavePanel& panel, const PanelOptions& options);
void present(platform::NSSavePanel& panel, const std::shared_ptr<platform::NSWindow>& window,
             platform::NSSavePanel::Handler handler);

}  // namespace NSSavePanel
