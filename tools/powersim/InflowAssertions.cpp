/*
 * Keeps one numbered hold per connection and switches the machine's inflow off while the map has
 * entries, on again once it is empty.
 */
#include "tools/powersim/InflowAssertions.h"

namespace powersim {

void InflowAssertions::set(int connection, bool disabled) {
  if (disabled) {
    // A repeated request keeps its first ID, so IDs follow the order of taking.
    if (!byConnection_.contains(connection)) byConnection_[connection] = ++lastID_;
  } else {
    byConnection_.erase(connection);
  }
  settle();
}

void InflowAssertions::connectionEnded(int connection) {
  if (byConnection_.erase(connection) > 0) settle();
}

std::map<std::uint32_t, int> InflowAssertions::held() const {
  std::map<std::uint32_t, int> byID;
  for (const auto& [connection, id] : byConnection_) byID[id] = connection;
  return byID;
}

void InflowAssertions::settle() { machine_.setInflowDisabled(!byConnection_.empty()); }

}  // namespace powersim
