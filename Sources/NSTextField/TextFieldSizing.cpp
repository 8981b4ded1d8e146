/*
 * Sizes text fields to their content and builds labels and input fields. sizeWith goes through
 * sizeToFit, so asking for a size also resizes the field. The functions that take a field change
 * it in place and, apart from sizeWith, return the same reference so that calls can be chained.
 */
#include "Sources/NSTextField/TextFieldSizing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace NSTextField {

platform::NSTextField& sizeToFit(platform::NSTextField& field, CGFloat maxWidth, CGFloat maxHeight) {
  // Measured without a height limit, so the field reports its full wrapped height; maxHeight is
  // applied only afterwards.
  CGSize fitted = field.sizeThatFits({maxWidth, std::numeric_limits<double>::max()});
  // Rounding up keeps a fractional width from clipping the text, and the limit is applied last:
  // 80.2 within 100 gives 81, but 99.5 within 99.7 gives 99.7.
  CGSize size{std::min(maxWidth, std::ceil(fitted.width)), std::min(maxHeight, std::ceil(fitted.height))};
  field.setFrame({field.frame().origin, size});
  return field;
}

CGSize sizeWith(platform::NSTextField& field, CGFloat maxWidth) {
  return sizeToFit(field, maxWidth, std::numeric_limits<double>::max()).frame().size;
}

platform::NSTextField& enableMultilineTruncation(platform::NSTextField& field, long maxNumberOfLines) {
  field.setUsesSingleLineMode(false);
  field.setMaximumNumberOfLines(maxNumberOfLines);
  // Truncation of the last visible line takes effect only with a wrapping line-break mode, so a
  // truncating mode here would defeat the cell setting below.
  field.setLineBreakMode(platform::NSLineBreakMode::ByWordWrapping);
  if (const auto& cell = field.cell()) {
    cell->setWraps(true);
    cell->setScrollable(false);
    cell->setTruncatesLastVisibleLine(true);
  }
  return field;
}

std::shared_ptr<platform::NSTextField> label(const std::string& title, bool wrapper, platform::NSFont::Ref font,
                                             platform::NSColor::Ref textColor, platform::NSTextAlignment alignment,
                                             platform::NSLineBreakMode lineBreakMode, std::optional<bool> isSelectable) {
  auto field = wrapper ? platform::NSTextField::wrappingLabelWithString(title)
                       : platform::NSTextField::labelWithString(title);
  field->setTextColor(std::move(textColor));
  field->setFont(std::move(font));
  field->setAlignment(alignment);
  field->setLineBreakMode(lineBreakMode);
  // Without a value the field keeps the selectability its factory gave it.
  if (isSelectable) field->setSelectable(*isSelectable);
  return field;
}

std::shared_ptr<platform::NSTextField> inputField(const std::string& placeholder,
                                                  const std::shared_ptr<platform::NSTextFieldDelegate>& delegate) {
  auto field = std::make_shared<platform::NSTextField>();
  field->setPlaceholderString(placeholder);
  field->setDelegate(delegate);
  return field;
}

}  // namespace NSTextField
