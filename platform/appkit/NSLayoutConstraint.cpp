/*
 * Turns anchor equalities into frames by applying them repeatedly rather than by solving them
 * together. activate stores a constraint with a view that holds both its ends, so resolve can
 * gather what it needs by walking down from its root. resolve first gives unsized controls their
 * natural size, then applies the equalities one after another, each adjusting the frame of its
 * first view, until a pass changes nothing. The holding view shares ownership of the constraint
 * while anchors refer to views weakly, so neither keeps the other alive in a cycle.
 */
#include "platform/appkit/NSLayoutConstraint.h"

#include <algorithm>
#include <cmath>

#include "platform/appkit/NSControl.h"

namespace platform {
namespace {

// Where the active constraints of a view are kept.
const char keptConstraintsKey = 0;
// Bounds equalities that never agree. For a view 50 wide with leading at 10 and then trailing at
// 100, each pass moves it to x 10 and on to x 50, and it rests at 50 after the last pass.
constexpr int maximumPasses = 16;

std::vector<NSLayoutConstraint::Ref>* keptBy(NSView& view) {
  return view.associatedValueAs<std::vector<NSLayoutConstraint::Ref>>(&keptConstraintsKey);
}

// The nearest view that is the other one or holds both.
NSView* commonAncestor(NSView& first, NSView* second) {
  if (!second) return &first;
  for (NSView* candidate = &first; candidate; candidate = candidate->superview().get())
    if (second == candidate || second->isDescendantOf(*candidate)) return candidate;
  return nullptr;
}

// The view's frame in the coordinates of `reference` (its own bounds when it is the reference).
CGRect rectIn(const NSView& view, const NSView& reference) {
  if (&view == &reference) return reference.bounds();
  // A frame is expressed in the superview's coordinates, so the conversion starts from the
  // superview, not from the view itself.
  return view.superview() ? view.superview()->convertRectToView(view.frame(), &reference) : view.frame();
}

CGFloat valueOf(CGRect rect, NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::Leading:
      return CGRectGetMinX(rect);
    case NSLayoutAttribute::Trailing:
      return CGRectGetMaxX(rect);
    case NSLayoutAttribute::CenterY:
      return CGRectGetMidY(rect);
    case NSLayoutAttribute::Height:
      return rect.size.height;
  }
  return 0;
}

// The frame (in its superview) that gives the attribute the value (in the reference's coordinates).
CGRect frameWith(const NSView& view, const NSView& reference, NSLayoutAttribute attribute, CGFloat value) {
  // Positions are shifted by the difference seen in the reference, which spares converting the
  // result back. If the superview starts at x 20 in the reference and the frame at x 5, leading is
  // seen at 25; a wanted 40 adds 15, giving x 20. This relies on the two coordinate systems having
  // the same scale and direction.
  CGRect frame = view.frame();
  CGRect seen = rectIn(view, reference);
  switch (attribute) {
    case NSLayoutAttribute::Leading:
      frame.origin.x += value - CGRectGetMinX(seen);
      break;
    case NSLayoutAttribute::Trailing:
      frame.origin.x += value - CGRectGetMaxX(seen);
      break;
    case NSLayoutAttribute::CenterY:
      frame.origin.y += value - CGRectGetMidY(seen);
      break;
    case NSLayoutAttribute::Height:
      frame.size.height = value;
      break;
  }
  return frame;
}

void collect(NSView& view, std::vector<NSLayoutConstraint::Ref>& constraints) {
  if (auto* kept = keptBy(view)) constraints.insert(constraints.end(), kept->begin(), kept->end());
  for (const auto& subview : view.subviews()) collect(*subview, constraints);
}

void takeIntrinsicSizes(NSView& view) {
  // Both dimensions must be zero, so a size set earlier, even in one dimension, is kept. This runs
  // before the passes because trailing and vertical centre depend on the size.
  if (!view.translatesAutoresizingMaskIntoConstraints() && view.frame().size.width == 0 &&
      view.frame().size.height == 0) {
    if (auto* control = dynamic_cast<NSControl*>(&view)) {
      CGSize intrinsic = control->intrinsicContentSize();
      if (intrinsic.width >= 0 && intrinsic.height >= 0) view.setFrameSize(intrinsic);
    }
  }
  for (const auto& subview : view.subviews()) takeIntrinsicSizes(*subview);
}

// One constraint applied; true when a frame changed.
bool apply(const NSLayoutConstraint& constraint) {
  auto first = constraint.firstAnchor().item.lock();
  // The first view is the one that moves, so one still governed by its autoresizing mask is left
  // alone; it can still serve as the second view.
  if (!first || first->translatesAutoresizingMaskIntoConstraints()) return false;
  std::shared_ptr<NSView> second = constraint.secondAnchor() ? constraint.secondAnchor()->item.lock() : nullptr;
  // A vanished second view must stop here, or the equality would be applied as if its constant
  // were an absolute value.
  if (constraint.secondAnchor() && !second) return false;
  // Positions are compared in the superview's coordinates, or the other view's when it holds this one.
  NSView* reference = first->superview().get();
  if (second && first->isDescendantOf(*second)) reference = second.get();
  if (!reference) reference = first.get();
  CGFloat value = constraint.constant();
  if (second) value += valueOf(rectIn(*second, *reference), constraint.secondAnchor()->attribute);
  CGRect frame = frameWith(*first, *reference, constraint.firstAnchor().attribute, value);
  // Reporting no change for an equal frame is what lets resolve stop early.
  if (CGRectEqualToRect(frame, first->frame())) return false;
  first->setFrame(frame);
  return true;
}

}  // namespace

