/*
 * Finds a user's record by number or by name, from one of two sources chosen at each call by the
 * root. With the root at "/", the C library's reentrant lookups answer and their result is copied
 * out. With another root, the file under it is parsed into records, which are kept for the process
 * and shared by all threads under a mutex. Both ways end in the same Passwd, with a home that is
 * absolute or empty, and a failure of any kind reads as no record.
 */
#include "platform/foundation/UserDatabase.h"

#include <pwd.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/foundation/Facts.h"
#include "platform/foundation/FileSnapshot.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

// Keeps empty fields, so the positions hold: "a::b" gives "a", "" and "b". After the last colon,
// colon - start is a huge count, which substr cuts to the end of the line.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t colon = line.find(':', start);
    fields.push_back(line.substr(start, colon - start));
    if (colon == std::string::npos) return fields;
    start = colon + 1;
  }
}

// Paths are built on a home: one that is not absolute would put them wherever the process happens to
// run, so it reads as none and the callers' fallbacks answer.
std::string absoluteOrNone(std::string home) { return !home.empty() && home.front() == '/' ? home : std::string(); }

template <class Id>
std::optional<Id> parseId(const std::string& text) {
  Id id{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The whole text must be the number: "501x" stops before the end and is refused, as is a number
  // too large for the type.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return id;
}

std::optional<Passwd> parseEntry(const std::string& line) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  auto fields = splitFields(line);
  // An entry needs exactly seven fields and a name. In "guest:x:501:20::/Users/guest:/bin/sh"
  // field 2 is the uid 501, field 3 the gid 20 and the gecos is empty; field 1 is not kept. Lines
  // that do not fit are skipped without stopping the rest.
  if (fields.size() != 7 || fields[0].empty()) return std::nullopt;
  auto uid = parseId<uid_t>(fields[2]);
  auto gid = parseId<gid_t>(fields[3]);
  if (!uid || !gid) return std::nullopt;
  return Passwd{fields[0], *uid, *gid, fields[4], absoluteOrNone(fields[5]), fields[6]};
}

std::vector<Passwd> parseDatabase(std::string_view lines) {
  std::vector<Passwd> entries;
  for (std::size_t start = 0; start < lines.size();) {
    // A last line without a newline runs to the end of the text.
    const std::size_t end = std::min(lines.find('\n', start), lines.size());
    if (auto entry = parseEntry(std::string(lines.substr(start, end - start)))) entries.push_back(std::move(*entry));
    start = end + 1;
  }
  return entries;
}

// Asked on every control pass of the helper: the database is read and parsed again only once it has
// changed.
std::optional<Passwd> findInRootDatabase(const std::function<bool(const Passwd&)>& matches) {
  struct Parsed {
    std::shared_ptr<const std::string> text;
    std::vector<Passwd> entries;
  };
  // Never destroyed: asked from any thread until exit.
  static auto* const database = new FileSnapshot;
  static auto* const mutex = new std::mutex;
  static auto* const parsed = new Parsed;
  auto contents = database->contents(Root::map(Facts::UserDatabase));
  if (!contents) return std::nullopt;
  std::lock_guard lock(*mutex);
  // Compares the pointers, not the characters. Keeping the parsed text's pointer also keeps that
  // text alive, so a new text cannot turn up at the same address and pass for the old one.
  if (parsed->text != contents) *parsed = {contents, parseDatabase(*contents)};
  auto found = std::find_if(parsed->entries.begin(), parsed->entries.end(), matches);
  if (found == parsed->entries.end()) return std::nullopt;
  // Returned as a copy made under the lock, as another thread may replace the entries right after.
  // The matcher runs under the lock too, so it must not look up users itself.
  return *found;
}

Passwd fromSystem(const struct passwd& entry) {
  return Passwd{entry.pw_name ? entry.pw_name : "", entry.pw_uid, entry.pw_gid,
                entry.pw_gecos ? entry.pw_gecos : "", absoluteOrNone(entry.pw_dir ? entry.pw_dir : ""),
                entry.pw_shell ? entry.pw_shell : ""};
}

template <class Lookup>
std::optional<Passwd> lookUpInSystem(Lookup lookup) {
  struct passwd entry {};
  struct passwd* result = nullptr;
  // The strings that entry points to lie in this buffer, so fromSystem has to copy them before it
  // goes. An entry that does not fit makes the lookup fail and reads as none.
  std::vector<char> buffer(16384);
  // A user that does not exist is no error to these functions: they return 0 and leave result
  // null, so both are checked.
  if (lookup(&entry, buffer.data(), buffer.size(), &result) != 0 || !result) return std::nullopt;
  return fromSystem(entry);
}

}  // namespace

std::optional<Passwd> getpwuid(uid_t uid) {
  if (Root::path() == "/")
    return lookUpInSystem([uid](struct passwd* entry, char* buffer, size_t size, struct passwd** result) {
      return ::getpwuid_r(uid, entry, buffer, size, result);
    });
  return findInRootDatabase([uid](const Passwd& entry) { return entry.uid == uid; });
}

std::optional<Passwd> getpwnam(const std::string& name) {
  if (Root::path() == "/")
    return lookUpInSystem([&name](struct passwd* entry, char* buffer, size_t size, struct passwd** result) {
      return ::getpwnam_r(name.c_str(), entry, buffer, size, result);
    });
  return findInRootDatabase([&name](const Passwd& entry) { return entry.name == name; });
}

}  // namespace platform
