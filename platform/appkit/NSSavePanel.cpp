/*
 * Gathers a panel's public settings into a presentation, hands it to NSModalScript and keeps those
 * paths of the answer that the delegate enables. A modal run gets its answer as a return value;
 * sheets and free-standing panels get it in a callback, with presentation_ set while they wait.
 * URL() and URLs() are then read from the kept paths.
 */
#include "platform/appkit/NSSavePanel.h"

namespace platform {

NSPanelSettings NSSavePanel::settings() const {
  NSPanelSettings shown;
  shown.title = title;
  shown.message = message;
  shown.prompt = prompt;
  shown.nameFieldLabel = nameFieldLabel;
  shown.nameFieldStringValue = nameFieldStringValue;
  if (directoryURL) shown.directoryPath = directoryURL->path();
  shown.canCreateDirectories = canCreateDirectories;
  shown.canSelectHiddenExtension = canSelectHiddenExtension;
  shown.showsHiddenFiles = showsHiddenFiles;
  shown.isExtensionHidden = isExtensionHidden;
  shown.allowedFileTypes = allowedFileTypes;
  shown.identifier = identifier;
  return shown;
}

// settings() is virtual, so an open panel is presented with its own fields. shared_from_this()
// needs the panel to be owned by a shared_ptr.
NSModalPresentation NSSavePanel::presentation() {
  NSModalPresentation shown;
  shown.kind = kind_;
  shown.accessoryView = accessoryView;
  shown.panel = settings();
  shown.filePanel = std::static_pointer_cast<NSSavePanel>(shared_from_this());
  return shown;
}

NSModalResponse NSSavePanel::runModal() {
  auto answer = NSModalScript::runModal(presentation(), NSModalResponseCancel);
  // Filtering leaves the response alone: if the delegate disables every path, the scripted
  // response is still returned, with nothing chosen.
  chosen_ = enabledPaths(answer.paths);
  return answer.response;
}

void NSSavePanel::beginSheetModalForWindow(const std::shared_ptr<NSWindow>& window, Handler handler) {
  begin(window, std::move(handler));
}

void NSSavePanel::beginWithCompletionHandler(Handler handler) { begin(nullptr, std::move(handler)); }

void NSSavePanel::begin(const std::shared_ptr<NSWindow>& window, Handler handler) {
  auto shown = presentation();
  shown.style = window ? NSModalPresentationStyle::Sheet : NSModalPresentationStyle::FreeStanding;
  shown.sheetWindow = window.get();
  auto self = std::static_pointer_cast<NSSavePanel>(shared_from_this());
  // A panel has at most one presentation up, so a second begin withdraws the first before its
  // token is overwritten.
  if (presentation_) NSModalScript::withdraw(*presentation_);
  // The callback holds self, which keeps the panel alive while it waits even if the caller drops
  // its reference.
  presentation_ = NSModalScript::begin(std::move(shown), [self, handler = std::move(handler)](const NSModalAnswer& answer) {
    // Cleared, and the choice stored, before the handler runs: the handler finds isVisible()
    // false, can read URL() and may begin the panel again.
    self->presentation_.reset();
    self->chosen_ = self->enabledPaths(answer.paths);
    if (handler) handler(answer.response);
  });
}

void NSSavePanel::close() {
  if (!presentation_) return;
  NSModalScript::withdraw(*presentation_);
  presentation_.reset();
}

bool NSSavePanel::isEnabled(const platform::URL& url) {
  auto answering = delegate();
  return !answering || answering->shouldEnable(*this, url);
}

std::vector<std::string> NSSavePanel::enabledPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> enabled;
  for (const auto& path : paths)
    if (isEnabled(platform::URL::fileURLWithPath(path))) enabled.push_back(path);
  return enabled;
}

std::optional<platform::URL> NSSavePanel::URL() const {
  if (!chosen_.empty()) return platform::URL::fileURLWithPath(chosen_.front()).securityScopedCopy();
  if (!directoryURL) return std::nullopt;
  std::string directory = directoryURL->path();
  // A slash is added only where it is missing: "/tmp" and "a.txt" give "/tmp/a.txt", while "/"
  // gives "/a.txt".
  return platform::URL::fileURLWithPath(directory + (directory.ends_with('/') ? "" : "/") + nameFieldStringValue);
}

NSPanelSettings NSOpenPanel::settings() const {
  NSPanelSettings shown = NSSavePanel::settings();
  // The save panel's name-field label and text are blanked, as they do not apply when opening.
  shown.nameFieldLabel.clear();
  shown.nameFieldStringValue.clear();
  shown.canChooseFiles = canChooseFiles;
  shown.canChooseDirectories = canChooseDirectories;
  shown.allowsMultipleSelection = allowsMultipleSelection;
  shown.accessoryViewDisclosed = accessoryViewDisclosed;
  return shown;
}

std::vector<platform::URL> NSOpenPanel::URLs() const {
  std::vector<platform::URL> urls;
  for (const auto& path : chosenPaths()) urls.push_back(platform::URL::fileURLWithPath(path).securityScopedCopy());
  return urls;
}

std::optional<platform::URL> NSOpenPanel::URL() const {
  // Unlike the save panel, there is no fallback to the directory and name.
  if (chosenPaths().empty()) return std::nullopt;
  return platform::URL::fileURLWithPath(chosenPaths().front()).securityScopedCopy();
}

}  // namespace platform
