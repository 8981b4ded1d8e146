/*
 * Draws the permission window's content: a title, a box of permission rows, and the buttons around
 * it. The owner sets authTypes and the handlers, then calls reloadItems, which rebuilds the rows
 * and sizes the window to fit them. Layout runs from the title down to the buttons, each part
 * placed from the frame of the one above, so the order of its steps matters. A refresh probes each
 * row and reports a full grant through a handler. Buttons reach their methods through selectors
 * registered once for the class.
 */
#include "Sources/QVPermissionManager/QVPermissionViewController.h"

#include <limits>

#include "Sources/QVPermissionManager/PermissionTexts.h"
#include "Sources/QVPermissionManager/QVPermissionItem.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"

namespace QVPermissionManager {

namespace {

using platform::CGFloat;
using platform::CGRectMake;

constexpr CGFloat rootWidth = 600;
constexpr CGFloat rootHeight = 300;
constexpr CGFloat sideMargin = 40;
constexpr CGFloat titleTop = 60;
constexpr CGFloat titleFontSize = 15;
constexpr CGFloat titleGap = 20;
constexpr CGFloat buttonGap = 10;
constexpr CGFloat quitGap = 5;
constexpr CGFloat finderButtonSize = 18;
constexpr CGFloat finderButtonInset = 8;
constexpr CGFloat rowInset = 30;
// The title, the gaps and the buttons around the box.
constexpr CGFloat chromeHeight = 180;

platform::SEL selector(const char* name) { return platform::NSSelectorFromString(name); }

// Maps selector names to member functions once per process. The names must match those the buttons
// are built with, so a button with a new action needs a new entry here.
void registerActions() {
  static const bool registered = [] {
    auto& actions = QVPermissionViewController::classActions();
    const std::pair<const char*, void (QVPermissionViewController::*)()> table[] = {
        {"displayInFinder", &QVPermissionViewController::displayInFinder},
        {"lookTutorialVideo", &QVPermissionViewController::lookTutorialVideo},
        {"quitApp", &QVPermissionViewController::quitApp},
        {"skip", &QVPermissionViewController::skip},
    };
    // C++17 does not let a lambda capture a structured binding by name, so the init-capture copies
    // the member pointer.
    for (const auto& [name, member] : table)
      actions.addAction(selector(name), [member = member](platform::Object& receiver, const platform::ObjectRef&) {
        (static_cast<QVPermissionViewController&>(receiver).*member)();
      });
    return true;
  }();
  (void)registered;
}

void call(const QVPermissionViewController::Handler& handler) {
  // Calling an empty std::function would throw, so an unset handler is skipped.
  if (handler) handler();
}

}  // namespace

QVPermissionBoxView::QVPermissionBoxView() {
  setBoxType(platform::NSBoxType::Custom);
  setTitlePosition(platform::NSTitlePosition::NoTitle);
  setCornerRadius(15);
  setBorderWidth(0);
  setContentViewMargins({0, 0});
  updateFillColor();
}

void QVPermissionBoxView::updateFillColor() {
  // Narrows the appearance to one of two names, so variants such as high contrast map to the
  // nearer of them. Anything but dark gets the light fill.
  const auto match = platform::NSApplication::shared().effectiveAppearance().bestMatchFromAppearancesWithNames(
      {platform::NSAppearanceNameDarkAqua, platform::NSAppearanceNameAqua});
  if (match == platform::NSAppearanceNameDarkAqua)
    setFillColor(platform::NSColor::colorWithWhite(0, 0.15));
  else
    setFillColor(platform::NSColor::colorWithWhite(1, 0.4));
}

void QVPermissionBoxView::viewDidChangeEffectiveAppearance() {
  NSBox::viewDidChangeEffectiveAppearance();
  updateFillColor();
}

// Only the actions are registered here. The buttons take shared_from_this as their target, which
// does not work until a shared_ptr owns the object, so the views are built on first use.
QVPermissionViewController::QVPermissionViewController() { registerActions(); }

const platform::NSVisualEffectView::Ref& QVPermissionViewController::effectView() {
  if (!effectView_) {
    effectView_ = std::make_shared<platform::NSVisualEffectView>();
    effectView_->setBlendingMode(platform::NSVisualEffectBlendingMode::BehindWindow);
  }
  return effectView_;
}

const platform::NSTextField::Ref& QVPermissionViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = platform::NSTextField::wrappingLabelWithString(localizedFormat("Permission sub Title", appName()));
    titleLabel_->setFont(platform::NSFont::systemFontOfSize(titleFontSize));
    titleLabel_->setAlignment(platform::NSTextAlignment::Center);
  }
  return titleLabel_;
}

