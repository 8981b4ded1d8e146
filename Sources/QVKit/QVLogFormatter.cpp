/*
 * Turns a value into indented text by recursion. `format` picks the method for the value's kind,
 * and the methods for containers, bytes and objects call `format` again one level deeper. Two
 * things end the recursion: the depth limit checked at the top of `format`, and activeObjects_, by
 * which formatObject spots an object inside itself. The limit also stops chains of ever new
 * objects, which activeObjects_ cannot catch.
 */
#include "Sources/QVKit/QVLogFormatter.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <variant>

#include "Sources/QVKit/Utf8.h"
#include "platform/foundation/JSONReader.h"

namespace QVKit {
namespace {

using platform::Value;

// Counting starts at 0, so levels 0 to 11 are printed, twelve in all; at level 12 even a plain
// number is replaced by the marker.
constexpr int deepestExpandedLevel = 11;
const std::string depthMarker = "<最大展开深度>";

std::string indentation(int depth) { return std::string(2 * static_cast<size_t>(depth), ' '); }

// The text goes between the quotes unescaped, so the result is meant for reading, not for a JSON
// parser.
std::string quotedIf(bool quoted, const std::string& text) { return quoted ? "\"" + text + "\"" : text; }

// "[", a line per entry at the next indentation, joined by ",\n", and the closing bracket at
// this level's indentation.
std::string bracketed(char open, const std::vector<std::string>& entries, char close, int depth) {
  // At depth 1 the entries get four spaces and the closing bracket two. The opening bracket gets
  // none, as it continues a line that is already begun.
  const std::string inner = indentation(depth + 1);
  std::string text(1, open);
  text += '\n';
  for (size_t index = 0; index < entries.size(); ++index) {
    if (index) text += ",\n";
    text += inner + entries[index];
  }
  return text + "\n" + indentation(depth) + close;
}

}  // namespace

std::string QVLogFormatter::format(const Value& value, int depth, bool quoted) {
  if (depth > deepestExpandedLevel) return depthMarker;
  switch (value.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::String: return quotedIf(quoted, *value.string());
    case Value::Kind::Boolean:
    case Value::Kind::Integer:
    case Value::Kind::Unsigned:
    case Value::Kind::Real: return formatNumber(value);
    case Value::Kind::Date: return value.description();
    case Value::Kind::Data: return formatBytes(*value.data(), depth);
    case Value::Kind::Dictionary: return formatDictionary(*value.dict(), depth);
    case Value::Kind::Array: return formatList(*value.array(), depth, false);
    case Value::Kind::Object: return formatObject(value, depth, quoted);
  }
  return value.description();
}

// The JSON text of the number; NaN and the infinities have none and print their description.
std::string QVLogFormatter::formatNumber(const Value& value) {
  if (auto boolean = value.boolean()) return *boolean ? "true" : "false";
  return value.description();
}

// JSON is tried before plain text, so the bytes of {"a":1} show as an indented dictionary. Other
// valid UTF-8 is shown as it stands, and the rest as a count such as "16 bytes".
std::string QVLogFormatter::formatBytes(const platform::Bytes& bytes, int depth) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string inside;
  auto parsed = platform::JSONReader::read(text);
  if (auto* json = std::get_if<Value>(&parsed)) {
    inside = format(*json, depth + 1, true);
  } else if (isValidUtf8(text)) {
    inside = std::string(text);
  } else {
    inside = std::to_string(bytes.size()) + " bytes";
  }
  return "DATA:【 " + inside + " 】";
}

std::string QVLogFormatter::formatObject(const Value& value, int depth, bool quoted) {
  // The nil mark and the URL, set and dictionary wrappers return before anything is added to
  // activeObjects_, so they have nothing to remove.
  if (isQVLogNil(value)) return "nil";
  const platform::ObjectRef object = value.object();
  if (auto* url = dynamic_cast<const QVLogURL*>(object.get())) return quotedIf(quoted, url->url().absoluteString());
  if (auto* set = dynamic_cast<const QVLogSet*>(object.get())) return formatList(set->members(), depth, true);
  if (auto* dictionary = dynamic_cast<const QVLogDictionary*>(object.get()))
    return formatDictionary(dictionary->entries(), depth);

  // Records are values: only class instances have an identity that can recur.
  const bool hasIdentity = !dynamic_cast<const QVLogRecord*>(object.get());
  // If A holds B and B holds A, the second meeting with A prints this mark instead of descending
  // again.
  if (hasIdentity && activeObjects_.contains(object.get())) return "<循环引用: " + object->className() + ">";
  if (hasIdentity) activeObjects_.insert(object.get());
  std::string text;
  if (auto* representable = dynamic_cast<const QVLogRepresentable*>(object.get())) {
    // One level deeper although no bracket is opened, so that an object whose logValue() keeps
    // giving new objects still reaches the depth limit.
    text = format(representable->logValue(), depth + 1, quoted);
  } else if (auto* reflectable = dynamic_cast<const QVLogReflectable*>(object.get())) {
    text = formatFields(*object, *reflectable, depth);
  } else {
    text = object->description();
  }
  // Removal on the way out keeps the set to the current path: an object that appears twice side by
  // side in an array is printed in full both times. A new early return between the insertion and
  // this line would leave it marked as active.
  if (hasIdentity) activeObjects_.erase(object.get());
  return text;
}

std::string QVLogFormatter::formatFields(const platform::Object& object, const QVLogReflectable& reflectable, int depth) {
  const std::vector<QVLogField> fields = reflectable.logFields();
  if (fields.empty()) return object.description();
  std::vector<std::string> entries;
  for (const QVLogField& field : fields) {
    const std::string label = field.label.empty() ? "?" : field.label;
    entries.push_back("\"" + label + "\": " + format(field.value, depth + 1, true));
  }
  return object.className() + " " + bracketed('{', entries, '}', depth);
}

// The body is visible only in this file, where both uses are: plain dictionaries and the entries
// of QVLogDictionary.
template <class Entries>
std::string QVLogFormatter::formatDictionary(const Entries& entries, int depth) {
  if (entries.empty()) return "{}";
  // Holds views and pointers into `entries`, not copies, so `entries` must stay unchanged until
  // the lines are built.
  std::vector<std::pair<std::string_view, const Value*>> sorted;
  for (const auto& [key, element] : entries) sorted.emplace_back(key, &element);
  // Keys sort by their bytes, so "Z" comes before "a" and "10" before "9". The stable sort keeps
  // entries with the same key text in the order given.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  for (const auto& [key, element] : sorted)
    lines.push_back("\"" + std::string(key) + "\": " + format(*element, depth + 1, true));
  return bracketed('{', lines, '}', depth);
}

std::string QVLogFormatter::formatList(const Value::Array& elements, int depth, bool sorted) {
  if (elements.empty()) return "[]";
  std::vector<std::string> entries;
  for (const Value& element : elements) entries.push_back(format(element, depth + 1, true));
  // Sets are sorted by the finished texts of their members, so the order in which the members
  // arrive does not show; as text, 10 comes before 9. Arrays keep their order.
  if (sorted) std::stable_sort(entries.begin(), entries.end());
  return bracketed('[', entries, ']', depth);
}

std::string QVPrettyPrinted(const Value& value) { return QVLogFormatter().format(value, 0, false); }

}  // namespace QVKit
