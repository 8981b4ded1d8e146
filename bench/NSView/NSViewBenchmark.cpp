// What the view helpers cost: an application appearance switch reaching 1,000 views that each have a
// theme closure (target: under 2 milliseconds), and aspect fill of a 2,000 x 1,500 image into a
// 400 x 300 view, both queues included (target: under 20 milliseconds).

#include <benchmark/benchmark.h>

#include "Sources/NSImageView/AspectFill.h"
#include "Sources/NSView/ViewAppearance.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/appkit/UIDriver.h"

namespace {

using platform::CGRectMake;

void AppearanceSwitchReachingAThousandViews(benchmark::State& state) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 1000, 1000), platform::NSWindowStyleMaskTitled);
  long calls = 0;
  for (int index = 0; index < 1000; ++index) {
    auto view = std::make_shared<platform::NSView>(CGRectMake((index % 40) * 25, (index / 40) * 25, 25, 25));
    window->contentView()->addSubview(view);
    NSView::setThemeChangedHandler(*view, [&calls](platform::NSView&, bool) { ++calls; });
  }
  window->orderFront(nullptr);
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    driver.application().setAppearance(
        platform::NSAppearance(dark ? platform::NSAppearanceNameDarkAqua : platform::NSAppearanceNameAqua));
  }
  if (calls < 1000 * (static_cast<long>(state.iterations()) + 1)) state.SkipWithError("a view missed the switch");
}
BENCHMARK(AppearanceSwitchReachingAThousandViews)->Unit(benchmark::kMillisecond);

void AspectFillOfALargeImage(benchmark::State& state) {
  platform::UIDriver driver;
  auto source = std::make_shared<platform::NSImage>(platform::CGSize{2000, 1500});
  source->lockFocus();
  platform::NSColor::colorWithRed(0.2, 0.5, 0.8, 1)->setFill();
  platform::NSRectFill(CGRectMake(0, 0, 2000, 1500));
  source->unlockFocus();
  auto view = std::make_shared<platform::NSImageView>(CGRectMake(0, 0, 400, 300));
  for (auto _ : state) {
    view->setImage(source);
    NSImageView::aspectFill(*view);
    while (view->image() == source) driver.runUntilIdle();
  }
}
BENCHMARK(AspectFillOfALargeImage)->Unit(benchmark::kMillisecond);

}  // namespace
