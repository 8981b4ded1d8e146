#pragma once
// Text measurement, as AppKit's boundingRect(with:options:attributes:context:) of a text in a
// font: one interface, two measurers.
//
// - DeterministicTextMeasurer, the default: sizes that follow from the text alone, the same on
//   every machine, so that layouts can be tested without fonts (see below for its model).
// - PangoTextMeasurer: the machine's real fonts, laid out by pango at 72 dpi (one point is one
//   unit), for programs that draw: the layout CGContext draws text with (TextLayout.h).
// A program or a test installs another measurer for a scope with ScopedTextMeasurer.

#include <memory>
#include <string>

#include "platform/appkit/NSFont.h"
#include "platform/coregraphics/CGGeometry.h"

namespace platform {

enum NSStringDrawingOptions : unsigned {
  NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
  NSStringDrawingUsesFontLeading = 1 << 1,
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // With NSStringDrawingUsesLineFragmentOrigin the text wraps at the constraint's width
  // (at blanks, or inside a word that is wider alone) and breaks at line breaks, and the
  // lines stack; without it the text is one line. The height is not limited here: the
  // callers limit it. An empty text is 0 by 0.
  virtual CGSize boundingSize(const std::string& text, const NSFont& font, CGSize constraint,
                              unsigned options) const = 0;

  // The installed measurer, else the deterministic one.
  static const TextMeasurer& current();
};

// Each character (grapheme cluster) is 0.6 em wide, a wide or full-width East Asian one 1 em,
// a blank 0.3 em; a line is 1.2 em high; trailing blanks of a line do not count.
class DeterministicTextMeasurer : public TextMeasurer {
 public:
  CGSize boundingSize(const std::string& text, const NSFont& font, CGSize constraint, unsigned options) const override;
};

class PangoTextMeasurer : public TextMeasurer {
 public:
  CGSize boundingSize(const std::string& text, const NSFont& font, CGSize constraint, unsigned options) const override;
};

class ScopedTextMeasurer {
 public:
  explicit ScopedTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);
  ~ScopedTextMeasurer();
  ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
  ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

 private:
  std::shared_ptr<const TextMeasurer> measurer_;
  std::shared_ptr<const TextMeasurer> previous_;
};

// NSString's boundingRect(with:options:attributes:context:) with the font as the only
// attribute: the measured size at the origin.
CGRect boundingRect(const std::string& text, CGSize constraint, unsigned options, const NSFont& font);

}  // namespace platform
