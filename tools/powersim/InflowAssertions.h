#pragma once
// The "DisableInflow" assertions of the processes connected to the power socket: one per
// connection that asked for it, ended when it asks no more or when its connection closes (the
// process has gone). The machine's inflow is off while any is held.

#include <cstdint>
#include <map>

#include "platform/sim/Machine.h"

namespace powersim {

class InflowAssertions {
 public:
  explicit InflowAssertions(platform::sim::Machine& machine) : machine_(machine) {}

  void set(int connection, bool disabled);
  void connectionEnded(int connection);
  // Assertion ID by connection, in the order they were taken.
  std::map<std::uint32_t, int> held() const;

 private:
  void settle();

  platform::sim::Machine& machine_;
  std::map<int, std::uint32_t> byConnection_;
  std::uint32_t lastID_ = 0;
};

}  // namespace powersim
