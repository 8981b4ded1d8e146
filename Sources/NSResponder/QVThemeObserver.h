#pragma once
// What observes an appearance change for one responder's closure. It holds the responder weakly,
// registers in start() (it must be owned by a std::shared_ptr by then) and unregisters at its end.

#include <memory>

#include "platform/appkit/NSResponder.h"
#include "platform/foundation/Object.h"

namespace NSResponder {

class QVThemeObserver : public platform::Object {
 public:
  QVThemeObserver(const std::shared_ptr<platform::NSResponder>& owner, bool observeSystem, bool observeApp);
  ~QVThemeObserver() override;
  QVThemeObserver(const QVThemeObserver&) = delete;
  QVThemeObserver& operator=(const QVThemeObserver&) = delete;

  // Registers with the distributed centre, or for "effectiveAppearance" of the shared application.
  void start();

  std::shared_ptr<platform::NSResponder> owner() const { return owner_.lock(); }
  bool observeSystem() const { return observeSystem_; }
  bool observeApp() const { return observeApp_; }

  // The system notification: the global "AppleInterfaceStyle" decides.
  void systemNotification();
  // The application's appearance changed: its best match decides.
  void appearanceChanged(const std::string& keyPath);

 private:
  std::weak_ptr<platform::NSResponder> owner_;
  bool observeSystem_;
  bool observeApp_;
  // Kept as the observation's context; removal goes by observer and key path.
  std::intptr_t kvoContext_ = 0;
  std::weak_ptr<platform::Object> observedApplication_;
};

}  // namespace NSResponder
