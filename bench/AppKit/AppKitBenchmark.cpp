// What the headless AppKit costs the tests and the gallery: a UI-driver click through a window of
// 1,000 views (target: under 20 microseconds), and a snapshot of an 800 x 600 window with 200
// layer-backed views at scale 2 (target: under 25 milliseconds).

#include <benchmark/benchmark.h>

#include "platform/appkit/Snapshot.h"
#include "platform/appkit/UIDriver.h"
#include "platform/quartzcore/CALayer.h"

namespace {

using platform::CGRectMake;

struct Counter : platform::NSView {
  using NSView::NSView;
  long clicks = 0;
  void mouseUp(const platform::NSEvent&) override { ++clicks; }
};

void ClickThroughAWindowOfAThousandViews(benchmark::State& state) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 1000, 1000), platform::NSWindowStyleMaskTitled);
  // The clicked view lowest among its siblings, so that hit testing passes over all 999 others (a
  // grid of 30 x 30 points beside it) before it.
  auto target = std::make_shared<Counter>(CGRectMake(990, 900, 10, 10));
  window->contentView()->addSubview(target);
  for (int index = 0; index < 999; ++index)
    window->contentView()->addSubview(
        std::make_shared<platform::NSView>(CGRectMake((index % 33) * 30, (index / 33) * 30, 30, 30)));
  window->makeKeyAndOrderFront(nullptr);
  platform::CGPoint point = platform::UIDriver::screenPoint(*target);
  for (auto _ : state) driver.click(point);
  if (target->clicks != static_cast<long>(state.iterations())) state.SkipWithError("a click missed the view");
}
BENCHMARK(ClickThroughAWindowOfAThousandViews)->Unit(benchmark::kMicrosecond);

void SnapshotOfAWindowWithTwoHundredLayerViews(benchmark::State& state) {
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(CGRectMake(0, 0, 800, 600), platform::NSWindowStyleMaskTitled);
  for (int index = 0; index < 200; ++index) {
    auto view = std::make_shared<platform::NSView>(CGRectMake((index % 20) * 40, (index / 20) * 55, 36, 50));
    view->setWantsLayer(true);
    view->layer()->setBackgroundColor(platform::CGColorCreateSRGB(index / 200.0, 0.5, 1 - index / 200.0, 1));
    view->layer()->setCornerRadius(6);
    view->layer()->setBorderWidth(1);
    window->contentView()->addSubview(view);
  }
  for (auto _ : state) benchmark::DoNotOptimize(platform::Snapshot::image(*window, 2));
}
BENCHMARK(SnapshotOfAWindowWithTwoHundredLayerViews)->Unit(benchmark::kMillisecond);

}  // namespace
