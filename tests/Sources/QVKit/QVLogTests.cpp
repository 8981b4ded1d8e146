/*
 * Checks what QVLog writes, to which channel, and that it does no work while the release switch is
 * off. A temporary root simulates the Mac, whose system version selects the classic or the unified
 * log, and a scoped capture collects the records for comparison. The fixture sets both global
 * switches before each test and clears them afterwards; tests that need the site line turn on the
 * second switch themselves.
 */
#include "Sources/QVKit/QVLog.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/Facts.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"

namespace {

using platform::LogRecord;
using QVKit::__QVLogStyle;
using QVKit::QVLog;

// The expected texts show the last component of the path, the function and the line: "run()", 42
// and "Control.src".
const QVKit::QVLogSite site{"/a/b/Control.src", "run()", 42};

// Counts how often it is turned into a value.
struct Counted {
  // Static, so copies made on the way into the log add to the same count. It carries over between
  // uses, hence the reset in the test.
  inline static int conversions = 0;
  operator platform::Value() const {
    ++conversions;
    return platform::Value(1);
  }
};

class QVLogTest : public ::testing::Test {
 protected:
  // Release has to be on for anything to be written, and more has to be off for messages to come
  // without the site line.
  QVLogTest() {
    QVKit::QV_LOG_RELEASE = true;
    QVKit::QV_LOG_MORE = false;
  }
  ~QVLogTest() override {
    QVKit::QV_LOG_RELEASE = false;
    QVKit::QV_LOG_MORE = false;
  }

  // Has to run before the first log call of a test, as the version decides the channel of the
  // record.
  void useSystemVersion(const std::string& version) {
    root.writeFile(platform::Facts::SystemVersionPlist,
                   "<plist><dict><key>ProductVersion</key><string>" + version + "</string></dict></plist>");
  }

  testsupport::TemporaryRoot root;
  platform::ScopedLogCapture capture;
};

TEST_F(QVLogTest, TheReleaseSwitchOffFormatsAndWritesNothing) {
  QVKit::QV_LOG_RELEASE = false;
  Counted::conversions = 0;
  // Both items must stay unconverted: the switch is tested before any formatting, so a disabled
  // log call doesn't pay for its arguments.
  QVLog(__QVLogStyle::success, site, Counted{}, Counted{});
  EXPECT_EQ(Counted::conversions, 0);
  EXPECT_TRUE(capture.records().empty());

  QVKit::QV_LOG_RELEASE = true;
  QVLog(__QVLogStyle::success, site, Counted{});
  EXPECT_EQ(Counted::conversions, 1);
  EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(QVLogTest, TheMessageJoinsTheItemsBehindThePrefix) {
  struct Case {
    std::function<void()> log;
    std::string message;
  };
  // A single item stands bare, while with two or more each one is followed by the pointing hand
  // and they are joined by line breaks: "a", "b" becomes "a👈\nb👈". A prefix that isn't empty is
  // followed by a space, even without items; an empty one adds no space, so Default with no items
  // gives an empty message.
  const Case cases[] = {
      {[] { QVLog(__QVLogStyle::success, site); }, "✅ "},
      {[] { QVLog(__QVLogStyle::Default, site); }, ""},
      {[] { QVLog(__QVLogStyle::Default, site, "a", "b"); }, "a👈\nb👈"},
      {[] { QVLog(__QVLogStyle::failure, site, "x"); }, "❌ x"},
      {[] { QVLog(__QVLogStyle::warning, site, "a", 2, true); }, "⚠️ a👈\n2👈\ntrue👈"},
      {[] { QVLog(__QVLogStyle::emoji(""), site, "x"); }, "x"},
      {[] { QVLog(__QVLogStyle::emoji("🔋"), site, "x"); }, "🔋 x"},
      {[] { QVLog(__QVLogStyle::number(3), site, std::optional<int>()); }, "3\uFE0F\u20E3 nil"},
      {[] { QVLog(__QVLogStyle::number(std::int64_t{4294967303}), site, "x"); }, "🔢 x"},
      {[] { QVLog(__QVLogStyle::Default, site, *platform::URL::fromString("voltmere://open"), platform::ObjectRef()); },
       "voltmere://open👈\nnil👈"},
      // Texts are quoted only inside containers, and never read as a format.
      {[] { QVLog(__QVLogStyle::Default, site, "%@ %s %d", std::vector<std::string>{"%@"}); },
       "%@ %s %d👈\n[\n  \"%@\"\n]👈"},
  };
  for (const Case& c : cases) {
    // Emptied before each case, so the comparison below sees the one record of that case.
    capture.clear();
    c.log();
    ASSERT_EQ(capture.messages(), std::vector<std::string>{c.message});
  }
}

TEST_F(QVLogTest, BeforeMacOS26ARecordGoesToNSLogOnly) {
  useSystemVersion("15.5");
  QVLog(__QVLogStyle::Default, site, "x");
  // From here on a second line with the function, line number and file follows the message.
  QVKit::QV_LOG_MORE = true;
  QVLog(__QVLogStyle::Default, site, "x");
  // A trailing slash is ignored, so "/a/b/dir/" gives "dir", and a path without slashes gives
  // itself. The line number is printed as it comes, negative or zero included.
  QVLog(__QVLogStyle::Default, {"/a/b/dir/", "f()", -3}, "y");
  QVLog(__QVLogStyle::Default, {"Plain", "g()", 0}, "z");
  const std::vector<LogRecord> expected = {
      {LogRecord::Channel::Classic, "", "", platform::OSLogType::Default, "x"},
      {LogRecord::Channel::Classic, "", "", platform::OSLogType::Default, "x\n👉 [ run() 第42行 ] in Control.src"},
      {LogRecord::Channel::Classic, "", "", platform::OSLogType::Default, "y\n👉 [ f() 第-3行 ] in dir"},
      {LogRecord::Channel::Classic, "", "", platform::OSLogType::Default, "z\n👉 [ g() 第0行 ] in Plain"},
  };
  EXPECT_EQ(capture.records(), expected);
}

TEST_F(QVLogTest, FromMacOS26ARecordGoesToTheUnifiedLogOnly) {
  useSystemVersion("26.1");
  // The bundle identifier becomes the subsystem of the unified record; the category stays "QVLog".
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.Tolvane.Voltmere.Helper"}});
  QVKit::QV_LOG_MORE = true;
  QVLog(__QVLogStyle::success, site, "x");
  const std::vector<LogRecord> expected = {
      {LogRecord::Channel::Unified, "com.Tolvane.Voltmere.Helper", "QVLog", platform::OSLogType::Default,
       "✅ x\n👉 [ run() 第42行 ] in Control.src"},
  };
  EXPECT_EQ(capture.records(), expected);
}

TEST_F(QVLogTest, WithoutABundleIdentifierTheSubsystemIsTheAppName) {
  // No SystemVersion.plist: the simulated Mac runs 26.0.
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleName", "Voltmere"}});
  QVLog(__QVLogStyle::Default, site, "x");
  // Takes over as main bundle from the one above. It has neither identifier nor name, and the
  // subsystem is then empty; "Nameless" isn't taken from the folder name.
  testsupport::ScopedMainBundle nameless(root, {}, "/Applications/Nameless.app");
  QVLog(__QVLogStyle::Default, site, "y");
  const std::vector<LogRecord> expected = {
      {LogRecord::Channel::Unified, "Voltmere", "QVLog", platform::OSLogType::Default, "x"},
      {LogRecord::Channel::Unified, "", "QVLog", platform::OSLogType::Default, "y"},
  };
  EXPECT_EQ(capture.records(), expected);
}

}  // namespace
