#pragma once
// Layout constraints from anchors, equalities only: an attribute of one view equals an attribute
// of another plus a constant, or a dimension equals a constant. Activating a constraint keeps it
// with the nearest common ancestor of its views. The resolver sets the frames of the views that
// do not turn their autoresizing mask into constraints: such a view without a size first takes
// its intrinsic content size, then each equality moves it (leading, trailing, vertical centre)
// or sizes it (height), in activation order, until nothing changes. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/appkit/NSView.h"
#include "platform/foundation/Object.h"

namespace platform {

enum class NSLayoutAttribute { Leading, Trailing, CenterY, Height };

class NSLayoutConstraint;

struct NSLayoutAnchor {
  std::weak_ptr<NSView> item;
  NSLayoutAttribute attribute = NSLayoutAttribute::Leading;

  std::shared_ptr<NSLayoutConstraint> constraintEqualTo(const NSLayoutAnchor& anchor, CGFloat constant = 0) const;
  // For a dimension (height).
  std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(CGFloat constant) const;
};

class NSLayoutConstraint : public Object {
 public:
  using Ref = std::shared_ptr<NSLayoutConstraint>;

  NSLayoutConstraint(NSLayoutAnchor first, std::optional<NSLayoutAnchor> second, CGFloat constant)
      : first_(std::move(first)), second_(std::move(second)), constant_(constant) {}

  static void activate(const std::vector<Ref>& constraints);
  bool isActive() const { return active_; }
  const NSLayoutAnchor& firstAnchor() const { return first_; }
  const std::optional<NSLayoutAnchor>& secondAnchor() const { return second_; }
  CGFloat constant() const { return constant_; }

  // The active constraints kept with the view.
  static std::vector<Ref> constraintsOf(const NSView& view);
  // Sets the frames of `root` and its descendants from the constraints they keep.
  static void resolve(NSView& root);

 private:
  NSLayoutAnchor first_;
  std::optional<NSLayoutAnchor> second_;
  CGFloat constant_;
  bool active_ = false;
};

}  // namespace platform
