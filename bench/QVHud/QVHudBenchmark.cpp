// What a toast costs its caller: showSuccess over a window (chain, mark, layout), then hideHUD,
// with the deterministic text measurer (target: under 100 microseconds) and with pango (target:
// under 1 millisecond).

#include <benchmark/benchmark.h>

#include "Sources/QVHud/QVHud.h"
#include "platform/appkit/TextMeasurer.h"
#include "platform/appkit/UIDriver.h"
#include "tests/support/HudStandInBundle.h"

namespace {

void showAndHide(benchmark::State& state) {
  if (!testsupport::provideHudStandInBundleBesideProgram()) {
    state.SkipWithError("cannot write the stand-in marks");
    return;
  }
  platform::UIDriver driver;
  auto window = platform::NSWindow::make(platform::CGRectMake(100, 100, 480, 320), platform::NSWindowStyleMaskTitled);
  window->makeKeyAndOrderFront(nullptr);
  for (auto _ : state) {
    auto hud = QVHud::QVHud::showSuccess("The settings are saved", window, 1.0);
    QVHud::QVHud::hideHUD(hud);
  }
  if (!window->childWindows().empty()) state.SkipWithError("a toast stayed on the window");
}

void ShowSuccessAndHideDeterministic(benchmark::State& state) { showAndHide(state); }
BENCHMARK(ShowSuccessAndHideDeterministic)->Unit(benchmark::kMicrosecond);

void ShowSuccessAndHidePango(benchmark::State& state) {
  platform::ScopedTextMeasurer fonts(std::make_shared<platform::PangoTextMeasurer>());
  showAndHide(state);
}
BENCHMARK(ShowSuccessAndHidePango)->Unit(benchmark::kMicrosecond);

}  // namespace
