/*
 * Sets the shared options on a panel and shows it, in two separate steps, so a caller can set
 * further fields in between.
 */
#include "Sources/NSSavePanel/PanelOptions.h"

namespace NSSavePanel {

void applyPanelOptions(platform::NSSavePanel& panel, const PanelOptions& options) {
  if (options.title) panel.title = *options.title;
  if (options.message) panel.message = *options.message;
  if (options.prompt) panel.prompt = *options.prompt;
  // These three are assigned even when left out, which replaces whatever the panel held.
  panel.directoryURL = options.directoryURL;
  panel.accessoryView = options.accessoryView;
  panel.identifier = options.identifier;
}

void present(platform::NSSavePanel& panel, const std::shared_ptr<platform::NSWindow>& window,
             platform::NSSavePanel::Handler handler) {
  if (window)
    panel.beginSheetModalForWindow(window, std::move(handler));
  else
    panel.beginWithCompletionHandler(std::move(handler));
}

}  // namespace NSSavePanel
