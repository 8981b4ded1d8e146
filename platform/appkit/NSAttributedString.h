#pragma once
// NSAttributedString, in the one form the controls here draw: a text in one run with its foreground
// colour and font (none: the receiver's own).

#include <string>

#include "platform/appkit/NSColor.h"
#include "platform/appkit/NSFont.h"

namespace platform {

struct NSAttributedString {
  std::string string;
  NSColor::Ref foregroundColor;
  NSFont::Ref font;
};

}  // namespace platform
