#pragma once
// Stand-in artwork for the host application's bundles: a mark stroked with round caps and joins
// on a transparent bitmap, written as a PNG file.

#include <string>

#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGPath.h"

namespace testsupport {

// False when the picture cannot be made or written.
bool writeStrokedMark(const std::string& path, int width, int height, const platform::CGPath& mark, double lineWidth,
                      const platform::CGColor& colour);

}  // namespace testsupport
