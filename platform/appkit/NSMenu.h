#pragma once
// NSMenu and NSMenuItem, as far as key equivalents go: the menu's title and items, each item's
// title, key equivalent (an upper-case letter implies shift), modifier mask (command unless set) and
// submenu; and the height of the menu bar that shows the main menu.

#include <memory>
#include <string>
#include <vector>

#include "platform/appkit/NSEventModifierFlags.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

// The menu bar of the simulated Mac's displays (no camera housing).
inline constexpr CGFloat systemMenuBarHeight = 24;

class NSMenu;

class NSMenuItem : public Object {
 public:
  using Ref = std::shared_ptr<NSMenuItem>;

  explicit NSMenuItem(std::string title = "", std::string keyEquivalent = "")
      : title_(std::move(title)), keyEquivalent_(std::move(keyEquivalent)) {}

  const std::string& title() const { return title_; }
  const std::string& keyEquivalent() const { return keyEquivalent_; }
  void setKeyEquivalent(std::string keyEquivalent) { keyEquivalent_ = std::move(keyEquivalent); }
  NSEventModifierFlags keyEquivalentModifierMask() const { return keyEquivalentModifierMask_; }
  void setKeyEquivalentModifierMask(NSEventModifierFlags mask) { keyEquivalentModifierMask_ = mask; }
  const std::shared_ptr<NSMenu>& submenu() const { return submenu_; }
  void setSubmenu(std::shared_ptr<NSMenu> submenu) { submenu_ = std::move(submenu); }
  bool hasSubmenu() const { return submenu_ != nullptr; }

  std::string className() const override { return "NSMenuItem"; }

 private:
  std::string title_;
  std::string keyEquivalent_;
  NSEventModifierFlags keyEquivalentModifierMask_ = NSEventModifierFlagCommand;
  std::shared_ptr<NSMenu> submenu_;
};

class NSMenu : public Object {
 public:
  using Ref = std::shared_ptr<NSMenu>;

  explicit NSMenu(std::string title = "") : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  CGFloat menuBarHeight() const { return systemMenuBarHeight; }

  const std::vector<NSMenuItem::Ref>& itemArray() const { return items_; }
  void addItem(NSMenuItem::Ref item) { items_.push_back(std::move(item)); }
  std::size_t numberOfItems() const { return items_.size(); }

  std::string className() const override { return "NSMenu"; }

 private:
  std::string title_;
  std::vector<NSMenuItem::Ref> items_;
};

}  // namespace platform
