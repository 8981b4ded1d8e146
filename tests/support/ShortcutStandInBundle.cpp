#include "tests/support/ShortcutStandInBundle.h"

#include <filesystem>

#include "platform/coregraphics/CGPath.h"
#include "tests/support/StrokedMark.h"

namespace testsupport {

namespace {

constexpr int width = 24, height = 30;

bool writeIcon(const std::string& path, bool recover, const platform::CGColor& colour) {
  platform::CGMutablePath mark;
  mark.addEllipseInRect(platform::CGRectMake(2, 5, 20, 20));
  if (recover) {
    mark.moveToPoint({7, 15});
    mark.addLineToPoint({11, 11});
    mark.addLineToPoint({17, 19});
  } else {
    mark.moveToPoint({8, 11});
    mark.addLineToPoint({16, 19});
    mark.moveToPoint({8, 19});
    mark.addLineToPoint({16, 11});
  }
  return writeStrokedMark(path, width, height, mark, 2.5, colour);
}

}  // namespace

bool writeShortcutStandInBundle(const std::string& hostFolder, const std::string& stringsFile) {
  std::filesystem::path bundle = std::filesystem::path(hostFolder) / "QVCategoryKit_QVShortcutView.bundle";
  std::error_code error;
  std::filesystem::create_directories(bundle / "en.lproj", error);
  if (error) return false;
  std::filesystem::copy_file(stringsFile, bundle / "en.lproj" / "Localizable.strings",
                             std::filesystem::copy_options::overwrite_existing, error);
  bool written = !error;
  for (bool recover : {true, false})
    for (bool white : {true, false}) {
      std::string name = std::string(recover ? "shortcut_recover_" : "shortcut_close_") +
                         (white ? "white_icon@2x.png" : "black_icon@2x.png");
      written = writeIcon((bundle / name).string(), recover, white ? platform::CGColorWhite : platform::CGColorBlack) &&
                written;
    }
  return written;
}

}  // namespace testsupport
