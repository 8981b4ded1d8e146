#pragma once
// NSProgressIndicator, headless: a bar or a spinner with its value, animation state and content
// filters. A spinner draws twelve grey spokes around its centre, each pixel's colour passed
// through the content filters in order (so a colour clamp tints it, keeping its opacity); a bar
// draws a grey track with the filled part in the accent colour.

#include <memory>
#include <vector>

#include "platform/appkit/NSView.h"
#include "platform/coregraphics/CGColor.h"
#include "platform/quartzcore/CIFilter.h"

namespace platform {

enum class NSProgressIndicatorStyle : long { Bar = 0, Spinning = 1 };

class NSProgressIndicator : public NSView {
 public:
  using Ref = std::shared_ptr<NSProgressIndicator>;
  QV_ACTION_CLASS(NSProgressIndicator, NSView)
  using NSView::NSView;

  NSProgressIndicatorStyle style() const { return style_; }
  void setStyle(NSProgressIndicatorStyle style);
  bool isIndeterminate() const { return indeterminate_; }
  void setIndeterminate(bool indeterminate) { indeterminate_ = indeterminate; }
  double doubleValue() const { return value_; }
  void setDoubleValue(double value);
  double minValue() const { return minValue_; }
  void setMinValue(double value) { minValue_ = value; }
  double maxValue() const { return maxValue_; }
  void setMaxValue(double value) { maxValue_ = value; }

  void startAnimation(const ObjectRef& sender);
  void stopAnimation(const ObjectRef& sender);
  bool isAnimating() const { return animating_; }

  const std::vector<CIFilter::Ref>& contentFilters() const { return contentFilters_; }
  void setContentFilters(std::vector<CIFilter::Ref> filters);

  void draw(CGRect dirtyRect) override;

 private:
  CGColor filtered(const CGColor& color) const;
  void drawSpokes();
  void drawBar();

  NSProgressIndicatorStyle style_ = NSProgressIndicatorStyle::Bar;
  bool indeterminate_ = true;
  double value_ = 0;
  double minValue_ = 0;
  double maxValue_ = 100;
  bool animating_ = false;
  std::vector<CIFilter::Ref> contentFilters_;
};

}  // namespace platform
