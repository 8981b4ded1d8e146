/*
 * Draws the check and the cross as stroked paths, each in white and black, and saves them as PNG
 * files in a bundle folder. Every file is attempted even if an earlier one failed, and the result
 * is true only when all were written.
 */
#include "tests/support/HudStandInBundle.h"

#include <filesystem>

#include "platform/coregraphics/CGPath.h"
#include "tests/support/StrokedMark.h"

namespace testsupport {

namespace {

constexpr int side = 80;

bool writeMark(const std::string& path, bool check, const platform::CGColor& colour) {
  platform::CGMutablePath mark;
  if (check) {
    mark.moveToPoint({18, 42});
    mark.addLineToPoint({34, 26});
    mark.addLineToPoint({62, 56});
  } else {
    mark.moveToPoint({22, 22});
    mark.addLineToPoint({58, 58});
    // A second moveToPoint starts a new subpath, so the cross's two diagonals are not joined by a
    // line.
    mark.moveToPoint({22, 58});
    mark.addLineToPoint({58, 22});
  }
  return writeStrokedMark(path, side, side, mark, 8, colour);
}

}  // namespace

bool writeHudStandInBundle(const std::string& hostFolder) {
  std::filesystem::path bundle = std::filesystem::path(hostFolder) / "QVCategoryKit_QVHud.bundle";
  std::error_code error;
  std::filesystem::create_directories(bundle, error);
  if (error) return false;
  bool written = true;
  for (bool check : {true, false})
    for (bool white : {true, false}) {
      std::string name = std::string(check ? "success" : "error") + (white ? "_white@2x.png" : "_black@2x.png");
      // writeMark comes before `&& written`, or one failure would skip the remaining images.
      written = writeMark((bundle / name).string(), check, white ? platform::CGColorWhite : platform::CGColorBlack) && written;
    }
  return written;
}

bool provideHudStandInBundleBesideProgram() {
  // The static initializer runs once, so later calls return the first result, even a failure.
  static const bool written = [] {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && writeHudStandInBundle(program.parent_path().string());
  }();
  return written;
}

}  // namespace testsupport
