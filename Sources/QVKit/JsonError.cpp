/*
 * Builds the error and its message: the what() text is composed once in the constructor, while
 * localizedDescription reads the stored user info on each call, and both choose the message
 * through the same helper.
 */
#include "Sources/QVKit/JsonError.h"

namespace QVKit {
namespace {

const char* const domainOfConversions = "Json Error";

JsonError conversionError(std::int64_t code, const char* message) {
  return JsonError(domainOfConversions, code, {{NSLocalizedDescriptionKey, platform::Value(message)}});
}

std::string textOf(const platform::Value::Dict& userInfo, const char* key) {
  // A missing key and a value that is not text both give the empty text, which lets described()
  // move on to the next key.
  auto found = userInfo.find(key);
  return found != userInfo.end() && found->second.string() ? *found->second.string() : std::string();
}

std::string described(const platform::Value::Dict& userInfo) {
  std::string localized = textOf(userInfo, NSLocalizedDescriptionKey);
  return localized.empty() ? textOf(userInfo, NSDebugDescriptionKey) : localized;
}

}  // namespace

// The base class is initialized first, so it reads domain and userInfo before the members move
// them away. notADictionary() gives "Json Error -3: JSON is not a dictionary".
JsonError::JsonError(std::string domain, std::int64_t code, platform::Value::Dict userInfo)
    : std::runtime_error(domain + " " + std::to_string(code) + ": " + described(userInfo)),
      domain_(std::move(domain)),
      code_(code),
      userInfo_(std::move(userInfo)) {}

JsonError JsonError::nonJSONObjects() { return conversionError(-1, "Dictionary contains non-JSON objects"); }
JsonError JsonError::invalidUTF8() { return conversionError(-2, "Invalid UTF-8 string"); }
JsonError JsonError::notADictionary() { return conversionError(-3, "JSON is not a dictionary"); }

std::string JsonError::localizedDescription() const { return described(userInfo_); }

}  // namespace QVKit
