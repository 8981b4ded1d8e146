#include "platform/foundation/ConsoleUser.h"

#include <systemd/sd-login.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/Facts.h"
#include "platform/foundation/FileSnapshot.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/UserDatabase.h"

namespace platform {
namespace {

struct ConsoleUser {
  std::string name;
  uid_t uid = 0;
};

// "NAME UID": the id is the text after the last space, so an empty name stays possible.
std::optional<ConsoleUser> parseFact(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  size_t space = line.rfind(' ');
  if (space == std::string::npos) return std::nullopt;
  ConsoleUser user{line.substr(0, space)};
  const char* first = line.data() + space + 1;
  const char* last = line.data() + line.size();
  auto [end, error] = std::from_chars(first, last, user.uid);
  if (first == last || error != std::errc() || end != last) return std::nullopt;
  return user;
}

// Asked on every control pass of the helper: the fact is read again only once it has changed.
std::optional<ConsoleUser> fromFactFile(const std::string& hostPath, bool& present) {
  static auto* const fact = new FileSnapshot;  // never destroyed: asked from any thread until exit
  auto contents = fact->contents(hostPath);
  present = contents != nullptr;
  if (!present || contents->empty()) return std::nullopt;
  return parseFact(contents->substr(0, contents->find('\n')));
}

std::optional<ConsoleUser> fromLogind() {
  char* session = nullptr;
  uid_t uid = 0;
  if (sd_seat_get_active("seat0", &session, &uid) < 0 || !session) return std::nullopt;
  char* sessionClass = nullptr;
  bool greeter = sd_session_get_class(session, &sessionClass) >= 0 && sessionClass &&
                 std::strcmp(sessionClass, "greeter") == 0;
  std::free(sessionClass);
  std::free(session);
  if (greeter) return ConsoleUser{"loginwindow", uid};
  auto entry = getpwuid(uid);
  if (!entry) return std::nullopt;
  return ConsoleUser{entry->name, uid};
}

}  // namespace

std::optional<std::string> SCDynamicStoreCopyConsoleUser(uid_t* uid) {
  bool factPresent = false;
  auto user = fromFactFile(Root::map(Facts::ConsoleUserFile), factPresent);
  if (!factPresent && Root::path() == "/") user = fromLogind();
  if (!user) return std::nullopt;
  if (uid) *uid = user->uid;
  return user->name;
}

}  // namespace platform
