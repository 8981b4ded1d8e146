#pragma once
// NSControl: a view that sends an action to a target (held weakly; none: the responder chain,
// through the application). The control itself handles no mouse events: its subclasses decide when a
// click sends the action.

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSView.h"
#include "platform/objc/Runtime.h"

namespace platform {

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

class NSControl : public NSView {
 public:
  using Ref = std::shared_ptr<NSControl>;
  QV_ACTION_CLASS(NSControl, NSView)

  explicit NSControl(CGRect frame = CGRectZero) : NSView(frame) {}

  ObjectRef target() const { return target_.lock(); }
  void setTarget(const ObjectRef& target) { target_ = target; }
  SEL action() const { return action_; }
  void setAction(SEL action) { action_ = action; }
  // Sends `action` to `target` through the application; false when nobody took it.
  bool sendAction(SEL action, const ObjectRef& target);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  NSInteger tag() const override { return tag_; }
  void setTag(NSInteger tag) { tag_ = tag; }

  virtual std::string stringValue() const { return stringValue_; }
  virtual void setStringValue(std::string value) { stringValue_ = std::move(value); }

  // The system font of the regular size unless set.
  NSFont::Ref font() const;
  void setFont(NSFont::Ref font) { font_ = std::move(font); }
  NSTextAlignment alignment() const { return alignment_; }
  void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }

  // The size the control's content needs; (-1, -1) when it has no such size.
  virtual CGSize intrinsicContentSize() const { return {-1, -1}; }
  // Sets the frame's size to the content's size, when there is one.
  void sizeToFit();

  // Hooks that modules install for every control (the platform keeps them in the order added): a
  // rule answering true lets the pointer pass through the control in hit testing.
  using HitTestPassRule = std::function<bool(const NSControl& control)>;
  static void addHitTestPassRule(HitTestPassRule rule);
  NSView::Ref hitTest(CGPoint point) override;

 private:
  std::weak_ptr<Object> target_;
  SEL action_ = nullptr;
  bool enabled_ = true;
  NSInteger tag_ = 0;
  std::string stringValue_;
  NSFont::Ref font_;
  NSTextAlignment alignment_ = NSTextAlignment::Natural;
};

}  // namespace platform