const platform::NSButton::Ref& QVPermissionViewController::openBtn() {
  if (!openBtn_) {
    auto image = moduleImage("search_finder@2x.png");
    image->setTemplate(true);
    openBtn_ = platform::NSButton::buttonWithImage(image, shared_from_this(), selector("displayInFinder"));
    openBtn_->setBordered(false);
    openBtn_->setToolTip(localized("Display in Finder"));
  }
  return openBtn_;
}

const QVPermissionBoxView::Ref& QVPermissionViewController::box() {
  if (!box_) box_ = std::make_shared<QVPermissionBoxView>();
  return box_;
}

const platform::NSButton::Ref& QVPermissionViewController::lookBtn() {
  if (!lookBtn_) {
    lookBtn_ = makeButton("View permission setting tutorail", "lookTutorialVideo");
    lookBtn_->setBezelColor(platform::NSColor::controlAccentColor());
    // Read once, when the button is first made: the link must be set before the view loads, and a
    // later change does not show or hide the button.
    const auto link = QVPermissionManager::shared()->tutorialLink;
    lookBtn_->setHidden(!link || link->empty());
  }
  return lookBtn_;
}

const platform::NSButton::Ref& QVPermissionViewController::quitBtn() {
  if (!quitBtn_) quitBtn_ = makeButton("Quit App", "quitApp");
  return quitBtn_;
}

const platform::NSButton::Ref& QVPermissionViewController::skipBtn() {
  if (!skipBtn_) skipBtn_ = makeButton("Skip", "skip");
  return skipBtn_;
}

platform::NSButton::Ref QVPermissionViewController::makeButton(const std::string& key, const char* action) {
  return platform::NSButton::buttonWithTitle(localized(key), shared_from_this(), selector(action));
}

void QVPermissionViewController::loadView() {
  auto root = std::make_shared<QVPermissionView>(CGRectMake(0, 0, rootWidth, rootHeight));
  setView(root);
  // Added first, so the background effect lies behind the other views.
  root->addSubview(effectView());
  root->addSubview(titleLabel());
  root->addSubview(openBtn());
  root->addSubview(box());
  root->addSubview(lookBtn());
  root->addSubview(quitBtn());
  root->addSubview(skipBtn());
}

CGFloat QVPermissionViewController::boxHeight(std::size_t rows) const {
  const auto count = static_cast<CGFloat>(rows);
  // One gap above each row and one below the last: three rows take 4 * itemSpace + 3 * itemHeight,
  // no rows one itemSpace.
  return itemSpace * (count + 1) + itemHeight * count;
}

// Of the 180 points, 60 + 20 + 10 = 90 are the gaps above and below the title and above the
// buttons; the other 90 must hold the title, the buttons and the space under them.
CGFloat QVPermissionViewController::windowHeight(std::size_t rows) const { return boxHeight(rows) + chromeHeight; }

void QVPermissionViewController::viewDidLayout() {
  NSViewController::viewDidLayout();
  const auto& root = view();
  const CGFloat width = root->bounds().size.width;
  effectView()->setFrame(root->bounds());
  openBtn()->setFrame(CGRectMake(width - finderButtonInset - finderButtonSize, finderButtonInset, finderButtonSize,
                                 finderButtonSize));
  const auto& title = titleLabel();
  // The title wraps within the side margins: at width 600 it may use 600 - 80 = 520 points, and as
  // much height as it needs.
  const platform::CGSize titleSize =
      title->sizeThatFits({width - 2 * sideMargin, std::numeric_limits<CGFloat>::max()});
  title->setFrame(CGRectMake(width / 2 - titleSize.width / 2, titleTop, titleSize.width, titleSize.height));
  const auto& rows = box();
  rows->setFrame(CGRectMake(sideMargin, platform::CGRectGetMaxY(title->frame()) + titleGap, width - 2 * sideMargin,
                            boxHeight(authTypes.size())));
  layOutRows();
  const CGFloat buttonsY = platform::CGRectGetMaxY(rows->frame()) + buttonGap;
  for (const auto& button : {lookBtn(), skipBtn(), quitBtn()}) button->sizeToFit();
  lookBtn()->setFrameOrigin({platform::CGRectGetMinX(rows->frame()), buttonsY});
  const auto& skipButton = skipBtn();
  skipButton->setFrameOrigin({platform::CGRectGetMaxX(rows->frame()) - skipButton->frame().size.width, buttonsY});
  const auto& quitButton = quitBtn();
  // Placed from the skip button, which must come first. At width 600 the box ends at 560; with
  // buttons 60 and 80 wide, skip starts at 500 and quit at 500 - 80 - 5 = 415.
  quitButton->setFrameOrigin({skipButton->frame().origin.x - quitButton->frame().size.width - quitGap, buttonsY});
}

