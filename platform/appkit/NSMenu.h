#pragma once
// NSMenu, so far as the application's main menu: its title and the height of the
// menu bar that shows it. Items come later.

#include <memory>
#include <string>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

// The menu bar of the simulated Mac's displays (no camera housing).
inline constexpr CGFloat systemMenuBarHeight = 24;

class NSMenu : public Object {
 public:
  using Ref = std::shared_ptr<NSMenu>;

  explicit NSMenu(std::string title = "") : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  CGFloat menuBarHeight() const { return systemMenuBarHeight; }

  std::string className() const override { return "NSMenu"; }

 private:
  std::string title_;
};

}  // namespace platform
