#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileDescriptorIO.h"
#include "platform/foundation/Numeric.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform::PropertyList {
namespace {

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct FreeDeleter {
  void operator()(void* memory) const { std::free(memory); }
};

// ---- Guards run before libplist sees the input ----
//
// libplist recurses over a tree when it frees or writes it, and its binary reader
// recurses per level, checks for loops in time quadratic in the depth and copies a
// container every time it is referenced. Deep or self-multiplying input would exhaust
// the stack, the CPU or memory, so its shape is measured first, without recursion.

constexpr std::string_view binaryMagic = "bplist00";
constexpr std::size_t binaryTrailerSize = 32;
constexpr std::uint64_t unfoldedObjectsPerInputByte = 4;

// XML element nesting allowed around the containers: <plist> and a leaf's element.
constexpr std::size_t xmlElementsAroundContainers = 2;

std::size_t pastTerminator(std::string_view text, std::size_t from, std::string_view terminator) {
  auto found = text.find(terminator, from);
  return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// Past the '>' closing the tag at `from`; a '>' in a quoted value does not close it,
// nor, in a declaration, one inside its [...] internal subset.
std::size_t pastTag(std::string_view text, std::size_t from, bool isDeclaration) {
  char quote = 0;
  std::size_t brackets = 0;
  for (std::size_t at = from; at < text.size(); ++at) {
    char c = text[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (isDeclaration && c == '[') {
      ++brackets;
    } else if (isDeclaration && c == ']' && brackets > 0) {
      --brackets;
    } else if (c == '>' && brackets == 0) {
      return at + 1;
    }
  }
  return text.size();
}

// Elements are counted as an XML parser reads them: comments, CDATA sections,
// processing instructions and declarations hold none.
bool xmlNestsDeeperThan(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  for (auto at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
    auto markup = text.substr(at);
    if (markup.starts_with("<!--")) {
      at = pastTerminator(text, at + 4, "-->");
    } else if (markup.starts_with("<![CDATA[")) {
      at = pastTerminator(text, at + 9, "]]>");
    } else if (markup.starts_with("<?")) {
      at = pastTerminator(text, at + 2, "?>");
    } else if (markup.starts_with("<!")) {
      at = pastTag(text, at + 2, true);
    } else if (markup.starts_with("</")) {
      if (depth > 0) --depth;
      at = pastTag(text, at + 2, false);
    } else {
      at = pastTag(text, at + 1, false);
      bool isEmptyElement = text[at - 1] == '>' && text[at - 2] == '/';
      if (!isEmptyElement && ++depth > limit) return true;
    }
  }
  return false;
}

// A NUL, as a character or as a character reference ("&#0;", "&#x00;"): libplist would cut the
// text there, and XML has no such character anyway.
bool xmlHoldsNul(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return true;
  for (auto at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t digits = at + 2;
    if (digits < text.size() && (text[digits] == 'x' || text[digits] == 'X')) ++digits;
    std::size_t end = digits;
    while (end < text.size() && text[end] == '0') ++end;
    if (end > digits && end < text.size() && text[end] == ';') return true;
  }
  return false;
}

std::uint64_t readBigEndian(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t index = 0; index < width; ++index) value = value << 8 | bytes[index];
  return value;
}

// The object table of a binary property list, walked for nesting depth, loops and the
// number of objects it unfolds into.
class BinaryShape {
 public:
  explicit BinaryShape(std::string_view input)
      : bytes_(reinterpret_cast<const unsigned char*>(input.data())), size_(input.size()) {}

  bool isAcceptable() { return readTrailer() && walk(); }

 private:
  struct References {
    bool isContainer = false;
    std::uint64_t start = 0;  // offset of the first reference
    std::uint64_t count = 0;
  };
  enum class State : std::uint8_t { Unseen, Open, Done };
  struct Frame {
    std::uint64_t object;
    References references;
    std::uint64_t next = 0;
    std::size_t deepestChild = 0;
    std::uint64_t unfolded = 1;
  };

  bool readTrailer() {
    if (size_ < binaryMagic.size() + binaryTrailerSize) return false;
    const unsigned char* trailer = bytes_ + size_ - binaryTrailerSize;
    offsetSize_ = trailer[6];
    referenceSize_ = trailer[7];
    objectCount_ = readBigEndian(trailer + 8, 8);
    root_ = readBigEndian(trailer + 16, 8);
    offsetTable_ = readBigEndian(trailer + 24, 8);
    std::uint64_t offsetTableEnd = size_ - binaryTrailerSize;
    return offsetSize_ >= 1 && offsetSize_ <= 8 && referenceSize_ >= 1 && referenceSize_ <= 8 && objectCount_ > 0 &&
           root_ < objectCount_ && offsetTable_ >= binaryMagic.size() && offsetTable_ <= offsetTableEnd &&
           objectCount_ <= (offsetTableEnd - offsetTable_) / offsetSize_;
  }

  struct Counted {
    std::uint64_t count;
    std::uint64_t position;  // of the first element
  };

  // The element count of the object whose marker is at `offset`.
  std::optional<Counted> countOf(std::uint64_t offset) const {
    std::uint64_t count = bytes_[offset] & 0x0F;
    std::uint64_t position = offset + 1;
    if (count == 0x0F) {  // the count follows as an integer object of 1, 2, 4 or 8 bytes
      if (position >= offsetTable_) return std::nullopt;
      unsigned countMarker = bytes_[position];
      if (countMarker >> 4 != 0x1 || (countMarker & 0x0F) > 3) return std::nullopt;
      std::size_t width = std::size_t{1} << (countMarker & 0x0F);
      if (offsetTable_ - position - 1 < width) return std::nullopt;
      count = readBigEndian(bytes_ + position + 1, width);
      position += 1 + width;
    }
    return Counted{count, position};
  }

  // libplist keeps strings as C strings and would cut one at a NUL: a text that holds one, as
  // ASCII (type 5) or UTF-16 (type 6) characters, is malformed, keys included.
  bool isStringWithNul(unsigned type, const Counted& counted) const {
    if (type != 0x5 && type != 0x6) return false;
    const std::uint64_t width = type == 0x5 ? 1 : 2;
    if (counted.count > (offsetTable_ - counted.position) / width) return true;
    for (std::uint64_t index = 0; index < counted.count; ++index) {
      if (readBigEndian(bytes_ + counted.position + index * width, width) == 0) return true;
    }
    return false;
  }

  // None when the object is malformed; a leaf has no references.
  std::optional<References> referencesOf(std::uint64_t object) const {
    std::uint64_t offset = readBigEndian(bytes_ + offsetTable_ + object * offsetSize_, offsetSize_);
    if (offset < binaryMagic.size() || offset >= offsetTable_) return std::nullopt;
    unsigned type = bytes_[offset] >> 4;
    bool isDictionary = type == 0xD;
    bool isContainer = type == 0xA || type == 0xC || isDictionary;
    if (!isContainer && type != 0x5 && type != 0x6) return References{};
    auto counted = countOf(offset);
    if (!counted || isStringWithNul(type, *counted)) return std::nullopt;
    if (!isContainer) return References{};
    auto [count, position] = *counted;
    std::uint64_t room = (offsetTable_ - position) / referenceSize_;
    if (count > (isDictionary ? room / 2 : room)) return std::nullopt;  // keys and values are references
    return References{true, position, isDictionary ? 2 * count : count};
  }

  std::uint64_t reference(const References& references, std::uint64_t index) const {
    return readBigEndian(bytes_ + references.start + index * referenceSize_, referenceSize_);
  }

  // Starts on `object`: a leaf is done at once, a container is opened.
  bool enter(std::uint64_t object) {
    auto references = referencesOf(object);
    if (!references) return false;
    if (!references->isContainer) {
      state_[object] = State::Done;
      unfolded_[object] = 1;
      return true;
    }
    if (open_.size() == Value::maxNestingDepth) return false;
    state_[object] = State::Open;
    open_.push_back(Frame{object, *references});
    return true;
  }

  bool walk() {
    state_.assign(objectCount_, State::Unseen);
    depth_.assign(objectCount_, 0);
    unfolded_.assign(objectCount_, 0);
    const std::uint64_t unfoldedLimit = saturatingMul<std::uint64_t>(unfoldedObjectsPerInputByte, size_);
    if (!enter(root_)) return false;
    while (!open_.empty()) {
      Frame& frame = open_.back();
      if (frame.next == frame.references.count) {
        state_[frame.object] = State::Done;
        depth_[frame.object] = frame.deepestChild + 1;
        unfolded_[frame.object] = frame.unfolded;
        open_.pop_back();
        continue;
      }
      std::uint64_t child = reference(frame.references, frame.next);
      if (child >= objectCount_ || state_[child] == State::Open) return false;  // outside the table, or a loop
      if (state_[child] == State::Unseen) {
        if (!enter(child)) return false;
        continue;  // the child is taken into account once it is done
      }
      frame.deepestChild = std::max(frame.deepestChild, depth_[child]);
      frame.unfolded = saturatingAdd(frame.unfolded, unfolded_[child]);
      if (frame.unfolded > unfoldedLimit) return false;
      ++frame.next;
    }
    return true;
  }

  const unsigned char* bytes_;
  std::uint64_t size_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t root_ = 0;
  std::uint64_t offsetTable_ = 0;
  std::vector<State> state_;
  std::vector<std::size_t> depth_;
  std::vector<std::uint64_t> unfolded_;
  std::vector<Frame> open_;
};

// ---- Values from libplist nodes ----

// libplist 2.2 marks an integer above INT64_MAX as unsigned only in a field it has no
// getter for, but its XML writer shows the mark: such an integer is printed unsigned.
bool holdsUnsignedInteger(plist_t node) {
  PlistPtr copy(plist_copy(node));
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(copy.get(), &xml, &length);
  std::string_view text(xml ? xml : "", length);
  bool isUnsigned = text.find("<integer>-") == std::string_view::npos;
  plist_to_xml_free(xml);
  return isUnsigned;
}

Value integerFromPlist(plist_t node) {
  std::uint64_t bits = 0;
  plist_get_uint_val(node, &bits);
  if (bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) && holdsUnsignedInteger(node))
    return Value(bits);
  return Value(static_cast<std::int64_t>(bits));
}

Date dateFromPlist(plist_t node) {
  std::int32_t seconds = 0;
  std::int32_t microseconds = 0;
  plist_get_date_val(node, &seconds, &microseconds);
  // The binary reader gives the fraction without its sign; it lies on the seconds' side.
  double fraction = std::abs(static_cast<double>(microseconds)) / 1e6;
  return Date{seconds < 0 ? seconds - fraction : seconds + fraction};
}

std::optional<Value> fromPlist(plist_t node, std::size_t depth);

std::optional<Value> arrayFromPlist(plist_t node, std::size_t depth) {
  Value::Array array;
  array.reserve(plist_array_get_size(node));
  plist_array_iter iterator = nullptr;
  plist_array_new_iter(node, &iterator);
  std::unique_ptr<void, FreeDeleter> ownedIterator(iterator);
  while (true) {
    plist_t item = nullptr;
    plist_array_next_item(node, iterator, &item);
    if (!item) return Value(std::move(array));
    auto element = fromPlist(item, depth + 1);
    if (!element) return std::nullopt;
    array.push_back(std::move(*element));
  }
}

std::optional<Value> dictFromPlist(plist_t node, std::size_t depth) {
  Value::Dict dict;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  std::unique_ptr<void, FreeDeleter> ownedIterator(iterator);
  while (true) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &key, &item);
    std::unique_ptr<char, FreeDeleter> ownedKey(key);
    if (!item) return Value(std::move(dict));
    auto element = fromPlist(item, depth + 1);
    if (!element || !key) return std::nullopt;
    dict.insert_or_assign(key, std::move(*element));
  }
}

