#pragma once
// Tests of the running macOS version (ProcessInfo's), and checks against versions written as
// text of up to three dot-separated numbers. The platform's version record is ordered major,
// then minor, then patch (==, <, <=, >, >= come with it).

#include <optional>
#include <string>

#include "platform/foundation/ProcessInfo.h"

namespace QVKit {

struct OS {
  // Read once, on first use.
  static bool is26OrLater();
  // Always three numbers: "14.5.0".
  static const std::string& currentVersion();

  // The running system is at least `version`; false when the text holds no number.
  static bool sameOrLater(const std::string& version);
  // min <= running < max; false when either text holds no number.
  static bool between(const std::string& min, const std::string& max);

 private:
  // The text split at ".", empty pieces dropped, the pieces that are decimal integers (an
  // optional sign, digits, within 64 bits) kept in order: major, minor, patch, missing ones 0,
  // further ones ignored. A number beyond the record's range stops at its end, which keeps its
  // order against any real version.
  static std::optional<platform::OperatingSystemVersion> parseVersion(const std::string& text);
};

}  // namespace QVKit
