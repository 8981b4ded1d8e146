#pragma once
// Watches what a stored handler captured, for tests of handlers that clear or replace themselves
// while they run: their captures must last until the call is over. Keep the witness where the
// handler reaches it without a capture (at namespace scope), capture `token()` in the handler, and
// call `noteInsideTheCall()` in it once it has let go of itself.

#include <memory>
#include <vector>

namespace testsupport {

class CaptureWitness {
 public:
  // A new token to capture; the witness forgets any earlier one.
  std::shared_ptr<const int> token() {
    auto made = std::make_shared<const int>(0);
    watched_ = made;
    goneInsideTheCall_.clear();
    return made;
  }
  void noteInsideTheCall() { goneInsideTheCall_.push_back(gone()); }
  // Whether the captured token had gone, at each note.
  const std::vector<bool>& goneInsideTheCall() const { return goneInsideTheCall_; }
  bool gone() const { return watched_.expired(); }

 private:
  std::weak_ptr<const int> watched_;
  std::vector<bool> goneInsideTheCall_;
};

}  // namespace testsupport
