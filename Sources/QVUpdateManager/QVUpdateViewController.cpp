/*
 * Fills, sizes and lays out the content of the update window and carries out its three button
 * choices. The getters make the subviews on first use, so the notes and the skip button can be set
 * before or after the view loads; viewDidLoad then stacks them and viewDidLayout places them.
 * Setting the notes resizes the window and so leads to a new layout. A click reaches its method
 * through the class action table, and all three actions close the window: skip also writes the
 * version to the user defaults, and update opens the address held by the shared manager.
 */
#include "Sources/QVUpdateManager/QVUpdateViewController.h"

#include <algorithm>
#include <limits>

#include "Sources/QVUpdateManager/QVUpdateManager.h"
#include "Sources/QVUpdateManager/UpdateTexts.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"

namespace QVUpdateManager {

namespace {

using platform::CGFloat;
using platform::CGRectMake;

// Changing this text would orphan the skipped version already stored in a user's defaults.
constexpr const char* skipVersionKey = "QVUpdateSkipVersion";
// Must stay windowWidth less two side margins (500 - 2 * 20 = 460): the notes are measured at this
// width, and viewDidLayout gives the scroll view the same width.
constexpr CGFloat textWidth = 460;
constexpr CGFloat windowWidth = 500;
constexpr CGFloat maximumWindowHeight = 600;
constexpr CGFloat sideMargin = 20;
constexpr CGFloat topMargin = 40;
constexpr CGFloat bottomMargin = 10;
constexpr CGFloat buttonGap = 5;
constexpr CGFloat textGap = 10;

platform::SEL selector(const char* name) { return platform::NSSelectorFromString(name); }

// The title bar and button row around the notes: the title bar is lower from macOS 26 on.
CGFloat chromeHeight() {
  // Added to the height of the notes in setInfo: notes 200 points high give a window of 285 points
  // from macOS 26 on and 300 before.
  const bool tahoe = platform::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({26, 0, 0});
  return tahoe ? 85 : 100;
}

// The static local runs the registration once per process, however many controllers are made. The
// names must equal those the button getters pass to makeButton, and the casts rely on the receiver
// being this class.
void registerActions() {
  static const bool registered = [] {
    auto& actions = QVUpdateViewController::classActions();
    actions.addAction(selector("skip"), [](platform::Object& receiver, const platform::ObjectRef&) {
      static_cast<QVUpdateViewController&>(receiver).skip();
    });
    actions.addAction(selector("cancel"), [](platform::Object& receiver, const platform::ObjectRef&) {
      static_cast<QVUpdateViewController&>(receiver).cancel();
    });
    actions.addAction(selector("update"), [](platform::Object& receiver, const platform::ObjectRef&) {
      static_cast<QVUpdateViewController&>(receiver).update();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

QVUpdateViewController::QVUpdateViewController() { registerActions(); }

void QVUpdateViewController::setInfo(std::optional<std::string> info) {
  info_ = std::move(info);
  const auto& text = infoView();
  text->setString(info_.value_or(""));
  // Measured after the text is set, in the text view's own font and with unlimited height, so the
  // result is the full wrapped height of the notes even when the window cannot show them all.
  const CGFloat height =
      platform::boundingRect(text->string(), {textWidth, std::numeric_limits<CGFloat>::max()},
                             platform::NSStringDrawingUsesLineFragmentOrigin, *text->font())
          .size.height;
  text->setFrame(CGRectMake(0, 0, textWidth, height));
  // Outside a window only the text view is sized; a window that takes the view later is not fitted
  // until the notes are set again.
  auto window = view()->window();
  if (!window) return;
  // Notes 550 points high would need 650 with a chrome of 100, so the window stops at 600 and the
  // rest is reached by scrolling. The origin of 0, 0 is provisional: center() below places the
  // window once its size is final.
  window->setFrame(CGRectMake(0, 0, windowWidth, std::min(height + chromeHeight(), maximumWindowHeight)), true);
  view()->setNeedsLayout(true);
  window->layoutIfNeeded();
  window->display();
  window->center();
}

void QVUpdateViewController::setShowSkipButton(bool show) {
  showSkipButton_ = show;
  skipBtn()->setHidden(!show);
}

void QVUpdateViewController::skip() {
  closeWindow();
  auto& defaults = platform::UserDefaults::standard();
  // Without a version the stored key is removed, so an earlier skip does not outlive this choice.
  if (newVersion_)
    defaults.set(skipVersionKey, *newVersion_);
  else
    defaults.removeObject(skipVersionKey);
  defaults.synchronize();
}

void QVUpdateViewController::cancel() { closeWindow(); }

void QVUpdateViewController::update() {
  // Read at the click, not when the offer was made, so an address changed while the window is open
  // is the one used. With no address, or one that does not parse, the window just closes.
  const auto store = QVUpdateManager::shared().appStoreUrl();
  if (store) {
    if (auto url = platform::URL::fromString(*store)) platform::NSWorkspace::shared().openURL(*url);
  }
  closeWindow();
}

const std::shared_ptr<platform::NSVisualEffectView>& QVUpdateViewController::effectView() {
  if (!effectView_) {
    effectView_ = std::make_shared<platform::NSVisualEffectView>();
    effectView_->setBlendingMode(platform::NSVisualEffectBlendingMode::BehindWindow);
  }
  return effectView_;
}

const platform::NSScrollView::Ref& QVUpdateViewController::scrollView() {
  if (!scrollView_) {
    scrollView_ = std::make_shared<platform::NSScrollView>();
    scrollView_->setHasVerticalScroller(false);
    scrollView_->setHasHorizontalScroller(false);
    scrollView_->setDrawsBackground(false);
    scrollView_->setContentInsets({0, 0, 0, 0});
    // The getter makes the text view if needed, so the scroll view and setInfo share one instance
    // whichever runs first.
    scrollView_->setDocumentView(infoView());
  }
  return scrollView_;
}

const platform::NSTextView::Ref& QVUpdateViewController::infoView() {
  if (!infoView_) {
    infoView_ = std::make_shared<platform::NSTextView>();
    infoView_->setFont(platform::NSFont::systemFontOfSize(13));
    infoView_->setEditable(false);
    infoView_->setDrawsBackground(false);
  }
  return infoView_;
}

// Like the other button getters, this needs the controller to be owned by a shared_ptr already,
// because makeButton calls shared_from_this(); calling it from the constructor would throw.
const platform::NSButton::Ref& QVUpdateViewController::skipBtn() {
  if (!skipBtn_) skipBtn_ = makeButton("Skip This Version", selector("skip"));
  return skipBtn_;
}

const platform::NSButton::Ref& QVUpdateViewController::cancelBtn() {
  if (!cancelBtn_) cancelBtn_ = makeButton("Cancel", selector("cancel"));
  return cancelBtn_;
}

const platform::NSButton::Ref& QVUpdateViewController::updateBtn() {
  if (!updateBtn_) {
    updateBtn_ = makeButton("Update", selector("update"));
    updateBtn_->setBezelColor(platform::NSColor::controlAccentColor());
  }
  return updateBtn_;
}

platform::NSButton::Ref QVUpdateViewController::makeButton(const std::string& key, platform::SEL action) {
  return platform::NSButton::buttonWithTitle(localized(key), shared_from_this(), action);
}

// Supplies a plain root view in code, so no nib is looked for; the subviews follow in viewDidLoad.
void QVUpdateViewController::loadView() { setView(std::make_shared<platform::NSView>()); }

void QVUpdateViewController::viewDidLoad() {
  NSViewController::viewDidLoad();
  const auto& root = view();
  // Added first so that it lies behind the notes and the buttons.
  root->addSubview(effectView());
  root->addSubview(scrollView());
  root->addSubview(skipBtn());
  root->addSubview(cancelBtn());
  root->addSubview(updateBtn());
}

void QVUpdateViewController::viewDidLayout() {
  NSViewController::viewDidLayout();
  const auto& root = view();
  const platform::CGRect bounds = root->bounds();
  effectView()->setFrame(bounds);
  // Sizes come first because the origins below are computed from the fitted widths, which vary
  // with the translated titles.
  for (const auto& button : {updateBtn(), cancelBtn(), skipBtn()}) button->sizeToFit();
  const auto& updateButton = updateBtn();
  const CGFloat updateWidth = updateButton->frame().size.width;
  // The row is built from the right: in a width of 500, an update button 80 wide starts at 400,
  // and a cancel button 70 wide at 400 - 70 - 5 = 325.
  updateButton->setFrameOrigin({bounds.size.width - sideMargin - updateWidth, bottomMargin});
  const auto& cancelButton = cancelBtn();
  cancelButton->setFrameOrigin(
      {updateButton->frame().origin.x - cancelButton->frame().size.width - buttonGap, bottomMargin});
  skipBtn()->setFrameOrigin({sideMargin, bottomMargin});
  // The notes take what is left between the button row and the top margin, which keeps them clear
  // of the title bar, since the content runs beneath it.
  const CGFloat textBottom = platform::CGRectGetMaxY(updateButton->frame()) + textGap;
  scrollView()->setFrame(CGRectMake(sideMargin, textBottom, bounds.size.width - 2 * sideMargin,
                                    bounds.size.height - textBottom - topMargin));
}

void QVUpdateViewController::closeWindow() {
  if (auto window = view()->window()) window->close();
}

}  // namespace QVUpdateManager
