#include "helper/daemon/HelperTermination.h"

#include <unistd.h>

#include <cstdio>

#include "helper/daemon/ControlRestore.h"
#include "platform/appkit/TerminationSignals.h"

namespace helper::HelperTermination {

void watch() {
  // On the signal watcher's own thread: not behind the main queue's work, nor behind a pool whose
  // threads may all be busy.
  platform::TerminationSignals::watch(nullptr, [] {
    const bool restored = ControlRestore::endControl();
    // Other queues still run: static destructors must not race them.
    std::fflush(nullptr);
    _exit(restored ? 0 : 1);
  });
}

}  // namespace helper::HelperTermination
