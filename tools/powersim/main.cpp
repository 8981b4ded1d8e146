// powersim: the simulated Mac for the demo and for tests across processes. See Powersim.h.

#include <signal.h>
#include <sys/signalfd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/powersim/Powersim.h"
#include "tools/powersim/PowersimOptions.h"

int main(int argc, char** argv) {
  // Taken as events by the serving loop, so that the sockets are always removed.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  int signalFd = signalfd(-1, &ending, SFD_CLOEXEC);

  std::string error;
  auto options = powersim::PowersimOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "powersim: " << error << "\n" << powersim::usage << "\n";
    return 2;
  }
  if (signalFd < 0) {
    std::cerr << "powersim: cannot take signals\n";
    return 1;
  }
  powersim::Powersim simulator(options->machine);
  if (!simulator.listen(error)) {
    std::cerr << "powersim: " << error << "\n";
    return 1;
  }
  return simulator.run(signalFd);
}
