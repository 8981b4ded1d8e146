/*
 * Builds, reads and compares descriptors, with one class standing for atoms, lists and events
 * alike. The value factories encode into native bytes and pass through
 * descriptorWithDescriptorType; the readers reverse this, testing the type code first and the byte
 * count where a fixed size is needed, and fall back to none, false or 0. Lists and events from
 * their factories leave the bytes empty and fill the item vector, or the event fields and the
 * parameter map, afterwards. Children and targets are held by shared pointer, so a change made
 * through one holder shows in the others.
 */
#include "platform/applescript/NSAppleEventDescriptor.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/foundation/Numeric.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UTF16Text.h"

namespace platform {
namespace {

// Seconds from 1904-01-01, where long date times count from, to the reference date 2001-01-01.
constexpr double secondsFrom1904ToReferenceDate = 3061152000.0;

template <class T>
  requires std::is_trivially_copyable_v<T>
Bytes bytesOf(T value) {
  Bytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Only an exact size is read, so the copy cannot run past the bytes. Three bytes under a 32-bit
// integer type give none, which the number readers turn into 0.
template <class T>
  requires std::is_trivially_copyable_v<T>
std::optional<T> valueOf(const Bytes& bytes) {
  if (bytes.size() != sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// The offset is asked for the given moment, so it can differ between summer and winter dates. A
// zone that cannot tell counts as GMT.
double localOffset(Date date) { return TimeZone::current().secondsFromGMT(date).value_or(0); }

}  // namespace

// The constructor is public because std::make_shared must reach it, but the Passkey is a private
// type, which keeps creation to the factories above and below.
NSAppleEventDescriptor::NSAppleEventDescriptor(Passkey, DescType type, Bytes data)
    : type_(type), data_(std::move(data)) {}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::nullDescriptor() {
  return std::make_shared<NSAppleEventDescriptor>(Passkey{}, typeNull, Bytes{});
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithDescriptorType(DescType type, Bytes data) {
  return std::make_shared<NSAppleEventDescriptor>(Passkey{}, type, std::move(data));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithString(const std::string& text) {
  const UTF16Text utf16(text);
  const auto& units = utf16.units();
  // The size is in bytes, two for each UTF-16 unit: three units make six bytes, with no count or
  // terminator added. Empty text skips the copy, since an empty vector may hand memcpy a null
  // pointer.
  Bytes bytes(units.size() * sizeof(char16_t));
  if (!units.empty()) std::memcpy(bytes.data(), units.data(), bytes.size());
  return descriptorWithDescriptorType(typeUnicodeText, std::move(bytes));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithBoolean(bool value) {
  return descriptorWithDescriptorType(typeBoolean, Bytes{static_cast<std::uint8_t>(value ? 1 : 0)});
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithDouble(double value) {
  return descriptorWithDescriptorType(typeIEEE64BitFloatingPoint, bytesOf(value));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithInt32(std::int32_t value) {
  return descriptorWithDescriptorType(typeSInt32, bytesOf(value));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithDate(Date date) {
  // Local wall-clock seconds are stored, not GMT. In a zone one hour ahead, the reference date
  // itself becomes 0 + 3600 + 3061152000 = 3061155600. Floor rounds towards the past on both sides
  // of 1904, so -0.5 becomes -1 where a plain cast would give 0; a result outside 64 bits is held
  // at the limit.
  const double local = date.timeIntervalSinceReferenceDate + localOffset(date) + secondsFrom1904ToReferenceDate;
  return descriptorWithDescriptorType(typeLongDateTime, bytesOf(saturatingCast<std::int64_t>(std::floor(local))));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorWithFileURL(const URL& url) {
  const std::string text = url.absoluteString();
  return descriptorWithDescriptorType(typeFileURL, Bytes(text.begin(), text.end()));
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::listDescriptor() {
  return descriptorWithDescriptorType(typeAEList, {});
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::appleEventWithEventClass(AEEventClass eventClass,
                                                                              AEEventID eventID, const Ref& target,
                                                                              AEReturnID returnID,
                                                                              AETransactionID transactionID) {
  // The constructor takes only a type and bytes, so the event's own fields are set here. The
  // target is shared with the caller, not copied.
  auto event = descriptorWithDescriptorType(typeAppleEvent, {});
  event->eventClass_ = eventClass;
  event->eventID_ = eventID;
  event->target_ = target;
  event->returnID_ = returnID;
  event->transactionID_ = transactionID;
  return event;
}

std::optional<std::string> NSAppleEventDescriptor::stringValue() const {
  if (type_ != typeUnicodeText) return std::nullopt;
  // The division drops an odd last byte: five bytes are read as two units. Sizing the string first
  // also gives memcpy properly aligned storage.
  std::u16string units(data_.size() / sizeof(char16_t), u'\0');
  if (!units.empty()) std::memcpy(units.data(), data_.data(), units.size() * sizeof(char16_t));
  return UTF16Text::utf8(units);
}

bool NSAppleEventDescriptor::booleanValue() const {
  // Any non-zero byte counts as true, and a Boolean atom that is not exactly one byte long is
  // false. The calls between this method and int32Value cannot loop, because each hands over only
  // the type that the other decodes from the bytes itself.
  if (type_ == typeBoolean) return valueOf<std::uint8_t>(data_).value_or(0) != 0;
  if (type_ == typeSInt32) return int32Value() != 0;
  return false;
}

double NSAppleEventDescriptor::doubleValue() const {
  if (type_ == typeIEEE64BitFloatingPoint) return valueOf<double>(data_).value_or(0);
  if (type_ == typeSInt32) return valueOf<std::int32_t>(data_).value_or(0);
  return 0;
}

std::int32_t NSAppleEventDescriptor::int32Value() const {
  if (type_ == typeSInt32) return valueOf<std::int32_t>(data_).value_or(0);
  // A double that the checked cast cannot turn into 32 bits gives 0, not the nearest limit.
  if (type_ == typeIEEE64BitFloatingPoint) return checkedCast<std::int32_t>(doubleValue()).value_or(0);
  if (type_ == typeBoolean) return booleanValue() ? 1 : 0;
  return 0;
}

std::optional<Date> NSAppleEventDescriptor::dateValue() const {
  if (type_ != typeLongDateTime) return std::nullopt;
  auto seconds = valueOf<std::int64_t>(data_);
  if (!seconds) return std::nullopt;
  // Undoes descriptorWithDate: 3061155600 becomes 3600 local seconds, and in a zone that is always
  // one hour ahead the offset takes it back to 0. The fraction dropped when the date was written
  // does not return.
  const Date local{static_cast<double>(*seconds) - secondsFrom1904ToReferenceDate};
  return Date{local.timeIntervalSinceReferenceDate - localOffset(local)};
}

std::optional<URL> NSAppleEventDescriptor::fileURLValue() const {
  if (type_ != typeFileURL) return std::nullopt;
  auto url = URL::fromString(std::string(data_.begin(), data_.end()));
  if (!url || !url->isFileURL() || url->path().empty()) return std::nullopt;
  // The URL is rebuilt from its path and directory flag alone, so nothing else that the text
  // carried reaches the caller.
  return URL::fileURLWithPath(url->path(), url->hasDirectoryPath());
}

void NSAppleEventDescriptor::insertDescriptor(const Ref& descriptor, long index) {
  if (!descriptor) return;
  // With three items, index 2 inserts before the second and index 3 before the last, while 0, a
  // negative index and 4 append. Null was turned away above, so the list never gains an empty
  // place.
  if (index <= 0 || index > numberOfItems()) {
    items_.push_back(descriptor);
    return;
  }
  items_.insert(items_.begin() + (index - 1), descriptor);
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::descriptorAtIndex(long index) const {
  if (index < 1 || index > numberOfItems()) return nullptr;
  return items_[static_cast<std::size_t>(index - 1)];
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::attributeDescriptorForKeyword(AEKeyword keyword) const {
  return keyword == keyAddressAttr ? target_ : nullptr;
}

// Null removes the parameter, and a second value for a keyword replaces the first. The map
// therefore holds no null entries, which isEqual relies on.
void NSAppleEventDescriptor::setParamDescriptor(const Ref& descriptor, AEKeyword keyword) {
  if (descriptor)
    parameters_[keyword] = descriptor;
  else
    parameters_.erase(keyword);
}

NSAppleEventDescriptor::Ref NSAppleEventDescriptor::paramDescriptorForKeyword(AEKeyword keyword) const {
  auto found = parameters_.find(keyword);
  return found == parameters_.end() ? nullptr : found->second;
}

bool sameDescriptor(const NSAppleEventDescriptor::Ref& a, const NSAppleEventDescriptor::Ref& b) {
  if (!a || !b) return !a && !b;
  return a->isEqual(*b);
}

bool NSAppleEventDescriptor::isEqual(const Object& other) const {
  // Any other kind of Object is unequal. The cheap comparisons come first, so differing
  // descriptors seldom reach the walk through their children.
  auto descriptor = dynamic_cast<const NSAppleEventDescriptor*>(&other);
  if (!descriptor || type_ != descriptor->type_ || data_ != descriptor->data_) return false;
  if (eventClass_ != descriptor->eventClass_ || eventID_ != descriptor->eventID_ ||
      returnID_ != descriptor->returnID_ || transactionID_ != descriptor->transactionID_ ||
      !sameDescriptor(target_, descriptor->target_))
    return false;
  // Equal item counts keep the index below valid for both lists. Equal parameter counts make a
  // one-way search enough: if each keyword here has an equal partner there, no room is left for an
  // extra one, and a missing keyword comes back null and so compares unequal.
  if (items_.size() != descriptor->items_.size() || parameters_.size() != descriptor->parameters_.size())
    return false;
  for (std::size_t index = 0; index < items_.size(); ++index)
    if (!sameDescriptor(items_[index], descriptor->items_[index])) return false;
  for (const auto& [keyword, parameter] : parameters_)
    if (!sameDescriptor(parameter, descriptor->paramDescriptorForKeyword(keyword))) return false;
  return true;
}

std::string NSAppleEventDescriptor::description() const {
  const std::string type = fourCharText(type_).value_or("????");
  if (isList()) return "<NSAppleEventDescriptor: '" + type + "' " + std::to_string(items_.size()) + " items>";
  if (isAppleEvent())
    return "<NSAppleEventDescriptor: '" + fourCharText(eventClass_).value_or("????") + "'\\'" +
           fourCharText(eventID_).value_or("????") + "'>";
  return "<NSAppleEventDescriptor: '" + type + "' " + std::to_string(data_.size()) + " bytes>";
}

}  // namespace platform
