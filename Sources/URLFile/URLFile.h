#pragma once
// Making sure a directory or a file exists at a file URL, or replacing whatever is there by a
// fresh one, deleting the old item or moving it to the Trash. Only file URLs are acted on;
// any other URL is left alone without a word. Failures are printed as one line on standard
// output, and nothing is thrown.
//
// Anything at the path counts as there, a symbolic link too (even one that points nowhere);
// a link is removed or trashed itself, never followed. The move to the Trash is synchronous,
// so these may be called on the main thread.

#include <optional>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace URLFile {

// With missing parents, when nothing is at the path.
void createDirectoryIfNeeded(const platform::URL& url);
// Removes (or trashes) what is at the path, then creates the directory with missing parents.
void recreateDirectory(const platform::URL& url, bool moveToTrash);
// A file with the contents (none: empty) and attributes ("NSFilePosixPermissions",
// "NSFileModificationDate"), when nothing is at the path.
void createFileIfNeeded(const platform::URL& url, const std::optional<platform::Bytes>& contents,
                        const std::optional<platform::Value::Dict>& attributes);
// Removes (or trashes) what is at the path, then creates the file as createFileIfNeeded does.
void recreateFile(const platform::URL& url, const std::optional<platform::Bytes>& contents,
                  const std::optional<platform::Value::Dict>& attributes, bool moveToTrash);

}  // namespace URLFile
