// A hovered close button: one recorded drawing pass (target: under 5 microseconds) and its
// replay through cairo at scale 2 (target: under 100 microseconds).

#include <benchmark/benchmark.h>

#include "Sources/QVWindowButton/QVWindowButton.h"
#include "platform/appkit/NSGraphicsContext.h"
#include "platform/coregraphics/CGBitmapContext.h"

namespace {

// Both benchmarks draw the same hovered close button through record(): one times the recording
// itself, the other records once beforehand and times making a bitmap and replaying into it.
QVWindowButton::QVWindowButton::Ref hoveredClose() {
  auto button = QVWindowButton::QVWindowButton::make(QVWindowButton::QVWindowButtonType::close);
  button->setFrame(platform::CGRectMake(0, 0, 14.5, 14.5));
  button->setIsHover(true);
  return button;
}

std::vector<platform::CGContextOperation> record(QVWindowButton::QVWindowButton& button) {
  auto context = platform::CGContext::recording(button.bounds().size);
  // draw() is handed no context, so the recording one is made current until this function returns.
  platform::ScopedGraphicsContext current(platform::NSGraphicsContext::graphicsContextWithCGContext(context, false));
  button.draw(button.bounds());
  return context->operations();
}

void RecordAHoveredButton(benchmark::State& state) {
  auto button = hoveredClose();
  for (auto _ : state) benchmark::DoNotOptimize(record(*button));
}
BENCHMARK(RecordAHoveredButton)->Unit(benchmark::kMicrosecond);

void ReplayAHoveredButtonAtScaleTwo(benchmark::State& state) {
  auto button = hoveredClose();
  auto operations = record(*button);
  for (auto _ : state) {
    // The 14.5-point frame at scale 2 covers 29 pixels each way, so this size has to follow the
    // frame set in hoveredClose() and the scale below.
    auto bitmap = platform::CGBitmapContext::create(29, 29);
    bitmap->scaleCTM(2, 2);
    bitmap->replay(operations);
    benchmark::DoNotOptimize(bitmap);
  }
}
BENCHMARK(ReplayAHoveredButtonAtScaleTwo)->Unit(benchmark::kMicrosecond);

}  // namespace
