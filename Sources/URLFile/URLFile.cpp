/*
 * The four public functions share one shape: turn away a URL that is not a file URL, deal with
 * what is at the path, then create. The IfNeeded pair stops at an existing item, while the
 * recreate pair runs clearPath and creates whatever its outcome. No result is returned to the
 * caller.
 */
#include "Sources/URLFile/URLFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/Trash.h"

namespace URLFile {
namespace {

platform::FileManager& files() { return platform::FileManager::defaultManager(); }

// Any kind of item, a link that points nowhere included.
bool itemExists(const platform::URL& url) { return files().attributesOfItem(url.path()).has_value(); }

void createDirectory(const platform::URL& url) {
  std::string error;
  // With only /a present, a URL for /a/b/c makes b and then c.
  if (!files().createDirectory(url.path(), true, &error))
    platform::PrintLine("create dir '" + url.absoluteString() + "' error: " + error);
}

void createFile(const platform::URL& url, const std::optional<platform::Bytes>& contents,
                const std::optional<platform::Value::Dict>& attributes) {
  if (!files().createFile(url.path(), contents, attributes))
    platform::PrintLine("create file '" + url.absoluteString() + "' failed");
}

// A failed move leaves the item in place, and the creation that follows then meets it.
void clearPath(const platform::URL& url, bool moveToTrash, const char* kind) {
  // An empty path is no failure, so nothing is printed for it.
  if (!itemExists(url)) return;
  if (moveToTrash) {
    platform::Trash::trashItem(url.path());
    return;
  }
  std::string error;
  // kind only words the message; directories and files are removed by the same call.
  if (!files().removeItem(url.path(), &error))
    platform::PrintLine(std::string("remove ") + kind + " '" + url.absoluteString() + "' error: " + error);
}

}  // namespace

void createDirectoryIfNeeded(const platform::URL& url) {
  // A plain file at the path also counts, so it stays and no directory is made.
  if (!url.isFileURL() || itemExists(url)) return;
  createDirectory(url);
}

void recreateDirectory(const platform::URL& url, bool moveToTrash) {
  if (!url.isFileURL()) return;
  clearPath(url, moveToTrash, "dir");
  createDirectory(url);
}

void createFileIfNeeded(const platform::URL& url, const std::optional<platform::Bytes>& contents,
                        const std::optional<platform::Value::Dict>& attributes) {
  // An existing file keeps its own contents and attributes; the arguments are then ignored.
  if (!url.isFileURL() || itemExists(url)) return;
  createFile(url, contents, attributes);
}

void recreateFile(const platform::URL& url, const std::optional<platform::Bytes>& contents,
                  const std::optional<platform::Value::Dict>& attributes, bool moveToTrash) {
  if (!url.isFileURL()) return;
  // Nothing of the old file is read first, so its attributes are not carried over.
  clearPath(url, moveToTrash, "file");
  createFile(url, contents, attributes);
}

}  // namespace URLFile
