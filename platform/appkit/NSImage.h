#pragma once
// NSImage, so far as an inspectable value: its size in points and, for an icon
// the workspace made, the uniform type the icon shows. Drawing comes later.

#include <memory>
#include <optional>
#include <string>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

class NSImage : public Object {
 public:
  using Ref = std::shared_ptr<NSImage>;

  explicit NSImage(CGSize size, std::optional<std::string> iconType = std::nullopt)
      : size_(size), iconType_(std::move(iconType)) {}

  CGSize size() const { return size_; }
  // The type identifier of the file type an icon stands for ("public.folder").
  const std::optional<std::string>& iconType() const { return iconType_; }

  std::string className() const override { return "NSImage"; }

 private:
  CGSize size_;
  std::optional<std::string> iconType_;
};

}  // namespace platform
