#include "Sources/QVPermissionManager/PermissionProbes.h"

namespace QVPermissionManager {
namespace {

// Main thread only, as the probes' callers.
PermissionProbes* replacement = nullptr;

}  // namespace

PermissionProbes& PermissionProbes::current() { return replacement ? *replacement : system(); }

ScopedPermissionProbes::ScopedPermissionProbes(PermissionProbes& probes) : previous_(replacement) {
  replacement = &probes;
}

ScopedPermissionProbes::~ScopedPermissionProbes() { replacement = previous_; }

}  // namespace QVPermissionManager