// `depth`: the number of containers around the node.
std::optional<Value> fromPlist(plist_t node, std::size_t depth) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t boolean = 0;
      plist_get_bool_val(node, &boolean);
      return Value(boolean != 0);
    }
    case PLIST_UINT: return integerFromPlist(node);
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return Value(real);
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      auto bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
      return Value(bytes ? Bytes(bytes, bytes + length) : Bytes());
    }
    case PLIST_DATE: return Value(dateFromPlist(node));
    case PLIST_ARRAY:
      if (depth >= Value::maxNestingDepth) return std::nullopt;
      return arrayFromPlist(node, depth);
    case PLIST_DICT:
      if (depth >= Value::maxNestingDepth) return std::nullopt;
      return dictFromPlist(node, depth);
    case PLIST_KEY:   // only inside dictionaries, never a value
    case PLIST_UID:   // keyed archives only; Value has no kind for it
    case PLIST_NONE: break;
  }
  return std::nullopt;
}

// ---- libplist nodes from values ----

struct SequenceStart {
  std::size_t length;
  std::uint32_t bits;      // the code point bits the lead byte carries
  std::uint32_t smallest;  // the smallest code point that needs this length
};

std::optional<SequenceStart> sequenceStart(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return SequenceStart{2, lead & 0x1Fu, 0x80};
  if ((lead & 0xF0) == 0xE0) return SequenceStart{3, lead & 0x0Fu, 0x800};
  if ((lead & 0xF8) == 0xF0) return SequenceStart{4, lead & 0x07u, 0x10000};
  return std::nullopt;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) and
