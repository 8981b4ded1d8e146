#pragma once
// Whether each privacy permission is granted. The system's answers come from the trust test, the
// protected files and the window list; tests put probes of their own in their place for the window
// and the polls, which only need the answers.

namespace QVPermissionManager {

class PermissionProbes {
 public:
  virtual ~PermissionProbes() = default;
  virtual bool accessibility() = 0;
  virtual bool fullDiskAccess() = 0;
  virtual bool screenCapture() = 0;

  // The probes the manager asks: the system's, unless a test has put others in their place.
  static PermissionProbes& current();
  static PermissionProbes& system();
};

// Tests: while it lives, every manager asks `probes` (which must outlive it).
class ScopedPermissionProbes {
 public:
  explicit ScopedPermissionProbes(PermissionProbes& probes);
  ~ScopedPermissionProbes();
  ScopedPermissionProbes(const ScopedPermissionProbes&) = delete;
  ScopedPermissionProbes& operator=(const ScopedPermissionProbes&) = delete;

 private:
  PermissionProbes* previous_;
};

}  // namespace QVPermissionManager
