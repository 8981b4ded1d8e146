/*
 * Checks the values taken from a bundle's Info.plist and the owner of its executable, each of
 * which is evaluated at its first read and then kept. The tests put a temporary main bundle in
 * place and read it through a BundleValues object, or through free functions that answer for the
 * main bundle of the moment. One test holds an evaluation open while several threads ask, to show
 * that they share its result.
 */
#include "Sources/QVKit/BundleValues.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iterator>
#include <latch>
#include <thread>
#include <vector>

#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::Value;
using QVKit::BundleValues;

class BundleValuesTest : public ::testing::Test {
 protected:
  // Assigning alone would build the new scope before the old one ended, hence the reset. The
  // counter gives each bundle its own path, App1.app and then App2.app, so nothing remembered for
  // an earlier path can answer for a later bundle.
  std::shared_ptr<const platform::Bundle> bundleWith(const Value::Dict& info) {
    main.reset();  // scopes end in reverse order of their start
    main = std::make_unique<testsupport::ScopedMainBundle>(root, info, "/Applications/App" + std::to_string(++count) + ".app");
    return platform::Bundle::main();
  }

  testsupport::TemporaryRoot root;
  // Declared after the root, so it is destroyed first, while the directory it lives in still
  // exists.
  std::unique_ptr<testsupport::ScopedMainBundle> main;
  int count = 0;
};

TEST_F(BundleValuesTest, ReadsTheInfoPlist) {
  BundleValues values(bundleWith({{"CFBundleIdentifier", "com.Tolvane.Voltmere"},
                                  {"CFBundleShortVersionString", "2.4"},
                                  {"CFBundleVersion", "240"},
                                  {"CFBundleName", "Voltmere"}}));
  EXPECT_EQ(values.Bundle_Id(), "com.Tolvane.Voltmere");
  EXPECT_EQ(values.APP_Version(), "2.4");
  EXPECT_EQ(values.APP_Build_Number(), "240");
  EXPECT_EQ(values.App_Name(), "Voltmere");
}

TEST_F(BundleValuesTest, MissingOrNonTextValuesAreEmpty) {
  // The version is the number 2, not the text "2": it is not converted and reads as empty, like
  // the keys that are absent.
  BundleValues values(bundleWith({{"CFBundleShortVersionString", 2}, {"CFBundleName", Value::Array{}}}));
  EXPECT_EQ(values.Bundle_Id(), "");
  EXPECT_EQ(values.APP_Version(), "");
  EXPECT_EQ(values.APP_Build_Number(), "");
  EXPECT_EQ(values.App_Name(), "");
}

TEST_F(BundleValuesTest, TheNameIsTheFirstTextOfDisplayNameAndName) {
  struct Case {
    Value::Dict info;
    const char* localized;
    std::string name;
  };
  // The display name is tried first in both its localized and its plain form, and only then the
  // bundle name. So a plain "Shown" beats a localized CFBundleName, while within one key the
  // localized text beats the plain one. A display name that is not text, such as 7, is passed
  // over.
  const Case cases[] = {
      {{{"CFBundleName", "Plain"}}, nullptr, "Plain"},
      {{{"CFBundleName", "Plain"}, {"CFBundleDisplayName", "Shown"}}, nullptr, "Shown"},
      {{{"CFBundleName", "Plain"}}, "CFBundleDisplayName = \"本地名\";", "本地名"},
      {{{"CFBundleDisplayName", "Shown"}}, "CFBundleName = \"Localized\";", "Shown"},
      {{{"CFBundleName", "Plain"}}, "CFBundleName = \"Localized\";", "Localized"},
      {{{"CFBundleDisplayName", 7}, {"CFBundleName", "Plain"}}, nullptr, "Plain"},
  };
  for (const Case& c : cases) {
    auto bundle = bundleWith(c.info);
    if (c.localized) main->writeResource("en.lproj/InfoPlist.strings", c.localized);
    EXPECT_EQ(BundleValues(bundle).App_Name(), c.name) << (c.localized ? c.localized : "");
  }
}

TEST_F(BundleValuesTest, EachValueIsFixedAtItsFirstRead) {
  auto bundle = bundleWith({{"CFBundleExecutable", "Tool"}});
  BundleValues values(bundle);
  EXPECT_EQ(values.OwnerAccountID(), static_cast<int64_t>(getuid()));
  // With the file gone a fresh evaluation has to fail. The old object still returns the owner it
  // read before, while a new object on the same bundle has nothing to return.
  std::filesystem::remove(root.host(*bundle->executablePath()));
  EXPECT_EQ(values.OwnerAccountID(), static_cast<int64_t>(getuid()));
  EXPECT_EQ(BundleValues(bundle).OwnerAccountID(), std::nullopt) << "unreadable attributes";
  EXPECT_EQ(BundleValues(bundleWith({})).OwnerAccountID(), std::nullopt) << "no executable";
}

TEST_F(BundleValuesTest, ConcurrentFirstReadersShareOneEvaluation) {
  constexpr int readerCount = 8;
  // Each value is read through its own function, because each has a first read of its own that has
  // to be shared.
  const std::function<void(const BundleValues&)> reads[] = {
      [](const BundleValues& v) { v.APP_Version(); },      [](const BundleValues& v) { v.APP_Build_Number(); },
      [](const BundleValues& v) { v.App_Name(); },         [](const BundleValues& v) { v.Bundle_Id(); },
      [](const BundleValues& v) { v.OwnerAccountID(); },
  };
  auto bundle = bundleWith({{"CFBundleName", "Voltmere"}, {"CFBundleExecutable", "Tool"}});
  for (size_t index = 0; index < std::size(reads); ++index) {
    SCOPED_TRACE(index);
    std::atomic<int> evaluations = 0;
    std::atomic<int> arrived = 0;
    // The evaluation holds on until every reader has asked, so a reader that did not wait for it
    // would evaluate as well.
    BundleValues values(bundle, [&] {
      ++evaluations;
      while (arrived.load() < readerCount) std::this_thread::yield();
    });
    // The latch holds the threads until all are started, so that their first reads fall close
    // together.
    std::latch start(1);
    std::vector<std::thread> readers;
    for (int reader = 0; reader < readerCount; ++reader) {
      readers.emplace_back([&] {
        start.wait();
        // Counted before the read: a reader waiting for the evaluation could not count itself
        // afterwards, and the evaluation would wait for it forever.
        ++arrived;
        reads[index](values);
      });
    }
    start.count_down();
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(evaluations.load(), 1);
    reads[index](values);
    EXPECT_EQ(evaluations.load(), 1) << "kept after the first read";
  }
}

TEST_F(BundleValuesTest, TheGlobalsAnswerForTheMainBundle) {
  bundleWith({{"CFBundleIdentifier", "com.Tolvane.Voltmere.Helper"}, {"CFBundleName", "Helper"}});
  EXPECT_EQ(QVKit::Bundle_Id(), "com.Tolvane.Voltmere.Helper");
  EXPECT_EQ(QVKit::App_Name(), "Helper");
  EXPECT_EQ(BundleValues::ofMainBundle(), BundleValues::ofMainBundle());
  // Replacing the main bundle also replaces what the globals answer from; the Helper identifier
  // kept for the earlier bundle must not show through.
  bundleWith({});
  EXPECT_EQ(QVKit::Bundle_Id(), "") << "a main bundle without an identifier";
}

}  // namespace
