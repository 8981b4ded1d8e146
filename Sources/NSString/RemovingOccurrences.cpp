// Taking pieces out of a text: plain byte work. Kept apart from the other text helpers, which need the
// Unicode tables, so that a program that only does this (the helper daemon) does not load them.

#include "Sources/NSString/Text.h"

namespace NSString {

std::string removingOccurrences(std::string text, const std::string& piece) {
  if (piece.empty()) return text;
  for (auto found = text.find(piece); found != std::string::npos; found = text.find(piece, found))
    text.erase(found, piece.size());
  return text;
}

}  // namespace NSString
