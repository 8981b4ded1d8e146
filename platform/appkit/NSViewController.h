#pragma once
// NSViewController: owns a view; a window whose content view controller it is shows that view.

#include <memory>
#include <string>

#include "platform/appkit/NSView.h"

namespace platform {

class NSViewController : public NSResponder {
 public:
  using Ref = std::shared_ptr<NSViewController>;
  QV_ACTION_CLASS(NSViewController, NSResponder)

  // The view, made by loadView on first use (a plain view unless overridden).
  NSView::Ref view() {
    if (!view_) {
      loadView();
      viewDidLoad();
    }
    return view_;
  }
  void setView(NSView::Ref view) {
    view_ = std::move(view);
    observeLayout();
  }
  bool isViewLoaded() const { return view_ != nullptr; }
  virtual void loadView() { setView(std::make_shared<NSView>()); }
  virtual void viewDidLoad() {}
  // After each layout of the view.
  virtual void viewDidLayout() {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

 private:
  void observeLayout() {
    if (!view_) return;
    std::weak_ptr<Object> owner = weak_from_this();
    view_->setLayoutObserver([this, owner] {
      if (owner.lock()) viewDidLayout();
    });
  }

  NSView::Ref view_;
  std::string title_;
};

}  // namespace platform
