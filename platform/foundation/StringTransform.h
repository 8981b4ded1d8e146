#pragma once
// CFStringTransform: the platform's text transforms are ICU transliterators, named by their
// ICU identifiers ("Any-Latin" writes Chinese as pinyin syllables with tone marks, one blank
// between syllables).

#include <string>

namespace platform {

inline constexpr const char* kCFStringTransformToLatin = "Any-Latin";
inline constexpr const char* kCFStringTransformStripDiacritics = "NFD; [:Nonspacing Mark:] Remove; NFC";
inline constexpr const char* kCFStringTransformToUnicodeName = "Any-Name";

// Applies the transform (backwards when `reverse`) to the whole text in place. False, with the
// text left as it was, when the transform is unknown.
bool CFStringTransform(std::string& text, const std::string& transform, bool reverse);

}  // namespace platform
