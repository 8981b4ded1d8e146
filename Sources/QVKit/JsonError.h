#pragma once
// The error the JSON conversions throw: a domain, a code and a user-info dictionary, as the
// platform's error object. The conversions' own errors have the domain "Json Error" and carry
// their message under NSLocalizedDescriptionKey; the platform writer's and reader's errors are
// passed on with their own domain and code.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/foundation/Value.h"

namespace QVKit {

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline constexpr const char* NSDebugDescriptionKey = "NSDebugDescription";

class JsonError : public std::runtime_error {
 public:
  JsonError(std::string domain, std::int64_t code, platform::Value::Dict userInfo);

  // Codes -1, -2 and -3 of the domain "Json Error".
  static JsonError nonJSONObjects();
  static JsonError invalidUTF8();
  static JsonError notADictionary();

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const platform::Value::Dict& userInfo() const { return userInfo_; }
  // The user info's localized description, else its debug description, else the empty text.
  std::string localizedDescription() const;

 private:
  std::string domain_;
  std::int64_t code_;
  platform::Value::Dict userInfo_;
};

}  // namespace QVKit
