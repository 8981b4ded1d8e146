#pragma once
// Makes a machine the process's AppleSMC for a scope (tests), and puts back what was attached
// before. A machine of the profile "none" is attached too; it simply offers no AppleSMC service.

#include <memory>

#include "platform/sim/Machine.h"

namespace platform::sim {

class ScopedAttachedMachine {
 public:
  explicit ScopedAttachedMachine(std::shared_ptr<Machine> machine);
  ~ScopedAttachedMachine();
  ScopedAttachedMachine(const ScopedAttachedMachine&) = delete;
  ScopedAttachedMachine& operator=(const ScopedAttachedMachine&) = delete;

  Machine& machine() const { return *machine_; }

 private:
  std::shared_ptr<Machine> machine_;
  std::shared_ptr<SMCTransport> previous_;
};

}  // namespace platform::sim
