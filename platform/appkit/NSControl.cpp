/*
 * Sends a control's action through the application, supplies a default font, fits the frame to the
 * content and lets shared rules take controls out of hit testing.
 */
#include "platform/appkit/NSControl.h"

#include <vector>

#include "platform/appkit/NSApplication.h"

namespace platform {

namespace {

std::vector<NSControl::HitTestPassRule>& hitTestPassRules() {
  static auto* rules = new std::vector<NSControl::HitTestPassRule>();
  return *rules;
}

}  // namespace

bool NSControl::sendAction(SEL action, const ObjectRef& target) {
  if (!action) return false;
  // shared_from_this needs the control to be owned by a shared_ptr already.
  return NSApplication::shared().sendAction(action, target, shared_from_this());
}

NSFont::Ref NSControl::font() const { return font_ ? font_ : NSFont::systemFontOfSize(NSFont::systemFontSize()); }

void NSControl::sizeToFit() {
  CGSize size = intrinsicContentSize();
  if (size.width >= 0 && size.height >= 0) setFrameSize(size);
}

void NSControl::addHitTestPassRule(HitTestPassRule rule) {
  // An empty rule is dropped, since calling it in hitTest would throw.
  if (rule) hitTestPassRules().push_back(std::move(rule));
}

NSView::Ref NSControl::hitTest(CGPoint point) {
  // One rule answering true is enough, and the base class search is then skipped.
  for (const auto& passes : hitTestPassRules())
    if (passes(*this)) return nullptr;
  return NSView::hitTest(point);
}

}  // namespace platform
