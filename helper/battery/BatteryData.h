#pragma once
// The battery service's battery data; nothing of it is modelled yet.

namespace helper {

struct BatteryData {};

}  // namespace helper
