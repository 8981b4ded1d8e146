/*
 * Turns the bytes of a policy file into a model, one optional per known element, and tests which
 * application it is meant for. Each value is looked up among the root's children and trimmed; the
 * one flag is then read as a Boolean. A missing element leaves its value absent and does not fail
 * the parse.
 */
#include "Sources/QVUpdateManager/QVUpdateXMLModel.h"

#include "Sources/NSString/Text.h"
#include "platform/foundation/CharacterSet.h"
#include "platform/foundation/UTF16Text.h"
#include "platform/foundation/XMLDocument.h"

namespace QVUpdateManager {
namespace {

std::optional<std::string> firstChildText(const platform::XMLElement& root, const std::string& name) {
  auto elements = root.elements(name);
  // A missing element gives none, while a blank one gives an empty text; isSet treats both as not
  // given, but bundleIdentifierMatches tells them apart. Of repeated elements the first counts.
  if (elements.empty()) return std::nullopt;
  return NSString::trimmingPrefixCharacters(
      NSString::trimmingSuffixWhitespaceAndNewline(elements.front().stringValue()),
      platform::CharacterSet::whitespacesAndNewlines());
}

std::optional<bool> booleanOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  // "TRUE" and "1" both give true; another word such as "yes" gives none, which the store
  // edition's comparison with true treats like false.
  const std::string lowered = platform::UTF16Text::lowercased(*text);
  if (lowered == "true" || lowered == "1") return true;
  if (lowered == "false" || lowered == "0") return false;
  return std::nullopt;
}

}  // namespace

std::optional<QVUpdateXMLModel> parseUpdateXML(const platform::Bytes& data) {
  auto document = platform::XMLDocument::fromData(data);
  auto* readable = std::get_if<platform::XMLDocument>(&document);
  if (!readable) return std::nullopt;
  // The root's own name is not checked, only its children are read.
  auto root = readable->rootElement();
  if (!root) return std::nullopt;
  QVUpdateXMLModel model;
  model.Name = firstChildText(*root, "Name");
  model.BundleId = firstChildText(*root, "BundleId");
  model.MiniVersion = firstChildText(*root, "MiniVersion");
  model.ExpiredDate = firstChildText(*root, "ExpiredDate");
  model.ExpiredOSVersion = firstChildText(*root, "ExpiredOSVersion");
  model.ForceUpdateToTheLatest = booleanOf(firstChildText(*root, "ForceUpdateToTheLatest"));
  return model;
}

bool bundleIdentifierMatches(const QVUpdateXMLModel& model, const std::optional<std::string>& bundleIdentifier) {
  // An exact, case-sensitive comparison; a blank BundleId is an empty text and does not match an
  // absent identifier.
  return model.BundleId == bundleIdentifier;
}

}  // namespace QVUpdateManager
