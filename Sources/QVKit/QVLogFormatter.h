#pragma once
// The indented text of any value, as QVLog writes each item: texts, numbers, dates, bytes,
// dictionaries (keys sorted), arrays, sets, records and objects, nested at most twelve levels
// deep, with an object met again below itself cut off as a cycle.

#include <string>
#include <unordered_set>

#include "Sources/QVKit/QVLogValues.h"

namespace QVKit {

// Made for one top-level value and dropped afterwards; one thread at a time.
class QVLogFormatter {
 public:
  // `quoted`: whether texts get double quotes (nested values always do).
  std::string format(const platform::Value& value, int depth, bool quoted);

 private:
  std::string formatNumber(const platform::Value& value);
  std::string formatBytes(const platform::Bytes& bytes, int depth);
  std::string formatObject(const platform::Value& value, int depth, bool quoted);
  std::string formatFields(const platform::Object& object, const QVLogReflectable& reflectable, int depth);
  // Pairs of key text and value, in any order.
  template <class Entries>
  std::string formatDictionary(const Entries& entries, int depth);
  std::string formatList(const platform::Value::Array& elements, int depth, bool sorted);

  // The objects being printed on the path from the top-level value down to the current one.
  std::unordered_set<const platform::Object*> activeObjects_;
};

// The text of a value at depth 0 with quotes off, as QVLog gives it; any log item (toLogValue).
std::string QVPrettyPrinted(const platform::Value& value);
template <class Item>
std::string QVPrettyPrinted(const Item& item) {
  return QVPrettyPrinted(toLogValue(item));
}

// The same text as the getter of dictionaries, arrays (byte buffers too), sets and objects.
template <class Receiver>
std::string prettyPrinted(const Receiver& receiver) {
  return QVPrettyPrinted(receiver);
}

}  // namespace QVKit