// no NUL, which libplist's C strings would cut the text at.
bool isStorableText(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead == 0) return false;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    auto sequence = sequenceStart(lead);
    if (!sequence || text.size() - at < sequence->length) return false;
    std::uint32_t codePoint = sequence->bits;
    for (std::size_t index = 1; index < sequence->length; ++index) {
      auto continuation = static_cast<unsigned char>(text[at + index]);
      if ((continuation & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (continuation & 0x3F);
    }
    bool isSurrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < sequence->smallest || codePoint > 0x10FFFF || isSurrogate) return false;
    at += sequence->length;
  }
  return true;
}

// libplist 2.2 has no constructor for an integer above INT64_MAX that keeps it
// unsigned; its XML reader marks one so, so the node is made by reading it.
PlistPtr unsignedToPlist(std::uint64_t value) {
  std::string xml = "<plist><integer>" + std::to_string(value) + "</integer></plist>";
  plist_t node = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &node);
  return PlistPtr(node);
}

PlistPtr integerToPlist(std::uint64_t value) {
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return unsignedToPlist(value);
  return PlistPtr(plist_new_uint(value));
}

// libplist 2.2 keeps a date as int32 seconds and microseconds of the same sign.
PlistPtr dateToPlist(Date date) {
  auto microseconds = checkedCast<std::int64_t>(std::round(date.timeIntervalSinceReferenceDate * 1e6));
  if (!microseconds) return nullptr;
  auto seconds = checkedCast<std::int32_t>(*microseconds / 1'000'000);
  if (!seconds) return nullptr;
  return PlistPtr(plist_new_date(*seconds, static_cast<std::int32_t>(*microseconds % 1'000'000)));
}

