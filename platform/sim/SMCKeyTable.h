#pragma once
// The simulated SMC's keys, kept in the order of their codes (the order get-key-at-index lists
// them in), and its answers to the four commands of the key record.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/iokit/AppleSMC.h"
#include "platform/sim/SMCKey.h"

namespace platform::sim {

class SMCKeyTable {
 public:
  explicit SMCKeyTable(const std::vector<SMCKey>& keys = {});

  // Adds or replaces a key; false (and nothing changes) unless name and type have four bytes each.
  // The bytes are cut or zero-padded to the key's size.
  bool add(SMCKey key);
  bool remove(std::string_view name);

  const SMCKey* find(std::string_view name) const;
  std::size_t count() const { return keys_.size(); }
  std::vector<SMCKey> all() const;

  // Sets a key's bytes as the machine itself does (read-only keys too), cut or zero-padded to its
  // size; false for a key the table does not have.
  bool set(std::string_view name, std::span<const std::uint8_t> bytes);
  // The key's first byte, none for a missing key or one of size 0.
  std::optional<std::uint8_t> firstByte(std::string_view name) const;

  // Carries out the record's command on the table and fills the answer; returns the result byte.
  // A successful write changes the table.
  std::uint8_t execute(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output);

  // The key a command is about: the record's key, or for get-key-at-index the key at that index.
  std::optional<std::string> keyOfCommand(const AppleSMC::KeyRecord& input) const;

 private:
  SMCKey* findCode(std::uint32_t code);
  const SMCKey* at(std::uint32_t index) const;
  std::uint8_t keyInfo(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output);
  std::uint8_t readKey(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output);
  std::uint8_t writeKey(const AppleSMC::KeyRecord& input);
  std::uint8_t keyAtIndex(const AppleSMC::KeyRecord& input, AppleSMC::KeyRecord& output) const;

  std::map<std::uint32_t, SMCKey> keys_;
};

}  // namespace platform::sim
