/*
 * Measures text by fixed proportions of the point size instead of real glyphs, so results do not
 * depend on installed fonts. The text becomes a list of character widths, wrappedLines groups
 * these into words, and LineBreaker fills the lines. The widest line and the number of lines then
 * give the size.
 */
#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/appkit/TextMeasurer.h"
#include "platform/foundation/UTF16Text.h"

namespace platform {
namespace {

struct Character {
  double width;
  bool isBlank;
  bool isLineBreak;
};

// Widths in ems: at 10 points a blank is 3 wide, an East Asian wide or fullwidth character 10, and
// everything else 6.
double emsOf(UChar32 scalar) {
  if (scalar == ' ' || scalar == '\t') return 0.3;
  const auto width = static_cast<UEastAsianWidth>(u_getIntPropertyValue(scalar, UCHAR_EAST_ASIAN_WIDTH));
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 1.0 : 0.6;
}

std::vector<Character> charactersOf(const std::string& text, double pointSize) {
  const UTF16Text units(text);
  std::vector<Character> characters;
  for (std::size_t at = 0; at < units.length(); at = units.characterEnd(at)) {
    UChar32 first = units.units()[at];
    // Joins a surrogate pair into one scalar. Only the first scalar of each character is looked
    // at, so marks that follow within it add no width.
    if (U16_IS_LEAD(first) && at + 1 < units.length()) first = U16_GET_SUPPLEMENTARY(first, units.units()[at + 1]);
    const bool lineBreak = first == '\n' || first == '\r' || first == 0x2028 || first == 0x2029;
    characters.push_back({lineBreak ? 0 : emsOf(first) * pointSize, first == ' ' || first == '\t', lineBreak});
  }
  return characters;
}

// Lays out words and blanks, a line at a time, within a width.
class LineBreaker {
 public:
  explicit LineBreaker(double maxWidth) : maxWidth_(maxWidth) {}

  // Blanks never break a line and count in its width only once a word follows, so trailing blanks
  // may pass the limit unmeasured.
  void addBlank(double width) { width_ += width; }
  void addWord(const std::vector<double>& characterWidths) {
    double wordWidth = 0;
    for (double width : characterWidths) wordWidth += width;
    // With a limit of 20 at 10 points, "ab cd" reaches 15 after the blank; "cd" needs 12 more, so
    // it moves down whole and both lines are 12 wide.
    if (width_ + wordWidth <= maxWidth_ || wordWidth > maxWidth_) {
      // A word wider than a line starts where the line is and breaks between its characters.
      for (double width : characterWidths) place(width);
      return;
    }
    endLine();
    place(wordWidth);
  }
  void endLine() {
    lines_.push_back(inkWidth_);
    width_ = inkWidth_ = 0;
  }
  // The widths of the lines, the last one ended.
  std::vector<double> finish() {
    endLine();
    return std::move(lines_);
  }

 private:
  void place(double width) {
    // The second test lets a character wider than the whole line stand alone on it, rather than
    // leaving an empty line before it.
    if (width_ + width > maxWidth_ && width_ > 0) endLine();
    width_ += width;
    inkWidth_ = width_;
  }

  const double maxWidth_;
  double width_ = 0;     // of the line so far, blanks included
  double inkWidth_ = 0;  // up to its last character that is not a blank
  std::vector<double> lines_;
};

std::vector<double> wrappedLines(const std::vector<Character>& characters, double maxWidth) {
  LineBreaker lines(maxWidth);
  std::vector<double> word;
  // Words are held back until they end, because addWord needs the full width to choose between
  // moving a word down and splitting it.
  auto endWord = [&] {
    if (!word.empty()) lines.addWord(word);
    word.clear();
  };
  for (const Character& character : characters) {
    if (character.isLineBreak || character.isBlank) endWord();
    if (character.isLineBreak)
      lines.endLine();
    else if (character.isBlank)
      lines.addBlank(character.width);
    else
      word.push_back(character.width);
  }
  endWord();
  // Finishing ends the last line even when it is empty, so the result has at least one entry, and
  // a text ending in a line break counts one line more.
  return lines.finish();
}

}  // namespace

CGSize DeterministicTextMeasurer::boundingSize(const std::string& text, const NSFont& font, CGSize constraint,
                                               unsigned options) const {
  if (text.empty()) return {0, 0};
  const double pointSize = font.pointSize();
  std::vector<Character> characters = charactersOf(text, pointSize);
  const bool wraps = (options & NSStringDrawingUsesLineFragmentOrigin) != 0;
  // Without line fragments the breaks are dropped, and "a\nb" measures as one line of two
  // characters.
  if (!wraps) std::erase_if(characters, [](const Character& c) { return c.isLineBreak; });
  // A width of zero or less means no limit; the constraint's height is not used.
  const double maxWidth = wraps && constraint.width > 0 ? constraint.width : std::numeric_limits<double>::infinity();
  const std::vector<double> lines = wrappedLines(characters, maxWidth);
  // Each line is 1.2 times the point size high, so two lines at 10 points give 24.
  return {*std::max_element(lines.begin(), lines.end()), static_cast<double>(lines.size()) * 1.2 * pointSize};
}

}  // namespace platform
