// The panel flow of QVFileAccess: the open panel that lets the user authorise exactly one folder,
// and the root button that asks for "/" instead.

#include <memory>

#include "Sources/QVFileAccess/FileAccessTexts.h"
#include "Sources/QVFileAccess/QVFileAccess.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSButton.h"
#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSLayoutConstraint.h"
#include "platform/appkit/NSTextField.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/foundation/FileManager.h"

namespace QVFileAccess {
namespace {

// An authorisation request first tries the stored bookmarks, and only when none covers the path
// does it build a panel offering one item. The modal request keeps its model on the stack and
// answers by return value. The asynchronous one also puts its model in `openPanelModel_`, which
// the root button reads to find the panel to close. After this delay the button's action starts a
// second request for "/" with the first one's completion.
constexpr double rootRequestDelaySeconds = 0.2;

// The nearest existing item of the path: its last components go until something is there.
std::string nearestExistingPath(std::string path) {
  const auto& files = platform::FileManager::defaultManager();
  // With "/Users/u/a/b.txt" and no "a", the path becomes "/Users/u/a", then "/Users/u". The size
  // test ends the walk at "/", which has no parent to go to.
  while (path.size() > 1 && !files.fileExists(path))
    path = platform::URL::fileURLWithPath(path, true).deletingLastPathComponent().path();
  return path;
}

// Where only whole top-level folders, or a user's home folder, may be authorised.
std::string coarsenedPath(const std::string& path) {
  // "/Users/u/Docs/x" gives "/Users/u", "/Volumes/Disk/x" gives "/Volumes", and "/Users" stays as
  // it is. "/" leaves no components and falls back to "/Users", so the root itself is never
  // offered here.
  std::vector<std::string> components;
  for (auto& component : platform::URL::fileURLWithPath(path, true).pathComponents())
    if (component != "/") components.push_back(std::move(component));
  if (components.empty()) return "/Users";
  if (components[0] == "Users" && components.size() >= 2) return "/Users/" + components[1];
  return "/" + components[0];
}

}  // namespace

// Compares whole component lists: when "/Users/u/Docs" is offered, both its parent "/Users/u" and
// its child "/Users/u/Docs/a" stay disabled.
bool QVFileAccessOpenPanelDelegate::shouldEnable(platform::NSSavePanel& /*sender*/, const platform::URL& candidate) {
  return candidate.pathComponents() == paths;
}

// An empty result means that access is already granted, not that the panel failed; both callers
// report it as success.
std::optional<QVFileAccessOpenPanelModel> QVFileAccess::makeOpenPanelModel(const platform::URL& url) {
  // Symbolic links are resolved first, so the bookmark lookup and the offered folder start from
  // the same form of the path.
  const platform::URL normalised = url.standardizedFileURL().resolvingSymlinksInPath();
  if (loadStoredAccess(normalised)) return std::nullopt;
  std::string path = nearestExistingPath(normalised.path());
  // Coarsening comes after the search for an existing item, since it only shortens the path that
  // was found.
  if (!rootPathAuthIsAvailable_) path = coarsenedPath(path);
  platform::URL folder = platform::URL::fileURLWithPath(path);
  auto delegate = std::make_shared<QVFileAccessOpenPanelDelegate>(folder);

  auto panel = platform::NSOpenPanel::openPanel();
  panel->canCreateDirectories = false;
  // The nearest existing item can be a file, which could not be chosen if only directories were
  // allowed.
  panel->canChooseFiles = true;
  panel->canChooseDirectories = true;
  panel->allowsMultipleSelection = false;
  panel->prompt = localized("File access prompt");
  panel->title = localized("File access title");
  panel->message = localizedWithAppName("File access message");
  panel->showsHiddenFiles = false;
  panel->isExtensionHidden = false;
  panel->directoryURL = folder;
  panel->setDelegate(delegate);
  return QVFileAccessOpenPanelModel{panel, delegate, nullptr, false};
}

bool QVFileAccess::requestAccess(const std::string& path, bool temp) {
  return requestAccess(platform::URL::fileURLWithPath(path), temp);
}

bool QVFileAccess::requestAccess(const platform::URL& url, bool temp) {
  auto model = makeOpenPanelModel(url);
  if (!model) return true;
  platform::NSApplication::shared().activateIgnoringOtherApps(true);
  // The local model keeps the weakly held delegate alive while the modal panel runs.
  if (model->openPanel->runModal() != platform::NSModalResponseOK) return false;
  auto chosen = model->openPanel->URL();
  return chosen && createBookmark(*chosen, temp);
}

void QVFileAccess::requestAccess(const std::string& path, bool temp, Completion completion) {
  requestAccess(platform::URL::fileURLWithPath(path), temp, std::move(completion));
}

void QVFileAccess::requestAccess(const platform::URL& url, bool temp, Completion completion) {
  auto made = makeOpenPanelModel(url);
  if (!made) {
    // Here the completion runs before this call returns, so callers must be ready for it at once.
    if (completion) completion(true);
    return;
  }
  auto model = std::make_shared<QVFileAccessOpenPanelModel>(std::move(*made));
  model->completionHandler = std::move(completion);
  model->tempAuth = temp;
  openPanelModel_ = model;
  // The root button is left out when the panel already offers "/", which includes the request that
  // the button itself starts.
  if (rootPathAuthIsAvailable_ && model->delegate->url.path() != "/" && allowRootOption) {
    model->openPanel->accessoryView = makeRootAccessoryView();
    model->openPanel->accessoryViewDisclosed = true;
  }
  platform::NSApplication::shared().activateIgnoringOtherApps(true);
  // Each panel ends with its own model: a request started from inside a completion (which replaces
  // the held one) must not lose its state, nor may a panel read a later request's panel.
  std::weak_ptr<QVFileAccess> weak = std::static_pointer_cast<QVFileAccess>(shared_from_this());
  model->openPanel->beginWithCompletionHandler([weak, model](platform::NSModalResponse response) {
    if (auto self = weak.lock()) self->openPanelEnded(model, response);
  });
}

void QVFileAccess::openPanelEnded(const std::shared_ptr<QVFileAccessOpenPanelModel>& model,
                                  platform::NSModalResponse response) {
  // Stays false when the user cancels, the panel has no URL or the bookmark cannot be created.
  bool granted = false;
  if (response == platform::NSModalResponseOK) {
    if (auto chosen = model->openPanel->URL()) granted = createBookmark(*chosen, model->tempAuth);
  }
  if (model->completionHandler) model->completionHandler(granted);
  // If the completion began another request, the slot already holds that newer model, and the
  // comparison leaves it there.
  if (openPanelModel_ == model) openPanelModel_.reset();
}

platform::NSView::Ref QVFileAccess::makeRootAccessoryView() {
  auto target = std::static_pointer_cast<QVFileAccess>(shared_from_this());
  auto button = platform::NSButton::buttonWithTitle(localized("Authorization root directory"), target,
                                                    platform::NSSelectorFromString("authRootPath:"));
  button->setBezelColor(platform::NSColor::controlAccentColor());
  auto label = platform::NSTextField::wrappingLabelWithString(localizedWithAppName("Authorization root directory message"));
  auto container = std::make_shared<platform::NSView>();
  container->addSubview(button);
  container->addSubview(label);
  // Otherwise the constraints made from the autoresizing masks would conflict with those below.
  for (const platform::NSView::Ref& view : {container, platform::NSView::Ref(button), platform::NSView::Ref(label)})
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
  // A label 17 points high gives a container of 47, which leaves 15 above and below the centred
  // label.
  platform::NSLayoutConstraint::activate({
      container->heightAnchor().constraintEqualToConstant(label->bounds().size.height + 30),
      button->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 20),
      button->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
      label->leadingAnchor().constraintEqualTo(button->trailingAnchor(), 10),
      label->centerYAnchor().constraintEqualTo(button->centerYAnchor()),
  });
  return container;
}

