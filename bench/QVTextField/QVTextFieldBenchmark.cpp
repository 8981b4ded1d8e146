// The digit filter over a pasted text of 1,000 characters (target: under 5 milliseconds).

#include <benchmark/benchmark.h>

#include "Sources/QVTextField/QVTextField.h"

namespace {

// Times the change handler on a text it has to thin out, and sets the full text again on each pass
// so that no pass starts from the previous one's result.
void FilterAPastedThousandCharacters(benchmark::State& state) {
  auto field = QVTextField::QVTextField::make(platform::CGRectMake(0, 0, 200, 22));
  field->matchesRegexString = "\\d";
  std::string pasted;
  // Each index divisible by 3 gives its last digit (12 gives '2'), so 334 of the 1,000 characters
  // are digits.
  for (int index = 0; index < 1000; ++index) pasted += index % 3 ? 'a' : static_cast<char>('0' + index % 10);
  platform::Notification change{platform::NSControlTextDidChangeNotification, platform::Value(field), std::nullopt};
  for (auto _ : state) {
    field->setStringValue(pasted);
    field->controlTextDidChange(change);
    benchmark::DoNotOptimize(field->stringValue());
  }
}
BENCHMARK(FilterAPastedThousandCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
