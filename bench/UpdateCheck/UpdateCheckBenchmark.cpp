// What reading the update check's inputs costs: a 4 MiB store lookup reply (200
// results with long release notes) read and validated, which should stay under
// 50 ms, and a 1 MiB update-policy file of 10,000 elements parsed, which should
// stay under 10 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "Sources/QVUpdateManager/QVUpdateXMLModel.h"
#include "Sources/QVUpdateManager/StoreLookupReply.h"

namespace {

// Each benchmark builds its input once, outside the timed loop, and then times only the reader
// over the same bytes. A check on every result reports an error if the input was rejected, so that
// a quick refusal is not taken for a fast read.
constexpr std::size_t lookupReplySize = 4 * 1024 * 1024;
constexpr int lookupResults = 200;
constexpr std::size_t policySize = 1024 * 1024;
constexpr int policyElements = 10'000;

platform::Bytes bytes(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

platform::Bytes largeLookupReply() {
  // 4,194,304 / 200 - 64 gives 20,907 characters of notes; the 64 leaves room for the JSON around
  // them.
  const std::size_t notesLength = lookupReplySize / lookupResults - 64;
  std::string notes;
  while (notes.size() < notesLength) notes += "Charging stops at the limit you chose, \\u00e9 \\n ";
  // The count is written out here and has to change with lookupResults.
  std::string reply = R"({"resultCount": 200, "results": [)";
  for (int result = 0; result < lookupResults; ++result)
    reply += std::string(result ? "," : "") + R"({"version": "1.)" + std::to_string(result) +
             R"(", "releaseNotes": ")" + notes + R"("})";
  return bytes(reply + "]}");
}

platform::Bytes largePolicy() {
  // 1,048,576 / 10,000 - 32 gives values of 72 characters, the 32 being set aside for the tags.
  const std::size_t valueLength = policySize / policyElements - 32;
  const std::string value(valueLength, 'v');
  std::string file =
      "<?xml version=\"1.0\" "
      "encoding=\"UTF-8\"?><Policy><BundleId>com.Tolvane.Voltmere</BundleId>";
  for (int element = 0; element < policyElements; ++element)
    file += "<Note" + std::to_string(element % 10) + ">" + value + "</Note" + std::to_string(element % 10) + ">";
  // MiniVersion comes after all the Note elements, so finding "1.2" in the model shows that
  // parsing got past them.
  return bytes(file + "<MiniVersion>1.2</MiniVersion></Policy>");
}

void ReadingALargeLookupReply(benchmark::State& state) {
  const platform::Bytes reply = largeLookupReply();
  for (auto _ : state) {
    auto read = QVUpdateManager::readStoreLookupReply(reply);
    if (read.kind != QVUpdateManager::StoreLookupReply::Kind::release) state.SkipWithError("the reply did not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ReadingALargeLookupReply)->Unit(benchmark::kMillisecond);

void ParsingALargePolicyFile(benchmark::State& state) {
  const platform::Bytes file = largePolicy();
  for (auto _ : state) {
    auto model = QVUpdateManager::parseUpdateXML(file);
    if (!model || model->MiniVersion != "1.2") state.SkipWithError("the policy did not parse");
    benchmark::DoNotOptimize(model);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(ParsingALargePolicyFile)->Unit(benchmark::kMillisecond);

}  // namespace