NSLayoutAnchor NSView::leadingAnchor() {
  return {std::static_pointer_cast<NSView>(shared_from_this()), NSLayoutAttribute::Leading};
}
NSLayoutAnchor NSView::trailingAnchor() {
  return {std::static_pointer_cast<NSView>(shared_from_this()), NSLayoutAttribute::Trailing};
}
NSLayoutAnchor NSView::centerYAnchor() {
  return {std::static_pointer_cast<NSView>(shared_from_this()), NSLayoutAttribute::CenterY};
}
NSLayoutAnchor NSView::heightAnchor() {
  return {std::static_pointer_cast<NSView>(shared_from_this()), NSLayoutAttribute::Height};
}

NSLayoutConstraint::Ref NSLayoutAnchor::constraintEqualTo(const NSLayoutAnchor& anchor, CGFloat constant) const {
  return std::make_shared<NSLayoutConstraint>(*this, anchor, constant);
}

NSLayoutConstraint::Ref NSLayoutAnchor::constraintEqualToConstant(CGFloat constant) const {
  return std::make_shared<NSLayoutConstraint>(*this, std::nullopt, constant);
}

void NSLayoutConstraint::activate(const std::vector<Ref>& constraints) {
  for (const auto& constraint : constraints) {
    // Skipping active constraints keeps a repeated activation from storing a duplicate.
    if (!constraint || constraint->active_) continue;
    auto first = constraint->first_.item.lock();
    auto second = constraint->second_ ? constraint->second_->item.lock() : nullptr;
    NSView* holder = first ? commonAncestor(*first, second.get()) : nullptr;
    if (!holder) continue;  // views in different trees cannot be related
    if (!keptBy(*holder)) holder->setAssociatedValue(&keptConstraintsKey, std::vector<Ref>{});
    keptBy(*holder)->push_back(constraint);
    constraint->active_ = true;
  }
}

std::vector<NSLayoutConstraint::Ref> NSLayoutConstraint::constraintsOf(const NSView& view) {
  auto* kept = const_cast<NSView&>(view).associatedValueAs<std::vector<Ref>>(&keptConstraintsKey);
  return kept ? *kept : std::vector<Ref>{};
}

void NSLayoutConstraint::resolve(NSView& root) {
  takeIntrinsicSizes(root);
  std::vector<Ref> constraints;
  collect(root, constraints);
  for (int pass = 0; pass < maximumPasses; ++pass) {
    bool changed = false;
    // apply stands left of the || so that it runs for every constraint; the other way round, the
    // first change would skip the rest of the pass.
    for (const auto& constraint : constraints) changed = apply(*constraint) || changed;
    if (!changed) return;
  }
}

}  // namespace platform
