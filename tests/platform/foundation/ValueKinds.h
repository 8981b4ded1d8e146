#pragma once
// The kind of a value and of everything inside it, as text, so that a test can tell
// that a round trip kept the number kinds and not just the numeric values.

#include "platform/foundation/Value.h"

#include <string>

namespace valuetests {

inline std::string kindTree(const platform::Value& value) {
  static const char* const names[] = {"Null", "Boolean", "Integer", "Unsigned", "Real",      "String",
                                      "Data", "Date",    "Array",   "Dictionary", "Object"};
  std::string tree = names[static_cast<int>(value.kind())];
  if (auto array = value.array()) {
    tree += "[";
    for (const auto& element : *array) tree += kindTree(element) + ",";
    tree += "]";
  }
  if (auto dict = value.dict()) {
    tree += "{";
    for (const auto& [key, element] : *dict) tree += key + ":" + kindTree(element) + ",";
    tree += "}";
  }
  return tree;
}

}  // namespace valuetests
