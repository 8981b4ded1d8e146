/*
 * Checks how the distribution channel of an app is derived from what `codesign` reports about its
 * bundle. The tests go from the inside out: the channel's text form, the parser fed with report
 * texts, then the whole call with a scripted `codesign` under a temporary root, whose output,
 * arguments and log messages are compared. The last test covers the value for the running app,
 * which is read once per process and then kept.
 */
#include <gtest/gtest.h>

#include "Sources/QVKit/AppEnvironment.h"
#include "Sources/QVKit/QVLog.h"
#include "platform/foundation/CapturingLogSink.h"
#include "tests/support/FakeCommand.h"
#include "tests/support/ScopedMainBundle.h"
#include "tests/support/TemporaryRoot.h"
#include "tests/support/ScopedLogSwitches.h"

namespace {

using QVKit::AppEnvironment;

// What "codesign -dv --verbose=4" printed for bundles of each channel (identifiers and hashes
// shortened).
constexpr const char* developerIDReport = R"(Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Format=app bundle with Mach-O universal (x86_64 arm64)
CodeDirectory v=20500 size=5843 flags=0x10000(runtime) hashes=172+7 location=embedded
Hash type=sha256 size=32
CandidateCDHash sha256=3f9a0c1d
CDHash=3f9a0c1d
Signature size=9056
Authority=Developer ID Application: Tolvane Ltd (7QX2K4M9PL)
Authority=Developer ID Certification Authority
Authority=Apple Root CA
Timestamp=4 Nov 2026 at 10:12:33
Notarization Ticket=stapled
Info.plist entries=31
TeamIdentifier=7QX2K4M9PL
Runtime Version=15.0.0
Sealed Resources version=2 rules=13 files=87
Internal requirements count=1 size=220
)";

// The first authority names the channel. The two certificate authorities after it match no
// channel, so they do not displace it although the last match wins.
constexpr const char* appStoreReport = R"(Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Format=app bundle with Mach-O universal (x86_64 arm64)
CodeDirectory v=20500 size=5843 flags=0x10000(runtime) hashes=172+7 location=embedded
Signature size=4797
Authority=Apple Mac OS Application Signing
Authority=Apple Worldwide Developer Relations Certification Authority
Authority=Apple Root CA
Info.plist entries=31
TeamIdentifier=7QX2K4M9PL
Sealed Resources version=2 rules=13 files=87
Internal requirements count=1 size=212
)";

constexpr const char* testFlightReport = R"(Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Signature size=4797
Authority=TestFlight Beta Distribution
Authority=Apple Worldwide Developer Relations Certification Authority
Authority=Apple Root CA
TeamIdentifier=7QX2K4M9PL
)";

// `Apple Distribution` stands for the ad hoc channel; what follows the colon varies by team and is
// not compared.
constexpr const char* adHocDistributionReport = R"(Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Signature size=4760
Authority=Apple Distribution: Tolvane Ltd (7QX2K4M9PL)
Authority=Apple Worldwide Developer Relations Certification Authority
Authority=Apple Root CA
TeamIdentifier=7QX2K4M9PL
)";

// The build folder in the path plays no part; the authority line alone makes this a development
// build.
constexpr const char* developmentReport =
    R"(Executable=/Users/dev/Library/Developer/Xcode/DerivedData/Voltmere/Build/Products/Debug/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Signature size=4781
Authority=Apple Development: dev@tolvane.example (K3J9W2Q8ZD)
Authority=Apple Worldwide Developer Relations Certification Authority
Authority=Apple Root CA
Signed Time=4 Nov 2026 at 09:01:12
TeamIdentifier=7QX2K4M9PL
)";

// An ad hoc signature has no authority line, so this report gives `other` and not `adHoc`, despite
// `Signature=adhoc`.
constexpr const char* adHocSignedReport = R"(Executable=/Applications/Voltmere.app/Contents/MacOS/Voltmere
Identifier=com.Tolvane.Voltmere
Format=app bundle with Mach-O thin (arm64)
CodeDirectory v=20400 size=1432 flags=0x2(adhoc) hashes=34+7 location=embedded
Signature=adhoc
Info.plist entries=31
TeamIdentifier=not set
Sealed Resources version=2 rules=13 files=87
Internal requirements count=0 size=12
)";

