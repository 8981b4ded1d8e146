#pragma once
// CALayer: a rectangle of background, contents and border with rounded, optionally
// masked corners, in a tree of sublayers. Geometry is the platform's: a layer's
// frame is its bounds placed in the superlayer's bounds around its position and
// anchor point; y grows upwards unless the layer's geometry is flipped.
//
// Drawing a tree: `renderInContext` (below) or the pieces of CALayerRenderer.h.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGContext.h"
#include "platform/coregraphics/CGGeometry.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/quartzcore/CABasicAnimation.h"

namespace platform {

// Corner bits, named for unflipped geometry: "min" and "max" of x and y.
enum CACornerMask : unsigned {
  kCALayerMinXMinYCorner = 1 << 0,
  kCALayerMaxXMinYCorner = 1 << 1,
  kCALayerMinXMaxYCorner = 1 << 2,
  kCALayerMaxXMaxYCorner = 1 << 3,
};
inline constexpr unsigned kCALayerAllCorners = 0xF;

inline const std::string kCACornerCurveCircular = "circular";
inline const std::string kCACornerCurveContinuous = "continuous";

inline const std::string kCAGravityCenter = "center";
inline const std::string kCAGravityTop = "top";
inline const std::string kCAGravityBottom = "bottom";
inline const std::string kCAGravityLeft = "left";
inline const std::string kCAGravityRight = "right";
inline const std::string kCAGravityTopLeft = "topLeft";
inline const std::string kCAGravityTopRight = "topRight";
inline const std::string kCAGravityBottomLeft = "bottomLeft";
inline const std::string kCAGravityBottomRight = "bottomRight";
inline const std::string kCAGravityResize = "resize";
inline const std::string kCAGravityResizeAspect = "resizeAspect";
inline const std::string kCAGravityResizeAspectFill = "resizeAspectFill";

class CALayer;

// Draws a layer's own content (after its background and contents, before its
// sublayers and border), in the layer's bounds space.
class CALayerDelegate {
 public:
  virtual ~CALayerDelegate() = default;
  virtual void drawLayerInContext(const CALayer& layer, CGContext& context) = 0;
};

class CALayer : public std::enable_shared_from_this<CALayer> {
 public:
  using Ref = std::shared_ptr<CALayer>;
  static Ref layer();
  virtual ~CALayer() = default;

  // --- geometry
  CGRect frame() const;
  // Sets bounds' size and the position that puts the frame there.
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }
  CGPoint position() const { return position_; }
  void setPosition(const CGPoint& position) { position_ = position; }
  // In unit coordinates of the bounds; (0.5, 0.5) by default.
  CGPoint anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(const CGPoint& anchorPoint) { anchorPoint_ = anchorPoint; }
  // Sublayers (and contents gravity) laid out with y growing downwards.
  bool isGeometryFlipped() const { return geometryFlipped_; }
  void setGeometryFlipped(bool flipped) { geometryFlipped_ = flipped; }

  // --- look
  const std::optional<CGColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<CGColor> color) { backgroundColor_ = color; }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width; }
  // Opaque black by default.
  const std::optional<CGColor>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<CGColor> color) { borderColor_ = color; }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  // Which corners the radius rounds; all four by default.
  unsigned maskedCorners() const { return maskedCorners_; }
  void setMaskedCorners(unsigned corners) { maskedCorners_ = corners & kCALayerAllCorners; }
  // kCACornerCurveCircular (the default) or kCACornerCurveContinuous.
  const std::string& cornerCurve() const { return cornerCurve_; }
  void setCornerCurve(std::string curve) { cornerCurve_ = std::move(curve); }
  // Sublayers and contents cut to the rounded bounds.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
  // Recorded only: edges are always drawn antialiased here.
  bool allowsEdgeAntialiasing() const { return allowsEdgeAntialiasing_; }
  void setAllowsEdgeAntialiasing(bool allows) { allowsEdgeAntialiasing_ = allows; }
  float opacity() const { return opacity_; }
  void setOpacity(float opacity) { opacity_ = opacity; }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- contents
  const CGImageRef& contents() const { return contents_; }
  void setContents(CGImageRef image) { contents_ = std::move(image); }
  // kCAGravityResize by default.
  const std::string& contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(std::string gravity) { contentsGravity_ = std::move(gravity); }
  // Image pixels per point for the gravities that keep the image's size; 1 by default.
  CGFloat contentsScale() const { return contentsScale_; }
  void setContentsScale(CGFloat scale) { contentsScale_ = scale; }
  // Weak: the delegate outlives its layer's drawing or is cleared.
  CALayerDelegate* delegate() const { return delegate_; }
  void setDelegate(CALayerDelegate* delegate) { delegate_ = delegate; }
  // Counts display requests; drawing happens when the tree is rendered.
  void setNeedsDisplay() { ++displayRequests_; }
  int displayRequests() const { return displayRequests_; }

  // --- tree
  const std::vector<Ref>& sublayers() const { return sublayers_; }
  Ref superlayer() const { return superlayer_.lock(); }
  // Each of these first takes the layer out of its old superlayer; a layer is never made
  // a sublayer of itself or of its own sublayers.
  void addSublayer(const Ref& layer);
  void insertSublayerAtIndex(const Ref& layer, std::size_t index);  // past the end: appended
  void insertSublayerBelow(const Ref& layer, const Ref& sibling);   // sibling not here: appended
  void insertSublayerAbove(const Ref& layer, const Ref& sibling);
  void replaceSublayer(const Ref& old, const Ref& replacement);
  void removeFromSuperlayer();
  void setSublayers(const std::vector<Ref>& layers);

  // Draws the layer and its sublayers into `context` in the layer's own bounds space
  // (the caller's current space is taken as the layer's bounds coordinates, y growing
  // downwards for a layer whose geometry is flipped).
  void renderInContext(CGContext& context) const;
  // The layer's own content, drawn after its background and contents (text layers draw here).
  virtual void drawInContext(CGContext& /*context*/) const {}

  // --- animations (see CABasicAnimation.h)
  // Begins the animation now under the key; one already under the key leaves first.
  void addAnimation(const CABasicAnimation::Ref& animation, const std::string& key);
  CABasicAnimation::Ref animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations();
  // "transform.translation.x" as presented now: the last animation's value that has one, else 0.
  CGFloat presentationTranslationX() const;

 protected:
  CALayer() = default;

 private:
  CGRect bounds_ = CGRectZero;
  CGPoint position_ = CGPointZero;
  CGPoint anchorPoint_{0.5, 0.5};
  bool geometryFlipped_ = false;
  std::optional<CGColor> backgroundColor_;
  CGFloat borderWidth_ = 0;
  std::optional<CGColor> borderColor_ = CGColorBlack;
  CGFloat cornerRadius_ = 0;
  unsigned maskedCorners_ = kCALayerAllCorners;
  std::string cornerCurve_ = kCACornerCurveCircular;
  bool masksToBounds_ = false;
  bool allowsEdgeAntialiasing_ = false;
  float opacity_ = 1;
  bool hidden_ = false;
  std::string name_;
  CGImageRef contents_;
  std::string contentsGravity_ = kCAGravityResize;
  CGFloat contentsScale_ = 1;
  CALayerDelegate* delegate_ = nullptr;
  int displayRequests_ = 0;
  std::vector<Ref> sublayers_;
  std::weak_ptr<CALayer> superlayer_;
  std::vector<std::pair<std::string, CABasicAnimation::Ref>> animations_;
};

}  // namespace platform
