#pragma once
// Snapshot: renders a view tree or a window offscreen into an image (premultiplied ARGB, `scale`
// pixels per point) or a PNG file at a host path. For each visible view, in tree order: its frame
// placed in its superview (flipped views upside down), its alpha as a group; a layer-backed view's
// layer background and contents (its bounds kept to the view's), the clip (the layer's rounded
// shape when it masks, the bounds when the view clips), the view's own draw(_:) with the view's
// effective appearance as the current drawing appearance, the layer's sublayers, the subviews, then
// the layer's border. A window: its background colour over the frame, a plain title bar (unless
// transparent or full-size content), the root view tree, the title of a titled window, the visible
// standard buttons as red, yellow and green 12-point circles (plain grey while the window is not key), then
// its child windows in order, each at its place relative to the window.
//
// The standard controls draw themselves plainly in draw(_:) (a subclass that draws replaces it):
// - NSButton: bordered, a rounded rectangle (radius 5) in the control colour with a grey edge,
//   light grey while pressed, the accent colour when a toggle is on; checkboxes and radio buttons
//   a 14-point box or circle left of the title, filled with the accent colour when on; the image
//   (scaled to fit when it is larger, by the scaling rule; a template image in the title's colour)
//   and the title laid out by the image position, the title in the content tint or the label colour; disabled at half opacity.
// - NSTextField: the background when it draws one, a one-point grey edge when bordered or
//   bezeled, the text (or the placeholder in grey) in the cell's drawing rectangle (one line in its
//   middle), in its font, colour (the label colour unless set) and alignment, wrapping and
//   truncating as the cell says.
// - NSImageView: the image by its scaling rule, centred.
// - NSScrollView: its background colour (the control colour unless set) when it draws one; its
//   clip view shows only its bounds of the document; NSCollectionView: its first background colour
//   behind the items; NSSecureTextField: a bullet per character instead of its text.
// - CATextLayer: its text from the layer's top, cut as its truncation mode says; layers are drawn
//   shifted by their animations' presentation of "transform.translation.x".

#include <string>

#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/coregraphics/CGImage.h"

namespace platform {

class Snapshot {
 public:
  // None for an empty size.
  static CGImageRef image(const NSView& view, CGFloat scale = 1);
  static CGImageRef image(const NSWindow& window, CGFloat scale = 1);
  // False when nothing could be drawn or written.
  static bool writePNG(const NSView& view, const std::string& hostPath, CGFloat scale = 1);
  static bool writePNG(const NSWindow& window, const std::string& hostPath, CGFloat scale = 1);

  // Draws the view at its frame into the context's current space (its superview's bounds space).
  static void drawView(const NSView& view, const CGContextRef& context, bool superviewIsFlipped);
};

}  // namespace platform
