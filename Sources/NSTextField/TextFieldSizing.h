#pragma once
// Text fields that size themselves to their text within limits, multi-line truncation, and the
// label and input-field initialisers.

#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/NSFont.h"
#include "platform/appkit/NSTextField.h"

namespace NSTextField {

using platform::CGFloat;
using platform::CGSize;

// The field fitted within the width (no height limit); its frame size afterwards.
CGSize sizeWith(platform::NSTextField& field, CGFloat maxWidth);
// The fitted size, each side rounded up and kept within its limit, set directly with the origin kept.
platform::NSTextField& sizeToFit(platform::NSTextField& field, CGFloat maxWidth, CGFloat maxHeight);
// Several lines, word wrapping, the last visible one truncated.
platform::NSTextField& enableMultilineTruncation(platform::NSTextField& field, long maxNumberOfLines);

// A label (wrapping or not) with the colour, font, alignment and line-break mode as given (none
// included); selectable only when that is given.
std::shared_ptr<platform::NSTextField> label(const std::string& title, bool wrapper, platform::NSFont::Ref font,
                                             platform::NSColor::Ref textColor, platform::NSTextAlignment alignment,
                                             platform::NSLineBreakMode lineBreakMode,
                                             std::optional<bool> isSelectable = std::nullopt);
// A plain field with the placeholder and the delegate (none included).
std::shared_ptr<platform::NSTextField> inputField(const std::string& placeholder,
                                                  const std::shared_ptr<platform::NSTextFieldDelegate>& delegate);

}  // namespace NSTextField
