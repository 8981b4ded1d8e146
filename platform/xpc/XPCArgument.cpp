/*
 * Checks values against declared kinds by their stored kind, without converting: an Integer value
 * does not match Real.
 */
#include "platform/xpc/XPCArgument.h"

#include <algorithm>

namespace platform {

bool matches(XPCArgumentKind kind, const Value& value) {
  switch (kind) {
    case XPCArgumentKind::Boolean:
      return value.kind() == Value::Kind::Boolean;
    case XPCArgumentKind::Integer:
      return value.kind() == Value::Kind::Integer;
    case XPCArgumentKind::Real:
      return value.kind() == Value::Kind::Real;
    case XPCArgumentKind::String:
      return value.kind() == Value::Kind::String;
    case XPCArgumentKind::Data:
      return value.kind() == Value::Kind::Data;
    case XPCArgumentKind::Array:
      return value.kind() == Value::Kind::Array;
    case XPCArgumentKind::Dictionary:
      return value.kind() == Value::Kind::Dictionary;
    case XPCArgumentKind::Any:
      // Even Any refuses null and Object values, but what an array or dictionary contains is not
      // examined.
      return !value.isNull() && value.kind() != Value::Kind::Object;
  }
  return false;
}

bool matches(const std::vector<XPCArgumentKind>& kinds, const Value::Array& values) {
  // The sizes must be compared first: std::equal takes its length from kinds and would read past
  // the end of a shorter values. Two empty lists match.
  return kinds.size() == values.size() &&
         std::equal(kinds.begin(), kinds.end(), values.begin(),
                    [](XPCArgumentKind kind, const Value& value) { return matches(kind, value); });
}

}  // namespace platform
