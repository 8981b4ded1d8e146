/*
 * Holds the data of a drag in plain form: a struct with defaults for the drag itself and items
 * that map a type to its text. An item is filled through setStringForType and read back through
 * types and stringForType.
 */
#pragma once
// What a drag carries: the pasteboard items its source wrote (one per dragged item), the source,
// the pointer in the destination window and the operations the source allows.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/coregraphics/CGGeometry.h"
#include "platform/foundation/Object.h"

namespace platform {

using NSPasteboardType = std::string;

using NSDragOperation = std::uint64_t;
// Apart from none and every, each operation is one bit, so several fit in a mask: copy and move
// together are 1 + 16 = 17.
inline constexpr NSDragOperation NSDragOperationNone = 0;
inline constexpr NSDragOperation NSDragOperationCopy = 1;
inline constexpr NSDragOperation NSDragOperationLink = 2;
inline constexpr NSDragOperation NSDragOperationGeneric = 4;
inline constexpr NSDragOperation NSDragOperationPrivate = 8;
inline constexpr NSDragOperation NSDragOperationMove = 16;
inline constexpr NSDragOperation NSDragOperationDelete = 32;
inline constexpr NSDragOperation NSDragOperationEvery = ~NSDragOperation{0};

// A pasteboard writer: texts by type.
class NSPasteboardItem : public Object {
 public:
  using Ref = std::shared_ptr<NSPasteboardItem>;
  // A second text for the same type replaces the first.
  void setStringForType(std::string text, const NSPasteboardType& type) { strings_[type] = std::move(text); }
  std::vector<NSPasteboardType> types() const;
  const std::string* stringForType(const NSPasteboardType& type) const;
  std::string className() const override { return "NSPasteboardItem"; }

 private:
  // The map is sorted, so types() lists names in string order, not in the order written.
  std::map<NSPasteboardType, std::string> strings_;
};

struct NSDraggingInfo {
  std::vector<NSPasteboardItem::Ref> items;
  // Weak, so a drag does not keep its source alive; lock it and test for null before use.
  std::weak_ptr<Object> draggingSource;
  CGPoint draggingLocation = {};
  NSDragOperation draggingSourceOperationMask = NSDragOperationEvery;
};

inline std::vector<NSPasteboardType> NSPasteboardItem::types() const {
  std::vector<NSPasteboardType> names;
  for (const auto& [type, text] : strings_) names.push_back(type);
  return names;
}

// The pointer leads into the item's own map, so it must not outlive the item. Null means the type
// is absent, which differs from an empty text.
inline const std::string* NSPasteboardItem::stringForType(const NSPasteboardType& type) const {
  auto found = strings_.find(type);
  return found == strings_.end() ? nullptr : &found->second;
}

}  // namespace platform
