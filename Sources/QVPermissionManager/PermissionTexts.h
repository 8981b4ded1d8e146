#pragma once
// The module's texts and images, from its resource bundle ("QVCategoryKit_QVPermissionManager"):
// a key without a translation is itself, a missing image file an empty image. Without the bundle
// the program stops, as every module with resources does. And the application's name, computed
// once.

#include <string>

#include "platform/appkit/NSImage.h"

namespace QVPermissionManager {

std::string localized(const std::string& key);
// The translated format of `key` with its one "%@" filled by `argument`.
std::string localizedFormat(const std::string& key, const std::string& argument);
// By full file name ("Folder@2x.png").
platform::NSImage::Ref moduleImage(const std::string& fileName);
// The main bundle's display name or name, computed on first use and kept for the process.
const std::string& appName();

}  // namespace QVPermissionManager
