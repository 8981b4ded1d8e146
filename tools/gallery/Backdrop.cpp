/*
 * Wraps a view in a background whose grey is chosen while drawing, from the appearance then in
 * effect, so an appearance set on the wrapper later still counts; a helper paints a disc into an
 * image.
 */
#include "tools/gallery/Backdrop.h"

#include "platform/appkit/NSBezierPath.h"
#include "platform/appkit/NSGraphicsContext.h"

namespace gallery {

namespace {

class Backdrop : public platform::NSView {
 public:
  using NSView::NSView;
  void draw(platform::CGRect) override {
    bool dark = effectiveAppearance().isDark();
    platform::NSColor::colorWithWhite(dark ? 0.18 : 0.93, 1)->setFill();
    platform::NSRectFill(bounds());
  }
};

}  // namespace

platform::NSView::Ref backdrop(const platform::NSView::Ref& content, platform::CGSize size) {
  auto view = std::make_shared<Backdrop>(platform::CGRectMake(0, 0, size.width, size.height));
  platform::CGSize inner = content->frame().size;
  // The content needs its final size before this: 120 by 32 in 200 by 64 lands at (40, 16).
  content->setFrameOrigin({(size.width - inner.width) / 2, (size.height - inner.height) / 2});
  view->addSubview(content);
  return view;
}

platform::NSImage::Ref dotImage(platform::CGFloat diameter, const platform::NSColor::Ref& color) {
  auto image = std::make_shared<platform::NSImage>(platform::CGSize{diameter, diameter});
  // Drawing goes into the image only between lockFocus and unlockFocus.
  image->lockFocus();
  color->setFill();
  platform::NSBezierPath::bezierPathWithOvalInRect(platform::CGRectMake(0, 0, diameter, diameter))->fill();
  image->unlockFocus();
  return image;
}

}  // namespace gallery
