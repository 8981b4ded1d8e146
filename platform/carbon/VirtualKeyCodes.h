#pragma once
// The one table from the Mac's virtual key codes (positions on the ANSI keyboard, 0 the A key) to
// Linux evdev key codes (linux/input-event-codes.h); XKB key codes are the evdev codes plus 8.

#include <cstdint>
#include <optional>

namespace platform {

// None for codes without a key on the simulated keyboard.
std::optional<std::uint32_t> evdevCodeOfVirtualKey(std::uint16_t virtualKeyCode);

}  // namespace platform
