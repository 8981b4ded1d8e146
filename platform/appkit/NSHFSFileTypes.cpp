/*
 * Converts a four-byte type code to its quoted text and back, taking characters from the highest
 * byte down.
 */
#include "platform/appkit/NSHFSFileTypes.h"

namespace platform {

std::string NSFileTypeForHFSTypeCode(OSType code) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text + "'";
}

std::optional<OSType> NSHFSTypeCodeFromFileType(const std::string& fileType) {
  if (fileType.size() != 6 || fileType.front() != '\'' || fileType.back() != '\'') return std::nullopt;
  OSType code = 0;
  // The unsigned cast keeps a byte above 0x7F from sign-extending over the earlier characters.
  for (size_t i = 1; i <= 4; ++i) code = code << 8 | static_cast<unsigned char>(fileType[i]);
  return code;
}

}  // namespace platform
