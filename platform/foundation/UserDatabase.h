#pragma once
// The user database under the root (passwd(5) format). When the root is "/", the
// system's own lookups answer, so that NSS sources count as they do for any program.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform {

struct Passwd {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string gecos;
  std::string home;  // absolute, or empty when the database gives none or a relative one
  std::string shell;
};

std::optional<Passwd> getpwuid(uid_t uid);
std::optional<Passwd> getpwnam(const std::string& name);

}  // namespace platform
