/*
 * Turns a raw byte into a button type by testing only the upper bound, as values run unbroken from
 * 0.
 */
#include "Sources/QVWindowButton/QVWindowButtonType.h"

namespace QVWindowButton {

std::optional<QVWindowButtonType> windowButtonTypeFromRawValue(std::uint8_t rawValue) {
  if (rawValue > static_cast<std::uint8_t>(QVWindowButtonType::exitFullScreen)) return std::nullopt;
  return static_cast<QVWindowButtonType>(rawValue);
}

}  // namespace QVWindowButton
