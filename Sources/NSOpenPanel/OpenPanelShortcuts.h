#pragma once
// One-call open panels, built from the options (texts left out keep the panel's own). The handler
// form shows a sheet on the window, or a free-standing panel without one, and returns the panel at
// once; its handler gets OK with the chosen locations, or the response with none when the answer
// is not OK or chose nothing. The returning form runs modally: the response, with the locations
// (even an empty list) only for OK.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Sources/NSSavePanel/PanelOptions.h"
#include "platform/appkit/NSSavePanel.h"
#include "platform/appkit/NSWindow.h"

namespace NSOpenPanel {

struct OpenOptions : NSSavePanel::PanelOptions {
  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool canCreateDirectories = false;
  std::optional<std::vector<std::string>> allowedFileTypes;
};

using URLs = std::optional<std::vector<platform::URL>>;
using Handler = std::function<void(platform::NSModalResponse response, const URLs& urls)>;

platform::NSOpenPanel::Ref open(const std::shared_ptr<platform::NSWindow>& window, const OpenOptions& options,
                                Handler handler);
std::pair<platform::NSModalResponse, URLs> open(const OpenOptions& options);

}  // namespace NSOpenPanel
