#include "Sources/QVKit/JSONConversion.h"

#include <variant>

#include "Sources/QVKit/Utf8.h"
#include "platform/foundation/JSONReader.h"
#include "platform/foundation/JSONWriter.h"

namespace QVKit {
namespace {

using platform::Value;

const char* const cocoaErrorDomain = "NSCocoaErrorDomain";
constexpr std::int64_t readCorruptError = 3840;   // the reader's code for text that is not JSON
constexpr std::int64_t writeInvalidError = 3852;  // the writer's code for a value it cannot write

JsonError platformError(std::int64_t code, const std::string& message) {
  return JsonError(cocoaErrorDomain, code, {{NSDebugDescriptionKey, Value(message)}});
}

// Absent values become null, at every depth. Deeper than the writer goes is left as it is,
// for the validity test to refuse.
Value nullFilled(const Value& value, std::size_t depth) {
  if (isQVLogNil(value)) return Value(nullptr);
  if (depth > Value::maxNestingDepth) return value;
  if (const auto* dict = value.dict()) {
    Value::Dict filled;
    for (const auto& [key, element] : *dict) filled.emplace(key, nullFilled(element, depth + 1));
    return Value(std::move(filled));
  }
  if (const auto* array = value.array()) {
    Value::Array filled;
    filled.reserve(array->size());
    for (const auto& element : *array) filled.push_back(nullFilled(element, depth + 1));
    return Value(std::move(filled));
  }
  return value;
}

bool isAbsentOrNull(const Value& value) { return value.isNull() || isQVLogNil(value); }

Value::Array filteredArray(const Value::Array& array);

Value filtered(const Value& value) {
  if (const auto* dict = value.dict()) return Value(filterNilValues(*dict));
  if (const auto* array = value.array()) return Value(filteredArray(*array));
  return value;
}

Value::Array filteredArray(const Value::Array& array) {
  Value::Array kept;
  for (const auto& element : array)
    if (!isAbsentOrNull(element)) kept.push_back(filtered(element));
  return kept;
}

}  // namespace

std::string toJsonString(const Value::Dict& dict, bool pretty, bool sorted) {
  const Value filled = nullFilled(Value(dict), 0);
  if (!platform::JSONWriter::isValidJSONObject(filled)) throw JsonError::nonJSONObjects();
  auto written = platform::JSONWriter::write(filled, {.prettyPrinted = pretty, .sortedKeys = sorted});
  if (auto* error = std::get_if<platform::JSONWriter::Error>(&written))
    throw platformError(writeInvalidError, error->message);
  // The validity test has made sure every text is UTF-8, so the written text is too.
  return std::get<std::string>(std::move(written));
}

Value::Dict toJsonDict(const std::string& text) {
  if (!isValidUtf8(text)) throw JsonError::invalidUTF8();
  auto read = platform::JSONReader::read(text);
  if (auto* error = std::get_if<platform::JSONReader::Error>(&read))
    throw platformError(readCorruptError, error->message);
  Value& top = std::get<Value>(read);
  if (auto* dict = top.dict()) return std::move(*dict);
  if (top.array()) throw JsonError::notADictionary();
  throw platformError(readCorruptError,
                      "JSON text did not start with array or object and option to allow fragments not set.");
}

Value::Dict filterNilValues(const Value::Dict& dict) {
  Value::Dict kept;
  for (const auto& [key, value] : dict)
    if (!isAbsentOrNull(value)) kept.emplace(key, filtered(value));
  return kept;
}

}  // namespace QVKit