PlistPtr toPlist(const Value& value, std::size_t depth);

PlistPtr arrayToPlist(const Value::Array& array, std::size_t depth) {
  PlistPtr node(plist_new_array());
  for (const auto& element : array) {
    auto item = toPlist(element, depth + 1);
    if (!item) return nullptr;
    plist_array_append_item(node.get(), item.release());
  }
  return node;
}

PlistPtr dictToPlist(const Value::Dict& dict, std::size_t depth) {
  PlistPtr node(plist_new_dict());
  for (const auto& [key, element] : dict) {
    auto item = toPlist(element, depth + 1);
    if (!item || !isStorableText(key)) return nullptr;
    plist_dict_set_item(node.get(), key.c_str(), item.release());
  }
  return node;
}

// `depth`: the number of containers around the value.
PlistPtr toPlist(const Value& value, std::size_t depth) {
  switch (value.kind()) {
    case Value::Kind::Boolean: return PlistPtr(plist_new_bool(*value.boolean()));
    case Value::Kind::Integer: return PlistPtr(plist_new_uint(static_cast<std::uint64_t>(*value.integer())));
    case Value::Kind::Unsigned: return integerToPlist(*value.unsignedInteger());
    case Value::Kind::Real: return PlistPtr(plist_new_real(*value.real()));
    case Value::Kind::String:
      if (!isStorableText(*value.string())) return nullptr;
      return PlistPtr(plist_new_string(value.string()->c_str()));
    case Value::Kind::Data: {
      const Bytes& bytes = *value.data();
      const char* first = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
      return PlistPtr(plist_new_data(first, bytes.size()));
    }
    case Value::Kind::Date: return dateToPlist(*value.date());
    case Value::Kind::Array:
      if (depth >= Value::maxNestingDepth) return nullptr;
      return arrayToPlist(*value.array(), depth);
    case Value::Kind::Dictionary:
      if (depth >= Value::maxNestingDepth) return nullptr;
      return dictToPlist(*value.dict(), depth);
    case Value::Kind::Null:
    case Value::Kind::Object: break;
  }
  return nullptr;
}

