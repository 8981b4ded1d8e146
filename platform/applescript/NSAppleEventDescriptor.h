#pragma once
// NSAppleEventDescriptor as a real value: an atom (a type code and its bytes, as the platform keeps
// them: text as native UTF-16, numbers in native byte order, a date as whole seconds since
// 1904-01-01 in local time, a file URL as its text), a list of descriptors, or an Apple event
// (class, ID, target, return and transaction IDs, keyed parameters). Lists and events are changed
// in place, as the platform's mutable descriptors are; share one only where that is meant.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/applescript/AppleEventCodes.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace platform {

class NSAppleEventDescriptor : public Object {
  struct Passkey {};

 public:
  using Ref = std::shared_ptr<NSAppleEventDescriptor>;

  static Ref nullDescriptor();
  static Ref descriptorWithDescriptorType(DescType type, Bytes data);
  static Ref descriptorWithString(const std::string& text);
  static Ref descriptorWithBoolean(bool value);
  static Ref descriptorWithDouble(double value);
  static Ref descriptorWithInt32(std::int32_t value);
  static Ref descriptorWithDate(Date date);
  static Ref descriptorWithFileURL(const URL& url);
  static Ref listDescriptor();
  // The target may be null: an event aimed nowhere yet.
  static Ref appleEventWithEventClass(AEEventClass eventClass, AEEventID eventID, const Ref& target,
                                      AEReturnID returnID, AETransactionID transactionID);

  NSAppleEventDescriptor(Passkey, DescType type, Bytes data);

  DescType descriptorType() const { return type_; }
  // An atom's bytes; empty for a list and an event.
  const Bytes& data() const { return data_; }
  bool isList() const { return type_ == typeAEList; }
  bool isAppleEvent() const { return type_ == typeAppleEvent; }

  // An atom read as a value. Text only from text; a number from any number kind, a Boolean from a
  // Boolean or an integer; what cannot be read gives none (or false and 0).
  std::optional<std::string> stringValue() const;
  bool booleanValue() const;
  double doubleValue() const;
  std::int32_t int32Value() const;
  std::optional<Date> dateValue() const;
  std::optional<URL> fileURLValue() const;

  // Lists: positions count from 1. Insertion at 0, or past the end, appends.
  long numberOfItems() const { return static_cast<long>(items_.size()); }
  void insertDescriptor(const Ref& descriptor, long index);
  // None outside 1...numberOfItems.
  Ref descriptorAtIndex(long index) const;
  const std::vector<Ref>& items() const { return items_; }

  // Apple events.
  AEEventClass eventClass() const { return eventClass_; }
  AEEventID eventID() const { return eventID_; }
  AEReturnID returnID() const { return returnID_; }
  AETransactionID transactionID() const { return transactionID_; }
  // keyAddressAttr: the target.
  Ref attributeDescriptorForKeyword(AEKeyword keyword) const;
  void setParamDescriptor(const Ref& descriptor, AEKeyword keyword);
  Ref paramDescriptorForKeyword(AEKeyword keyword) const;
  const std::map<AEKeyword, Ref>& parameters() const { return parameters_; }

  // The same type, bytes, items, event fields and parameters, all the way down.
  bool isEqual(const Object& other) const override;
  std::string description() const override;

 private:
  DescType type_;
  Bytes data_;
  std::vector<Ref> items_;
  AEEventClass eventClass_ = 0;
  AEEventID eventID_ = 0;
  AEReturnID returnID_ = 0;
  AETransactionID transactionID_ = 0;
  Ref target_;
  std::map<AEKeyword, Ref> parameters_;
};

// Deep equality of two descriptors that may be null.
bool sameDescriptor(const NSAppleEventDescriptor::Ref& a, const NSAppleEventDescriptor::Ref& b);

}  // namespace platform
