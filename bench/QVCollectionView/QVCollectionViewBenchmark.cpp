// Reloading and laying out a collection view of 1,000 items whose 50 x 50 size comes from the size
// handler (target: under 3 milliseconds).

#include <benchmark/benchmark.h>

#include "Sources/QVCollectionView/QVCollectionView.h"

namespace {

void ReloadAThousandItems(benchmark::State& state) {
  auto view = QVCollectionView::QVCollectionView::make(platform::CGRectMake(0, 0, 600, 400));
  view->numberOfItemsHandler = [](auto&, long) { return 1000; };
  view->itemSizeHandler = [](auto&, const platform::NSIndexPath&) { return platform::CGSize{50, 50}; };
  view->layout();
  for (auto _ : state) {
    view->reloadData();
    benchmark::DoNotOptimize(view->collectionView()->frame());
  }
}
BENCHMARK(ReloadAThousandItems)->Unit(benchmark::kMillisecond);

}  // namespace
