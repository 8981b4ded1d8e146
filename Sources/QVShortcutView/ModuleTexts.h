#pragma once
// The module's texts and images, looked up in its resource bundle ("QVCategoryKit_QVShortcutView");
// a key without a translation is itself, a missing or unreadable image file an empty image. The
// bundle is found once per program; without it the program stops, as every module with resources
// does.

#include <string>

#include "platform/appkit/NSImage.h"

namespace QVShortcutView {

std::string localized(const std::string& key);
// By full file name ("shortcut_close_white_icon@2x.png").
platform::NSImage::Ref moduleImage(const std::string& fileName);

}  // namespace QVShortcutView
