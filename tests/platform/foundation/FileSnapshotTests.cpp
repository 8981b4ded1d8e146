#include "platform/foundation/FileSnapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/TemporaryRoot.h"

namespace {

namespace fs = std::filesystem;

// In nanoseconds, the unit of the clock. One such step is enough for a file just written to count
// as settled.
constexpr std::int64_t aSecond = 1'000'000'000;

class FileSnapshotTest : public ::testing::Test {
 protected:
  // The clock the snapshot reads; moved on by hand.
  std::int64_t now_ = platform::wallClockNanoseconds();
  // The order of these members matters: path_ is worked out from root_, so root_ has to be built
  // first.
  testsupport::TemporaryRoot root_;
  const std::string path_ = root_.host("/private/var/run/fact");
  platform::FileSnapshot snapshot_{[this] { return now_; }};
};

TEST_F(FileSnapshotTest, AFileLeftAloneIsNotReadAgain) {
  root_.writeFile("/private/var/run/fact", "bob 501\n");
  auto fresh = snapshot_.contents(path_);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, "bob 501\n");
  // Compares pointers, not texts. The first result is still held in fresh, so a new one cannot
  // reuse its address and look the same.
  EXPECT_NE(snapshot_.contents(path_), fresh) << "just written: read again while its times cannot be trusted";
  now_ += aSecond;
  auto settled = snapshot_.contents(path_);
  EXPECT_EQ(snapshot_.contents(path_), settled) << "the very same text";
  EXPECT_EQ(snapshot_.contents(path_), settled);
}

// Each change comes after the file has settled; the same-size rewrite within one tick is the next test.
TEST_F(FileSnapshotTest, ARewriteOrAReplacementByRenameIsReadAfresh) {
  // The new text has 10 bytes against 8 for the old one, so here the size changes as well as the
  // times.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"rewritten in place", [&] { root_.writeFile("/private/var/run/fact", "carol 502\n"); }},
      {"replaced by rename",
       [&] {
         root_.writeFile("/private/var/run/fact.new", "carol 502\n");
         fs::rename(root_.host("/private/var/run/fact.new"), path_);
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    root_.writeFile("/private/var/run/fact", "bob 501\n");
    now_ += aSecond;
    ASSERT_EQ(*snapshot_.contents(path_), "bob 501\n");
    // The second read lets the snapshot answer from the text it keeps, so the change that follows
    // has something stale to displace.
    ASSERT_EQ(*snapshot_.contents(path_), "bob 501\n");
    change();
    now_ += aSecond;
    EXPECT_EQ(*snapshot_.contents(path_), "carol 502\n");
  }
}

TEST_F(FileSnapshotTest, ASameSizeRewriteWithinTheSameTickIsStillSeen) {
  // The real clock: the rewrite may keep every time of the file.
  platform::FileSnapshot snapshot;
  root_.writeFile("/private/var/run/fact", "bob 501\n");
  ASSERT_EQ(*snapshot.contents(path_), "bob 501\n");
  // Both texts are 8 bytes long, so the size gives nothing away, and only distrust of a fresh file
  // makes the snapshot read again.
  root_.writeFile("/private/var/run/fact", "eve 502\n");
  EXPECT_EQ(*snapshot.contents(path_), "eve 502\n");
}

TEST_F(FileSnapshotTest, AMissingOrRemovedFileHasNoContents) {
  EXPECT_EQ(snapshot_.contents(path_), nullptr);
  root_.writeFile("/private/var/run/fact", "bob 501\n");
  now_ += aSecond;
  ASSERT_TRUE(snapshot_.contents(path_));
  // The snapshot holds the text at this point, and a removed file must still give null rather than
  // that text.
  fs::remove(path_);
  EXPECT_EQ(snapshot_.contents(path_), nullptr);
  root_.writeFile("/private/var/run/fact", "");
  // An empty file gives a pointer to an empty text, which keeps it apart from a missing file.
  auto empty = snapshot_.contents(path_);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
}

TEST_F(FileSnapshotTest, AnotherPathIsAnotherFile) {
  root_.writeFile("/private/var/run/fact", "bob 501\n");
  root_.writeFile("/private/var/run/other", "eve 502\n");
  now_ += aSecond;
  ASSERT_EQ(*snapshot_.contents(path_), "bob 501\n");
  EXPECT_EQ(*snapshot_.contents(root_.host("/private/var/run/other")), "eve 502\n");
  // Going back to the first path must not return the text of the file read in between.
  EXPECT_EQ(*snapshot_.contents(path_), "bob 501\n");
}

TEST_F(FileSnapshotTest, LooksOnceWhileALookOnceLivesOnTheThread) {
  root_.writeFile("/private/var/run/fact", "bob 501\n");
  std::shared_ptr<const std::string> inScope;
  {
    platform::FileSnapshot::LookOnce outer;
    inScope = snapshot_.contents(path_);
    ASSERT_EQ(*inScope, "bob 501\n");
    {
      platform::FileSnapshot::LookOnce nested;
      root_.writeFile("/private/var/run/fact", "carol 502\n");
      EXPECT_EQ(snapshot_.contents(path_), inScope) << "a nested scope is the same one";
    }
    EXPECT_EQ(snapshot_.contents(path_), inScope) << "still the scope's first look";
    std::string otherThreadSaw;
    std::thread([&] { otherThreadSaw = *snapshot_.contents(path_); }).join();
    EXPECT_EQ(otherThreadSaw, "carol 502\n") << "another thread looks for itself";
  }
  EXPECT_EQ(*snapshot_.contents(path_), "carol 502\n");
  platform::FileSnapshot::LookOnce next;
  root_.writeFile("/private/var/run/fact", "dave 503\n");
  EXPECT_EQ(*snapshot_.contents(path_), "dave 503\n") << "a new scope looks again";
}

}  // namespace
