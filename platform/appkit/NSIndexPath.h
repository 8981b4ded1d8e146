#pragma once
// NSIndexPath as collection views use it: an item in a section. Sets of them are ordered by
// section, then item.

#include <compare>
#include <set>

namespace platform {

using NSInteger = long;

struct NSIndexPath {
  NSInteger section = 0;
  NSInteger item = 0;

  static NSIndexPath indexPathForItem(NSInteger item, NSInteger section) { return {section, item}; }
  friend auto operator<=>(const NSIndexPath&, const NSIndexPath&) = default;
};

using NSIndexPathSet = std::set<NSIndexPath>;

}  // namespace platform