// Both directions are checked for each value, so the text form can be stored and read back without
// loss.
TEST(AppEnvironment, RawValuesMatchExactly) {
  const std::pair<AppEnvironment, const char*> cases[] = {
      {AppEnvironment::appStore, "App store"},       {AppEnvironment::testFlight, "TestFlight"},
      {AppEnvironment::developerID, "Developer ID"}, {AppEnvironment::adHoc, "Ad Hoc"},
      {AppEnvironment::development, "Development"},  {AppEnvironment::other, "Other"},
  };
  for (const auto& [environment, raw] : cases) {
    EXPECT_EQ(QVKit::rawValue(environment), raw);
    EXPECT_EQ(QVKit::appEnvironmentFromRaw(raw), environment);
  }
  // Near misses: a different capital, lower case, nothing, and a trailing blank. The match is
  // exact, without trimming or case folding.
  for (const char* raw : {"App Store", "other", "", "Developer ID "})
    EXPECT_EQ(QVKit::appEnvironmentFromRaw(raw), std::nullopt) << raw;
}

TEST(AppEnvironment, AuthoritiesNameTheChannel) {
  struct Case {
    const char* report;
    AppEnvironment environment;
  };
  // The App Store authority has to match in full, as the `Extra` row shows, while the others match
  // by their beginning. The last recognised line wins: development followed by Developer ID gives
  // Developer ID, and the reverse gives development. The value starts after the last equals sign,
  // so `x=Apple Distribution: …` still counts. The key is case-sensitive, must start the line and
  // needs its equals sign.
  const Case cases[] = {
      {developerIDReport, AppEnvironment::developerID},
      {appStoreReport, AppEnvironment::appStore},
      {testFlightReport, AppEnvironment::testFlight},
      {adHocDistributionReport, AppEnvironment::adHoc},
      {developmentReport, AppEnvironment::development},
      {adHocSignedReport, AppEnvironment::other},
      {"", AppEnvironment::other},
      {"Authority=Apple Mac OS Application Signing Extra", AppEnvironment::other},
      {"Authority=Apple Mac OS Application Signing\n", AppEnvironment::appStore},
      {"authority=Apple Development: x", AppEnvironment::other},
      {"Authority Apple Development: no equals sign", AppEnvironment::other},
      {"AuthorityApple Development", AppEnvironment::other},
      {"Authority=Apple Development: a\nAuthority=Developer ID Application: b", AppEnvironment::developerID},
      {"Authority=Developer ID Application: b\nAuthority=Apple Development: a", AppEnvironment::development},
      {"Authority=x=Apple Distribution: after the last equals sign", AppEnvironment::adHoc},
      {" Authority=Apple Development: indented", AppEnvironment::other},
  };
  for (const auto& c : cases) EXPECT_EQ(QVKit::environmentOfAuthorities(c.report), c.environment) << c.report;
}

class CodeSigning : public ::testing::Test {
 protected:
  // The simulated Mac's codesign: records its arguments, prints `report` to standard error.
  void useCodesign(const std::string& report, int status) const {
    // The report travels through a file, so quotes, invalid bytes and very long texts need no
    // shell escaping.
    root.writeFile("/report", report);
    // The script appends one argument per line, so `record` grows with each run until a test
    // removes it.
    testsupport::writeFakeCommand(root.host("/usr/bin/codesign"), "for a in \"$@\"; do echo \"$a\" >> '" + record +
                                                                      "'; done\n/bin/cat '" + root.host("/report") +
                                                                      "' >&2\nexit " + std::to_string(status));
  }

  testsupport::TemporaryRoot root;
  // Initialised from `root`, which therefore has to be declared first.
  const std::string record = root.host("/arguments");
  platform::ScopedLogCapture capture;
  testsupport::ScopedLogSwitches logging;
};

