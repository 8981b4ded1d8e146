#include "platform/foundation/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/SearchPaths.h"

namespace platform::Trash {
namespace {

// Enough for any real Trash; a bound so that a folder full of look-alikes cannot spin forever.
constexpr int maximumNameAttempts = 10000;

// Returns nullopt so that a caller can set the reason and leave in one statement; a null `error`
// drops the reason.
std::nullopt_t fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return std::nullopt;
}

std::string reasonOf(int code, const std::string& path) { return std::strerror(code) + (": " + path); }

// "name.ext", then "name 2.ext", "name 3.ext", ...; a leading dot does not start an extension.
std::string candidateName(const std::string& name, int attempt) {
  if (attempt == 1) return name;
  const size_t dot = name.rfind('.');
  // A dot at position 0 does not count, so ".profile" becomes ".profile 2", while "a.tar.gz"
  // splits at its last dot into "a.tar 2.gz".
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? name.substr(0, dot) : name;
  const std::string extension = hasExtension ? name.substr(dot) : "";
  return stem + " " + std::to_string(attempt) + extension;
}

// The path as the info file's "Path=" key holds it: percent-escaped, slashes kept.
std::string escapedPath(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (unsigned char c : path) {
    const bool plain = std::isalnum(c) || std::strchr("/-_.~!$&'()*+,;=:@", c);
    // strchr also finds the terminating NUL of its list, so a zero byte would pass as plain
    // without the second test.
    if (plain && c != 0) {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += hex[c >> 4];
      escaped += hex[c & 0xF];
    }
  }
  return escaped;
}

std::string infoText(const std::string& originalPath) {
  DateFormatter formatter;
  // The fixed POSIX locale keeps the date in the form "2024-05-01T13:07:09" whatever the user's
  // region is.
  formatter.setLocaleIdentifier("en_US_POSIX");
  formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss");
  return "[Trash Info]\nPath=" + escapedPath(originalPath) + "\nDeletionDate=" + formatter.string(Date::now()) + "\n";
}

enum class Moved { whole, nothing, copiedOnly };

// A rename, or across file systems a copy (links as links) and the removal of the original. When
// that removal fails, part of the original may be gone already: the whole copy then stays.
Moved moveItem(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error,
               const std::string& path) {
  if (::rename(from.c_str(), to.c_str()) == 0) return Moved::whole;
  if (errno != EXDEV) {
    fail(error, reasonOf(errno, path));
    return Moved::nothing;
  }
  std::error_code failure;
  std::filesystem::copy(
      from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, failure);
  if (failure) {
    std::error_code ignored;
    std::filesystem::remove_all(to, ignored);
    fail(error, failure.message() + ": " + path);
    return Moved::nothing;
  }
  std::filesystem::remove_all(from, failure);
  if (!failure) return Moved::whole;
  fail(error, "copied into the Trash, but not all removed from its place: " + failure.message() + ": " + path);
  return Moved::copiedOnly;
}

}  // namespace

std::string folder() {
  std::string home = NSHomeDirectory();
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? "" : home) + "/.local/share/Trash";
}

std::optional<std::string> trashItem(const std::string& path, std::string* error) {
  const std::filesystem::path host = Root::map(path);
  struct stat info {};
  if (lstat(host.c_str(), &info) != 0) return fail(error, reasonOf(errno, path));
  const std::string name = host.filename().string();
  if (name.empty() || name == "." || name == "..") return fail(error, reasonOf(EINVAL, path));

  const std::string trash = folder();
  std::error_code failure;
  for (const char* part : {"/files", "/info"}) {
    std::filesystem::create_directories(Root::map(trash + part), failure);
    if (failure) return fail(error, failure.message() + ": " + trash + part);
  }
  for (int attempt = 1; attempt <= maximumNameAttempts; ++attempt) {
    const std::string trashedName = candidateName(name, attempt);
    const std::string infoPath = Root::map(trash + "/info/" + trashedName + ".trashinfo");
    // Creating the info file claims the name, also against another process trashing at once.
    const int descriptor = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor < 0) return fail(error, reasonOf(errno, trash + "/info"));
    const std::string trashedPath = trash + "/files/" + trashedName;
    struct stat taken {};
    const bool nameIsFree = lstat(Root::map(trashedPath).c_str(), &taken) != 0;
    const bool infoWritten = nameIsFree && writeAll(descriptor, infoText(path));
    ::close(descriptor);
    const Moved moved = infoWritten ? moveItem(host, Root::map(trashedPath), error, path) : Moved::nothing;
    if (moved == Moved::whole) return trashedPath;
    if (moved == Moved::copiedOnly) return std::nullopt;
    ::unlink(infoPath.c_str());
    if (nameIsFree) return infoWritten ? std::nullopt : fail(error, "cannot write the Trash info of " + path);
  }
  return fail(error, "no free name in the Trash for " + path);
}

}  // namespace platform::Trash
