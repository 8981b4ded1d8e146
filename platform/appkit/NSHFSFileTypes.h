#pragma once
// HFS type codes (four characters packed into 32 bits, the first in the most
// significant byte) and their text form as a file type: "'fldr'".

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using OSType = std::uint32_t;

constexpr OSType HFSTypeCode(const char (&text)[5]) {
  return static_cast<OSType>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<OSType>(static_cast<unsigned char>(text[3]));
}

// "'fldr'": the code's four characters between single quotes.
std::string NSFileTypeForHFSTypeCode(OSType code);
// The code of such a text; none for any other text.
std::optional<OSType> NSHFSTypeCodeFromFileType(const std::string& fileType);

}  // namespace platform