TEST_F(CodeSigning, TheToolsReportDecidesTheEnvironment) {
  struct Case {
    std::string report;
    int status;
    AppEnvironment environment;
    std::vector<std::string> logged;
  };
  // A failing exit status logs the tool's own output, without its line break, and no environment
  // line. The `\xff` row shows that a report which is not valid UTF-8 gives `other` even though
  // its line begins like a development authority. The long row would hang a caller that waited for
  // the tool to exit before reading, because the tool blocks once the pipe is full.
  const Case cases[] = {
      {developerIDReport, 0, AppEnvironment::developerID, {"当前App的运行环境为：Developer ID"}},
      {developmentReport, 0, AppEnvironment::development, {"当前App的运行环境为：Development"}},
      {adHocSignedReport, 0, AppEnvironment::other, {"当前App的运行环境为：Other"}},
      {"/Applications/Test.app: code object is not signed at all\n",
       1,
       AppEnvironment::other,
       {"Get AppRunningEnvironment error: /Applications/Test.app: code object is not signed at all"}},
      {std::string("Authority=Apple Development: \xff\n"), 0, AppEnvironment::other, {"当前App的运行环境为：Other"}},
      // More than a pipe holds before the authority line.
      {std::string(200000, '#') + "\nAuthority=TestFlight Beta Distribution\n",
       0,
       AppEnvironment::testFlight,
       {"当前App的运行环境为：TestFlight"}},
  };
  for (const auto& c : cases) {
    // Messages and recorded arguments pile up, so both are cleared to leave just this case's own.
    capture.clear();
    std::remove(record.c_str());
    useCodesign(c.report, c.status);
    // Cut to 60 characters so that the 200,000-character report does not flood a failure message.
    EXPECT_EQ(QVKit::codeSigningEnvironment("/Applications/Test.app"), c.environment) << c.report.substr(0, 60);
    EXPECT_EQ(capture.messages(), c.logged);
    // The bundle path arrives as a single argument after the two options; extra or reordered ones
    // would fail as well.
    EXPECT_EQ(testsupport::readLines(record),
              (std::vector<std::string>{"-dv", "--verbose=4", "/Applications/Test.app"}));
  }
}

TEST_F(CodeSigning, TheReportKeepsTheOrderInWhichTheToolWroteBothStreams) {
  // The last authority line decides: Developer ID, written last, on standard output.
  testsupport::writeFakeCommand(root.host("/usr/bin/codesign"),
                                "echo 'Authority=Apple Development: a' >&2\n"
                                "echo 'Authority=Developer ID Application: b'\n");
  // Had the streams been read apart and joined with standard error last, the development line
  // would have come last and won.
  EXPECT_EQ(QVKit::codeSigningEnvironment("/Applications/Test.app"), AppEnvironment::developerID);

  // Neither part ends in a line break, so the logged text shows the join directly: `not ` from
  // standard error, then `signed` from standard output.
  testsupport::writeFakeCommand(root.host("/usr/bin/codesign"), "printf 'not ' >&2; printf 'signed'; exit 1\n");
  capture.clear();
  EXPECT_EQ(QVKit::codeSigningEnvironment("/Applications/Test.app"), AppEnvironment::other);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"Get AppRunningEnvironment error: not signed"});
}

TEST_F(CodeSigning, AMissingToolIsOther) {
  // No /usr/bin/codesign under the root, as on Linux.
  EXPECT_EQ(QVKit::codeSigningEnvironment("/Applications/Test.app"), AppEnvironment::other);
  auto messages = capture.messages();
  // Two messages, unlike a tool that runs and fails: the failed start is logged and the
  // environment line still follows. The count is asserted before indexing.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[0].starts_with("Get AppRunningEnvironment error: ")) << messages[0];
  EXPECT_EQ(messages[1], "当前App的运行环境为：Other");
}

TEST_F(CodeSigning, TheRunningEnvironmentIsTheMainBundlesReadOnce) {
  testsupport::ScopedMainBundle bundle(root, {{"CFBundleIdentifier", "com.example.test"}});
  useCodesign(developmentReport, 0);
  // This has to be the first read in the process, since whatever it finds is kept for later calls.
  EXPECT_EQ(QVKit::AppRunningEnvironment(), AppEnvironment::development);
  EXPECT_TRUE(QVKit::IsTesting());
  // From here on a new run of the tool would report the App Store, so the unchanged answer below
  // has to be the kept one.
  useCodesign(appStoreReport, 0);
  EXPECT_EQ(QVKit::AppRunningEnvironment(), AppEnvironment::development);
  // Three lines mean one run: the script appends, so a second run, from `IsTesting` or the later
  // call, would have left six.
  EXPECT_EQ(testsupport::readLines(record), (std::vector<std::string>{"-dv", "--verbose=4", "/Applications/Test.app"}));
}

}  // namespace
