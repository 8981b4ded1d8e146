/*
 * Attaches on construction and re-attaches the previous transport on destruction, so nested scopes
 * must end in reverse order.
 */
#include "platform/sim/ScopedAttachedMachine.h"

namespace platform::sim {

ScopedAttachedMachine::ScopedAttachedMachine(std::shared_ptr<Machine> machine)
    : machine_(std::move(machine)), previous_(attachAppleSMC(machine_)) {}

ScopedAttachedMachine::~ScopedAttachedMachine() { attachAppleSMC(previous_); }

}  // namespace platform::sim
