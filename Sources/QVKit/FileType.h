#pragma once
// Questions about items on disk for the application's file handling: is a path a
// directory, a package (a directory the Finder shows as one file) or a plain
// directory; is a file of a uniform type; which directory is the deepest common
// ancestor of some paths; the generic folder icon. Every answer looks at the file
// system at the moment of the call. Each test takes a macOS path or a file URL.

#include <string>
#include <vector>

#include "platform/appkit/NSImage.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UTType.h"

namespace QVKit {

using platform::URL;
using platform::UTType;

// The process's default file manager, taken on first use.
platform::FileManager& fm();

// Something is there and it is a directory (a symbolic link is followed).
bool IsDirectory(const std::string& path);
bool IsDirectory(const URL& url);
// Something is there and the system reports it as a package.
bool IsPackage(const std::string& path);
bool IsPackage(const URL& url);
// A directory that is not a package; when the package test cannot be read, true.
bool IsDirectoryNotPackage(const std::string& path);
bool IsDirectoryNotPackage(const URL& url);

// A file (not a directory) whose extension, without regard to case, gives a type
// conforming to one of the types; identifiers that name no type are skipped.
bool FileIsAnyOfTypes(const std::string& path, const std::vector<std::string>& typeIdentifiers);
bool FileIsAnyOfTypes(const std::string& path, const std::vector<UTType>& types);
bool FileIsType(const std::string& path, const std::string& typeIdentifier);
bool FileIsType(const std::string& path, const UTType& type);
bool FileIsType(const URL& url, const std::string& typeIdentifier);
bool FileIsType(const URL& url, const UTType& type);

// The deepest directory that holds every item; an item counts by its nearest
// existing directory (a file by its folder, a missing path by its deepest
// existing ancestor). "/" when there is nothing in common, or no item.
URL TopUrl(const std::vector<URL>& urls);
// As TopUrl; an empty path and "." stand for "/".
std::string TopPath(const std::vector<std::string>& paths);
// TopUrl of the items' parents.
URL ParentUrl(const std::vector<URL>& urls);
URL ParentPath(const std::vector<std::string>& paths);

// The workspace's icon for the generic folder (HFS type "fldr"), made on every read.
platform::NSImage::Ref folderIcon();

}  // namespace QVKit
