/*
 * Checks how opening a new instance runs the open tool and turns its outcome into an optional
 * failure text. A fake tool under a temporary root writes its arguments to a record, one per line,
 * and then ends as the case dictates.
 */
#include "platform/appkit/ApplicationLauncher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/FakeCommand.h"
#include "tests/support/TemporaryRoot.h"

namespace platform {
namespace {

TEST(ApplicationLauncherOpenTool, TheMacsOpenToolStartsTheNewInstanceAndSaysWhyNot) {
  testsupport::TemporaryRoot root;
  const std::string record = root.host("/opened");
  struct Case {
    std::string tool;
    std::optional<std::string> failure;
  };
  // Success gives no text, an error message comes back with its newline kept, and a silent failure
  // is described by its exit status.
  const Case cases[] = {
      {"exit 0", std::nullopt},
      {"echo 'Unable to find application' >&2; exit 1", "Unable to find application\n"},
      {"exit 2", "open ended with exit 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // The fake tool appends, so without this the second case would read four lines instead of two.
    std::remove(record.c_str());
    testsupport::writeFakeCommand(root.host("/usr/bin/open"),
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n" + c.tool);
    EXPECT_EQ(ApplicationLauncher::openNewInstance("/Applications/Missing.app"), c.failure);
    EXPECT_EQ(testsupport::readLines(record), (std::vector<std::string>{"-n", "/Applications/Missing.app"}));
  }
}

}  // namespace
}  // namespace platform
