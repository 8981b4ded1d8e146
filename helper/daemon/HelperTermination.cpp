#include "helper/daemon/HelperTermination.h"

#include <unistd.h>

#include <cstdio>

#include "helper/daemon/ControlRestore.h"
#include "platform/appkit/TerminationSignals.h"
#include "platform/dispatch/DispatchQueue.h"

namespace helper::HelperTermination {

void watch() {
  // A queue of its own, so that the restore does not wait behind the main queue's work.
  platform::TerminationSignals::watch(platform::DispatchQueue::makeSerial("com.Tolvane.Voltmere.Helper.termination"), [] {
    ControlRestore::finishControl();
    // Other queues still run: static destructors must not race them.
    std::fflush(nullptr);
    _exit(0);
  });
}

}  // namespace helper::HelperTermination
