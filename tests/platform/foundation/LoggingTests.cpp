/*
 * Checks that the three ways of logging arrive at the installed sink as complete records. A
 * ScopedLogCapture installs itself as the sink for its lifetime and puts back the one before it,
 * so captures have to end in reverse order, as nested scopes do. The last test looks at the line
 * prefix of the system sink without capturing anything.
 */
#include "platform/foundation/Logging.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/CapturingLogSink.h"
#include "platform/foundation/SystemLogSink.h"

namespace {

using platform::LogRecord;
using platform::OSLogType;

TEST(Logging, EveryChannelReachesTheInstalledSinkWhole) {
  platform::ScopedLogCapture capture;
  // No arguments go with the text, and the percent sequences must arrive unchanged, so it is not
  // treated as a format.
  platform::NSLog("涓流充电 %@ %s 🔋");
  platform::os_log_with_type({"com.Tolvane.Voltmere.Helper", "QVLog"}, OSLogType::Default, "1️⃣ ：done");
  platform::PrintLine("plain");
  // The unified channel alone carries a subsystem and a category. The other two leave both empty
  // and use the default type.
  std::vector<LogRecord> expected = {
      {LogRecord::Channel::Classic, "", "", OSLogType::Default, "涓流充电 %@ %s 🔋"},
      {LogRecord::Channel::Unified, "com.Tolvane.Voltmere.Helper", "QVLog", OSLogType::Default, "1️⃣ ：done"},
      {LogRecord::Channel::Standard, "", "", OSLogType::Default, "plain"},
  };
  EXPECT_EQ(capture.records(), expected);
}

TEST(Logging, ACaptureScopePutsThePreviousSinkBack) {
  platform::ScopedLogCapture outer;
  {
    platform::ScopedLogCapture inner;
    platform::NSLog("inner");
    EXPECT_EQ(inner.messages(), std::vector<std::string>{"inner"});
  }
  platform::NSLog("outer");
  // The message logged in the inner scope is absent here, so a nested capture takes records over
  // instead of sharing them.
  EXPECT_EQ(outer.messages(), std::vector<std::string>{"outer"});
}

TEST(Logging, TheClassicPrefixHasNSLogsLayout) {
  // The time and the process details vary from run to run, so the layout is matched and not the
  // values. The space at the end belongs to the prefix.
  std::string prefix = platform::SystemLogSink::classicPrefix();
  // "2026-12-27 11:24:01.123 name[pid:tid] "
  EXPECT_TRUE(std::regex_match(prefix, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S+\[\d+:\d+\] )")))
      << prefix;
}

}  // namespace
