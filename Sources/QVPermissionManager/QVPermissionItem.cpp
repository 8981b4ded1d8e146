/*
 * Builds and drives one row that shows a permission's state and leads to its privacy pane. make
 * creates the row and its lazily built controls; the caller then sets a model and calls updateUI,
 * which fills in the texts and probes the permission. Clicks on the checkbox and on the button
 * both end in authBtnClick, which opens a pane and shows no new state. A grant therefore appears
 * only when updateAuthState or showAuthState is next called.
 */
#include "Sources/QVPermissionManager/QVPermissionItem.h"

#include "Sources/QVPermissionManager/PermissionKinds.h"
#include "Sources/QVPermissionManager/PermissionTexts.h"
#include "Sources/QVPermissionManager/QVPermissionManager.h"
#include "platform/appkit/NSColor.h"

namespace QVPermissionManager {

namespace {

using platform::CGFloat;
using platform::CGRectMake;

constexpr CGFloat iconSize = 20;
constexpr CGFloat iconGap = 10;
constexpr CGFloat noteFontSize = 10;

struct KindLook {
  QVPermissionAuthType type;
  const char* image;
  const char* titleKey;
};

// The image and title key of each kind. Kind none has no entry, so lookOf returns null for it and
// updateUI leaves icon and title alone.
constexpr KindLook kindLooks[] = {
    {QVPermissionAuthType::accessibility, "Accessbility@2x.png", "Accessibility permission authorization"},
    {QVPermissionAuthType::fullDiskAccess, "Folder@2x.png", "Full disk access authorization"},
    {QVPermissionAuthType::screenCapture, "ScreenRecording@2x.png", "Screen recording permission authorization"},
};

const KindLook* lookOf(QVPermissionAuthType type) {
  for (const auto& look : kindLooks)
    if (look.type == type) return &look;
  return nullptr;
}

platform::SEL selector(const char* name) { return platform::NSSelectorFromString(name); }

// Adds the two actions to the class once per process: the static's initialiser runs at the first
// call and later calls find it set. The names must match the ones that checkBtn and authBtn give
// their controls.
void registerActions() {
  static const bool registered = [] {
    auto& actions = QVPermissionItem::classActions();
    actions.addAction(selector("checkBtnClick"), [](platform::Object& receiver, const platform::ObjectRef&) {
      static_cast<QVPermissionItem&>(receiver).checkBtnClick();
    });
    actions.addAction(selector("authBtnClick"), [](platform::Object& receiver, const platform::ObjectRef&) {
      static_cast<QVPermissionItem&>(receiver).authBtnClick();
    });
    return true;
  }();
  (void)registered;
}

}  // namespace

QVPermissionItem::Ref QVPermissionItem::make(platform::CGRect frame) {
  registerActions();
  auto item = std::make_shared<QVPermissionItem>(frame);
  item->addSubview(item->iconView());
  item->addSubview(item->checkBtn());
  item->addSubview(item->infoLabel());
  item->addSubview(item->authBtn());
  return item;
}

const platform::NSImageView::Ref& QVPermissionItem::iconView() {
  if (!iconView_) {
    iconView_ = std::make_shared<platform::NSImageView>();
    iconView_->setImageScaling(platform::NSImageScaling::ProportionallyUpOrDown);
  }
  return iconView_;
}

const platform::NSButton::Ref& QVPermissionItem::checkBtn() {
  if (!checkBtn_) checkBtn_ = platform::NSButton::checkboxWithTitle("", shared_from_this(), selector("checkBtnClick"));
  return checkBtn_;
}

const platform::NSTextField::Ref& QVPermissionItem::infoLabel() {
  if (!infoLabel_) {
    infoLabel_ = platform::NSTextField::labelWithString("");
    infoLabel_->setEditable(false);
    infoLabel_->setFont(platform::NSFont::systemFontOfSize(noteFontSize));
    infoLabel_->setTextColor(platform::NSColor::lightGrayColor());
  }
  return infoLabel_;
}

const platform::NSButton::Ref& QVPermissionItem::authBtn() {
  if (!authBtn_) {
    authBtn_ = platform::NSButton::buttonWithTitle(localized("Authorize"), shared_from_this(), selector("authBtnClick"));
    authBtn_->setBezelColor(platform::NSColor::controlAccentColor());
  }
  return authBtn_;
}

void QVPermissionItem::updateUI() {
  if (const auto* look = lookOf(authType())) {
    iconView()->setImage(moduleImage(look->image));
    checkBtn()->setTitle(localized(look->titleKey));
  }
  // The label starts out empty, and layout reads an empty label as no note, so a model without
  // desc gets the centred arrangement.
  if (model_ && !model_->desc.empty()) infoLabel()->setStringValue("*" + model_->desc);
  setNeedsLayout(true);
  updateAuthState();
}

bool QVPermissionItem::isGranted(QVPermissionAuthType type) {
  // No probe gives no answer, which counts as not granted here; the manager's allGranted takes the
  // same case as granted.
  return probeAnswer(*QVPermissionManager::shared(), type).value_or(false);
}

void QVPermissionItem::showAuthState(bool granted) {
  checkBtn()->setState(granted ? platform::NSControlStateValueOn : platform::NSControlStateValueOff);
  authBtn()->setHidden(granted);
}

bool QVPermissionItem::updateAuthState() {
  const bool granted = isGranted(authType());
  showAuthState(granted);
  return granted;
}

void QVPermissionItem::checkBtnClick() {
  const auto& check = checkBtn();
  // The click has toggled the box already; only a probe may change what it shows.
  check->setState(check->state() == platform::NSControlStateValueOn ? platform::NSControlStateValueOff
                                                                     : platform::NSControlStateValueOn);
  authBtnClick();
}

void QVPermissionItem::authBtnClick() { openSetting(*QVPermissionManager::shared(), authType()); }

QVPermissionAuthType QVPermissionItem::authType() const {
  return model_ ? model_->authType : QVPermissionAuthType::none;
}

void QVPermissionItem::setFrame(platform::CGRect frame) {
  // Compared before the base class stores the new frame; afterwards the two sizes would be equal.
  // A pure move needs no new layout, as the positions inside depend on the size alone.
  const bool resized = frame.size != this->frame().size;
  NSView::setFrame(frame);
  if (resized) setNeedsLayout(true);
}

void QVPermissionItem::layout() {
  NSView::layout();
  const platform::CGSize size = frame().size;
  const CGFloat width = size.width;
  const CGFloat height = size.height;
  // Sizes come first: the checkbox's height and the button's width are used below.
  for (const auto& control : {platform::NSControl::Ref(checkBtn()), platform::NSControl::Ref(infoLabel()),
                              platform::NSControl::Ref(authBtn())})
    control->sizeToFit();
  const auto& check = checkBtn();
  const CGFloat checkHeight = check->frame().size.height;
  const bool hasNote = !infoLabel()->stringValue().empty();
  // With a note the icon and title move up to make room. At height 60 the icon's top is 30 - 25 =
  // 5 and the note's is 30 + 5 = 35; without a note the icon's top is 30 - 10 = 20, which centres
  // its 20 points.
  const CGFloat iconY = hasNote ? height / 2 - 25 : height / 2 - 10;
  // With a note the checkbox shares the icon's centre line: icon top 5 and a checkbox 18 high give
  // 5 + 10 - 9 = 6.
  const CGFloat checkY = hasNote ? iconY + iconSize / 2 - checkHeight / 2 : height / 2 - 10;
  iconView()->setFrame(CGRectMake(0, iconY, iconSize, iconSize));
  check->setFrameOrigin({iconSize + iconGap, checkY});
  infoLabel()->setFrameOrigin({iconSize + iconGap, height / 2 + 5});
  const auto& button = authBtn();
  button->setFrameOrigin({width - button->frame().size.width, height / 2 - button->frame().size.height / 2});
}

}  // namespace QVPermissionManager
