/*
 * Fills image views by two routes and builds configured views. One route computes a centred crop,
 * draws it into a new image on a global queue and swaps that in on the main queue; the other hands
 * the bitmap to the view's layer, which scales and clips it. The crop function divides by the
 * sizes it gets, so its caller rules out zero sides first.
 */
#include "Sources/NSImageView/AspectFill.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/CALayer.h"

namespace NSImageView {

// Keeps the full height when the view is proportionally narrower than the image, else the full
// width. For a 400 by 200 image in a 100 by 100 view the ratios are 2 and 1, so the crop is 200 by
// 200 at x 100, y 0.
platform::CGRect aspectFillCrop(platform::CGSize image, platform::CGSize view) {
  double viewRatio = view.width / view.height;
  double imageRatio = image.width / image.height;
  platform::CGSize crop = viewRatio < imageRatio ? platform::CGSize{image.height * viewRatio, image.height}
                                                 : platform::CGSize{image.width, image.width * view.height / view.width};
  return {{(image.width - crop.width) * 0.5, (image.height - crop.height) * 0.5}, crop};
}

void aspectFill(platform::NSImageView& view) {
  auto source = view.image();
  if (!source) return;
  platform::CGSize imageSize = source->size();
  platform::CGSize viewSize = view.frame().size;
  // Written as a negated test for positive sides, so that a NaN side is turned away too.
  if (!(imageSize.width > 0 && imageSize.height > 0 && viewSize.width > 0 && viewSize.height > 0)) return;
  platform::CGRect crop = aspectFillCrop(imageSize, viewSize);
  auto filled = std::make_shared<platform::NSImage>(view.frame().size);
  // Keeps the view alive until the main queue has set the image; the view must already be held by
  // a shared pointer.
  auto target = std::static_pointer_cast<platform::NSImageView>(view.shared_from_this());
  // The source's representations are never changed in place, so the worker reads a stable bitmap.
  platform::DispatchQueue::global()->async([filled, source, viewSize, crop, target] {
    filled->lockFocus();
    source->drawInRect({{0, 0}, viewSize}, crop, platform::NSCompositingOperation::Copy, 1.0, true);
    filled->unlockFocus();
    // AppKit views are to be changed on the main thread, so only the finished image travels back.
    platform::DispatchQueue::main()->async([filled, target] { target->setImage(filled); });
  });
}

void setAspectFillImage(platform::NSImageView& view, const platform::NSImage::Ref& image) {
  // Asked for first, since a view without layer backing may have no layer to configure.
  view.setWantsLayer(true);
  auto layer = view.layer();
  if (!layer) return;
  layer->setContentsGravity(platform::kCAGravityResizeAspectFill);
  layer->setMasksToBounds(true);
  layer->setContents(image ? image->cgImage() : nullptr);
}

std::shared_ptr<platform::NSImageView> imageView(platform::NSImage::Ref image, bool isTemplate,
                                                 platform::NSImageScaling scaling, platform::NSImageAlignment alignment,
                                                 std::optional<platform::NSImageFrameStyle> frameStyle) {
  auto view = std::make_shared<platform::NSImageView>();
  view->setImage(std::move(image));
  // Reads the image back from the view, because the parameter has been moved from by now.
  if (const auto& shown = view->image()) shown->setTemplate(isTemplate);
  view->setImageScaling(scaling);
  view->setImageAlignment(alignment);
  if (frameStyle) view->setImageFrameStyle(*frameStyle);
  return view;
}

std::shared_ptr<platform::NSImageView> imageView(const std::string& imageName, bool isTemplate,
                                                 platform::NSImageScaling scaling, platform::NSImageAlignment alignment,
                                                 std::optional<platform::NSImageFrameStyle> frameStyle) {
  return imageView(platform::NSImage::imageNamed(imageName), isTemplate, scaling, alignment, frameStyle);
}

}  // namespace NSImageView
