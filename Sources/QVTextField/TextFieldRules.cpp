/*
 * Lays out the single line of text for the cells and strips unwanted characters, as pure functions
 * that keep no state.
 */
#include "Sources/QVTextField/TextFieldRules.h"

#include "platform/foundation/UTF16Text.h"

namespace QVTextField {

// With drawing and bounds both at y 0 and 30 high and text 16 high, the result starts at y (30 -
// 16) * 0.5 = 7.
platform::CGRect centredDrawingRect(platform::CGRect drawing, platform::CGFloat textHeight, platform::CGRect bounds) {
  if (!(drawing.size.height > textHeight)) return drawing;
  return platform::CGRectMake(drawing.origin.x, drawing.origin.y + (bounds.size.height - textHeight) * 0.5,
                              drawing.size.width, textHeight);
}

std::string filteredText(const std::string& text, const platform::NSRegularExpression& expression) {
  platform::UTF16Text units(text);
  std::string kept;
  for (std::size_t start = 0; start < units.length();) {
    std::size_t end = units.characterEnd(start);
    // Searching a copy of one cluster keeps anchors and lookarounds from seeing its neighbours;
    // "[0-9]" turns "a1b2" into "12".
    platform::UTF16Text character(std::u16string(units.units(), start, end - start));
    if (!expression.matches(character, {0, character.length()}).empty()) kept += character.utf8();
    start = end;
  }
  return kept;
}

}  // namespace QVTextField
