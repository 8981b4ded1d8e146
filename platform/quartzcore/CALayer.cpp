/*
 * Derives a layer's frame from its bounds, position and anchor point, and edits the tree of
 * sublayers. A parent owns its sublayers and each points back weakly, so the tree has no ownership
 * cycle. Insertions all end in insertSublayerAtIndex, which keeps the two links in step.
 */
#include "platform/quartzcore/CALayer.h"

#include <algorithm>

#include "platform/quartzcore/CALayerRenderer.h"

namespace platform {

CALayer::Ref CALayer::layer() { return Ref(new CALayer()); }

CGRect CALayer::frame() const {
  const CGSize size = bounds_.size;
  // With position (50, 40), size 20 by 10 and the default anchor, the origin is (40, 35).
  return {{position_.x - anchorPoint_.x * size.width, position_.y - anchorPoint_.y * size.height}, size};
}

void CALayer::setFrame(const CGRect& frame) {
  const CGRect standard = CGRectStandardize(frame);
  // Only the size changes; the bounds' origin, which shifts the sublayers, stays.
  bounds_.size = standard.size;
  position_ = {standard.origin.x + anchorPoint_.x * standard.size.width,
               standard.origin.y + anchorPoint_.y * standard.size.height};
}

void CALayer::addSublayer(const Ref& layer) { insertSublayerAtIndex(layer, sublayers_.size() + 1); }

void CALayer::insertSublayerAtIndex(const Ref& layer, std::size_t index) {
  if (!layer) return;
  // A layer inside itself would make a tree without end.
  for (auto ancestor = shared_from_this(); ancestor; ancestor = ancestor->superlayer())
    if (ancestor == layer) return;
  // Comes after the checks, so a refused insertion leaves the layer where it was.
  layer->removeFromSuperlayer();
  // Clamped after the removal, which may have shortened this very array.
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
  layer->superlayer_ = weak_from_this();
}

void CALayer::insertSublayerBelow(const Ref& layer, const Ref& sibling) {
  if (layer == sibling) return;
  auto found = std::find(sublayers_.begin(), sublayers_.end(), sibling);
  const std::size_t index = static_cast<std::size_t>(found - sublayers_.begin());
  // Taking the layer out first may move the sibling down by one.
  const bool layerIsBefore = layer && layer->superlayer().get() == this &&
                             std::find(sublayers_.begin(), found, layer) != found;
  // In [A, B, C], A below C: C's index 2 becomes 1, as A leaves first, giving [B, A, C].
  insertSublayerAtIndex(layer, found == sublayers_.end() ? sublayers_.size() + 1 : index - (layerIsBefore ? 1 : 0));
}

void CALayer::insertSublayerAbove(const Ref& layer, const Ref& sibling) {
  if (layer == sibling) return;
  auto found = std::find(sublayers_.begin(), sublayers_.end(), sibling);
  const std::size_t index = static_cast<std::size_t>(found - sublayers_.begin());
  const bool layerIsBefore = layer && layer->superlayer().get() == this &&
                             std::find(sublayers_.begin(), found, layer) != found;
  // In [A, B, C], A above B: 1 + 1 - 1 is 1, giving [B, A, C].
  insertSublayerAtIndex(layer, found == sublayers_.end() ? sublayers_.size() + 1
                                                         : index + 1 - (layerIsBefore ? 1 : 0));
}

void CALayer::replaceSublayer(const Ref& old, const Ref& replacement) {
  auto found = std::find(sublayers_.begin(), sublayers_.end(), old);
  if (found == sublayers_.end() || !replacement) return;
  if (old == replacement) return;
  const std::size_t index = static_cast<std::size_t>(found - sublayers_.begin());
  old->removeFromSuperlayer();
  insertSublayerAtIndex(replacement, index);
}

void CALayer::removeFromSuperlayer() {
  auto parent = superlayer_.lock();
  superlayer_.reset();
  if (!parent) return;
  // The parent's reference may be the last one, so no member may be touched after this.
  std::erase_if(parent->sublayers_, [this](const Ref& layer) { return layer.get() == this; });
}

void CALayer::setSublayers(const std::vector<Ref>& layers) {
  // Walks a copy, since each removal edits sublayers_.
  for (const auto& layer : std::vector<Ref>(sublayers_)) layer->removeFromSuperlayer();
  for (const auto& layer : layers) addSublayer(layer);
}

void CALayer::renderInContext(CGContext& context) const { CALayerRenderer::renderInOwnSpace(*this, context); }

}  // namespace platform
