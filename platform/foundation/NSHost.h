#pragma once
// NSHost, as far as the system asks it: the name the Mac shows for itself.

#include <optional>
#include <string>

namespace platform {

class NSHost {
 public:
  static NSHost currentHost() { return NSHost(); }

  // The computer name of the system preferences (Facts.h); where the root is "/" and none is set,
  // Linux's pretty host name (/etc/machine-info), else its host name. None when there is none.
  std::optional<std::string> localizedName() const;

 private:
  NSHost() = default;
};

}  // namespace platform
