/*
 * Both forms of save build the panel through makePanel and differ in how they wait. One hands
 * present a closure that runs when the panel ends, the other blocks in runModal and then reads the
 * URL.
 */
#include "Sources/NSSavePanel/SavePanelShortcuts.h"

namespace NSSavePanel {

namespace {

platform::NSSavePanel::Ref makePanel(const SaveOptions& options) {
  auto panel = platform::NSSavePanel::savePanel();
  applyPanelOptions(*panel, options);
  if (options.nameFieldLabel) panel->nameFieldLabel = *options.nameFieldLabel;
  panel->nameFieldStringValue = options.nameFieldStringValue;
  panel->canCreateDirectories = options.canCreateDirectories;
  panel->canSelectHiddenExtension = options.canSelectHiddenExtension;
  panel->isExtensionHidden = options.isExtensionHidden;
  panel->showsHiddenFiles = options.showsHiddenFiles;
  return panel;
}

}  // namespace

platform::NSSavePanel::Ref save(const std::shared_ptr<platform::NSWindow>& window, const SaveOptions& options,
                                Handler handler) {
  auto panel = makePanel(options);
  // The panel is given this closure, so a strong reference inside it could keep the panel alive in
  // a cycle.
  std::weak_ptr<platform::NSSavePanel> weak = panel;
  auto ended = [weak, handler = std::move(handler)](platform::NSModalResponse response) {
    auto answered = weak.lock();
    // With the panel already gone the handler still gets the response, but no URL.
    if (handler) handler(response, answered ? answered->URL() : std::nullopt);
  };
  present(*panel, window, std::move(ended));
  return panel;
}

std::pair<platform::NSModalResponse, std::optional<platform::URL>> save(const SaveOptions& options) {
  auto panel = makePanel(options);
  auto response = panel->runModal();
  return {response, panel->URL()};
}

}  // namespace NSSavePanel
