#pragma once
// The error object that calls hand back through an error out-parameter. It is a plain value with
// everything inline, so that a loaded image can make one without calling into the program.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace platform {

class NSError final {
 public:
  NSError(std::string domain, std::int64_t code, std::string localizedDescription)
      : domain_(std::move(domain)), code_(code), localizedDescription_(std::move(localizedDescription)) {}

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }

 private:
  std::string domain_;
  std::int64_t code_;
  std::string localizedDescription_;
};

// What an error out-parameter points at: empty until the call reports an error.
using NSErrorRef = std::shared_ptr<const NSError>;

}  // namespace platform
