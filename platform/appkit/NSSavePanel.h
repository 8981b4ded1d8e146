#pragma once
// NSSavePanel, headless: its settings, run modally, as a sheet or free-standing, and answered by
// the scripted user (see NSModalPresentation.h). Without an answer a modal run is cancelled with no
// location; a sheet or a free-standing panel stays up until answered. The URL is the scripted
// location, else the directory joined with the name-field text, whatever the response.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/NSModalPresentation.h"
#include "platform/appkit/NSOpenSavePanelDelegate.h"
#include "platform/appkit/NSView.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"

namespace platform {

class NSWindow;

class NSSavePanel : public Object {
 public:
  using Ref = std::shared_ptr<NSSavePanel>;
  using Handler = std::function<void(NSModalResponse)>;

  static Ref savePanel() { return std::make_shared<NSSavePanel>(); }

  std::string title;
  std::string message;
  std::string prompt = "Save";
  std::string nameFieldLabel = "Save As:";
  std::string nameFieldStringValue;
  std::optional<platform::URL> directoryURL;
  bool canCreateDirectories = true;
  bool canSelectHiddenExtension = false;
  bool showsHiddenFiles = false;
  bool isExtensionHidden = false;
  std::optional<std::vector<std::string>> allowedFileTypes;
  NSView::Ref accessoryView;
  std::optional<std::string> identifier;

  NSModalResponse runModal();
  void beginSheetModalForWindow(const std::shared_ptr<NSWindow>& window, Handler handler);
  void beginWithCompletionHandler(Handler handler);

  // The chosen location; none before an answer without a directory.
  virtual std::optional<platform::URL> URL() const;

  // The delegate, held weakly as the platform holds it. The panel asks it about every item the
  // user chooses: an answer keeps only the enabled ones, as a disabled item cannot be chosen.
  std::shared_ptr<NSOpenSavePanelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<NSOpenSavePanelDelegate>& delegate) { delegate_ = delegate; }
  // The delegate's answer for the item; true without a delegate.
  bool isEnabled(const platform::URL& url);

  // Takes a sheet or free-standing panel down unanswered: its completion handler never runs.
  void close();
  // Up as a sheet or free-standing, not yet answered or closed.
  bool isVisible() const { return presentation_.has_value(); }

 protected:
  explicit NSSavePanel(NSModalPresentationKind kind) : kind_(kind) {}
  virtual NSPanelSettings settings() const;
  const std::vector<std::string>& chosenPaths() const { return chosen_; }

 public:
  NSSavePanel() : NSSavePanel(NSModalPresentationKind::SavePanel) {}

 private:
  void begin(const std::shared_ptr<NSWindow>& window, Handler handler);
  NSModalPresentation presentation();
  // The answer's paths without the items the delegate disables.
  std::vector<std::string> enabledPaths(const std::vector<std::string>& paths);

  NSModalPresentationKind kind_;
  std::vector<std::string> chosen_;
  std::weak_ptr<NSOpenSavePanelDelegate> delegate_;
  std::optional<std::size_t> presentation_;  // while it is up
};

class NSOpenPanel : public NSSavePanel {
 public:
  using Ref = std::shared_ptr<NSOpenPanel>;
  static Ref openPanel() { return std::make_shared<NSOpenPanel>(); }
  NSOpenPanel() : NSSavePanel(NSModalPresentationKind::OpenPanel) { prompt = "Open"; }

  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  bool accessoryViewDisclosed = false;

  // The chosen locations, in order; empty before an answer.
  std::vector<platform::URL> URLs() const;
  std::optional<platform::URL> URL() const override;

 protected:
  NSPanelSettings settings() const override;
};

}  // namespace platform