void QVPermissionViewController::layOutRows() {
  // The content view is not flipped: rows stack up from its bottom, the last one first, so that
  // the first model's row ends at the top.
  const auto& content = box()->contentView();
  const CGFloat width = content->bounds().size.width - 2 * rowInset;
  // For gap s and row height h, three rows start at s, 2s + h and 3s + 2h; the top one ends at 3s
  // + 3h, one gap short of boxHeight.
  CGFloat y = itemSpace;
  const auto subviews = content->subviews();
  for (auto at = subviews.rbegin(); at != subviews.rend(); ++at) {
    if (!std::dynamic_pointer_cast<QVPermissionItem>(*at)) continue;
    (*at)->setFrame(CGRectMake(rowInset, y, width, itemHeight));
    y += itemHeight + itemSpace;
  }
}

void QVPermissionViewController::reloadItems() {
  const auto& content = box()->contentView();
  // A copy, because removing a row changes the content view's own list.
  const auto subviews = content->subviews();
  for (const auto& subview : subviews)
    if (std::dynamic_pointer_cast<QVPermissionItem>(subview)) subview->removeFromSuperview();
  for (const auto& model : authTypes) {
    auto row = QVPermissionItem::make();
    row->setModel(model);
    row->updateUI();
    content->addSubview(row);
  }
  const auto window = view()->window();
  if (!window) return;
  // Origin and width are kept: with AppKit's bottom-left origin the bottom edge stays and the top
  // edge moves.
  platform::CGRect frame = window->frame();
  frame.size.height = windowHeight(authTypes.size());
  window->setFrame(frame, true);
  view()->setNeedsLayout(true);
  // The pass a display cycle would run before the window is next drawn or clicked: headless
  // windows have none.
  window->layoutIfNeeded();
}

// Each row is updated even after one is found missing, so the loop has no early exit. No rows
// count as all granted, while a row without a probe never counts as granted. The handler comes
// last because it may close the window that holds these rows.
void QVPermissionViewController::refreshAuthState() {
  bool allGranted = true;
  for (const auto& subview : box()->contentView()->subviews()) {
    auto row = std::dynamic_pointer_cast<QVPermissionItem>(subview);
    if (!row) continue;
    const bool granted = QVPermissionItem::isGranted(row->authType());
    row->showAuthState(granted);
    allGranted = allGranted && granted;
  }
  if (allGranted) call(allAuthPassedHandler);
}

void QVPermissionViewController::displayInFinder() {
  auto main = platform::Bundle::main();
  if (!main) return;
  platform::NSWorkspace::shared().activateFileViewerSelectingURLs({platform::URL::fileURLWithPath(main->bundlePath())});
}

void QVPermissionViewController::lookTutorialVideo() {
  // Read again at the click, so the address set at that moment is the one opened.
  const auto link = QVPermissionManager::shared()->tutorialLink;
  if (!link) return;
  if (auto url = platform::URL::fromString(*link)) platform::NSWorkspace::shared().openURL(*url);
}

void QVPermissionViewController::quitApp() {
  // Runs first, because terminate normally ends the process and does not return.
  call(quitHandler);
  platform::NSApplication::shared().terminate(nullptr);
}

void QVPermissionViewController::skip() { call(skipHandler); }

}  // namespace QVPermissionManager
