#pragma once
// Starting an application's executable as the system does: a process of its own, in a session of
// its own, its standard streams on /dev/null, not a child of this one (nobody here waits for it),
// with this process's environment and the simulated Mac's root.

#include <sys/types.h>

#include <string>
#include <variant>
#include <vector>

namespace platform {

// The new process's identifier, or why it could not be started.
std::variant<pid_t, std::string> launchDetached(const std::string& hostExecutable,
                                                const std::vector<std::string>& arguments);

}  // namespace platform
