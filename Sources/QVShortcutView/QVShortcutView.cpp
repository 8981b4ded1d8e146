#include "Sources/QVShortcutView/QVShortcutView.h"

#include "Sources/QVHud/QVHud.h"
#include "Sources/QVShortcutView/ModuleTexts.h"
#include "Sources/QVShortcutView/QVShortcutStyle.h"
#include "platform/appkit/EventMonitor.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBeep.h"
#include "platform/appkit/NSTextColors.h"
#include "platform/appkit/NSWindow.h"
#include "platform/foundation/CallCopy.h"
#include "platform/foundation/ProcessInfo.h"

namespace QVShortcutView {

namespace {

using platform::CGFloat;
using platform::NSEvent;
using platform::NSEventType;

constexpr CGFloat iconWidth = 12, iconHeight = 15;
constexpr double toastSeconds = 1.0;
// Flags-changed events are needed beside key-downs so that the title can follow modifiers held
// before any key is pressed.
constexpr platform::NSEventMask keyEvents = platform::NSEventMaskFromType(NSEventType::KeyDown) |
                                            platform::NSEventMaskFromType(NSEventType::FlagsChanged);
constexpr platform::NSEventMask leftMouseDown = platform::NSEventMaskFromType(NSEventType::LeftMouseDown);

const platform::SEL beginEditSelector = platform::NSSelectorFromString("beginEdit:");
const platform::SEL recoverShortcutSelector = platform::NSSelectorFromString("recoverShortcut");
const platform::SEL clearShortcutSelector = platform::NSSelectorFromString("clearShortcut");

// Fills the class's action table once, however many views are made: the function-local static runs
// its lambda on the first call only.
void installActions() {
  static const bool installed = [] {
    auto& actions = QVShortcutView::classActions();
    actions.addAction(beginEditSelector, [](platform::Object& view, const platform::ObjectRef& sender) {
      static_cast<QVShortcutView&>(view).beginEdit(sender);
    });
    actions.addAction(recoverShortcutSelector, [](platform::Object& view, const platform::ObjectRef&) {
      static_cast<QVShortcutView&>(view).recoverShortcut();
    });
    actions.addAction(clearShortcutSelector, [](platform::Object& view, const platform::ObjectRef&) {
      static_cast<QVShortcutView&>(view).clearShortcut();
    });
    return true;
  }();
  (void)installed;
}

// Starts hidden, as a new view is not recording; applyRecordingState shows and hides it later.
platform::NSButton::Ref iconButton(const char* imageName, const platform::ObjectRef& target, platform::SEL action,
                                   const char* toolTipKey) {
  auto button = platform::NSButton::buttonWithImage(moduleImage(imageName), target, action);
  button->setToolTip(localized(toolTipKey));
  button->setBordered(false);
  button->setHidden(true);
  return button;
}

bool titleButtonSpansTheView() {
  return platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({26, 0, 0});
}

}  // namespace

// initialize runs after make_shared because it needs shared_from_this, which has no owner to
// return while the constructor runs. A view built directly through the constructor has null
// buttons.
QVShortcutView::Ref QVShortcutView::make(platform::CGRect frame, QVShortcutManager* manager) {
  auto view = std::make_shared<QVShortcutView>(frame, manager ? *manager : QVShortcutManager::shared());
  view->initialize();
  return view;
}

QVShortcutView::QVShortcutView(platform::CGRect frame, QVShortcutManager& manager) : NSView(frame), manager_(manager) {}

// The monitors hold only weak references, so a view can be destroyed while recording; removing
// them here also empties the manager's pause list if a shortcut is set.
QVShortcutView::~QVShortcutView() { removeMonitors(); }

void QVShortcutView::initialize() {
  installActions();
  auto self = shared_from_this();
  shortcutBtn_ = platform::NSButton::buttonWithTitle("", self, beginEditSelector);
  shortcutBtn_->setState(platform::NSControlStateValueOff);
  recoverBtn_ = iconButton("shortcut_recover_white_icon@2x.png", self, recoverShortcutSelector, "End editing");
  clearBtn_ = iconButton("shortcut_close_white_icon@2x.png", self, clearShortcutSelector, "Delete shortcut");
  addSubview(shortcutBtn_);
  addSubview(recoverBtn_);
  addSubview(clearBtn_);
  setNeedsLayout(true);
  setNeedsDisplay(true);
}

void QVShortcutView::setShortcut(QVShortcut::Ref shortcut) {
  shortcut_ = std::move(shortcut);
  setNeedsDisplay(true);
}

void QVShortcutView::setConfig(QVShortcutConfig::Ref config) {
  config_ = std::move(config);
  setNeedsDisplay(true);
}

const QVShortcutConfig& QVShortcutView::effectiveConfig() const { return config_ ? *config_ : *manager_.config(); }

void QVShortcutView::setRecording(bool recording) {
  recording_ = recording;
  applyRecordingState();
}

void QVShortcutView::beginEdit(const platform::ObjectRef& /*sender*/) { setRecording(!recording_); }

void QVShortcutView::recoverShortcut() { setRecording(false); }

void QVShortcutView::clearShortcut() {
  // Deleting comes first: shortcut_ is then null when removeMonitors runs, so the pause list is
  // not emptied there; unregister has already dropped this shortcut's own entries.
  if (shortcut_) deleteShortcut();
  setRecording(false);
}

void QVShortcutView::deleteShortcut() {
  manager_.unregister(*shortcut_);
  setShortcut(nullptr);
  tellChanged(nullptr);
}

void QVShortcutView::tellChanged(const QVShortcut::Ref& shortcut) {
  if (changedHandler_) platform::callCopy(changedHandler_, *this, shortcut);
}

void QVShortcutView::layout() {
  NSView::layout();
  const CGFloat width = frame().size.width, height = frame().size.height;
  const CGFloat iconY = (height - iconHeight) * 0.5;
  // With a view of 200 by 25, iconY is (25 - 15) * 0.5 = 5, the recover button covers x 173 to 185
  // and the clear button 185 to 197, so they touch and leave 3 points at the right edge.
  recoverBtn_->setFrame(platform::CGRectMake(width - 27, iconY, iconWidth, iconHeight));
  clearBtn_->setFrame(platform::CGRectMake(width - 15, iconY, iconWidth, iconHeight));
  // sizeToFit is called for the height alone; the width it gives is overwritten below. For a
  // 200-point view that is 212 from x -6 before system 26, and 200 from x 0 since.
  shortcutBtn_->sizeToFit();
  const CGFloat buttonHeight = shortcutBtn_->frame().size.height, buttonY = (height - buttonHeight) * 0.5;
  // Before 26 the push button's bezel is inset from its frame: it reaches 6 points past each side.
  shortcutBtn_->setFrame(titleButtonSpansTheView() ? platform::CGRectMake(0, buttonY, width, buttonHeight)
                                                   : platform::CGRectMake(-6, buttonY, width + 12, buttonHeight));
}

void QVShortcutView::updateLayer() {
  NSView::updateLayer();
  updateBtnsImage();
  updateBtnTitle();
}

void QVShortcutView::updateBtnsImage() {
  const bool white = usesWhiteIcons(effectiveConfig().style, platform::NSApplication::shared().effectiveAppearance());
  recoverBtn_->setImage(moduleImage(white ? "shortcut_recover_white_icon@2x.png" : "shortcut_recover_black_icon@2x.png"));
  clearBtn_->setImage(moduleImage(white ? "shortcut_close_white_icon@2x.png" : "shortcut_close_black_icon@2x.png"));
}

void QVShortcutView::updateBtnTitle() {
  const auto& config = effectiveConfig();
  // A set shortcut wins over both empty titles, even while recording, so the old one stays visible
  // until a key event changes the title.
  std::string title = shortcut_ ? shortcut_->modifierFlagsString() + shortcut_->keyCodeString()
                                : recording_ ? config.titleForEmptyAndEditing : config.titleForEmpty;
  std::string toolTip = recording_ ? title : localized("Click to edit");
  setShortcutButton(title, toolTip);
}

void QVShortcutView::setShortcutButton(const std::string& title, const std::optional<std::string>& toolTip) {
  shortcutBtn_->setAttributedTitle(
      {title, recording_ ? platform::NSPlaceholderTextColor() : platform::NSLabelColor(), effectiveConfig().titleFont});
  // No tooltip given means the present one stays, as when the symbols of held modifiers stand in
  // for the title.
  if (toolTip) shortcutBtn_->setToolTip(*toolTip);
}

void QVShortcutView::applyRecordingState() {
  updateBtnTitle();
  shortcutBtn_->setState(recording_ ? platform::NSControlStateValueOn : platform::NSControlStateValueOff);
  clearBtn_->setHidden(!recording_);
  recoverBtn_->setHidden(!recording_);
  if (auto window = this->window()) window->makeFirstResponder(recording_ ? shortcutBtn_ : nullptr);
  if (recording_)
    addMonitors();
  else
    removeMonitors();
}

void QVShortcutView::addMonitors() {
  std::weak_ptr<QVShortcutView> weak = std::static_pointer_cast<QVShortcutView>(shared_from_this());
  monitorArr_.push_back(platform::EventMonitor::addLocalMonitorForEvents(
      keyEvents, [weak](const NSEvent& event) -> std::optional<NSEvent> {
        if (auto view = weak.lock()) return view->handleRecordingKeyEvent(event);
        return event;
      }));
  monitorArr_.push_back(platform::EventMonitor::addLocalMonitorForEvents(leftMouseDown, [weak](const NSEvent& event) {
    // Clicks inside are left to the buttons: if this monitor stopped recording first, a click on
    // the title button would reach beginEdit afterwards and toggle it on again.
    if (auto view = weak.lock(); view && !view->clickIsInside(event)) view->setRecording(false);
    return std::optional(event);
  }));
  // A global monitor sees the clicks that go to other applications, which the local one above does
  // not.
  monitorArr_.push_back(platform::EventMonitor::addGlobalMonitorForEvents(leftMouseDown, [weak](const NSEvent&) {
    if (auto view = weak.lock()) view->setRecording(false);
  }));
  if (shortcut_) manager_.pauseMonitor(shortcut_);
}

void QVShortcutView::removeMonitors() {
  for (const auto& token : monitorArr_) platform::EventMonitor::removeMonitor(token);
  monitorArr_.clear();
  // The pause list is the manager's, not the view's: it is emptied whole.
  if (shortcut_) manager_.continueMonitorAllShortcuts();
}

bool QVShortcutView::clickIsInside(const NSEvent& event) const {
  // bounds is converted to window coordinates, since a null target view means the window, to match
  // locationInWindow.
  return platform::NSMouseInRect(event.locationInWindow, convertRectToView(bounds(), nullptr), false);
}

std::optional<NSEvent> QVShortcutView::handleRecordingKeyEvent(const NSEvent& event) {
  auto candidate = std::make_shared<QVShortcut>(event);
  const auto decision = decideRecordingKey({true, recording_, shortcut_}, *candidate, manager_);
  // The steps may end this view's life (a handler dropping it): they run on a reference of their own.
  auto self = std::static_pointer_cast<QVShortcutView>(shared_from_this());
  for (auto step : decision.steps) self->run(step, candidate);
  if (decision.consume) return std::nullopt;
  return event;
}

void QVShortcutView::run(RecorderStep step, const QVShortcut::Ref& candidate) {
  switch (step) {
    case RecorderStep::RefreshTitle: updateBtnTitle(); break;
    case RecorderStep::ShowCandidateModifiers: setShortcutButton(candidate->modifierFlagsString(), std::nullopt); break;
    case RecorderStep::DeleteShortcut: deleteShortcut(); break;
    case RecorderStep::StopRecording: setRecording(false); break;
    case RecorderStep::Beep: platform::NSBeep(); break;
    case RecorderStep::ToastControlKeysUnavailable: showErrorToast("Control keys are unavailable"); break;
    case RecorderStep::ToastTakenBySystem: showErrorToast("Shortcut has been registered by system"); break;
    case RecorderStep::ActivateApplication: platform::NSApplication::shared().activateIgnoringOtherApps(true); break;
    case RecorderStep::ShowAccessibilityTips: QVShortcutManager::showAccessibilityTipsAlert(); break;
    case RecorderStep::UnregisterCurrentShortcut: manager_.unregister(*shortcut_); break;
    case RecorderStep::AcceptCandidate:
      setShortcut(candidate);
      tellChanged(candidate);
      break;
  }
}

void QVShortcutView::showErrorToast(const std::string& key) const {
  QVHud::QVHud::showError(localized(key), window(), toastSeconds);
}

}  // namespace QVShortcutView
