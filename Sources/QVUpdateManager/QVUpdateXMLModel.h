#pragma once
// The update-policy file: an XML document whose root's direct children say which build of which
// application must update or has expired. Each value is the text of the first child element of
// its name, trimmed of white space and new lines.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace QVUpdateManager {

struct QVUpdateXMLModel {
  std::optional<std::string> Name;  // read and not used
  std::optional<std::string> BundleId;
  std::optional<std::string> MiniVersion;
  std::optional<std::string> ExpiredOSVersion;
  std::optional<std::string> ExpiredDate;
  std::optional<bool> ForceUpdateToTheLatest;
};

// The file's values; none when the data is not well-formed XML or has no root element (both
// editions treat the two alike).
std::optional<QVUpdateXMLModel> parseUpdateXML(const platform::Bytes& data);

// The policy applies only to the application it names: the file's BundleId and the application's
// identifier are both absent, or both present and equal.
bool bundleIdentifierMatches(const QVUpdateXMLModel& model, const std::optional<std::string>& bundleIdentifier);

// A value given and not empty.
inline bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace QVUpdateManager