// ---- Files ----

mode_t modeForReplacing(const std::string& hostPath) {
  struct stat existing {};
  return ::stat(hostPath.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
}

// The path of a new file beside `hostPath` holding `bytes`, flushed to disk; none on failure.
std::optional<std::string> writeTemporaryBeside(const std::string& hostPath, const Bytes& bytes) {
  std::string temporary = hostPath + ".XXXXXX";
  int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  bool written =
      ::fchmod(descriptor, modeForReplacing(hostPath)) == 0 && writeAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  bool closed = ::close(descriptor) == 0;
  if (written && closed) return temporary;
  ::unlink(temporary.c_str());
  return std::nullopt;
}

std::optional<Value> parseInput(std::string_view input) {
  if (input.empty() || input.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  auto length = static_cast<std::uint32_t>(input.size());
  plist_t root = nullptr;
  if (input.starts_with(binaryMagic)) {
    if (!BinaryShape(input).isAcceptable()) return std::nullopt;
    plist_from_bin(input.data(), length, &root);
  } else {
    if (xmlHoldsNul(input) || xmlNestsDeeperThan(input, Value::maxNestingDepth + xmlElementsAroundContainers))
      return std::nullopt;
    plist_from_xml(input.data(), length, &root);
  }
  PlistPtr ownedRoot(root);
  if (!root) return std::nullopt;
  return fromPlist(root, 0);
}

}  // namespace

std::optional<Value> parse(const Bytes& bytes) {
  return parseInput(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<Value> parse(std::string_view text) { return parseInput(text); }

std::optional<Bytes> serialize(const Value& value, Format format) {
  auto root = toPlist(value, 0);
  if (!root) return std::nullopt;
  char* output = nullptr;
  std::uint32_t length = 0;
  if (format == Format::XML) {
    plist_to_xml(root.get(), &output, &length);
  } else {
    plist_to_bin(root.get(), &output, &length);
  }
  if (!output) return std::nullopt;
  Bytes bytes(output, output + length);
  if (format == Format::XML) {
    plist_to_xml_free(output);
  } else {
    plist_to_bin_free(output);
  }
  return bytes;
}

std::optional<Value> readFile(const std::string& hostPath, std::size_t maxSize) {
  auto bytes = readRegularFile(hostPath, maxSize);
  if (!bytes) return std::nullopt;
  return parse(*bytes);
}

bool writeFile(const std::string& hostPath, const Value& value, Format format) {
  auto bytes = serialize(value, format);
  if (!bytes) return false;
  auto temporary = writeTemporaryBeside(hostPath, *bytes);
  if (!temporary) return false;
  if (::rename(temporary->c_str(), hostPath.c_str()) == 0) return true;
  ::unlink(temporary->c_str());
  return false;
}

std::optional<Value::Dict> readDomainFile(const std::string& hostPath) {
  std::error_code unknown;
  if (!std::filesystem::exists(hostPath, unknown) && !unknown) return Value::Dict{};
  auto plist = readFile(hostPath);
  if (!plist || !plist->dict()) return std::nullopt;
  return std::move(*plist->dict());
}

}  // namespace platform::PropertyList
