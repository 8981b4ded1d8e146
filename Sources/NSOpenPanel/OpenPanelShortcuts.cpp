/*
 * Builds an open panel from the options and shows it, either with a callback or modally. Both
 * forms share makePanel but read the answer differently: after OK, the callback form turns an
 * empty selection into none, while the modal form returns it as an empty list.
 */
#include "Sources/NSOpenPanel/OpenPanelShortcuts.h"

namespace NSOpenPanel {

namespace {

platform::NSOpenPanel::Ref makePanel(const OpenOptions& options) {
  auto panel = platform::NSOpenPanel::openPanel();
  NSSavePanel::applyPanelOptions(*panel, options);
  panel->canChooseFiles = options.canChooseFiles;
  panel->canChooseDirectories = options.canChooseDirectories;
  panel->allowsMultipleSelection = options.allowsMultipleSelection;
  panel->canCreateDirectories = options.canCreateDirectories;
  panel->allowedFileTypes = options.allowedFileTypes;
  return panel;
}

}  // namespace

platform::NSOpenPanel::Ref open(const std::shared_ptr<platform::NSWindow>& window, const OpenOptions& options,
                                Handler handler) {
  auto panel = makePanel(options);
  // Weak, so that a panel holding this callback does not keep itself alive. If the panel is gone,
  // the locations count as empty and the handler gets none, even with an OK response.
  std::weak_ptr<platform::NSOpenPanel> weak = panel;
  auto ended = [weak, handler = std::move(handler)](platform::NSModalResponse response) {
    auto answered = weak.lock();
    if (!handler) return;
    auto urls = answered ? answered->URLs() : std::vector<platform::URL>{};
    if (response == platform::NSModalResponseOK && !urls.empty())
      handler(response, urls);
    else
      handler(response, std::nullopt);
  };
  NSSavePanel::present(*panel, window, std::move(ended));
  return panel;
}

std::pair<platform::NSModalResponse, URLs> open(const OpenOptions& options) {
  auto panel = makePanel(options);
  auto response = panel->runModal();
  if (response == platform::NSModalResponseOK) return {response, panel->URLs()};
  return {response, std::nullopt};
}

}  // namespace NSOpenPanel