void QVFileAccess::authRootPath(const platform::ObjectRef& sender) {
  // Disabled so that a second click during the delay cannot start another root request.
  if (auto control = std::dynamic_pointer_cast<platform::NSControl>(sender)) control->setEnabled(false);
  // The request whose panel is closed here: another one begun during the delay keeps its own panel.
  std::shared_ptr<QVFileAccessOpenPanelModel> closed = openPanelModel_;
  if (!closed) return;
  closed->openPanel->close();
  std::weak_ptr<QVFileAccess> weak = std::static_pointer_cast<QVFileAccess>(shared_from_this());
  // The block holds the closed model strongly, so its completion and `tempAuth` survive until the
  // root request, but the accessor only weakly.
  platform::DispatchQueue::main()->asyncAfter(platform::durationFromSeconds(rootRequestDelaySeconds), [weak, closed] {
    auto self = weak.lock();
    if (!self) return;
    // The closed panel never ends, so its model leaves the slot here, if it still holds it.
    if (self->openPanelModel_ == closed) self->openPanelModel_.reset();
    // With no completion there is nobody to answer, so the root panel is not shown.
    if (!closed->completionHandler) return;
    self->requestAccess(platform::URL::fileURLWithPath("/"), closed->tempAuth, closed->completionHandler);
  });
}

}  // namespace QVFileAccess
