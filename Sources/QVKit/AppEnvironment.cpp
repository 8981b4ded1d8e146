/*
 * Finds the signing channel by running the codesign tool and matching its authority lines against
 * one table. AppRunningEnvironment starts codeSigningEnvironment once, which passes the tool's
 * text to environmentOfAuthorities, and IsTesting builds on the kept answer. The same table also
 * converts channels to and from their raw texts.
 */
#include "Sources/QVKit/AppEnvironment.h"

#include <array>
#include <utility>

#include "Sources/QVKit/QVLog.h"
#include "Sources/QVKit/Utf8.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Process.h"

namespace QVKit {
namespace {

// One row ties a channel to its raw text and to the authority that reveals it. An empty authority
// marks a row that no report can select.
struct Channel {
  AppEnvironment environment;
  std::string_view rawValue;
  std::string_view authority;
  bool prefix;  // the authority begins with the text, rather than equals it
};

constexpr std::array<Channel, 6> channels{{
    {AppEnvironment::appStore, "App store", "Apple Mac OS Application Signing", false},
    {AppEnvironment::testFlight, "TestFlight", "TestFlight Beta Distribution", false},
    {AppEnvironment::developerID, "Developer ID", "Developer ID Application", true},
    {AppEnvironment::adHoc, "Ad Hoc", "Apple Distribution", true},
    {AppEnvironment::development, "Development", "Apple Development", true},
    {AppEnvironment::other, "Other", "", false},
}};

std::optional<AppEnvironment> channelOfAuthority(std::string_view authority) {
  for (const auto& channel : channels) {
    // Without this skip an empty value, as from a bare "Authority=", would equal the last row's
    // text and replace a channel found earlier with other.
    if (channel.authority.empty()) continue;
    if (channel.prefix ? authority.starts_with(channel.authority) : authority == channel.authority)
      return channel.environment;
  }
  return std::nullopt;
}

void logLine(const std::string& text) { QVLog(__QVLogStyle::Default, QV_LOG_SITE, text); }

// Logs the channel and hands it back, so that it can wrap a return value.
AppEnvironment reported(AppEnvironment environment) {
  logLine("当前App的运行环境为：" + std::string(rawValue(environment)));
  return environment;
}

}  // namespace

std::string_view rawValue(AppEnvironment environment) {
  for (const auto& channel : channels)
    if (channel.environment == environment) return channel.rawValue;
  return {};
}

std::optional<AppEnvironment> appEnvironmentFromRaw(std::string_view raw) {
  for (const auto& channel : channels)
    if (channel.rawValue == raw) return channel.environment;
  return std::nullopt;
}

AppEnvironment environmentOfAuthorities(std::string_view report) {
  AppEnvironment environment = AppEnvironment::other;
  while (!report.empty()) {
    // find gives npos on a last line without a newline; min turns that into the remaining length.
    const std::size_t end = std::min(report.find('\n'), report.size());
    const std::string_view line = report.substr(0, end);
    // Drops the line and its newline. The cap matters on an unterminated last line, where end + 1
    // would exceed what is left.
    report.remove_prefix(std::min(end + 1, report.size()));
    if (!line.starts_with("Authority")) continue;
    const std::size_t equals = line.rfind('=');
    // "Authority=Apple Development: X" yields "Apple Development: X", which the prefix row
    // matches. A line without "=" is tested whole; as it begins with "Authority", it matches no
    // row.
    const std::string_view value = equals == std::string_view::npos ? line : line.substr(equals + 1);
    // An authority that matches nothing leaves the earlier result standing.
    if (auto channel = channelOfAuthority(value)) environment = *channel;
  }
  return environment;
}

AppEnvironment codeSigningEnvironment(const std::string& bundlePath) {
  platform::Process codesign("/usr/bin/codesign", {"-dv", "--verbose=4", bundlePath},
                             platform::Process::OutputPipes::Shared);
  if (!codesign.run()) {
    logLine("Get AppRunningEnvironment error: " + codesign.launchError());
    return reported(AppEnvironment::other);
  }
  // The tool writes its report to standard error, which shares the one pipe with its output.
  const std::string output = trimmingWhitespaceAndNewlines(codesign.standardOutput());
  // Both tests are needed: a status counts as an exit code only if the process exited by itself.
  // The text of a failed run is logged as the error and not searched for authorities.
  if (codesign.terminationReason() != platform::Process::TerminationReason::Exit || codesign.terminationStatus() != 0) {
    logLine("Get AppRunningEnvironment error: " + output);
    return AppEnvironment::other;
  }
  return reported(environmentOfAuthorities(output));
}

AppEnvironment AppRunningEnvironment() {
  static const AppEnvironment environment = codeSigningEnvironment(platform::Bundle::main()->bundlePath());
  return environment;
}

bool IsTesting() {
  // Reading the channel twice costs one run of the tool at most, since the first read keeps it.
  static const bool testing =
      AppRunningEnvironment() == AppEnvironment::development || AppRunningEnvironment() == AppEnvironment::testFlight;
  return testing;
}

}  // namespace QVKit
