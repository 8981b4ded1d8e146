// FileManager's operations that remove and write items (see FileManager.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Numeric.h"
#include "platform/foundation/Root.h"

namespace platform {
namespace {

bool fail(std::string* error, int code, const std::string& path) {
  if (error) *error = std::strerror(code) + (": " + path);
  return false;
}

mode_t defaultFileMode() {
  // The mask can only be read by setting it, hence the second call that puts it back. A mask of
  // 027 gives 0640.
  const mode_t mask = umask(0);
  umask(mask);
  return 0644 & ~mask;
}

std::optional<mode_t> permissionsOf(const std::optional<Value::Dict>& attributes) {
  if (!attributes) return std::nullopt;
  auto found = attributes->find("NSFilePosixPermissions");
  if (found == attributes->end() || !found->second.isNumber()) return std::nullopt;
  auto mode = checkedCast<mode_t>(found->second.longLongValue());
  // A mode outside 0 to 07777 counts as absent, so createFile() uses the default.
  if (!mode || *mode > 07777) return std::nullopt;
  return mode;
}

void applyModificationDate(int descriptor, const std::optional<Value::Dict>& attributes) {
  if (!attributes) return;
  auto found = attributes->find("NSFileModificationDate");
  if (found == attributes->end() || !found->second.date()) return;
  const double seconds = found->second.date()->unixTime();
  // Rounding down keeps the nanoseconds from going negative before 1970: -1.25 becomes -2 s and
  // 750000000 ns.
  auto whole = checkedCast<time_t>(std::floor(seconds));
  if (!whole) return;
  const timespec times[2] = {{0, UTIME_OMIT}, {*whole, static_cast<long>((seconds - std::floor(seconds)) * 1e9)}};
  futimens(descriptor, times);
}

}  // namespace

bool FileManager::removeItem(const std::string& path, std::string* error) const {
  const std::string host = Root::map(path);
  struct stat info {};
  // remove_all() does not treat a missing item as an error, so it is detected here.
  if (lstat(host.c_str(), &info) != 0) return fail(error, errno, path);
  std::error_code failure;
  std::filesystem::remove_all(host, failure);
  if (failure) return fail(error, failure.value(), path);
  return true;
}

bool FileManager::createFile(const std::string& path, const std::optional<Bytes>& contents,
                             const std::optional<Value::Dict>& attributes) const {
  const std::filesystem::path host = Root::map(path);
  // The temporary file lies beside the target because rename() works only within one file system.
  // For "b.txt" the template is ".b.txt.XXXXXX", whose last six characters mkstemp() replaces in
  // place.
  std::string temporary = (host.parent_path() / ("." + host.filename().string() + ".XXXXXX")).string();
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return false;
  // mkstemp() creates the file for its owner alone, and fchmod() ignores the umask, so
  // defaultFileMode() has already applied it.
  bool written = writeAll(descriptor, contents.value_or(Bytes{})) &&
                 fchmod(descriptor, permissionsOf(attributes).value_or(defaultFileMode())) == 0;
  // Comes after the last write, which would otherwise renew the date.
  if (written) applyModificationDate(descriptor, attributes);
  // close() stands first so that it runs even after a failed write.
  written = ::close(descriptor) == 0 && written;
  if (written && ::rename(temporary.c_str(), host.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace platform
