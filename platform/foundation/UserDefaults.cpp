/*
 * Serves preferences from property list files and holds changes back until they are synchronized.
 * A read goes through object(), which asks the pending changes first, then the domain's own file,
 * then the global one; the typed getters convert the copy it returns. Setting and removing touch
 * only the pending changes. synchronize() merges these into what the file holds at that moment,
 * writes the result and drops the cached files, so changes made to them elsewhere show up after
 * it. One mutex guards the pending changes and both caches.
 */
#include "platform/foundation/UserDefaults.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/ProcessInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Root.h"
#include "platform/foundation/SearchPaths.h"

namespace platform {
namespace {

// A domain names one file in the Preferences folder and nothing outside it.
bool isStorableDomain(const std::string& domain) {
  return !domain.empty() && domain != "." && domain != ".." && domain.find('/') == std::string::npos;
}

// For reading, a file that cannot be read holds nothing.
Value::Dict storedValues(const std::string& hostPath) { return PropertyList::readDomainFile(hostPath).value_or(Value::Dict{}); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// NSString's integerValue: leading blanks, a sign and the digits up to the first other
// character; too many digits stop at the ends of the type.
std::int64_t integerValueOfText(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  bool negative = at < text.size() && text[at] == '-';
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::uint64_t magnitude = 0;
  // The negative range reaches one further than the positive one: 2^63 against 2^63 - 1.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tests before multiplying, so nothing wraps around. For a positive number, 922337203685477580
    // followed by 7 just fits, while followed by 8 it exceeds the bound of 922337203685477579 and
    // becomes the limit. Further digits leave it there.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // The magnitude 2^63 has no positive counterpart in the signed type and cannot be negated there,
  // so the minimum is returned directly.
  return magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
}

// NSString's boolValue: after leading blanks, a sign and zeros, "Y", "y", "T", "t" or a digit 1 to 9.
bool boolValueOfText(const std::string& text) {
  // " +007" is true by its 7 and "yes" by its first letter; "000", "-0" and "no" are false.
  // Nothing after the deciding character counts.
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  while (at < text.size() && text[at] == '0') ++at;
  if (at == text.size()) return false;
  char c = text[at];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// NSString's doubleValue: after leading blanks, the longest decimal number there is (sign,
// digits, fraction, exponent); 0 without one, an infinity past the range.
double doubleValueOfText(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && isSpace(text[at])) ++at;
  // std::from_chars takes a minus but no plus, so the plus is skipped here and the minus left for
  // it.
  if (at < text.size() && text[at] == '+') ++at;
  const size_t digitsAt = at < text.size() && text[at] == '-' ? at + 1 : at;
  // std::from_chars would also accept "inf" and "nan"; asking for a digit or a point first makes
  // such words read as 0.
  const bool startsNumber =
      digitsAt < text.size() && ((text[digitsAt] >= '0' && text[digitsAt] <= '9') || text[digitsAt] == '.');
  if (!startsNumber) return 0;
  double value = 0;
  const char* first = text.data() + at;
  auto [end, failure] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  // In this case from_chars leaves value untouched but still sets end behind the number. The
  // exponent's sign then tells the two ends of the range apart: "1e400" becomes infinity, "1e-400"
  // becomes 0, and a leading minus carries over.
  if (failure == std::errc::result_out_of_range) {
    const std::string_view number(first, static_cast<size_t>(end - first));
    const size_t exponent = number.find_first_of("eE");
    const bool tiny = exponent != std::string_view::npos && number.substr(exponent + 1).starts_with('-');
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return text[at] == '-' ? -magnitude : magnitude;
  }
  return failure == std::errc() ? value : 0;
}

// "~" and "~/..." are the home of the process's user.
std::optional<std::string> numberText(const Value& value) {
  switch (value.kind()) {
    // Booleans become "1" or "0", the same digits that boolValueOfText reads back. Other kinds
    // that are not numbers have no text form here.
    case Value::Kind::Boolean: return *value.boolean() ? "1" : "0";
    case Value::Kind::Integer:
    case Value::Kind::Unsigned:
    case Value::Kind::Real: return value.description();
    default: return std::nullopt;
  }
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  static auto* defaults = new UserDefaults();
  return *defaults;
}

UserDefaults::UserDefaults(std::string domain) : fixedDomain_(std::move(domain)) {}

std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& suiteName) {
  // The global domain and the application's own identifier are no suites: they give null, as does
  // a name that cannot be a file name, so callers must check the result.
  if (!isStorableDomain(suiteName) || suiteName == globalDomainName) return nullptr;
  if (auto identifier = Bundle::main()->bundleIdentifier(); identifier && *identifier == suiteName) return nullptr;
  return std::make_shared<UserDefaults>(suiteName);
}

std::string UserDefaults::currentDomain() const {
  // Without a fixed domain the name is worked out anew at each call: the bundle identifier, or the
  // process name if that is absent or empty.
  if (fixedDomain_) return *fixedDomain_;
  auto identifier = Bundle::main()->bundleIdentifier();
  return identifier && !identifier->empty() ? *identifier : ProcessInfo::processInfo().processName();
}

std::string UserDefaults::domain() const { return currentDomain(); }

std::string UserDefaults::pathOfDomain(const std::string& domain) {
  // A home of "/" becomes empty here, and the path then starts with "/Library" and not
  // "//Library".
  std::string home = NSHomeDirectory();
  while (!home.empty() && home.back() == '/') home.pop_back();
  const std::string file = domain == globalDomainName ? ".GlobalPreferences.plist" : domain + ".plist";
  return home + "/Library/Preferences/" + file;
}

// The caller must hold mutex_, and the reference lasts only until the cache is replaced or reset.
// A domain that cannot be stored has an empty path and reads as empty.
const Value::Dict& UserDefaults::loaded(std::optional<LoadedDomain>& cache, const std::string& domain) {
  std::string hostPath = isStorableDomain(domain) ? Root::map(pathOfDomain(domain)) : std::string();
  // The cache is tied to the file's path, so a change of domain, home or root loads the other
  // file. A change to the file itself is not noticed until synchronize() resets the cache.
  if (!cache || cache->hostPath != hostPath)
    cache = LoadedDomain{hostPath, hostPath.empty() ? Value::Dict{} : storedValues(hostPath)};
  return cache->values;
}

std::optional<Value> UserDefaults::object(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (auto change = pending_.find(key); change != pending_.end() && change->second) return change->second;
  // A pending removal hides the domain's own value but not the global one: after removing a key
  // that both files hold, the global value is returned.
  if (!pending_.contains(key)) {
    const Value::Dict& own = loaded(own_, currentDomain());
    if (auto found = own.find(key); found != own.end()) return found->second;
  }
  const Value::Dict& global = loaded(global_, globalDomainName);
  if (auto found = global.find(key); found != global.end()) return found->second;
  return std::nullopt;
}

std::optional<std::string> UserDefaults::string(const std::string& key) {
  auto value = object(key);
  if (!value) return std::nullopt;
  if (value->string()) return *value->string();
  return numberText(*value);
}

std::int64_t UserDefaults::integer(const std::string& key) {
  auto value = object(key);
  if (!value) return 0;
  if (value->string()) return integerValueOfText(*value->string());
  return value->longLongValue();
}

bool UserDefaults::boolean(const std::string& key) {
  auto value = object(key);
  if (!value) return false;
  if (value->string()) return boolValueOfText(*value->string());
  return value->boolValue();
}

double UserDefaults::doubleValue(const std::string& key) {
  auto value = object(key);
  if (!value) return 0;
  if (value->string()) return doubleValueOfText(*value->string());
  return value->doubleValue();
}

float UserDefaults::floatValue(const std::string& key) {
  const double value = doubleValue(key);
  // Converting a finite double beyond float's range is undefined in C++, so 1e300 is turned into
  // infinity by hand.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max())
    return value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

std::optional<Bytes> UserDefaults::data(const std::string& key) {
  auto value = object(key);
  if (!value || !value->data()) return std::nullopt;
  // Moves out of the copy that object() returned, so the cached value stays whole.
  return std::move(*value->data());
}

std::optional<URL> UserDefaults::url(const std::string& key) {
  auto value = object(key);
  if (!value) return std::nullopt;
  // Data is the form setURL stores; a text is taken as a file path in which a tilde is expanded.
  if (value->data()) return KeyedArchiver::unarchivedURL(*value->data());
  if (value->string() && !value->string()->empty()) return URL::fileURLWithPath(expandingTildeInPath(*value->string()));
  return std::nullopt;
}

std::optional<Value::Array> UserDefaults::array(const std::string& key) {
  auto value = object(key);
  if (!value || !value->array()) return std::nullopt;
  return std::move(*value->array());
}

std::optional<Value::Dict> UserDefaults::dictionary(const std::string& key) {
  auto value = object(key);
  if (!value || !value->dict()) return std::nullopt;
  return std::move(*value->dict());
}

void UserDefaults::set(const std::string& key, Value value) {
  // Kept, such a value could never be written, and every later write of the domain would fail with it.
  if (!value.isNull() && !PropertyList::serialize(value, PropertyList::Format::Binary)) {
    NSLog("Attempt to set a non-property-list object as an NSUserDefaults value for key " + key);
    return;
  }
  std::lock_guard lock(mutex_);
  // An entry without a value marks a removal. It has to be kept, not dropped from pending_, or the
  // value in the file would show again and synchronize() would not erase it.
  if (value.isNull())
    pending_[key] = std::nullopt;
  else
    pending_[key] = std::move(value);
}

void UserDefaults::removeObject(const std::string& key) {
  std::lock_guard lock(mutex_);
  pending_[key] = std::nullopt;
}

void UserDefaults::setURL(const std::string& key, const std::optional<URL>& url) {
  if (url)
    set(key, Value(KeyedArchiver::archivedURL(*url)));
  else
    removeObject(key);
}

// Works on its own copy of the stored values, so keys without a pending change pass through as
// they are. The caller must hold mutex_.
Value::Dict UserDefaults::withPendingChanges(Value::Dict stored) const {
  for (const auto& [key, change] : pending_) {
    if (change)
      stored[key] = *change;
    else
      stored.erase(key);
  }
  return stored;
}

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  const std::string domain = currentDomain();
  // Both caches go before any return, so later reads see the files afresh even when nothing is
  // pending or the write fails.
  own_.reset();
  global_.reset();
  if (pending_.empty()) return true;
  // The changes of a domain that has no file stay pending, and object() goes on answering from
  // them.
  if (!isStorableDomain(domain)) return false;
  const std::string hostPath = Root::map(pathOfDomain(domain));
  // A file there that cannot be read is not replaced by the changes alone: they stay pending.
  const auto readable = PropertyList::readDomainFile(hostPath);
  if (!readable) return false;
  const Value::Dict& stored = *readable;
  Value::Dict merged = withPendingChanges(stored);
  // Compared in their stored form, so that a number that only changes its kind still counts.
  const auto mergedForm = PropertyList::serialize(Value(merged), PropertyList::Format::Binary);
  if (mergedForm && mergedForm == PropertyList::serialize(Value(stored), PropertyList::Format::Binary)) {
    pending_.clear();  // nothing changed: nothing to write
    return true;
  }
  std::error_code ignored;
  // An error here is not looked at; whether the write below succeeds decides the result.
  std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
  if (!PropertyList::writeFile(hostPath, Value(merged), PropertyList::Format::Binary)) return false;
  // Cleared only after the write has succeeded: on failure the changes are still there for reads
  // and for the next call.
  pending_.clear();
  // What was just written becomes the cache, which spares the next read from loading the file.
  own_ = LoadedDomain{hostPath, std::move(merged)};
  return true;
}

std::optional<Value::Dict> UserDefaults::persistentDomain(const std::string& domain) const {
  if (!isStorableDomain(domain)) return std::nullopt;
  // Reads the file directly, past the caches and the pending changes, so values set but not yet
  // synchronized are absent.
  auto plist = PropertyList::readFile(Root::map(pathOfDomain(domain)));
  if (!plist || !plist->dict()) return std::nullopt;
  return std::move(*plist->dict());
}

}  // namespace platform
