/*
 * Draws one path into a new bitmap context and saves it as a PNG; the colour, width, caps and
 * joins must be set before strokePath, which draws with the state of that moment.
 */
#include "tests/support/StrokedMark.h"

#include "platform/coregraphics/CGBitmapContext.h"

namespace testsupport {

bool writeStrokedMark(const std::string& path, int width, int height, const platform::CGPath& mark, double lineWidth,
                      const platform::CGColor& colour) {
  auto context = platform::CGBitmapContext::create(width, height);
  context->setStrokeColor(colour);
  context->setLineWidth(lineWidth);
  context->setLineCap(platform::CGLineCap::round);
  context->setLineJoin(platform::CGLineJoin::round);
  context->strokePath(mark);
  auto image = context->makeImage();
  return image && image->writePNG(path);
}

}  // namespace testsupport
