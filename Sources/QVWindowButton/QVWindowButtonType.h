#pragma once
// The window operations a round window button stands for, with their stored raw values.

#include <cstdint>
#include <optional>

namespace QVWindowButton {

enum class QVWindowButtonType : std::uint8_t { close = 0, minimize = 1, fullScreen = 2, exitFullScreen = 3 };

// None for a value outside 0...3.
std::optional<QVWindowButtonType> windowButtonTypeFromRawValue(std::uint8_t rawValue);

}  // namespace QVWindowButton
