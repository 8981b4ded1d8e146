#pragma once
// Where a process finds the simulated Mac that powersim serves, and the packets on its sockets.
// Both are AF_UNIX SOCK_SEQPACKET sockets under the root, one packet per request and one per answer.
//
// "private/var/run/AppleSMC", the SMC user client; one socket connection per IOServiceOpen:
//   'O' u32 type                      -> i32 IOReturn         (first packet: IOServiceOpen)
//   'C' u32 selector u32 capacity REC -> i32 IOReturn OUTPUT  (IOConnectCallStructMethod; REC is the
//                                                              raw 80-byte key record as it is)
//   'X'                               -> i32 IOReturn         (IOServiceClose; the end of the
//                                                              connection closes it too)
// "private/var/run/IOPowerManagement", the battery and the charger; one connection per process,
// JSON objects:
//   {"op": "state"}                       -> {"level": 80.0, "adapter": true, "charging": false,
//                                             "inflow": true}
//   {"op": "inflow", "disabled": true}    -> {"ok": true}
// Inflow is disabled while any connection says so; a connection that ends (its process gone) no
// longer does, so an assertion dies with the process that holds it. Integers are little-endian.

#include <cstddef>
#include <cstdint>

namespace platform::SimulatedMachineSockets {

inline constexpr const char* appleSMCPath = "/private/var/run/AppleSMC";
inline constexpr const char* powerManagementPath = "/private/var/run/IOPowerManagement";

inline constexpr char openRequest = 'O';
inline constexpr char callRequest = 'C';
inline constexpr char closeRequest = 'X';

// Bigger packets are refused: no user-client structure comes near it.
inline constexpr std::size_t maximumPacket = 4096;

}  // namespace platform::SimulatedMachineSockets
