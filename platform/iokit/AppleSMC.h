#pragma once
// The AppleSMC kernel service as its user client sees it: the service class, the one structure
// selector, and the 80-byte key record that travels through it in both directions. The record is the
// driver's own structure; its layout is checked below so that a change to it cannot go unnoticed.

#include <cstddef>
#include <cstdint>

namespace platform::AppleSMC {

inline constexpr const char* ServiceClass = "AppleSMC";
inline constexpr std::uint32_t UserClientType = 0;
// The structure method that carries every SMC command.
inline constexpr std::uint32_t HandleEventSelector = 2;

// Command bytes of the record.
inline constexpr std::uint8_t ReadKeyCommand = 5;
inline constexpr std::uint8_t WriteKeyCommand = 6;
inline constexpr std::uint8_t GetKeyAtIndexCommand = 8;
inline constexpr std::uint8_t GetKeyInfoCommand = 9;

inline constexpr std::size_t ValueCapacity = 32;

struct Version {
  std::uint8_t major;
  std::uint8_t minor;
  std::uint8_t build;
  std::uint8_t reserved;
  std::uint16_t release;
};

struct PowerLimit {
  std::uint16_t version;
  std::uint16_t length;
  std::uint32_t cpuLimit;
  std::uint32_t gpuLimit;
  std::uint32_t memoryLimit;
};

struct KeyInfo {
  std::uint32_t dataSize;
  std::uint32_t dataType;  // four-character code, first character in the top byte
  std::uint8_t dataAttributes;
};

// Integers in the machine's byte order; the key and type codes as integers too.
struct KeyRecord {
  std::uint32_t key;
  Version versionInfo;
  PowerLimit powerLimitInfo;
  KeyInfo keyInfo;
  std::uint8_t result;
  std::uint8_t status;
  std::uint8_t command;
  std::uint32_t keyIndex;
  std::uint8_t bytes[ValueCapacity];
};

static_assert(sizeof(KeyRecord) == 80);
static_assert(offsetof(KeyRecord, key) == 0);
static_assert(offsetof(KeyRecord, versionInfo) == 4 && sizeof(Version) == 6);
static_assert(offsetof(KeyRecord, powerLimitInfo) == 12 && sizeof(PowerLimit) == 16);
static_assert(offsetof(KeyRecord, keyInfo) == 28 && sizeof(KeyInfo) == 12);
static_assert(offsetof(KeyRecord, keyInfo) + offsetof(KeyInfo, dataType) == 32);
static_assert(offsetof(KeyRecord, keyInfo) + offsetof(KeyInfo, dataAttributes) == 36);
static_assert(offsetof(KeyRecord, result) == 40);
static_assert(offsetof(KeyRecord, status) == 41);
static_assert(offsetof(KeyRecord, command) == 42);
static_assert(offsetof(KeyRecord, keyIndex) == 44);
static_assert(offsetof(KeyRecord, bytes) == 48);

// Result bytes the SMC answers a command with.
inline constexpr std::uint8_t Success = 0x00;
inline constexpr std::uint8_t BadCommand = 0x82;
inline constexpr std::uint8_t KeyNotFound = 0x84;
inline constexpr std::uint8_t KeyNotWritable = 0x86;
inline constexpr std::uint8_t KeySizeMismatch = 0x87;
inline constexpr std::uint8_t KeyIndexOutOfRange = 0xb8;

}  // namespace platform::AppleSMC
