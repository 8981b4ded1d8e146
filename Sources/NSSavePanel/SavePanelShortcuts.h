#pragma once
// One-call save panels, built from the options (texts left out keep the panel's own; the name
// field's text is always set). The handler form shows a sheet on the window, or a free-standing
// panel without one, and returns the panel at once; its handler gets the response and the panel's
// URL, whatever the response. The returning form runs modally and gives the same pair.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Sources/NSSavePanel/PanelOptions.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSWindow.h"

namespace NSSavePanel {

struct SaveOptions : PanelOptions {
  std::optional<std::string> nameFieldLabel;
  std::string nameFieldStringValue;
  bool canCreateDirectories = true;
  bool canSelectHiddenExtension = false;
  bool showsHiddenFiles = false;
  bool isExtensionHidden = false;
};

using Handler = std::function<void(platform::NSModalResponse response, const std::optional<platform::URL>& url)>;

platform::NSSavePanel::Ref save(const std::shared_ptr<platform::NSWindow>& window, const SaveOptions& options,
                                Handler handler);
std::pair<platform::NSModalResponse, std::optional<platform::URL>> save(const SaveOptions& options);

}  // namespace NSSavePanel
