// The size a text takes in a font. Kept apart from the other text helpers, so that a program that
// only edits texts (the helper daemon) links no text measurement and none of the drawing behind it.

#include <algorithm>
#include <limits>

#include "Sources/NSString/Text.h"
#include "platform/appkit/TextMeasurer.h"

namespace NSString {

platform::CGSize sizeWith(const std::string& text, platform::CGFloat maxWidth, platform::CGFloat maxHeight,
                          const platform::NSFont& font) {
  const platform::CGSize constraint{maxWidth, std::numeric_limits<double>::max()};
  const platform::CGRect measured =
      platform::boundingRect(text, constraint, platform::NSStringDrawingUsesLineFragmentOrigin, font);
  return {measured.size.width, std::min(maxHeight, measured.size.height)};
}

}  // namespace NSString
