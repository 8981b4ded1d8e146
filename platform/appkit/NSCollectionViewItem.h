#pragma once
// NSCollectionViewItem: the controller of one item's view in a collection view, with its selected
// state. Items come from the classes and nibs registered with the collection view: a class is a
// maker of items, a nib a token that makes a plain item.

#include <functional>
#include <memory>
#include <string>

#include "platform/appkit/NSViewController.h"

namespace platform {

using NSUserInterfaceItemIdentifier = std::string;

class NSCollectionViewItem : public NSViewController {
 public:
  using Ref = std::shared_ptr<NSCollectionViewItem>;
  QV_ACTION_CLASS(NSCollectionViewItem, NSViewController)

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }
  const NSUserInterfaceItemIdentifier& identifier() const { return identifier_; }
  void setIdentifier(NSUserInterfaceItemIdentifier identifier) { identifier_ = std::move(identifier); }

 private:
  bool selected_ = false;
  NSUserInterfaceItemIdentifier identifier_;
};

// Registrations: an item class, a supplementary view class, a nib.
using NSCollectionViewItemClass = std::function<NSCollectionViewItem::Ref()>;
using NSViewClass = std::function<NSView::Ref()>;

struct NSNib {
  using Ref = std::shared_ptr<NSNib>;
  std::string name;
};

}  // namespace platform
