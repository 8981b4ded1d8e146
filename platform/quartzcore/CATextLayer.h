#pragma once
// CATextLayer: a layer that draws a text from its top-left corner in a face and size, in its
// foreground colour (opaque white unless set), on one line cut by its truncation mode or wrapped
// at its width. The font is any font object (AppKit's set it with setTextLayerFont); the layer draws
// with the face it was given with it.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/quartzcore/CALayer.h"

namespace platform {

inline const std::string kCATruncationNone = "none";
inline const std::string kCATruncationStart = "start";
inline const std::string kCATruncationMiddle = "middle";
inline const std::string kCATruncationEnd = "end";

class CATextLayer : public CALayer {
 public:
  using Ref = std::shared_ptr<CATextLayer>;
  static Ref layer() { return Ref(new CATextLayer()); }

  const std::optional<std::string>& string() const { return string_; }
  void setString(std::optional<std::string> string) { string_ = std::move(string); }
  const std::shared_ptr<Object>& font() const { return font_; }
  void setFont(std::shared_ptr<Object> font, CGTextStyle face) {
    font_ = std::move(font);
    face_ = std::move(face);
  }
  CGFloat fontSize() const { return fontSize_; }
  void setFontSize(CGFloat size) { fontSize_ = size; }
  const std::optional<CGColor>& foregroundColor() const { return foregroundColor_; }
  void setForegroundColor(std::optional<CGColor> color) { foregroundColor_ = color; }
  const std::string& truncationMode() const { return truncationMode_; }
  void setTruncationMode(std::string mode) { truncationMode_ = std::move(mode); }
  bool isWrapped() const { return wrapped_; }
  void setWrapped(bool wrapped) { wrapped_ = wrapped; }

  void drawInContext(CGContext& context) const override;

 protected:
  CATextLayer() = default;

 private:
  std::optional<std::string> string_;
  std::shared_ptr<Object> font_;
  CGTextStyle face_;
  CGFloat fontSize_ = 36;
  std::optional<CGColor> foregroundColor_ = CGColorWhite;
  std::string truncationMode_ = kCATruncationNone;
  bool wrapped_ = false;
};

}  // namespace platform
