/*
 * Keeps the simulated keys in a map ordered by their 32-bit codes and answers key records from it.
 * A command enters through execute, which picks a handler by the command byte; the handler looks
 * the key up, checks it, and fills the output record or changes the stored bytes. A client reads a
 * key in two steps: key info gives the size, and the read must repeat that size. Adding, setting
 * and writing keep a key's bytes exactly as long as its size.
 */
#include "platform/sim/SMCKeyTable.h"

#include <algorithm>
#include <iterator>

#include "platform/sim/SMCEncoding.h"

namespace platform::sim {

namespace {

// Attribute bits the SMC reports in the key info.
constexpr std::uint8_t ReadableAttribute = 0x80;
constexpr std::uint8_t WritableAttribute = 0x40;

void fit(std::vector<std::uint8_t>& bytes, std::uint32_t size) { bytes.resize(size, 0); }

}  // namespace

SMCKeyTable::SMCKeyTable(const std::vector<SMCKey>& keys) {
  for (const auto& key : keys) add(key);
}

bool SMCKeyTable::add(SMCKey key) {
  if (key.name.size() != 4 || key.type.size() != 4) return false;
  fit(key.bytes, key.size);
  // std::move only casts here, so the name is still intact when its code is computed; the key
  // itself is moved inside the map.
  keys_.insert_or_assign(codeOfName(key.name), std::move(key));
  return true;
}

bool SMCKeyTable::remove(std::string_view name) {
  return name.size() == 4 && keys_.erase(codeOfName(name)) > 0;
}

const SMCKey* SMCKeyTable::find(std::string_view name) const {
  // The length is checked first because codeOfName gives 0 for a wrong length, which is also the
  // code of a name of four zero bytes.
  if (name.size() != 4) return nullptr;
  auto found = keys_.find(codeOfName(name));
  return found == keys_.end() ? nullptr : &found->second;
}

SMCKey* SMCKeyTable::findCode(std::uint32_t code) {
  auto found = keys_.find(code);
  return found == keys_.end() ? nullptr : &found->second;
}

const SMCKey* SMCKeyTable::at(std::uint32_t index) const {
  if (index >= keys_.size()) return nullptr;
  // Walks the map from its start, so the cost grows with the index. Adding or removing a key
  // shifts the indexes of those with higher codes.
  return &std::next(keys_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

std::vector<SMCKey> SMCKeyTable::all() const {
  std::vector<SMCKey> keys;
  for (const auto& entry : keys_) keys.push_back(entry.second);
  return keys;
}

bool SMCKeyTable::set(std::string_view name, std::span<const std::uint8_t> bytes) {
  auto* key = name.size() == 4 ? findCode(codeOfName(name)) : nullptr;
  if (key == nullptr) return false;
  // Does not look at readOnly, unlike writeKey, which a client's record goes through.
  key->bytes.assign(bytes.begin(), bytes.end());
  fit(key->bytes, key->size);
  return true;
}

std::optional<std::uint8_t> SMCKeyTable::firstByte(std::string_view name) const {
  const auto* key = find(name);
  if (key == nullptr || key->bytes.empty()) return std::nullopt;
  return key->bytes.front();
}

std::optional<std::string> SMCKeyTable::keyOfCommand(const AppleSMC::KeyRecord& input) const {
  // The name comes straight from the code, whether or not the table has such a key.
  if (input.command != AppleSMC::GetKeyAtIndexCommand) return nameOfCode(input.key);
  const auto* key = at(input.keyIndex);
  if (key == nullptr) return std::nullopt;
  return key->name;
}

std::uint8_t SMCKeyTable::execute(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output) {
  // Echoes the requested key even when the command fails; keyAtIndex replaces it with the key it
  // finds.
  output.key = input.key;
  switch (input.command) {
    case AppleSMC::GetKeyInfoCommand:
      return keyInfo(input, output);
    case AppleSMC::ReadKeyCommand:
      return readKey(input, output);
    case AppleSMC::WriteKeyCommand:
      return writeKey(input);
    case AppleSMC::GetKeyAtIndexCommand:
      return keyAtIndex(input, output);
    default:
      return AppleSMC::BadCommand;
  }
}

std::uint8_t SMCKeyTable::keyInfo(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output) {
  const auto* key = findCode(input.key);
  if (key == nullptr) return AppleSMC::KeyNotFound;
  output.keyInfo.dataSize = key->size;
  output.keyInfo.dataType = codeOfName(key->type);
  // A read-only key reports 0x80, a writable one 0xc0.
  output.keyInfo.dataAttributes = key->readOnly ? ReadableAttribute : ReadableAttribute | WritableAttribute;
  return AppleSMC::Success;
}

std::uint8_t SMCKeyTable::readKey(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output) {
  const auto* key = findCode(input.key);
  if (key == nullptr) return AppleSMC::KeyNotFound;
  if (input.keyInfo.dataSize != key->size) return AppleSMC::KeySizeMismatch;
  // The record has room for ValueCapacity bytes, so a larger key gives only its first ones, while
  // dataSize still reports the full size.
  auto count = std::min<std::size_t>(key->bytes.size(), AppleSMC::ValueCapacity);
  std::copy_n(key->bytes.begin(), count, std::begin(output.bytes));
  output.keyInfo.dataSize = key->size;
  return AppleSMC::Success;
}

std::uint8_t SMCKeyTable::writeKey(const AppleSMC::KeyRecord& input) {
  auto* key = findCode(input.key);
  if (key == nullptr) return AppleSMC::KeyNotFound;
  if (key->readOnly) return AppleSMC::KeyNotWritable;
  // The capacity check matters even when the sizes agree: the copy below takes size bytes from the
  // record's fixed array and would run past its end.
  if (input.keyInfo.dataSize != key->size || key->size > AppleSMC::ValueCapacity) {
    return AppleSMC::KeySizeMismatch;
  }
  key->bytes.assign(std::begin(input.bytes), std::begin(input.bytes) + key->size);
  return AppleSMC::Success;
}

std::uint8_t SMCKeyTable::keyAtIndex(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output) const {
  const auto* key = at(input.keyIndex);
  if (key == nullptr) return AppleSMC::KeyIndexOutOfRange;
  output.key = codeOfName(key->name);
  return AppleSMC::Success;
}

}  // namespace platform::sim
