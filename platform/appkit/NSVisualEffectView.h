#pragma once
// NSVisualEffectView, headless: the translucent material behind or within a window. Nothing is
// blurred here: it fills its bounds plainly by its effective appearance, vibrant dark or dark as
// (30, 30, 30) at 0.85 opacity, light ones as (246, 246, 246) at 0.85.

#include "platform/appkit/NSView.h"

namespace platform {

enum class NSVisualEffectState : long { FollowsWindowActiveState = 0, Active = 1, Inactive = 2 };
enum class NSVisualEffectBlendingMode : long { BehindWindow = 0, WithinWindow = 1 };
enum class NSVisualEffectMaterial : long {
  Titlebar = 3,
  Selection = 4,
  Menu = 5,
  Popover = 6,
  Sidebar = 7,
  HeaderView = 10,
  Sheet = 11,
  WindowBackground = 12,
  HUDWindow = 13,
  FullScreenUI = 15,
  ToolTip = 17,
  ContentBackground = 18,
  UnderWindowBackground = 21,
  UnderPageBackground = 22,
};

class NSVisualEffectView : public NSView {
 public:
  using Ref = std::shared_ptr<NSVisualEffectView>;
  QV_ACTION_CLASS(NSVisualEffectView, NSView)
  using NSView::NSView;

  NSVisualEffectState state() const { return state_; }
  void setState(NSVisualEffectState state) { state_ = state; }
  NSVisualEffectBlendingMode blendingMode() const { return blendingMode_; }
  void setBlendingMode(NSVisualEffectBlendingMode mode) { blendingMode_ = mode; }
  NSVisualEffectMaterial material() const { return material_; }
  void setMaterial(NSVisualEffectMaterial material) { material_ = material; }
  bool isEmphasized() const { return emphasized_; }
  void setEmphasized(bool emphasized) { emphasized_ = emphasized; }

  void draw(CGRect dirtyRect) override;

 private:
  NSVisualEffectState state_ = NSVisualEffectState::FollowsWindowActiveState;
  NSVisualEffectBlendingMode blendingMode_ = NSVisualEffectBlendingMode::BehindWindow;
  NSVisualEffectMaterial material_ = NSVisualEffectMaterial::WindowBackground;
  bool emphasized_ = false;
};

}  // namespace platform
