#pragma once
// Image views that fill their bounds with their image, cropped to their aspect ratio, and
// convenience initialisers.

#include <optional>
#include <string>

#include "platform/appkit/NSImageView.h"

namespace NSImageView {

// The crop of an image of `imageSize` that has the view's aspect ratio, centred.
platform::CGRect aspectFillCrop(platform::CGSize imageSize, platform::CGSize viewSize);
// Replaces the view's image, later on the main queue, by the crop drawn at the view's size; the
// drawing runs on a global queue. Nothing without an image or with a side not above zero.
void aspectFill(platform::NSImageView& view);
// Shows the image through the view's layer, filling and cut to its bounds; the view's image stays.
void setAspectFillImage(platform::NSImageView& view, const platform::NSImage::Ref& image);

// A view with the image, its template flag set on the image object itself, the scaling, the
// alignment and, when given, the frame style.
std::shared_ptr<platform::NSImageView> imageView(platform::NSImage::Ref image, bool isTemplate,
                                                 platform::NSImageScaling scaling, platform::NSImageAlignment alignment,
                                                 std::optional<platform::NSImageFrameStyle> frameStyle = std::nullopt);
// The same with the image found by name; a name that finds nothing leaves the view without image.
std::shared_ptr<platform::NSImageView> imageView(const std::string& imageName, bool isTemplate,
                                                 platform::NSImageScaling scaling, platform::NSImageAlignment alignment,
                                                 std::optional<platform::NSImageFrameStyle> frameStyle = std::nullopt);

}  // namespace NSImageView
