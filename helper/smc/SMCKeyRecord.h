#pragma once
// The 80-byte record exchanged with the SMC user client: the kernel driver's structure, so its
// layout is fixed. Integers are in the machine's byte order.

#include <array>
#include <cstddef>
#include <cstdint>

namespace helper {

struct SMCKeyRecord {
  struct KeyInfo {
    std::uint32_t dataSize;
    std::uint32_t dataType;
    std::uint8_t dataAttributes;
  };

  std::uint32_t key;
  std::array<std::uint8_t, 6> versionInfo;
  std::array<std::uint8_t, 2> padding1;
  std::array<std::uint8_t, 16> powerLimitInfo;
  KeyInfo keyInfo;
  std::uint8_t result;
  std::uint8_t status;
  std::uint8_t command;
  std::uint8_t padding2;
  std::uint32_t keyIndex;
  std::array<std::uint8_t, 32> bytes;
};

static_assert(sizeof(SMCKeyRecord) == 80);
static_assert(offsetof(SMCKeyRecord, key) == 0);
static_assert(offsetof(SMCKeyRecord, versionInfo) == 4);
static_assert(offsetof(SMCKeyRecord, powerLimitInfo) == 12);
static_assert(offsetof(SMCKeyRecord, keyInfo) + offsetof(SMCKeyRecord::KeyInfo, dataSize) == 28);
static_assert(offsetof(SMCKeyRecord, keyInfo) + offsetof(SMCKeyRecord::KeyInfo, dataType) == 32);
static_assert(offsetof(SMCKeyRecord, keyInfo) + offsetof(SMCKeyRecord::KeyInfo, dataAttributes) == 36);
static_assert(offsetof(SMCKeyRecord, result) == 40);
static_assert(offsetof(SMCKeyRecord, status) == 41);
static_assert(offsetof(SMCKeyRecord, command) == 42);
static_assert(offsetof(SMCKeyRecord, keyIndex) == 44);
static_assert(offsetof(SMCKeyRecord, bytes) == 48);

}  // namespace helper
