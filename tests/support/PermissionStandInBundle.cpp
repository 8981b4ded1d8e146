/*
 * Creates a bundle folder with the module's texts, then draws four small images into it. Each
 * image is a drawing function run by writeImage() on a fresh context with common colours and line
 * style, which the function may override. The texts come first because that step yields the
 * bundle's path; if it fails, no image is drawn.
 */
#include "tests/support/PermissionStandInBundle.h"

#include <filesystem>
#include <functional>

#include "platform/coregraphics/CGBitmapContext.h"
#include "platform/coregraphics/CGPath.h"
#include "tests/support/StandInBundle.h"

namespace testsupport {

namespace {

constexpr int side = 40;
constexpr platform::CGColor blue = platform::CGColorCreateSRGB(0.2, 0.45, 0.9, 1);

using Drawing = std::function<void(platform::CGBitmapContext&)>;

bool writeImage(const std::filesystem::path& path, const Drawing& draw) {
  auto context = platform::CGBitmapContext::create(side, side);
  context->setFillColor(blue);
  context->setStrokeColor(blue);
  context->setLineWidth(3);
  context->setLineCap(platform::CGLineCap::round);
  // Called after the defaults are set, so that a drawing's own colours win.
  draw(*context);
  auto image = context->makeImage();
  return image && image->writePNG(path.string());
}

// A figure in a circle, for Accessibility.
void drawAccessibility(platform::CGBitmapContext& context) {
  platform::CGMutablePath figure;
  figure.addEllipseInRect(platform::CGRectMake(3, 3, 34, 34));
  figure.moveToPoint({12, 24});
  figure.addLineToPoint({28, 24});
  // The body runs from the arms at y 24 to the hips at y 15, where both legs start; the second leg
  // needs its own moveToPoint.
  figure.moveToPoint({20, 24});
  figure.addLineToPoint({20, 15});
  figure.addLineToPoint({15, 8});
  figure.moveToPoint({20, 15});
  figure.addLineToPoint({25, 8});
  context.strokePath(figure);
  // The head, centred at (20, 30) with radius 3, is filled separately because the rest is only
  // stroked.
  context.fillEllipseInRect(platform::CGRectMake(17, 27, 6, 6));
}

// A folder, for Full Disk Access.
void drawFolder(platform::CGBitmapContext& context) {
  platform::CGMutablePath folder;
  folder.addRoundedRect(platform::CGRectMake(3, 6, 34, 24), 3, 3);
  // The tab covers y 26 to 34 and the folder's body ends at 30, so they overlap by 4 and no gap
  // shows.
  folder.addRoundedRect(platform::CGRectMake(3, 26, 14, 8), 2, 2);
  context.fillPath(folder);
}

// A screen with a recording dot, for Screen Recording.
void drawScreen(platform::CGBitmapContext& context) {
  platform::CGMutablePath screen;
  screen.addRoundedRect(platform::CGRectMake(3, 10, 34, 24), 3, 3);
  // The stand is a separate line at y 5, below the screen's lower edge at y 10.
  screen.moveToPoint({14, 5});
  screen.addLineToPoint({26, 5});
  context.strokePath(screen);
  context.setFillColor(platform::CGColorCreateSRGB(0.9, 0.2, 0.2, 1));
  // The dot's centre is (20, 22), which is also the middle of the screen.
  context.fillEllipseInRect(platform::CGRectMake(15, 17, 10, 10));
}

// A magnifier, for the Finder button (drawn black: the button shows it as a template).
void drawMagnifier(platform::CGBitmapContext& context) {
  context.setStrokeColor(platform::CGColorBlack);
  platform::CGMutablePath magnifier;
  magnifier.addEllipseInRect(platform::CGRectMake(6, 14, 20, 20));
  // The lens has its centre at (16, 24) and radius 10. The handle starts about 9.9 from that
  // centre, so it meets the ring without crossing the glass.
  magnifier.moveToPoint({23, 17});
  magnifier.addLineToPoint({34, 6});
  context.strokePath(magnifier);
}

}  // namespace

std::string permissionStringsFile(const std::string& sourceDir) {
  return sourceDir + "/Sources/QVPermissionManager/Resources/en.lproj/Localizable.strings";
}

bool writePermissionStandInBundle(const std::string& hostFolder, const std::string& stringsFile) {
  auto made = writeStandInBundleTexts(hostFolder, "QVPermissionManager", stringsFile);
  if (!made) return false;
  const std::filesystem::path& bundle = *made;
  bool written = true;
  const std::pair<const char*, Drawing> images[] = {{"Accessbility@2x.png", drawAccessibility},
                                                    {"Folder@2x.png", drawFolder},
                                                    {"ScreenRecording@2x.png", drawScreen},
                                                    {"search_finder@2x.png", drawMagnifier}};
  // Writing first and combining afterwards attempts every image, even after a failure.
  for (const auto& [name, draw] : images) written = writeImage(bundle / name, draw) && written;
  return written;
}

bool providePermissionStandInBundleBesideProgram(const std::string& stringsFile) {
  // Only the first call writes; a different `stringsFile` in a later call has no effect, and a
  // failure is not retried.
  static const bool written = [&] {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return !error && writePermissionStandInBundle(program.parent_path().string(), stringsFile);
  }();
  return written;
}

}  // namespace testsupport
