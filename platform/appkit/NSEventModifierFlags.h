#pragma once
// The event modifier flags of AppKit (NSEvent.ModifierFlags), an unsigned bit set;
// the modifier bits have the values of the Core Graphics event flags.

#include <cstdint>

namespace platform {

using NSEventModifierFlags = std::uint64_t;
inline constexpr NSEventModifierFlags NSEventModifierFlagCapsLock = 1ULL << 16;
inline constexpr NSEventModifierFlags NSEventModifierFlagShift = 1ULL << 17;
inline constexpr NSEventModifierFlags NSEventModifierFlagControl = 1ULL << 18;
inline constexpr NSEventModifierFlags NSEventModifierFlagOption = 1ULL << 19;
inline constexpr NSEventModifierFlags NSEventModifierFlagCommand = 1ULL << 20;
inline constexpr NSEventModifierFlags NSEventModifierFlagNumericPad = 1ULL << 21;
inline constexpr NSEventModifierFlags NSEventModifierFlagHelp = 1ULL << 22;
inline constexpr NSEventModifierFlags NSEventModifierFlagFunction = 1ULL << 23;
inline constexpr NSEventModifierFlags NSEventModifierFlagDeviceIndependentFlagsMask = 0xFFFF0000ULL;

}  // namespace platform
