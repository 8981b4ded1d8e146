/*
 * Writes the bundle's texts first, which also yields the bundle's folder, and then draws four
 * icons into it. Without that folder no icon is attempted.
 */
#include "tests/support/ShortcutStandInBundle.h"

#include <filesystem>

#include "platform/coregraphics/CGPath.h"
#include "tests/support/StandInBundle.h"
#include "tests/support/StrokedMark.h"

namespace testsupport {

namespace {

constexpr int width = 24, height = 30;

bool writeIcon(const std::string& path, bool recover, const platform::CGColor& colour) {
  // The circle spans 2 to 22 across and 5 to 25 down, so its centre (12, 15) is that of the 24 ×
  // 30 image. Each moveToPoint starts a new subpath, which keeps the inner mark unconnected to the
  // circle.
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
  auto made = writeStandInBundleTexts(hostFolder, "QVShortcutView", stringsFile);
  if (!made) return false;
  const std::filesystem::path& bundle = *made;
  bool written = true;
  for (bool recover : {true, false})
    for (bool white : {true, false}) {
      std::string name = std::string(recover ? "shortcut_recover_" : "shortcut_close_") +
                         (white ? "white_icon@2x.png" : "black_icon@2x.png");
      // writeIcon stands before && so that one failure does not skip the remaining icons.
      written = writeIcon((bundle / name).string(), recover, white ? platform::CGColorWhite : platform::CGColorBlack) &&
                written;
    }
  return written;
}

}  // namespace testsupport
