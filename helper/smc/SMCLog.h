#pragma once
// The SMC client's log lines: written through QVLog with the source "smc/SMC", the operation's name
// and the default style (the texts carry their own emoji), and the pieces they are made of.

#include <cstdint>
#include <span>
#include <string>

#include "platform/iokit/IOReturn.h"

namespace helper::SMCLog {

void write(const char* function, int line, const std::string& text);

// The system's text for the code, or "unknown error" when that text is not ASCII.
std::string errorText(platform::IOReturn code);
// "[1, 0, 0, 0]"; "[]" for no bytes.
std::string byteList(std::span<const std::uint8_t> bytes);

}  // namespace helper::SMCLog
