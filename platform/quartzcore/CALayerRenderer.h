#pragma once
// Drawing layers into a CGContext.
//
//   CALayerRenderer::render(layer, context)    the layer at its frame in the context's current
//                                              space (its superlayer's bounds), with sublayers;
//   CALayerRenderer::renderImage(layer, scale) the layer alone, offscreen, as an image of
//                                              bounds × scale pixels.
//
// A caller that draws between a layer's parts (a view drawing itself over its layer's
// background, its subviews over that) uses the pieces, each in the layer's bounds space:
//
//   context.saveGState();
//   CALayerRenderer::enterLayer(layer, context);          // frame, bounds origin, flip
//   CALayerRenderer::beginOpacity(layer, context);        // a group when opacity < 1
//   CALayerRenderer::drawBackground(layer, context);      // background colour and contents
//   if (layer.masksToBounds()) CALayerRenderer::clipToShape(layer, context);
//   ... own drawing, sublayers, subviews ...
//   CALayerRenderer::drawBorder(layer, context);          // not clipped by the layer's mask
//   CALayerRenderer::endOpacity(layer, context);
//   context.restoreGState();
//
// (drawBorder must be drawn outside the clip: save before clipToShape and restore before it.)

#include "platform/coregraphics/CGContext.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/quartzcore/CALayer.h"

namespace platform {

class CALayerRenderer {
 public:
  // Hidden layers draw nothing.
  static void render(const CALayer& layer, CGContext& context);
  // The layer in the context's current space taken as its bounds space (CALayer's
  // renderInContext).
  static void renderInOwnSpace(const CALayer& layer, CGContext& context);
  // Null for an empty size (or one past the bitmap limits).
  static CGImageRef renderImage(const CALayer& layer, CGFloat scale = 1);

  // From the superlayer's bounds space into the layer's bounds space.
  // A layer whose geometry is flipped turns its space upside down (y from the top).
  static CGAffineTransform transformFromSuperlayer(const CALayer& layer);
  static void enterLayer(const CALayer& layer, CGContext& context);
  static void beginOpacity(const CALayer& layer, CGContext& context);
  static void endOpacity(const CALayer& layer, CGContext& context);
  static void drawBackground(const CALayer& layer, CGContext& context);
  static void clipToShape(const CALayer& layer, CGContext& context);
  static void drawBorder(const CALayer& layer, CGContext& context);

  // The outline of the bounds with the layer's rounded corners.
  static CGPath shapePath(const CALayer& layer);
  // Where the contents go in the bounds, by the gravity.
  static CGRect contentsRect(const CALayer& layer);
};

}  // namespace platform
