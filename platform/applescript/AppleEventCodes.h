#pragma once
// The four-character codes and numbers of Apple events that the descriptors and the script
// runner use. A code packs four characters into 32 bits, the first in the most significant byte.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using DescType = std::uint32_t;
using AEEventClass = DescType;
using AEEventID = DescType;
using AEKeyword = DescType;
using AEReturnID = std::int16_t;
using AETransactionID = std::int32_t;

constexpr DescType fourCharCode(const char (&text)[5]) {
  return static_cast<DescType>(static_cast<unsigned char>(text[0])) << 24 |
         static_cast<DescType>(static_cast<unsigned char>(text[1])) << 16 |
         static_cast<DescType>(static_cast<unsigned char>(text[2])) << 8 |
         static_cast<DescType>(static_cast<unsigned char>(text[3]));
}
// The code's four characters; none when one of them is not printable ASCII.
std::optional<std::string> fourCharText(DescType code);
// The code of a text of four printable ASCII characters; none for any other text.
std::optional<DescType> fourCharCode(const std::string& text);

inline constexpr DescType typeNull = fourCharCode("null");
inline constexpr DescType typeUnicodeText = fourCharCode("utxt");
inline constexpr DescType typeBoolean = fourCharCode("bool");
inline constexpr DescType typeIEEE64BitFloatingPoint = fourCharCode("doub");
inline constexpr DescType typeSInt32 = fourCharCode("long");
inline constexpr DescType typeLongDateTime = fourCharCode("ldt ");
inline constexpr DescType typeFileURL = fourCharCode("furl");
inline constexpr DescType typeAEList = fourCharCode("list");
inline constexpr DescType typeProcessSerialNumber = fourCharCode("psn ");
inline constexpr DescType typeAppleEvent = fourCharCode("aevt");

inline constexpr AEEventClass kASAppleScriptSuite = fourCharCode("ascr");
inline constexpr AEEventID kASSubroutineEvent = fourCharCode("psbr");
inline constexpr AEKeyword keyASSubroutineName = fourCharCode("snam");
inline constexpr AEKeyword keyDirectObject = fourCharCode("----");
// The attribute that holds an event's target.
inline constexpr AEKeyword keyAddressAttr = fourCharCode("addr");

inline constexpr std::uint32_t kCurrentProcess = 2;
inline constexpr AEReturnID kAutoGenerateReturnID = -1;
inline constexpr AETransactionID kAnyTransactionID = 0;

// Error numbers of scripts and events.
inline constexpr int errOSAGeneralError = -2700;
inline constexpr int errOSACantLoad = -2702;
inline constexpr int errAEEventNotHandled = -1708;
inline constexpr int errAENoSuchObject = -1728;
inline constexpr int errAETimeout = -1712;

// The keys of the error information that scripts report.
inline constexpr const char* NSAppleScriptErrorNumber = "NSAppleScriptErrorNumber";
inline constexpr const char* NSAppleScriptErrorMessage = "NSAppleScriptErrorMessage";

}  // namespace platform
