#pragma once
// NSTrackingArea: a rectangle of a view (in its own coordinates) in which the pointer is followed.
// The owner, held weakly, is told of entries and exits (0x01) and of moves inside (0x02) while the
// area is active: always (0x80), while the application is active (0x40, always so here), while the
// view's window is key (0x20), or while the view is its window's first responder (0x10). With 0x200
// the area is the view's visible rectangle, whatever its own rectangle says.

#include <cstdint>
#include <memory>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class NSResponder;

using NSTrackingAreaOptions = std::uint32_t;
inline constexpr NSTrackingAreaOptions NSTrackingMouseEnteredAndExited = 0x01;
inline constexpr NSTrackingAreaOptions NSTrackingMouseMoved = 0x02;
inline constexpr NSTrackingAreaOptions NSTrackingCursorUpdate = 0x04;
inline constexpr NSTrackingAreaOptions NSTrackingActiveWhenFirstResponder = 0x10;
inline constexpr NSTrackingAreaOptions NSTrackingActiveInKeyWindow = 0x20;
inline constexpr NSTrackingAreaOptions NSTrackingActiveInActiveApp = 0x40;
inline constexpr NSTrackingAreaOptions NSTrackingActiveAlways = 0x80;
inline constexpr NSTrackingAreaOptions NSTrackingAssumeInside = 0x100;
inline constexpr NSTrackingAreaOptions NSTrackingInVisibleRect = 0x200;
inline constexpr NSTrackingAreaOptions NSTrackingEnabledDuringMouseDrag = 0x400;

class NSTrackingArea : public Object {
 public:
  using Ref = std::shared_ptr<NSTrackingArea>;

  NSTrackingArea(CGRect rect, NSTrackingAreaOptions options, const std::shared_ptr<NSResponder>& owner,
                 Value userInfo = Value())
      : rect_(rect), options_(options), owner_(owner), userInfo_(std::move(userInfo)),
        pointerInside_((options & NSTrackingAssumeInside) != 0) {}

  CGRect rect() const { return rect_; }
  NSTrackingAreaOptions options() const { return options_; }
  std::shared_ptr<NSResponder> owner() const { return owner_.lock(); }
  const Value& userInfo() const { return userInfo_; }

  // Whether the pointer was inside when it last moved (kept by the UI driver).
  bool pointerInside() const { return pointerInside_; }
  void setPointerInside(bool inside) { pointerInside_ = inside; }

  std::string className() const override { return "NSTrackingArea"; }

 private:
  CGRect rect_;
  NSTrackingAreaOptions options_;
  std::weak_ptr<NSResponder> owner_;
  Value userInfo_;
  bool pointerInside_;
};

}  // namespace platform
